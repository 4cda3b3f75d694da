// The cataloguing window's box panel: the content box, the tag and indicator
// boxes and the code list forward their events to their logic (ContentBox,
// FieldBoxes) and carry out what it answers; the vocabulary popup, the
// coded-field dialogs, paste and the help pages.

#include "editor/Formbm.h"

#include "aids/CatalogAids.h"
#include "editor/EditEngine.h"
#include "editor/FixedLengthEditing.h"
#include "editor/FormbmGrid.h"
#include "editor/FormbmMenus.h"
#include "editor/FormbmPinyin.h"
#include "editor/HelpPages.h"
#include "editor/KeyTable.h"
#include "editor/PasteCommand.h"
#include "editor/RecordViews.h"
#include "editing/FieldOrder.h"
#include "editor/TreeNavigator.h"
#include "editor/VocabularyMenu.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpener.h"

#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

namespace editor {

using platform::TreeNode;

namespace {

// The reference database users read: their working copy once it exists, else
// the shipped one.
QString referenceDatabaseFile()
{
    const shell::ProgramFolders& folders = shell::shellState().folders;
    const QString working = folders.userDataFolder + QStringLiteral("/mervodata.mdb");
    return QFileInfo::exists(working) ? working : folders.programFolder + QStringLiteral("/mervodata.mdb");
}

// A focus change to another window or a popup is no leaving of the box.
bool leavesBox(const QEvent* event)
{
    // The cast is unchecked, so the event must be a focus event; both users of onLeaving pass a
    // FocusOut.
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Guards one box handler at a time: a message box inside a commit must not
// start another.
class BusyGuard
{
public:
    // m_taken is read from the flag before the body sets it. With the flag false the guard takes
    // it and clears it at the end; a second guard made meanwhile finds it true, reports taken()
    // false and leaves it set for the first.
    explicit BusyGuard(bool& busy) : m_busy(busy), m_taken(!busy) { m_busy = true; }
    ~BusyGuard()
    {
        if (m_taken)
            m_busy = false;
    }
    bool taken() const { return m_taken; }

private:
    bool& m_busy;
    bool m_taken;
};

// Runs a box's leaving handler when the focus really leaves it and no other
// box handler is running.
template <typename Handler>
void onLeaving(bool& busy, const QEvent* event, Handler handler)
{
    // The guard lives until the handler returns, so a focus change caused by a message box inside
    // the handler comes back here, finds the flag taken and does nothing.
    const BusyGuard guard(busy);
    if (guard.taken() && leavesBox(event))
        handler();
}

// The operations boxCommandAvailable can grant on behalf of the panel. The strings must match the
// operation names in engineCommands.
const QStringList kBoxOperations = {QStringLiteral("paste"), QStringLiteral("editCoded"),
                                    QStringLiteral("controlledvocabulary"), QStringLiteral("helppages")};

} // namespace

// Builds the logic objects only when m_actions is an EditEngine. Otherwise m_contentBox stays
// null, and that is what boxEvent, commitContentBox and the box commands test before they touch
// the panel.
void Formbm::wireBoxes()
{
    auto* engine = dynamic_cast<EditEngine*>(m_actions.get());
    if (!engine)
        return;
    m_contentBox = std::make_unique<ContentBox>(*m_ctx, *engine, *m_nav, *m_views);
    m_fieldBoxes = std::make_unique<FieldBoxes>(*m_ctx, *engine, *m_nav, *m_views);
    m_vocabulary = std::make_unique<VocabularyMenu>(referenceDatabaseFile(), m_ctx->messages);
    FieldBoxes::Hooks& hooks = m_fieldBoxes->hooks;
    // The engine takes the tag and its change mark from its own boxes member, so both are copied
    // there right before the commit. The subfield hook does the same with the code.
    hooks.committag = [this, engine] {
        engine->boxes.tagbox = m_fieldBoxes->tagbox;
        engine->boxes.tagboxmark = m_fieldBoxes->tagMark;
        bool interactive = true;
        return engine->committag(false, interactive);
    };
    hooks.commitsubfield = [this, engine](const QString& code) {
        engine->boxes.codebox = code;
        engine->boxes.codeboxmark = m_fieldBoxes->listMark;
        bool interactive = true;
        return engine->commitsubfield(false, interactive);
    };
    hooks.derivefields = [this, engine](const QString& kind) {
        engine->derivefields(m_state.selection.chosen.currentrow, kind);
    };
    // textChanged also fires when the program fills the box. The focus test lets those fills pass
    // while the user is elsewhere, so they do not count as typing.
    connect(m_rtx1, &platform::ChunkedTextEdit::textChanged, this, [this] {
        if (!m_rtx1->hasFocus() || !m_contentBox)
            return;
        m_contentBox->text = m_rtx1->toPlainText();
        if (m_contentBox->changed()) {
            // changed() may rewrite the text. Putting it back would emit textChanged again and
            // re-enter this handler, hence the blocker; setPlainText also sends the caret to the
            // start, hence the move to the end.
            const QSignalBlocker blocker(m_rtx1);
            m_rtx1->setPlainText(m_contentBox->text);
            m_rtx1->moveCursor(QTextCursor::End);
        }
    });
    // textEdited fires for typing and not for setText, so applyBoxes and applyFieldOutcome can
    // fill these two boxes without running the change handlers.
    connect(m_maskedbox1, &QLineEdit::textEdited, this, [this] { m_fieldBoxes->tagChanged(); });
    connect(m_maskedbox2, &QLineEdit::textEdited, this, [this] { m_fieldBoxes->indicatorChanged(); });
    connect(m_combo2, &QComboBox::currentTextChanged, this, [this] {
        if (m_combo2->isVisible())
            m_fieldBoxes->listChanged();
    });
}

// ContentBox and FieldBoxes are given no widgets; they work on these copies. A key, enter, leave
// or commit handler has to be preceded by this call, or it decides on the text of an earlier
// event.
void Formbm::syncBoxes()
{
    m_contentBox->text = m_rtx1->toPlainText();
    m_contentBox->tagbox = m_fieldBoxes->tagbox = m_maskedbox1->text();
    m_contentBox->indicatorbox = m_fieldBoxes->indicatorbox = m_maskedbox2->text();
    m_fieldBoxes->label = m_label3->text();
    m_fieldBoxes->listtext = m_combo2->currentText();
}

// True means the event is used up and the widget must not get it. In full screen, or without the
// logic objects, events pass untouched.
bool Formbm::boxEvent(QObject* watched, QEvent* event)
{
    if (!m_contentBox || m_state.layout.fullscreen)
        return false;
    if (watched == m_rtx1)
        return contentBoxEvent(event);
    if (watched == m_maskedbox1 || watched == m_maskedbox2 || watched == m_combo2)
        return fieldBoxEvent(watched, event);
    return false;
}

bool Formbm::contentBoxEvent(QEvent* event)
{
    ContentBox& box = *m_contentBox;
    switch (event->type()) {
    case QEvent::FocusIn: box.gotFocus(); return false;
    // The event is passed on even when the handler asks for the focus back: the widget has to
    // finish losing the focus first, and applyContentOutcome posts the return.
    case QEvent::FocusOut:
        onLeaving(m_boxBusy, event, [&] {
            syncBoxes();
            applyContentOutcome(box.leave());
        });
        return false;
    // Text from an input method arrives here rather than as a key press. Without a key code the
    // event is left to the widget; otherwise the verdict alone counts and an answered command is
    // not run.
    case QEvent::InputMethod: {
        const KeyStroke stroke = keyStroke(*static_cast<QInputMethodEvent*>(event));
        if (stroke.code == vk::None)
            return false;
        syncBoxes();
        return box.keyDown(stroke).verdict == ContentBox::Verdict::Discard;
    }
    case QEvent::KeyPress: {
        const KeyStroke stroke = keyStroke(*static_cast<QKeyEvent*>(event));
        syncBoxes();
        // Return is swallowed even when another handler holds the guard, so the box does not break
        // the line on it.
        if (stroke.code == vk::Return) {
            const BusyGuard guard(m_boxBusy);
            if (guard.taken())
                applyContentOutcome(box.enter());
            return true;
        }
        const ContentBox::KeyAnswer answer = box.keyDown(stroke);
        if (!answer.command.isEmpty())
            runCommand(answer.command);
        return answer.verdict == ContentBox::Verdict::Discard;
    }
    default: return false;
    }
}

// Commits the content while the focus stays in the box, as settleForEngine needs before an engine
// command. If a box handler is already running it returns without committing.
void Formbm::commitContentBox()
{
    if (!m_contentBox || m_state.layout.fullscreen)
        return;
    const BusyGuard guard(m_boxBusy);
    if (!guard.taken())
        return;
    syncBoxes();
    applyContentOutcome(m_contentBox->commitPending());
}

void Formbm::applyContentOutcome(const ContentBox::Outcome& outcome)
{
    ContentBox& box = *m_contentBox;
    // The order ranks the answers: a focus return ends the matter, then reloading the row does;
    // only after both are ruled out can a commit and a move apply, and those two may come
    // together.
    if (outcome.focusBack) {
        QTimer::singleShot(0, m_rtx1, [this] { m_rtx1->setFocus(); });
        return;
    }
    if (outcome.showRowAgain && m_state.selection.chosen.currentnode) {
        tvwdb_NodeClick(m_state.selection.chosen.currentnode);
        return;
    }
    if (outcome.committed) {
        // Setting equal text would only throw the caret to the start, so it is skipped; the
        // blocker keeps the change from being taken for typing.
        if (m_rtx1->toPlainText() != box.text) {
            const QSignalBlocker blocker(m_rtx1);
            m_rtx1->setPlainText(box.text);
        }
        // height() answers in twips, 1440 to the inch, while widgets are sized in pixels.
        m_rtx1->resize(m_rtx1->width(), platform::twipsToPixels(box.height()));
        aids::CatalogAids* aids = m_services.cataloguing.aids;
        if (!outcome.pinyinTag.isEmpty() && aids && m_pinyin)
            aids->createpyfield(*m_pinyin, outcome.pinyinTag, outcome.pinyinCode, 0);
        if (outcome.deriveRow > 0)
            m_actions->derivefields(outcome.deriveRow, QString());
    }
    if (outcome.moveTo) {
        // The move comes first so that authorityLookup is asked with the new row chosen. An empty
        // answer or a missing opener leaves it at the move.
        tvwdb_NodeClick(outcome.moveTo);
        std::optional<shell::ResultWindowRequest> request = box.authorityLookup();
        if (request && m_services.opener) {
            request->catalogTag = tag(); // the heading goes back to this window
            m_services.opener->openResultWindow(*request);
        }
    }
}

// One handler serves three widgets: tag and list stand for the tag box and the code list, and
// neither set means the indicator box.
bool Formbm::fieldBoxEvent(QObject* watched, QEvent* event)
{
    FieldBoxes& boxes = *m_fieldBoxes;
    const bool tag = watched == m_maskedbox1;
    const bool list = watched == m_combo2;
    switch (event->type()) {
    case QEvent::FocusIn:
        syncBoxes();
        if (tag)
            boxes.tagGotFocus();
        else if (list)
            applyFieldOutcome(boxes.listGotFocus());
        else
            applyFieldOutcome(boxes.indicatorGotFocus());
        return false;
    case QEvent::FocusOut:
        onLeaving(m_boxBusy, event, [&] {
            syncBoxes();
            applyFieldOutcome(tag ? boxes.tagLeave() : list ? boxes.listLeave() : boxes.indicatorLeave());
        });
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        syncBoxes();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const BusyGuard guard(m_boxBusy);
            if (guard.taken())
                applyFieldOutcome(tag ? boxes.tagEnter() : list ? boxes.listEnter() : boxes.indicatorEnter());
            return true;
        }
        // Backspace is turned into character 8 whatever text the platform gives it. Keys without
        // text, such as the arrows, give a null character and go straight to the widget.
        const QChar typed = key->key() == Qt::Key_Backspace ? QChar(8)
                            : key->text().isEmpty()         ? QChar()
                                                            : key->text().front();
        if (typed.isNull())
            return false;
        const FieldBoxes::Verdict verdict = tag    ? boxes.tagKeyPress(typed)
                                            : list ? boxes.listKeyPress()
                                                   : boxes.indicatorKeyPress(typed);
        return verdict == FieldBoxes::Verdict::Discard;
    }
    case QEvent::InputMethod: {
        const QString text = static_cast<QInputMethodEvent*>(event)->commitString();
        if (text.isEmpty())
            return false;
        syncBoxes();
        // The event can only be taken whole. With three committed characters of which the second
        // is refused, the loop stops there and none of the three enters the box.
        for (const QChar c : text) {
            const FieldBoxes::Verdict verdict = tag    ? boxes.tagKeyPress(c)
                                                : list ? boxes.listKeyPress()
                                                       : boxes.indicatorKeyPress(c);
            if (verdict == FieldBoxes::Verdict::Discard)
                return true;
        }
        return false;
    }
    default: return false;
    }
}

