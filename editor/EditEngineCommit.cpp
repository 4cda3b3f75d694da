// The engine's commit of an in-place grid edit: one cell of the edit row (tag,
// indicators, subfield code or content) is validated and handed to the record
// document as its operation; the field's rows are then shown from the document. A false answer keeps the cursor on the
// cell; a refused edit keeps its text and mark so that the next leave tries it
// again, and finishgridedit puts the old text back before a command reads the
// record. Authority-linked heading fields keep their stored headings.

#include "editor/EditEngine.h"
#include "editing/FieldSettings.h"
#include "editor/FixedLengthEditing.h"

#include "aids/CatalogAids.h"
#include "editor/EditorTexts.h"
#include "editor/EnginePinyinEditor.h"
#include "editing/NodeKey.h"
#include "editing/ControlField.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"
#include "editing/Blanks.h"
#include "editor/LeaderText.h"
#include "editing/IndicatorCheck.h"
#include "editing/IndicatorMarks.h"
#include "editor/LinkedFields.h"
#include "editor/RecordClassifier.h"
#include "editor/RowMarks.h"
#include "editing/SubfieldText.h"
#include "editing/TypedContent.h"
#include "editing/WaitingRow.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

using editing::ItemId;

namespace {

// The runtime's number for a node that is no longer in the tree.
const int kLostSelection = 35605;

} // namespace

bool EditEngine::commitAvailable(const QString& operation)
{
    static const QStringList own = {
        QStringLiteral("commitgridrow"),  QStringLiteral("finishgridedit"),  QStringLiteral("committag"),
        QStringLiteral("commitsubfield"), QStringLiteral("checkrepeatable"),
    };
    return own.contains(operation);
}

QString EditEngine::editmark(int row, int col) const
{
    return RowMarks(m_ctx.grid).editmark(row, col);
}

void EditEngine::setEditmark(int row, int col, int mark)
{
    if (row >= 0 && row < m_ctx.grid.rows())
        m_ctx.grid.setCellData(row, col, mark);
}

bool EditEngine::guardedCommit(const std::function<bool()>& commit, const QString& lostSelection)
{
    // A record the library cannot work on ends the commit with a message, never the
    // program; what was applied stays applied and the caller keeps the cursor.
    try {
        return commit();
    } catch (const vb::RuntimeError& error) {
        shell::tell(m_ctx.messages,
                    error.number() == kLostSelection && !lostSelection.isEmpty() ? lostSelection : error.text());
        return false;
    }
}

bool EditEngine::commitgridrow(bool fromcell, bool& interactive)
{
    return guardedCommit([&] { return commitCell(fromcell, interactive); }, QString());
}

bool EditEngine::commitCell(bool fromcell, bool& interactive)
{
    switch (m_ctx.state.selection.chosen.cursorcol) {
    case ColTag: return commitTagCell(fromcell, interactive);
    case ColIndicators: return commitIndicatorCell(fromcell, interactive) && commonend(fromcell);
    case ColCode: return commitCodeCell(fromcell, interactive);
    case ColContent: return commitContentCell(fromcell, interactive);
    default: return commonend(fromcell);
    }
}

bool EditEngine::dropBlankFieldRow()
{
    EditorState& s = m_ctx.state;
    if (!s.pending.add.waitsForField())
        return false;
    m_nav.removewaitingrow();
    s.pending.add.finish();
    s.pending.celldirty = 0; // the row and its edit are gone
    return true;
}

bool EditEngine::commonend(bool fromcell)
{
    EditorState& s = m_ctx.state;
    if (dropBlankFieldRow()) {
        s.pending.incell = false;
        return true;
    }
    if (fromcell)
        s.pending.incell = false;
    return true;
}

void EditEngine::restoreCell(int row, int col)
{
    if (editmark(row, col) != QLatin1String("1"))
        return;
    giveUpCell(row, col, true);
}

void EditEngine::giveUpCell(int row, int col, bool fromcell)
{
    // The entry text is no witness of the record: a refused text entered again became
    // it. The row shows the document's item; only a row the record has no item for
    // yet (a waiting new row) gets its entry text back.
    const QString& entry = m_ctx.state.pending.cellentrytext;
    const bool shown = showRowFromDocument(row);
    if (!shown)
        m_ctx.grid.setText(row, col, entry);
    const QString now = (shown ? storedCell(row, col) : std::nullopt).value_or(entry);
    putInEditor(fromcell, now);
    if (boxes.celltext.row == row && boxes.celltext.col == col)
        boxes.celltext.text = now; // nothing typed is left in the cell
    setEditmark(row, col, 0);
    m_ctx.state.pending.celldirty = 0;
}

