// The authority window's field commands: the context menu, the Edit menu, the
// toolbar and Ctrl+A, S, D run them on the selection; the tag box and the
// code list commit what is typed for a new field or subfield.
#include "authority/forms/Formgf.h"

#include "authority/AuthorityTexts.h"
#include "authority/ContentCommit.h"
#include "authority/TemplateRows.h"
#include "editing/FieldOrder.h"
#include "editing/KeyBindings.h"

#include "aids/CatalogAids.h"
#include "authority/FieldCommands.h"
#include "authority/AuthoritySelection.h"
#include "authority/AuthorityUpload.h"
#include "authority/EntryChecks.h"
#include "authority/RecordSync.h"
#include "authority/UploadOptions.h"
#include "editor/EditorTexts.h"
#include "editor/KeyTable.h"
#include "platform/core/MessageSink.h"
#include "shell/ErrorMessages.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

using platform::TreeNode;

namespace authority {

namespace {

// "1" once the box's text was typed over, "0" while it shows the selection.
void markBoxChanged(QWidget* box, const char* mark)
{
    box->setProperty("changeMark", QString::fromLatin1(mark));
}

} // namespace

void Formgf::registerEditingCommands()
{
    // Every edit command works on what the record holds: an open edit is committed first.
    constexpr shell::PendingEdit settle = shell::PendingEdit::Settle;
    const auto selected = [this] { return m_views->fieldselected(); };
    // The grid-only view adds through its in-place editor.
    serve({QStringLiteral("pop_addzd"), QStringLiteral("mnuEditInsertWord"), QStringLiteral("tool:addzd")}, settle,
          [this] { m_state.fullscreen ? addFieldInCells() : addField(); });
    serve(
        {QStringLiteral("pop_addsubzd"), QStringLiteral("mnuEditInsertSubword"), QStringLiteral("tool:addsubzd")},
        settle, [this] { m_state.fullscreen ? addSubfieldInCells() : addSubfield(); }, selected);
    serve(
        {QStringLiteral("pop_delete"), QStringLiteral("mnuEditDelete"), QStringLiteral("tool:delete")}, settle,
        [this] { deleteField(); }, selected);
    serve(
        {QStringLiteral("pop_copy"), QStringLiteral("mnuEditCopy"), QStringLiteral("tool:copy")}, settle,
        [this] { copyField(); },
        [this] {
            return FieldCommands::copyable(m_state.chosen.currentnode) && m_services.cataloguing.clipboard;
        });
    serve(
        {QStringLiteral("pop_cut"), QStringLiteral("mnuEditCut"), QStringLiteral("tool:cut")}, settle,
        [this] { cutField(); },
        [this, selected] {
            return selected() && FieldCommands::copyable(m_state.chosen.currentnode)
                   && m_services.cataloguing.clipboard;
        });
    serve(
        {QStringLiteral("pop_paste"), QStringLiteral("mnuEditPaste"), QStringLiteral("tool:paste")}, settle,
        [this] { pasteField(); }, [this, selected] { return selected() && m_services.cataloguing.clipboard; });
    // 编辑 > 修改 is the context menu's 编辑.
    serve(
        {QStringLiteral("pop_edit"), QStringLiteral("mnueditedit")}, settle, [this] { editCoded(); },
        [this, selected] { return selected() && m_services.cataloguing.aids != nullptr; });
}

void Formgf::readTypedTexts()
{
    TypedTexts& typed = m_state.typed;
    typed.tagbox = m_maskedbox1->text();
    typed.indicatorbox = m_combo2->isVisible() ? m_combo2->currentText() : m_maskedbox2->text();
    typed.contentbox = m_rtx1->toPlainText();
}

void Formgf::closeBoxAdd()
{
    m_maskedbox1->setReadOnly(true);
    m_combo2->hide();
    m_maskedbox2->show();
}

void Formgf::showCurrent()
{
    closeBoxAdd();
    if (TreeNode* node = m_state.chosen.currentnode)
        tvwdb_NodeClick(node);
    else
        resetBoxes();
    applyCommandStates();
}

void Formgf::endBoxAdd()
{
    // Another command gives up a field or subfield the boxes were taking.
    if (!m_state.add.waits)
        return;
    givePendingRowUp();
    showCurrent();
}

void Formgf::addField()
{
    endBoxAdd();
    if (!m_commands->addfield())
        return;
    m_label1->clear();
    for (QLineEdit* box : {m_maskedbox1, m_maskedbox2}) {
        box->clear();
        box->setEnabled(true);
    }
    m_maskedbox1->setReadOnly(false);
    m_rtx1->clear();
    m_rtx1->setEnabled(true);
    QPalette palette = m_rtx1->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_rtx1->setPalette(palette);
    m_label3->setText(editor::editorString(texts::kIndicators));
    m_maskedbox1->setFocus();
}

void Formgf::addSubfield()
{
    endBoxAdd();
    readTypedTexts();
    const std::optional<QStringList> codes = m_commands->addsubfield();
    if (!codes)
        return;
    m_combo2->clear();
    m_combo2->addItems(*codes);
    m_maskedbox2->clear();
    m_maskedbox2->hide();
    m_rtx1->clear();
    m_rtx1->setEnabled(true);
    m_label3->setText(editor::editorString(texts::kSubfield));
    m_combo2->show();
    m_combo2->setFocus();
}

void Formgf::openBoxesForTheField()
{
    // A field's tag and indicators are typed over in the boxes; 001 and template
    // rows the window may not change stay shown only.
    TreeNode* node = m_state.chosen.currentnode;
    const bool field = m_state.chosen.rowkind == RowKind::Field && node
                       && editing::nodekind(node) == RowKind::Field;
    const bool editable = field && !m_state.templatemode && node->tag().toString() != QLatin1String("001");
    for (QLineEdit* box : {m_maskedbox1, m_maskedbox2}) {
        box->setReadOnly(!editable);
        markBoxChanged(box, "0");
    }
    const bool content = (field || m_state.chosen.rowkind == RowKind::Subfield) && !m_state.templatemode
                         && m_views->canmodify(m_maskedbox1->text(), node);
    m_rtx1->setReadOnly(!content);
    markBoxChanged(m_rtx1, "0");
}

bool Formgf::contentKey(QKeyEvent* key)
{
    if (m_rtx1->isReadOnly())
        return false;
    const editor::KeyStroke stroke = editor::keyStroke(*key);
    const QString command = editing::boundCommand(editing::authorityKeys(), stroke.code, stroke.shift,
                                                  editing::KeyPlace::ContentBox);
    if (!command.isEmpty()) {
        commands().run(command);
        return true;
    }
    if (stroke.ctrlOnly()) {
        switch (editing::ctrlTextKey(stroke.code)) {
        case editing::CtrlTextKey::Edits: markBoxChanged(m_rtx1, "1"); return false;
        case editing::CtrlTextKey::Passes:
        case editing::CtrlTextKey::Alone: return false;
        case editing::CtrlTextKey::Dropped: return true;
        }
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        commitContent(true);
        return true;
    }
    // Keys that type nothing are no change.
    if (key->text().isEmpty() || key->text().at(0).unicode() < 32)
        return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
                   ? (markBoxChanged(m_rtx1, "1"), false)
                   : false;
    if (m_state.chosen.rowkind == RowKind::Field && !m_views->nosubfieldflag(m_maskedbox1->text())) {
        // The field's indicators must be right before its content is typed.
        readTypedTexts();
        if (!checkindicator(*m_ctx, QStringLiteral("indicator"), m_state.typed.tagbox, m_state.typed.indicatorbox))
            return true;
    }
    markBoxChanged(m_rtx1, "1");
    return false;
}

bool Formgf::commitContent(bool moveOn)
{
    AuthorityState& s = m_state;
    // After a view switch the box still shows the chosen node, whose kind is read again.
    m_editing->settleSelection();
    TreeNode* node = s.chosen.currentnode;
    if (!node || (s.chosen.rowkind != RowKind::Field && s.chosen.rowkind != RowKind::Subfield))
        return false;
    if (m_rtx1->property("changeMark").toString() == QLatin1String("1") && s.chosen.currentrow < grid().rows()) {
        readTypedTexts();
        // One commit for the box and the in-place editor; the box then shows what the record holds.
        const ContentCommit::Result done = ContentCommit(*m_ctx, *m_views, *m_sync, *m_editing)
                                               .commit(s.chosen.currentrow, m_rtx1->toPlainText());
        if (done == ContentCommit::Result::Refused) {
            // After Enter the box keeps the text and the focus, for the cataloguer to mend; nothing moves on.
            if (moveOn)
                m_rtx1->setFocus();
            return false;
        }
        if (done == ContentCommit::Result::Emptied) {
            // The emptied field went: the node after it is chosen, and that is where Enter goes.
            markBoxChanged(m_rtx1, "0");
            showCurrent();
            if (moveOn)
                m_rtx1->setFocus();
            return true;
        }
        if (done == ContentCommit::Result::Done) {
            node = s.chosen.currentnode;
            m_rtx1->setPlainText(m_views->shownContent(node));
        }
        markBoxChanged(m_rtx1, "0");
        fitcontentbox();
    }
    if (!moveOn)
        return true;
    const int r = m_views->gridrowofkey(node->key());
    if (r + 1 <= grid().rows() - 1) {
        if (TreeNode* next = m_views->nodeofrow(r + 1)) {
            m_state.targetnode = next;
            tvwdb_NodeClick(next);
            m_rtx1->setFocus();
        }
    }
    return true;
}

void Formgf::commitTag()
{
    const bool adding = m_state.add.waitsForField();
    if (!adding && m_state.chosen.rowkind != RowKind::Field)
        return;
    readTypedTexts();
    try {
        const FieldEditing::Commit done = m_editing->applytag();
        if (done == FieldEditing::Commit::Refused) {
            m_maskedbox1->setFocus();
            return;
        }
        m_state.add.giveUp();
        markBoxChanged(m_maskedbox1, "0");
        showCurrent();
        if (!adding)
            m_maskedbox2->setFocus();
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
}

void Formgf::commitCode()
{
    if (!m_state.add.waitsForSubfield())
        return;
    readTypedTexts();
    try {
        m_editing->applycode();
        showCurrent();
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
}

void Formgf::commitIndicators()
{
    if (m_state.chosen.rowkind != RowKind::Field || m_label3->text() != editor::editorString(texts::kIndicators)
        || m_maskedbox1->text().isEmpty() || m_maskedbox2->isReadOnly())
        return;
    readTypedTexts();
    // The pair belongs to the field's own tag, not to one typed over it and not committed.
    const QString tag = m_state.chosen.currentnode->tag().toString();
    m_state.typed.tagbox = tag;
    if (!checkindicator(*m_ctx, QStringLiteral("indicator"), tag, m_state.typed.indicatorbox)) {
        m_maskedbox2->setFocus();
        return;
    }
    if (m_state.templatemode) {
        settemplatepart(*m_ctx, *m_views, m_state.chosen.currentrow, EntryPart::Second,
                        m_state.typed.indicatorbox);
    } else {
        // The row and the box show the indicators the record took.
        if (m_sync->syncrecord(EditAction::UpdateFlag, tag, RowKind::Field) == RecordSync::Result::Refused) {
            m_maskedbox2->setFocus();
            return;
        }
        const FieldPtr held = m_sync->recordField(m_state.chosen.currentnode);
        if (held)
            grid().setText(m_state.chosen.currentrow, ColIndicator, held->indicator());
        m_state.typed.indicatorbox = held ? held->indicator() : m_state.typed.indicatorbox;
    }
    m_maskedbox2->setText(m_state.typed.indicatorbox);
    m_views->setrowstatus(m_state.chosen.currentrow, RowKind::Field, RowStatus::Updated);
    m_editing->setnodeimage(m_state.chosen.currentnode, RowKind::Field, RowStatus::Updated);
    markBoxChanged(m_maskedbox2, "0");
    m_rtx1->setFocus();
}

bool Formgf::leaveBox(QWidget* box, Qt::FocusReason reason)
{
    // Another window or a menu taking the focus is no leaving; one question at a time.
    if (m_asking || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || box->property("changeMark").toString() != QLatin1String("1"))
        return false;
    const bool tag = box == m_maskedbox1;
    const bool content = box == m_rtx1;
    m_asking = true;
    const int question = tag ? texts::kSaveField : content ? texts::kSaveContent : texts::kSaveIndicators;
    const bool keep = m_ctx->messages.show(editor::editorString(question), platform::Buttons::OkCancel,
                                           platform::Icon::Question, QString())
                      == platform::Answer::Ok;
    // The switch to the grid-only view hides the boxes and so leaves them: what a
    // box holds is still committed from the box, as in the view it was typed in.
    const bool fullscreen = std::exchange(m_state.fullscreen, false);
    if (keep && tag)
        commitTag();
    else if (keep && content)
        commitContent(false); // as Enter does, without moving on
    else if (keep)
        commitIndicators();
    else
        giveUpBox(box); // the row as it was: what was typed is given up, as asked
    m_state.fullscreen = fullscreen;
    m_asking = false;
    return true;
}

void Formgf::giveUpBox(QWidget* box)
{
    showCurrent();
    // Whatever showCurrent could show, the box holds no typing the record does not.
    if (box->property("changeMark").toString() == QLatin1String("1")) {
        if (box == m_rtx1)
            m_rtx1->setPlainText(m_views->shownContent(m_views->nodeofrow(m_state.chosen.currentrow)));
        markBoxChanged(box, "0");
    }
}

void Formgf::deleteField()
{
    endBoxAdd();
    TreeNode* next = m_commands->deletefield();
    if (!next)
        return;
    m_state.chosen.currentnode = next;
    showCurrent();
}

void Formgf::copyField()
{
    endBoxAdd();
    m_commands->copyfield();
}

void Formgf::cutField()
{
    endBoxAdd();
    if (TreeNode* next = m_commands->cutfield()) {
        m_state.chosen.currentnode = next;
        showCurrent();
    }
}

void Formgf::pasteField()
{
    endBoxAdd();
    if (m_commands->pastefield())
        showCurrent();
}

void Formgf::editCoded()
{
    endBoxAdd();
    TreeNode* node = m_state.chosen.currentnode;
    const int row = m_views->gridrowofkey(node->key());
    if (editing::nodekind(node) == RowKind::Subfield) {
        // The coded data of a subfield is looked at, not written back.
        m_services.cataloguing.aids->editCodedField(this, {QStringLiteral("100a"), QString(), 0, QString()});
        return;
    }
    if (node->tag().toString() != QLatin1String("008") || m_state.marcformat != QLatin1String("gfusmarc"))
        return;
    // The editor starts from the 008 the record holds (a template's, its row's).
    const FieldPtr held = m_state.templatemode ? FieldPtr() : m_sync->recordField(node);
    const QString coded = m_state.templatemode ? templaterow(*m_ctx, *m_views, row).content
                          : held               ? held->content()
                                               : QString();
    const QString edited = m_services.cataloguing.aids->editCodedField(this, {QStringLiteral("008"), coded, 3,
                                                                              QStringLiteral("usmarc")});
    if (edited == aids::kDialogCancelled)
        return;
    // What the editor returns is committed as typed content is, through the one commit.
    ContentCommit(*m_ctx, *m_views, *m_sync, *m_editing).commit(row, edited);
    showCurrent();
}

} // namespace authority