void Formbm::applyFieldOutcome(const FieldBoxes::Outcome& outcome)
{
    FieldBoxes& boxes = *m_fieldBoxes;
    if (m_maskedbox2->text() != boxes.indicatorbox)
        m_maskedbox2->setText(boxes.indicatorbox);
    // The indicator box and the code list take turns: showing one hides the other. With both flags
    // set, hideList is applied last and wins.
    if (outcome.showList) {
        m_maskedbox2->hide();
        m_combo2->show();
        if (!boxes.listitems.isEmpty() && m_combo2->hasFocus()) {
            // Clearing, filling and changing the index could each report a new text and run
            // listChanged as if a code had been chosen; index -1 then leaves nothing preselected.
            const QSignalBlocker blocker(m_combo2);
            m_combo2->clear();
            m_combo2->addItems(boxes.listitems);
            m_combo2->setCurrentIndex(-1);
            m_combo2->showPopup();
        }
    }
    if (outcome.hideList) {
        m_combo2->hide();
        m_maskedbox2->show();
    }
    if (outcome.showRowAgain && m_state.selection.chosen.currentnode)
        tvwdb_NodeClick(m_state.selection.chosen.currentnode);
    if (outcome.contentChanged) {
        // The cast rests on wireBoxes, which builds the field boxes only around an EditEngine. A
        // row without stored content leaves the box as it is.
        auto& engine = static_cast<EditEngine&>(*m_actions);
        if (const std::optional<QString> content = engine.storedContent(m_state.selection.chosen.currentrow))
            m_rtx1->setPlainText(*content);
    }
    QWidget* target = nullptr;
    switch (outcome.focus) {
    case FieldBoxes::Focus::Tag: target = m_maskedbox1; break;
    case FieldBoxes::Focus::Indicator: target = m_maskedbox2; break;
    case FieldBoxes::Focus::Code: target = m_combo2; break;
    case FieldBoxes::Focus::Content: target = m_rtx1; break;
    case FieldBoxes::Focus::Tree: target = m_tvwdb; break;
    case FieldBoxes::Focus::Stay: break;
    }
    // Posted, so that the focus moves after the handler that asked for it.
    if (target)
        QTimer::singleShot(0, target, [target] { target->setFocus(); });
}