void EditEngine::putInEditor(bool fromcell, const QString& text)
{
    if (!fromcell && boxes.celleditor != text)
        boxes.celleditor = text;
}

bool EditEngine::commitTagCell(bool fromcell, bool& interactive)
{
    EditorState& s = m_ctx.state;
    const QString tag = cleanedittext(ColTag, fromcell);
    const bool marked = editmark(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol) == QLatin1String("1");
    // A 099 is never created or retagged from the grid; protected fields keep their tag.
    QString refusal;
    if (tag == QLatin1String("099"))
        refusal = QStringLiteral("不可添加099字段!");
    else if (!m_nav.getfieldnode(tag, nullptr))
        refusal = editorString(texts::kNotAllowed);
    if (!refusal.isEmpty()) {
        if (marked && interactive)
            shell::tell(m_ctx.messages, refusal);
        return dropBlankFieldRow();
    }
    if (!committag(fromcell, interactive)) {
        // A refused retag leaves the field as it was: the cell shows the record's tag.
        if (s.layout.fullscreen && !s.pending.add.waits && marked) {
            restoreCell(s.selection.chosen.cursorrow, ColTag);
            putInEditor(fromcell,
                        storedCell(s.selection.chosen.cursorrow, ColTag).value_or(s.pending.cellentrytext));
        }
        return false;
    }
    return commonend(fromcell);
}

bool EditEngine::commitIndicatorCell(bool fromcell, bool interactive)
{
    EditorState& s = m_ctx.state;
    const int row = s.selection.chosen.cursorrow;
    const QString tag = storedCell(row, ColTag).value_or(QString());
    if (s.selection.chosen.rowkind != RowKind::Field || tag.isEmpty()) {
        restoreCell(row, ColIndicators); // only a field row has indicators
        return true;
    }
    const QString mark = editmark(row, ColIndicators);
    if ((mark.isEmpty() || mark == QLatin1String("0")) && s.pending.celldirty == 0)
        return true;
    // Two positions, as the indicator editor allows: a position left empty is blank
    // (a data field without its two indicators is no field a file can hold).
    const QString typed = cleanedittext(ColIndicators, fromcell).left(2).leftJustified(2, QLatin1Char(' '));
    const bool derived = config(tag, QStringLiteral("specialflag")) == QLatin1String("gc");
    const bool same = typedCommit().heldIndicators(typed) == storedIndicators(s.selection.chosen.currentnode);
    const bool none = editing::definedwithoutsubfields(m_ctx.settings, s.marcformat, tag);
    if ((same && !derived) || none) {
        // Nothing to commit: the cell shows the stored indicators again.
        giveUpCell(row, ColIndicators, true);
        return true;
    }
    if (!changeIndicators(s.selection.chosen.currentnode, typed, interactive))
        return false; // the refused text stays for the next leave to try again
    setEditmark(row, ColIndicators, 0);
    s.pending.celldirty = 0;
    const QString shown = storedCell(s.selection.chosen.currentrow, ColIndicators).value_or(QString());
    m_ctx.grid.setText(row, ColIndicators, shown);
    if (!s.layout.fullscreen)
        boxes.indicatorbox = editing::blanksFromMarks(shown);
    setrowstatus(s.selection.chosen.currentrow, RowKind::Subfield, RowStatus::Updated);
    if (derived)
        derivedHook(row, QStringLiteral("gc"));
    m_views.setnodeimage(s.selection.chosen.currentnode, RowKind::Field, RowStatus::Updated);
    return true;
}