// ---- Commands of the box panel ------------------------------------------------

bool Formbm::boxCommandAvailable(const QString& operation) const
{
    if (!m_contentBox || !kBoxOperations.contains(operation))
        return false;
    if (operation == QLatin1String("editCoded"))
        return m_services.cataloguing.aids != nullptr;
    if (operation == QLatin1String("paste"))
        return m_actions->available(QStringLiteral("pasterows"));
    return true;
}

void Formbm::runBoxCommand(void (Formbm::*command)())
{
    // Holding the guard for the whole command also keeps the leaving handlers quiet when a dialog
    // it opens takes the focus. A command that comes while a box handler runs is dropped.
    const BusyGuard guard(m_boxBusy);
    if (guard.taken())
        (this->*command)();
}

void Formbm::pop_paste_Click()
{
    auto& engine = static_cast<EditEngine&>(*m_actions);
    PasteCommand paste(*m_ctx, engine);
    if (!paste.allowed())
        return;
    // A pending edit is committed first; a refused one stops the paste.
    if (m_state.layout.fullscreen && m_fg3->col() == ColTag && m_state.pending.add.waits) {
        // Leaving the tag cell makes the grid deal with the waiting tag. If the cursor is still in
        // the tag column afterwards the tag was refused, and the paste must not start on an
        // unfinished row.
        m_fg3->setCurrentCell(m_fg3->row(), ColCaption);
        if (m_fg3->col() == ColTag)
            return;
    } else {
        finishPendingEdit();
        if (m_state.pending.celldirty == 1 && m_state.layout.fullscreen)
            return;
    }
    // The edit is in the record or discarded: an editor still open holds nothing to keep.
    if (m_state.layout.fullscreen && m_gridEditing->editorOpen())
        m_gridEditing->setCurrentCell(m_fg3->row(), ColCaption);
    m_gridEditing->prepareEngine();
    paste.paste();
    m_fg3->setCurrentCell(m_fg3->row(), ColCaption);
}