bool EditEngine::commitCodeCell(bool fromcell, bool& interactive)
{
    EditorState& s = m_ctx.state;
    const int row = s.selection.chosen.cursorrow;
    if (s.selection.chosen.rowkind != RowKind::Subfield) {
        restoreCell(row, ColCode); // only a subfield row has a code
        return commonend(fromcell);
    }
    const QString mark = editmark(row, ColCode);
    if ((mark.isEmpty() || mark == QLatin1String("0")) && s.pending.celldirty == 0)
        return commonend(fromcell);
    if (typedCellText().isEmpty()) {
        // Clearing the code of a blank subfield row gives the new subfield up.
        if (s.pending.add.waitsForSubfield()) {
            s.pending.add.giveUp();
            s.pending.celldirty = 0;
            m_nav.removewaitingrow();
        } else {
            giveUpCell(row, ColCode, true); // an existing code stays
        }
        return commonend(fromcell);
    }
    if (!commitsubfield(fromcell, interactive))
        return false;
    platform::TreeNode* node = s.selection.chosen.currentnode;
    s.selection.chosen.fieldnode = node && TreeNavigator::nodeKind(node) == RowKind::Subfield ? node->parent()
                                                                                              : node;
    if (node) {
        m_nav.nodeClick(node);
        s.selection.chosen.cursorrow = m_nav.getgridrow(node->key());
    }
    return commonend(fromcell);
}

bool EditEngine::commitContentCell(bool fromcell, bool interactive)
{
    EditorState& s = m_ctx.state;
    const int row = s.selection.chosen.cursorrow;
    if (editmark(row, ColContent).isEmpty())
        return false; // only a marked content cell is committed
    QString content = cleanedittext(ColContent, fromcell);
    // Unchanged is what the record shows: a refused text entered again is its entry text.
    if (content == storedContent(row).value_or(s.pending.cellentrytext)) {
        setEditmark(row, ColContent, 0);
        s.pending.celldirty = 0;
    }
    if (editmark(row, ColContent) != QLatin1String("1") || s.pending.celldirty != 1)
        return commonend(fromcell);
    if (s.selection.chosen.rowkind == RowKind::Field) {
        const editing::FieldEntry entry = typedCommit().fieldEntry(
            TreeNavigator::nodeTag(s.selection.chosen.currentnode), content);
        if (!entry.accepted()) {
            // A text the split cannot read is told always; the others when asked.
            if (interactive || entry.refused == editing::FieldEntry::Refused::Split)
                adopt(entry.refusal, true);
            // A leader no file can hold, or an unreadable text: the cell keeps its text from before the edit.
            if (entry.refused != editing::FieldEntry::Refused::Typing)
                giveUpCell(row, ColContent, fromcell);
            return false;
        }
        content = entry.text;
    }
    if (s.selection.chosen.rowkind == RowKind::Record) {
        restoreCell(row, ColContent);
        return commonend(fromcell);
    }
    if (s.selection.chosen.currentrow >= m_ctx.grid.rows())
        return false;
    // A subfield row is dated by its field's tag.
    const QString rowTag = storedCell(row, ColTag).value_or(QString());
    if (const std::optional<QString> dated = typedEntryDate(
            rowTag.isEmpty() ? TreeNavigator::nodeTag(
                s.selection.chosen.currentnode ? s.selection.chosen.currentnode->parent() : nullptr)
                             : rowTag,
            content)) {
        content = *dated;
    } else {
        // Declined: the cell keeps its text from before the edit.
        giveUpCell(row, ColContent, fromcell);
        return false;
    }
    if (s.selection.chosen.rowkind == RowKind::Subfield)
        return commitSubfieldContent(content, fromcell);
    if (rowTag.isEmpty())
        return commonend(fromcell);
    return commitFieldContent(content, fromcell);
}

bool EditEngine::takesEntryDate(const QString& tag, QString& data)
{
    return askEntryDate(m_ctx, tag, data);
}

// The typed content of the current row as the record is to hold it: an 008 or a
// first 100 $a without a date of entry gets today's, as every later build of the
// views would give it, once the cataloguer agreed (asked on the commit's first
// pass, which finds the edit pending). Empty when declined.
std::optional<QString> EditEngine::typedEntryDate(const QString& tag, const QString& content)
{
    const EditorState& s = m_ctx.state;
    const bool marc21 = s.marcformat == QLatin1String("usmarc");
    if (marc21 ? tag != QLatin1String("008") : tag != QLatin1String("100"))
        return content;
    QString data = content;
    if (s.selection.chosen.rowkind == RowKind::Field && marc21)
        return takesEntryDate(tag, data) ? std::optional<QString>(data) : std::nullopt;
    if (s.selection.chosen.rowkind == RowKind::Field) {
        // The field's text: its first subfield is the one dated.
        if (!data.startsWith(QLatin1String("|a")))
            return content;
        const qsizetype next = data.indexOf(QLatin1Char('|'), 2);
        QString first = data.mid(2, next < 0 ? -1 : next - 2);
        if (!takesEntryDate(tag, first))
            return std::nullopt;
        return QStringLiteral("|a") + first + (next < 0 ? QString() : data.mid(next));
    }
    const TreeNode* node = s.selection.chosen.currentnode;
    const bool firstA = node && node->row() == 0 && TreeNavigator::nodeTag(node) == QLatin1String("|a");
    if (s.selection.chosen.rowkind != RowKind::Subfield || !firstA || data.contains(QLatin1Char('|')))
        return content;
    return takesEntryDate(tag, data) ? std::optional<QString>(data) : std::nullopt;
}

bool EditEngine::commitSubfieldContent(QString content, bool fromcell)
{
    EditorState& s = m_ctx.state;
    platform::TreeNode* fieldNode = s.selection.chosen.currentnode
                                            && TreeNavigator::nodeKind(s.selection.chosen.currentnode)
                                                   == RowKind::Subfield
                                        ? s.selection.chosen.currentnode->parent()
                                        : nullptr;
    if (!fieldNode) {
        restoreCell(s.selection.chosen.cursorrow, ColContent);
        return commonend(fromcell);
    }
    const int fieldRow = m_nav.getgridrow(fieldNode->key());
    const QString tag = storedCell(fieldRow, ColTag).value_or(QString());
    if (tag.isEmpty())
        return commonend(fromcell);
    const QString code = storedCell(s.selection.chosen.cursorrow, ColCode).value_or(QString());
    if (linkedSubfieldRule(tag, code, content, fromcell)) {
        setEditmark(s.selection.chosen.cursorrow, ColContent, 0);
        s.pending.celldirty = 0;
        return commonend(fromcell);
    }
    const QString flag = config(tag, QStringLiteral("specialflag"), code);
    const int subfieldAt = s.selection.chosen.currentnode->row();
    bool resplit = false;
    // Both ids are read before the operation: the document holds its new record then.
    const ItemId edited = subfieldIdAt(s.selection.chosen.currentnode);
    const ItemId fieldId = fieldIdAt(fieldNode);
    const editing::EditResult result = edited ? typedCommit().subfieldContent(edited, content, &resplit)
                                              : editing::EditResult::refusal();
    setEditmark(s.selection.chosen.cursorrow, ColContent, 0);
    s.pending.celldirty = 0;
    if (!settle(result, true, fieldId)) {
        // Not in the record, or a delimiter without a code: nothing changes and the caller is told.
        giveUpCell(s.selection.chosen.currentrow, ColContent, fromcell);
        return false;
    }
    if (resplit)
        reselectSubfield(fieldNode, subfieldAt);
    const QString stored = storedContent(s.selection.chosen.currentrow).value_or(QString());
    putInEditor(fromcell, stored);
    if (!s.layout.fullscreen)
        boxes.contentbox = stored;
    s.selection.chosen.fieldnode = fieldNode;
    setrowstatus(s.selection.chosen.currentrow, RowKind::Subfield, RowStatus::Updated);
    m_views.setnodeimage(s.selection.chosen.currentnode, RowKind::Subfield, RowStatus::Updated);
    if (resplit)
        return commonend(fromcell);
    if (flag == QLatin1String("P"))
        pinyinHook(tag, code, fromcell);
    else if (flag == QLatin1String("A"))
        derivedHook(fieldRow, QString());
    if (s.marcformat == QLatin1String("cnmarc") && tag == QLatin1String("100"))
        langgroupcnmarc(s);
    return commonend(fromcell);
}