void Formbm::pop_edit_Click()
{
    aids::CatalogAids* aids = m_services.cataloguing.aids;
    if (!aids)
        return;
    // Both calls run before the box text is read, so the dialog starts from the settled content.
    // edit changes box in place, and on false the widget keeps its text.
    finishPendingEdit();
    m_gridEditing->prepareEngine();
    FixedLengthEditing editing(*m_ctx, static_cast<EditEngine&>(*m_actions), *m_nav);
    QString box = m_rtx1->toPlainText();
    if (!editing.edit(this, *aids, box, m_handover.originalCataloguing))
        return;
    const QSignalBlocker blocker(m_rtx1);
    m_rtx1->setPlainText(box);
}

void Formbm::pop_controlledvol_Click()
{
    if (m_state.selection.chosen.rowkind != RowKind::Subfield || !m_state.selection.chosen.currentnode
        || !m_state.selection.chosen.currentnode->parent())
        return;
    const QString tag = TreeNavigator::nodeTag(m_state.selection.chosen.currentnode->parent());
    const QString code = TreeNavigator::nodeTag(m_state.selection.chosen.currentnode);
    const QList<VocabularyEntry> entries = m_vocabulary->entries(tag, code);
    if (entries.isEmpty())
        return;
    // popup returns while the menu is still open, so the menu cannot be deleted at the end of this
    // method; the previous one goes when the next is built.
    delete m_vocabularyPopup;
    m_vocabularyPopup = new QMenu(this);
    auto addTerm = [this](QMenu* menu, const QString& term) {
        menu->addAction(term, this, [this, term] { setmenuval(term); });
    };
    for (const VocabularyEntry& entry : entries) {
        if (entry.freeEntry) {
            m_vocabularyPopup->addAction(entry.text, this, [this] { setnullmenuval(); });
        } else if (entry.terms.isEmpty()) {
            addTerm(m_vocabularyPopup, entry.text);
        } else {
            QMenu* sub = m_vocabularyPopup->addMenu(entry.text);
            for (const QString& term : entry.terms)
                addTerm(sub, term);
        }
    }
    m_vocabularyPopup->popup(QCursor::pos());
}

void Formbm::setmenuval(const QString& term)
{
    auto& engine = static_cast<EditEngine&>(*m_actions);
    // The qualifier reaches the free function of the same name; unqualified, the call would find
    // this method. When it answers false, grid and box stay as they are.
    if (!editor::setmenuval(*m_ctx, engine, *m_nav, term, m_maskedbox2->text()))
        return;
    m_fg3->setCurrentCell(m_state.selection.chosen.currentrow, ColContent);
    const QSignalBlocker blocker(m_rtx1);
    m_rtx1->setPlainText(term);
}

void Formbm::setnullmenuval()
{
    // cursorrow is preferred when set: with cursorrow 5 the cursor goes to row 5, with cursorrow 0
    // and currentrow 7 to row 7.
    m_fg3->setCurrentCell(m_state.selection.chosen.cursorrow > 0 ? m_state.selection.chosen.cursorrow
                                                                 : m_state.selection.chosen.currentrow,
                          ColContent);
    if (m_state.layout.fullscreen && m_gridEditing->beginEdit()) {
        if (auto* line = qobject_cast<platform::ChunkedLineEdit*>(m_gridEditing->editor()))
            line->selectAll();
        return;
    }
    // In the normal layout the content box takes the typing.
    m_rtx1->setFocus();
    m_rtx1->selectAll();
}