bool EditEngine::commitFieldContent(const QString& content, bool fromcell)
{
    EditorState& s = m_ctx.state;
    const int row = s.selection.chosen.cursorrow;
    const QString tag = storedCell(row, ColTag).value_or(QString());
    const bool authority = !config(tag, QStringLiteral("guifan_attr")).isEmpty() && tag != QLatin1String("000")
                           && tag != QLatin1String("008");
    // Subfield data keeps its trailing blanks, as the content box keeps them.
    QString shown = content;
    bool changed = true;
    if (authority) {
        const std::optional<QString> merged = linkedFieldText(tag, content, changed);
        if (!merged)
            return false;
        shown = *merged;
    }
    if (changed) {
        setEditmark(row, ColContent, 0);
        s.pending.celldirty = 0;
        if (!changeFieldText(s.selection.chosen.currentnode, shown, true)) {
            giveUpCell(s.selection.chosen.currentrow, ColContent, fromcell);
            return false;
        }
        setrowstatus(s.selection.chosen.currentrow, RowKind::Field, RowStatus::Updated);
        m_views.setnodeimage(s.selection.chosen.currentnode, RowKind::Field, RowStatus::Updated);
        if (dropEmptiedField(s.selection.chosen.currentnode)) {
            putInEditor(fromcell, storedContent(s.selection.chosen.cursorrow).value_or(QString()));
            return commonend(fromcell);
        }
        // The row shows what the record keeps (the field's trimming rule may differ).
        const QString stored = storedContent(s.selection.chosen.currentrow).value_or(QString());
        putInEditor(fromcell, authority ? hideTrailingScript(stored) : stored);
        if (!s.layout.fullscreen)
            boxes.contentbox = stored;
    } else {
        putInEditor(fromcell, shown);
        m_ctx.grid.setText(s.selection.chosen.currentrow, ColContent, shown);
    }
    setEditmark(row, ColContent, 0);
    s.pending.celldirty = 0;
    reclassify(TreeNavigator::nodeTag(s.selection.chosen.currentnode));
    return commonend(fromcell);
}

bool EditEngine::changeFieldText(platform::TreeNode* fieldNode, const QString& typed, bool interactive)
{
    const ItemId id = fieldIdAt(fieldNode);
    return id && settle(typedCommit().fieldContent(id, typed), interactive, id);
}

editing::TypedCommit EditEngine::typedCommit()
{
    static const editing::TypedCommitStyle style = editing::TypedCommitStyle::cataloguing();
    return editing::TypedCommit(document(), m_ctx.settings, m_ctx.state.marcformat, style);
}

bool EditEngine::changeIndicators(platform::TreeNode* fieldNode, const QString& typed, bool interactive)
{
    const ItemId id = fieldIdAt(fieldNode);
    const editing::EditResult result = typedCommit().indicators(id, typed);
    if (!result.accepted && (result.message != 0 || !result.text.isEmpty())) {
        if (interactive)
            shell::tell(m_ctx.messages, result.message != 0 ? editorString(result.message) : result.text);
        return false;
    }
    // Indicators the field cannot have, or its own again: the row shows the record's.
    settle(result, interactive, id);
    return true;
}

bool EditEngine::changeSubfieldData(platform::TreeNode* subfieldNode, const QString& data, bool& resplit)
{
    resplit = false;
    const ItemId edited = subfieldIdAt(subfieldNode);
    const ItemId fieldId = fieldIdAt(subfieldNode->parent());
    return edited && settle(typedCommit().subfieldData(edited, data, &resplit), true, fieldId);
}

bool EditEngine::answerSubfieldData(platform::TreeNode* subfieldNode, const QString& data)
{
    // Both ids are read before the operation: reading one after it, before the answer
    // is settled, would open the document again on the state's old record.
    const ItemId edited = subfieldIdAt(subfieldNode);
    const ItemId fieldId = fieldIdAt(subfieldNode->parent());
    return edited && settle(m_document->setSubfieldData(edited, data), true, fieldId);
}

void EditEngine::reselectSubfield(platform::TreeNode* fieldNode, int subfieldAt)
{
    // The cursor stays on the edited subfield's place, so a move goes on from there
    // (to the new subfields) and never back onto a row that still holds the typed text.
    m_nav.nodeClick(fieldNode);
    if (platform::TreeNode* edited = fieldNode->child(subfieldAt)) {
        m_nav.nodeClick(edited);
        m_ctx.state.selection.chosen.cursorrow = m_nav.getgridrow(edited->key());
    }
}

void EditEngine::reclassify(const QString& tag)
{
    EditorState& s = m_ctx.state;
    const bool cnmarc = s.marcformat == QLatin1String("cnmarc");
    if (tag == QLatin1String("000")) {
        const QString leader = storedContent(s.selection.chosen.currentrow).value_or(QString());
        materialtypeindex(s, leader.mid(1, 1), leader.mid(2, 1), s.marcformat);
    } else if (cnmarc && (tag == QLatin1String("100") || tag == QLatin1String("001"))) {
        langgroupcnmarc(s);
    } else if (s.marcformat == QLatin1String("usmarc")
               && (tag == QLatin1String("008") || tag == QLatin1String("001"))) {
        langgroupusmarc(s);
    }
}