void Formbm::showPage(const QString& url, const QString& caption)
{
    m_services.windows.showPageWindow(this, url, caption);
}

void Formbm::pop_HelpMarc_Click()
{
    if (!m_state.selection.chosen.currentnode)
        return;
    // The page is looked up by field tag, so a subfield is answered with the page of its parent.
    const TreeNode* field = TreeNavigator::nodeKind(m_state.selection.chosen.currentnode) == RowKind::Subfield
                                ? m_state.selection.chosen.currentnode->parent()
                                : m_state.selection.chosen.currentnode;
    const HelpPage page = marcHelpPage(TreeNavigator::nodeTag(field));
    showPage(page.url, page.caption);
}

void Formbm::pop_RDAtoolkit_Click()
{
    const TreeNode* node = m_state.selection.chosen.currentnode;
    if (!node)
        return;
    const bool subfield = m_state.selection.chosen.rowkind == RowKind::Subfield && node->parent();
    const QString tag = TreeNavigator::nodeTag(subfield ? node->parent() : node);
    const HelpPage page = rdaToolkitPage(m_state.selection.chosen.rowkind, tag,
                                         subfield ? TreeNavigator::nodeTag(node) : QString());
    showPage(page.url, page.caption);
}

void Formbm::applyBoxes(const editing::BoxPanel& boxes)
{
    m_label3->setText(boxes.codeLabel);
    commands().allow(QStringLiteral("mnuEditInsertWord"), boxes.insertFieldEnabled);
    m_label1->setText(boxes.caption.value_or(QString()));
    m_maskedbox1->setText(boxes.tag);
    m_maskedbox2->setText(boxes.code);
    m_rtx1->setPlainText(boxes.content);
    m_maskedbox1->setEnabled(boxes.tagEnabled);
    m_maskedbox2->setEnabled(boxes.codeEnabled);
    m_rtx1->setEnabled(boxes.contentEnabled);
    m_rtx1->setFocusPolicy(boxes.contentEnabled ? Qt::StrongFocus : Qt::NoFocus);
    if (boxes.status)
        setStatusPanel(2, *boxes.status);
    // Last, because a disabled widget cannot take the focus and the box may just have been enabled
    // above.
    if (boxes.focusContent)
        m_rtx1->setFocus();
}

} // namespace editor