void EditEngine::finishgridedit()
{
    EditorState& s = m_ctx.state;
    const QString old = s.pending.cellentrytext;
    const bool active = s.pending.incell;
    if (s.layout.fullscreen) {
        const bool marked = editmark(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol)
                            == QLatin1String("1");
        // The open editor's text goes into its cell and is the text committed; once the
        // editor closed, the cell holds what was typed, as the caller handed it in.
        if (marked && s.pending.incell && boxes.celleditoropen && s.selection.chosen.cursorcol > ColCaption) {
            m_ctx.grid.setText(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, boxes.celleditor);
            boxes.celltext = {s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, boxes.celleditor};
        }
        const QString typed = typedCellText();
        // The cell is committed however it stands: an unmarked one changes nothing, and
        // an add given up earlier is over, so nothing of it decides.
        bool interactive = true;
        commitgridrow(true, interactive);
        // The cell shows the record's item now, whatever the commit made of the edit: a
        // commit handed no typed text judges the text on entry, finds nothing to change
        // and leaves the cell as typed. A row without an item (a waiting new row) keeps
        // what was typed.
        if (marked)
            showRowFromDocument(s.selection.chosen.cursorrow);
        s.pending.cellentrytext =
            storedCell(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol).value_or(typed);
        s.pending.incell = false;
    }
    // An edit the commit refused (or never saw) is discarded: the record never lags.
    if (editmark(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol) == QLatin1String("1")
        && s.pending.celldirty == 1) {
        s.pending.cellentrytext = old;
        giveUpCell(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, true);
        s.pending.cellentrytext =
            storedCell(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol).value_or(old);
        s.pending.incell = active;
    }
    showCodeWithDelimiter(s.selection.chosen.cursorrow);
    dropUntouchedAddedRow();
}

void EditEngine::giveupcelledit()
{
    const EditorState& s = m_ctx.state;
    if (s.pending.add.waits)
        return; // a waiting new row is settled by its own rules
    if (editmark(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol) == QLatin1String("1")
        || s.pending.celldirty != 0)
        giveUpCell(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, true);
}

void EditEngine::showCodeWithDelimiter(int row)
{
    // A code cell's editor shows the bare letter; the closed cell shows the code as the
    // record holds it, "|a", as leaving the cell shows it. The edit is settled by now
    // (committed or given up), so the record's code is the one to show.
    if (m_ctx.state.selection.chosen.cursorcol != ColCode || row < 2)
        return;
    const QString code = storedCell(row, ColCode).value_or(QString());
    if (!code.isEmpty())
        m_ctx.grid.setText(row, ColCode, code);
}

void EditEngine::dropUntouchedAddedRow()
{
    // A blank row an add command opened and nothing was typed into holds nothing the
    // record has: the command that reads the record takes it away, so the window
    // shows what a save writes.
    EditorState& s = m_ctx.state;
    if (!s.layout.fullscreen || !s.pending.add.waits || s.pending.celldirty != 0)
        return;
    if (!editing::iswaitingrow(m_ctx.grid, m_nav.waitingrow()))
        return;
    if (editmark(s.pending.add.row, s.selection.chosen.cursorcol) == QLatin1String("1"))
        return;
    cancelAddedRow();
}

aids::PinyinEditor& EditEngine::pinyinEditor()
{
    if (m_pinyinEditor)
        return *m_pinyinEditor;
    if (!m_ownPinyinEditor)
        m_ownPinyinEditor = std::make_shared<EnginePinyinEditor>(m_ctx, *this);
    return *m_ownPinyinEditor;
}

void EditEngine::pinyinHook(const QString& tag, const QString& code, bool fromcell)
{
    // Without the aids a "P" subfield simply gets no pinyin.
    if (aids::CatalogAids* aids = m_ctx.services.aids)
        aids->createpyfield(pinyinEditor(), tag, code, fromcell ? 1 : 0);
}

void EditEngine::derivedHook(int row, const QString& mode)
{
    if (available(QStringLiteral("derivefields")))
        derivefields(row, mode);
}

} // namespace editor
