/*
 * Turns the record under edit into grid rows and tree nodes, and later brings parts of them up to
 * date. buildviews takes the full path: it empties both views, lets the actions take up the record
 * so that ids exist, adds each field with its subfields, and fills the dates last, because that
 * step writes into rows already there. refreshfieldnode takes the narrow path for one field: the
 * Find action locates it, foundsubfields lists what it should show, and SubfieldViews fits nodes
 * and rows to that list. Both paths use the same display functions and row test, so a rebuilt
 * field and a refreshed one read alike. The selection in the shared editor state holds node
 * pointers and the cursor row, which have to be reset or clamped when rows go.
 */
#include "editor/RecordViews.h"

#include "editor/FixedLengthEditing.h"

#include "editor/EditActions.h"
#include "editor/EditorTexts.h"
#include "editing/SavedMarks.h"
#include "shell/FieldDefinitions.h"
#include "editing/NodeImage.h"
#include "editing/NodeKey.h"
#include "editing/RowStatus.h"
#include "editing/SubfieldViews.h"
#include "editor/EditorSubfieldLook.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/WindowsColor.h"
#include "record/RecordLookup.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QFontMetrics>

#include <cmath>

using platform::TreeNode;

namespace editor {

namespace {

// Twips, in the order appendRow's callers list the cells: mark, caption, tag, indicators, code,
// content. The status column has no entry because resetgridtree sets it to 0 itself.
const int kDefaultWidths[] = {200, 2200, 400, 700, 600, 6000};

// cnmarc 4XX fields embed whole fields after "|3"; their "|7" pieces are links.
bool embedsLinkedFields(const QString& text, const QString& format, const QString& tag)
{
    return format == QLatin1String("cnmarc") && tag.startsWith(QLatin1Char('4'))
           && text.contains(QLatin1String("|3")) && text.contains(QLatin1String("|7"));
}

// Every kept piece gets a "|" in front, the first one too. "|3x|aY|7z" splits into "", "3x", "aY"
// and "7z": without keepEmpty the result is "|3x|aY", with it "||3x|aY", whose extra leading bar
// the caller has to cut off.
QString withoutLinkPieces(const QString& text, bool keepEmpty)
{
    QString joined;
    for (const QString& piece : text.split(QLatin1Char('|'))) {
        if ((piece.isEmpty() && !keepEmpty) || piece.startsWith(QLatin1Char('7')))
            continue;
        joined += QLatin1Char('|') + piece;
    }
    return joined;
}

} // namespace

// Counts 190 twips a character. At width 6000 a line holds 31, so 40 characters make 1.29 lines
// and a height of 2 * 280 = 560. A column narrower than 190 counts as one line, which also keeps
// the division from having a zero divisor.
int fittedRowHeight(int characters, int contentWidth)
{
    const int perLine = contentWidth / 190;
    const double lines = perLine == 0 ? 1.0 : double(characters) / perLine;
    if (lines <= 1)
        return 300;
    if (lines <= 10)
        return (int(lines) + 1) * 280;
    return 3000;
}

// Works in half-widths of 120 twips, so that Chinese text counts double. At content width 6000 a
// line holds 50: 120 half-widths are 2.4 lines, giving 150 + 310 * 3 = 1080. The caption can only
// raise the result, and fixPrompt leaves it out.
int editingRowHeight(int contentHalfWidths, int contentWidth, int captionHalfWidths, int captionWidth,
                     bool fixPrompt)
{
    const int contentPerLine = contentWidth / 120;
    const int captionPerLine = captionWidth / 120;
    // A column too narrow for one half-width counts as 0 lines instead of dividing by zero; if the
    // other column asks for no more, the row gets the minimum of 480.
    double lines = contentPerLine < 1 ? 0 : double(contentHalfWidths) / contentPerLine;
    const double captionLines = captionPerLine < 1 ? 0 : double(captionHalfWidths) / captionPerLine;
    if (!fixPrompt && captionLines > lines)
        lines = captionLines;
    if (lines <= 1)
        return 480;
    if (lines <= 10)
        return 150 + 310 * (int(lines) + 1);
    return 3450;
}

// Goes by UTF-16 unit: everything above 0x7F counts 2, so "AB" followed by one Chinese character
// gives 4, and a character stored as a surrogate pair gives 4 by itself.
int halfwidthlength(const QString& text)
{
    int length = 0;
    for (const QChar c : text)
        length += c.unicode() > 0x7F ? 2 : 1;
    return length;
}

// One defined indicator is enough for the whole line; the other label then stands with nothing
// after it. Only when neither has a definition is the result empty.
QString indicatorcaption(const platform::SettingsStore& settings, const QString& format, const QString& tag)
{
    const QString i1 = shell::readDefinition(settings, format, tag, QStringLiteral("indicator1"));
    const QString i2 = shell::readDefinition(settings, format, tag, QStringLiteral("indicator2"));
    if (i1.isEmpty() && i2.isEmpty())
        return QString();
    return QStringLiteral("指示符1:") + i1 + QStringLiteral(" 指示符2:") + i2;
}

// The cases exclude each other and their order counts: a field without authority control keeps its
// "|7" parts, and a link at the end is handled before embedded fields are looked for.
QString displayContent(const QString& content, const QString& format, const QString& tag, bool authorityControlled,
                       bool lastIsLink)
{
    if (!authorityControlled) {
        QString text = content;
        return text.remove(QLatin1Char('\t'));
    }
    if (lastIsLink) {
        // Cuts at most two links, from the end: "|aX|7b|7c" becomes "|aX|7b" and then "|aX". Each
        // cut runs to the end of the text, so anything behind the "|7" found goes with it.
        QString text = content.left(content.lastIndexOf(QLatin1String("|7")));
        if (text.contains(QLatin1String("|7")))
            text = text.left(text.lastIndexOf(QLatin1String("|7")));
        return text;
    }
    if (embedsLinkedFields(content, format, tag))
        return withoutLinkPieces(content, false);
    return content;
}

// Takes no account of authority control, unlike displayContent: embedded links are dropped by
// format, tag and text alone.
QString displaySubfieldText(const QString& text, const QString& format, const QString& tag)
{
    QString shown = text;
    shown.remove(QLatin1Char('\t'));
    // Empty pieces are kept here so that the text in front of the first "|" stays first, even when
    // it is empty. mid(1) then takes off the bar that withoutLinkPieces put before it: "X|3y|7z"
    // becomes "|X|3y" and ends as "X|3y".
    if (embedsLinkedFields(shown, format, tag))
        shown = withoutLinkPieces(shown, true).mid(1);
    return shown;
}

bool showsSubfieldRow(const subfield& s, bool authorityControlled)
{
    return !s.subid.isEmpty() && !(authorityControlled && s.subid == QLatin1String("|7"));
}

// Two rows are the least the views work with: the fixed heading in row 0 and the record's own row
// in row 1. Field rows therefore start at 2, which filldefaultdates relies on.
void RecordViews::prepareGrid(platform::GridModel& grid)
{
    grid.setCols(GridColumnCount);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
}

// An empty code asks for the field's own caption, as addFieldRows does for a field row.
// readDefinition takes the value name before the code, the reverse of the order here.
QString RecordViews::caption(const QString& tag, const QString& code, const QString& valueName) const
{
    return shell::readDefinition(m_ctx.settings, m_ctx.state.marcformat, tag, valueName, code);
}

// Reads the whole section at each call and looks for the tag among its keys; the values play no
// part. addFieldRows marks the row of a tag not listed there as TemplateField.
bool RecordViews::loadeditablefields(const QString& tag) const
{
    const platform::SettingPairs values = shell::readDefinitionSection(m_ctx.settings, m_ctx.state.marcformat,
                                                                       QStringLiteral("seditfield"));
    for (const auto& value : values) {
        if (value.first == tag)
            return true;
    }
    return false;
}

// Without full, only the rows and nodes go: headings, the record row's cells and the column widths
// stay, so widths the user has dragged survive a rebuild. This presumes that a full reset has run
// before.
void RecordViews::resetgridtree(bool full)
{
    platform::GridModel& grid = m_ctx.grid;
    grid.setRows(2);
    platform::KeyedTreeModel& tree = m_ctx.tree;
    tree.clear();
    if (full) {
        grid.clearCells();
        for (int col = ColCaption; col <= ColContent; ++col) {
            // The five heading texts have consecutive numbers, in the order of the columns from
            // ColCaption to ColContent.
            grid.setText(0, col, editorString(texts::kCaptionColumn + col - ColCaption));
            QFont font = grid.cellFont(0, col);
            font.setPointSizeF(col == ColIndicators || col == ColCode ? 10 : 10.5);
            grid.setCellFont(0, col, font);
            grid.setCellAlignment(0, col, Qt::AlignLeft | Qt::AlignVCenter);
        }
        grid.setText(1, ColMark, QStringLiteral("*"));
        grid.setText(1, ColCaption, editorString(texts::kFieldsRoot));
        grid.setRowData(1, kRecordRowId);
    }
    TreeNode* root = tree.add(nullptr, platform::KeyedTreeModel::Relation::Last, editing::nodekey(kRecordRowId),
                              editorString(texts::kFieldsRoot), QStringLiteral("closed"));
    tree.setTag(root, QStringLiteral(" "));
    // tree.clear() has removed the nodes these pointers named. Left as they were, the next command
    // to use the selection would follow a pointer to a node that is gone.
    m_ctx.state.selection.chosen.forgetNodes();
    m_ctx.state.selection.addednode = m_ctx.state.selection.newnode = nullptr;
    m_ctx.state.authority.authoritynode = nullptr;
    // The waiting new row went with the rows: an add still pending would name
    // whichever row stands there after the rebuild.
    m_ctx.state.pending.add.clear();
    if (!full)
        return;
    const platform::SettingPairs widths = platform::readList(m_ctx.settings, platform::SettingList::ColumnWidths);
    if (widths.isEmpty()) {
        for (int col = 0; col < 6; ++col)
            grid.setColWidth(col, kDefaultWidths[col]);
    } else {
        // Stops at whichever ends first, the saved list or the column before ColStatus, so a short
        // list leaves the remaining widths as they are and a long one cannot reach the status
        // column.
        for (int col = 0; col < widths.size() && col < ColStatus; ++col)
            grid.setColWidth(col, int(widths.at(col).second.toDouble()));
    }
    // Hidden but still in use: the status words in this column are what marksaved reads back.
    grid.setColWidth(ColStatus, 0);
}

// Row 0 is measured too, so the headings count. A column without any text keeps its width.
void RecordViews::fitNarrowColumns(platform::GridModel& grid, const QFont& font, int margin)
{
    for (const int col : {ColTag, ColIndicators, ColCode}) {
        int widest = 0;
        for (int row = 0; row < grid.rows(); ++row) {
            const QString text = grid.text(row, col);
            if (text.isEmpty())
                continue;
            // As the view draws it: what the cell's font sets, over the grid's font.
            const QFontMetrics metrics(grid.cellFont(row, col).resolve(font));
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        // One pixel more than needed: twips round to whole pixels on the way back.
        const int twips = platform::pixelsToTwips(widest + margin + 1);
        if (widest > 0 && grid.colWidth(col) < twips)
            grid.setColWidth(col, twips);
    }
}

int RecordViews::appendRow(const QStringList& texts, qint64 id)
{
    const int row = m_ctx.grid.addRow(texts);
    m_ctx.grid.setRowData(row, id);
    return row;
}

// Adds the field's node and row first, then those of its subfields directly below, in record
// order. filldefaultdates depends on that, as it takes row + 1 for the first subfield. counter is
// shared by all fields of one build, so numbers given here do not repeat from field to field.
void RecordViews::addFieldRows(const FieldPtr& f, qint64& counter, const QString& captionName)
{
    const QString& format = m_ctx.state.marcformat;
    const QString tag = f->id();
    const ColsubfieldPtr subs = f->subfields();
    const bool authority =
        subs && !shell::readDefinition(m_ctx.settings, format, tag, QStringLiteral("guifan_attr")).isEmpty();
    QString shown = f->content();
    if (subs) {
        // Item counts from 1, so Item(count()) is the last subfield; the test for count() > 0 has
        // to come first.
        const bool lastIsLink = subs->count() > 0 && subs->Item(subs->count())->subid == QLatin1String("|7");
        shown = displayContent(f->content(), format, tag, authority && subs->count() > 0, lastIsLink);
    }
    // The item's id, or the next number where the actions keep no record.
    const auto idOf = [&](const auto& item) {
        const qint64 id = m_actions.rowid(item);
        return id > 0 ? id : ++counter;
    };
    const qint64 id = idOf(*f);
    platform::KeyedTreeModel& tree = m_ctx.tree;
    TreeNode* fieldNode = tree.add(tree.nodeAt(1), platform::KeyedTreeModel::Relation::Child, editing::nodekey(id),
                                   tag, QStringLiteral("closed"));
    tree.setTag(fieldNode, tag);
    m_ctx.state.selection.addednode = fieldNode;
    QString indicators = f->indicator();
    // A blank indicator would be invisible in the grid, so "1 " is shown as "1_". Only the copy
    // for display changes, not the field.
    indicators.replace(QLatin1Char(' '), QLatin1Char('_'));
    const int row = appendRow({QString(), caption(tag, QString(), captionName), tag, indicators, QString(), shown,
                               QStringLiteral("1")},
                              id);
    m_actions.setrowstatus(row, RowKind::Field,
                           loadeditablefields(tag) ? RowStatus::Unmodified : RowStatus::TemplateField);
    if (!subs)
        return;
    for (const SubfieldPtr& s : subs->items()) {
        // Tested before idOf, so that a subfield without a row uses up no number.
        if (!showsSubfieldRow(*s, authority))
            continue;
        const qint64 subId = idOf(*s);
        TreeNode* subNode = tree.add(fieldNode, platform::KeyedTreeModel::Relation::Child, editing::nodekey(subId),
                                     s->subid, QStringLiteral("closed"));
        tree.setTag(subNode, shell::subfieldKey(false, s->subid));
        m_ctx.state.selection.addednode = subNode;
        const int subRow = appendRow({QString(), caption(tag, s->subid, captionName), QString(), QString(),
                                      s->subid, displaySubfieldText(s->subcontent, format, tag),
                                      QStringLiteral("1")},
                                     subId);
        // The row exists with height 0: hidden, yet found by its id and counted in row numbers
        // like any other.
        m_ctx.grid.setRowHeight(subRow, 0);
    }
}

// The order matters: the reset comes before the first id is taken, followrecord before any rowid
// call, and the rows before the dates. An empty record ends after the reset, with the heading and
// the record row alone.
void RecordViews::buildviews(bool full)
{
    // Only the kind: the views shown again have no node chosen, and a command takes
    // the record row until one is.
    m_ctx.state.selection.chosen.rowkind = RowKind::Record;
    resetgridtree(full);
    // The record the actions keep is the one shown, and gives the rows their ids.
    m_actions.followrecord();
    // Only the root is left in the tree now, so the count is 1 and the first row numbered here
    // gets 2.
    qint64 counter = m_ctx.tree.count();
    const colfield& record = *m_ctx.state.editrecord;
    if (record.count() == 0)
        return;
    const QString captionName = m_ctx.state.kind.langgroup == 3 ? QStringLiteral("cncaption")
                                                                : QStringLiteral("caption");
    for (const FieldPtr& f : record.fields())
        addFieldRows(f, counter, captionName);
    filldefaultdates(m_ctx.state.marcformat == QLatin1String("usmarc") ? QStringLiteral("008")
                                                                       : QStringLiteral("100"));
    m_ctx.grid.setColAlignment(ColIndicators, Qt::AlignLeft | Qt::AlignVCenter);
    m_ctx.grid.setColAlignment(ColContent, Qt::AlignLeft | Qt::AlignVCenter);
    if (TreeNode* root = m_ctx.tree.nodeAt(1))
        m_ctx.tree.setExpanded(root, true);
}

// False means that the field is missing or that defaultEntryDate had nothing to put in; buildviews
// ignores the result. The record is written first and the cells are then filled from it.
bool RecordViews::filldefaultdates(const QString& tag)
{
    const QString& format = m_ctx.state.marcformat;
    const int index = findFieldIndex(*m_ctx.state.editrecord, tag, format, 1, false, TagMatch::Exact);
    if (index < 1)
        return false;
    platform::GridModel& grid = m_ctx.grid;
    const QDate today = m_ctx.today();
    // Subfield rows have an empty tag cell, so only a field's row can match, and the first one
    // wins. If none does, the result is one past the last row.
    const int row = [&] {
        for (int r = 2; r < grid.rows(); ++r)
            if (grid.text(r, ColTag) == tag)
                return r;
        return grid.rows();
    }();
    // The record decides, through the window's record document where it keeps one;
    // the rows then show what the record holds. Text the date takes the place of (a
    // file written elsewhere) is named, so that the window does not differ silently
    // from the file it opened.
    auto filled = [&](const QString& held, const QString& data) {
        if (const QString dropped = droppedEntryText(tag, held); !dropped.isEmpty())
            shell::tell(m_ctx.messages,
                        tag + QStringLiteral("的定长数据“") + dropped + QStringLiteral("”不完整,已改为当天日期"),
                        platform::Buttons::Ok, platform::Icon::Information);
        // When the actions do not take the date, it is written into the record directly. With
        // subfields, the first subfield's text changes and contentrefresh then rebuilds the
        // field's content from them; without that the two would disagree.
        if (!m_actions.filldate(tag, data)) {
            const FieldPtr f = m_ctx.state.editrecord->Item(index);
            if (const ColsubfieldPtr subs = f->subfields()) {
                subs->Item(1)->subcontent = data;
                f->setContent(f->contentrefresh());
            } else {
                f->setContent(data);
            }
        }
        // Fetched again after the write, so that the cells show the field as the record now holds
        // it and not a pointer taken earlier.
        return m_ctx.state.editrecord->Item(index);
    };
    if (tag == QLatin1String("008")) {
        const QString held = m_ctx.state.editrecord->Item(index)->content();
        const std::optional<QString> updated = defaultEntryDate(tag, held, today);
        if (!updated)
            return false;
        grid.setText(row, ColContent, filled(held, *updated)->content());
        return true;
    }
    if (tag == QLatin1String("100")) {
        const ColsubfieldPtr subs = m_ctx.state.editrecord->Item(index)->subfields();
        if (!subs || subs->count() == 0 || subs->Item(1)->subid != QLatin1String("|a"))
            return true;
        const std::optional<QString> updated = defaultEntryDate(tag, subs->Item(1)->subcontent, today);
        if (!updated)
            return false;
        const FieldPtr f = filled(subs->Item(1)->subcontent, *updated);
        // The first subfield was just checked to be "|a", which always gets a row, so its text
        // belongs in the row right after the field's. The field row repeats it within the whole
        // content, so both are set.
        grid.setText(row + 1, ColContent, f->subfields()->Item(1)->subcontent);
        grid.setText(row, ColContent, f->content());
        return true;
    }
    return true;
}

// Find leaves its result in selection.foundfieldindex, where -1 means no such field. That case and
// a field without subfields both give an empty list.
QList<editing::ShownSubfield> RecordViews::foundsubfields(const QString& tag)
{
    m_actions.updatemarc(EditAction::Find, tag, RowKind::Field, 0, nullptr, 0, false);
    EditorState& s = m_ctx.state;
    if (s.selection.foundfieldindex == -1)
        return {};
    const ColsubfieldPtr subs = s.editrecord->Item(s.selection.foundfieldindex)->subfields();
    if (!subs)
        return {};
    const bool authority =
        !shell::readDefinition(m_ctx.settings, s.marcformat, tag, QStringLiteral("guifan_attr")).isEmpty();
    // Rows the actions give no id are numbered above every id in use, one by one.
    qint64 unnamed = nextRowId();
    QList<editing::ShownSubfield> wanted;
    const int count = subs->count();
    for (int j = 1; j <= count; ++j) {
        const SubfieldPtr sub = subs->Item(j);
        const QString code = sub->subid;
        if (code.isEmpty())
            break;
        if (!showsSubfieldRow(*sub, authority))
            continue;
        QString captionText;
        // In language group 3 a subfield gets its caption only if one of the two flags is set in
        // its definition; otherwise the caption stays empty, though the row is still shown.
        if (s.kind.langgroup != 3)
            captionText = caption(tag, code, QStringLiteral("caption"));
        else if (shell::readDefinitionFlag(m_ctx.settings, s.marcformat, tag, QStringLiteral("Rusdefine"), code)
                 || shell::readDefinitionFlag(m_ctx.settings, s.marcformat, tag, QStringLiteral("Rusupdate"),
                                              code))
            captionText = caption(tag, code, QStringLiteral("cncaption"));
        const qint64 id = m_actions.rowid(*sub);
        wanted << editing::ShownSubfield{id > 0 ? id : unnamed++, captionText, code,
                                         displaySubfieldText(sub->subcontent, s.marcformat, tag)};
    }
    return wanted;
}

// Two passes: SubfieldViews first makes nodes and rows match the wanted ids, then the loop
// rewrites texts, tags and marks of them all. The loop needs the children to stand in the order of
// wanted, since it pairs them by index.
void RecordViews::refreshfieldnode(int row, TreeNode* fieldnode)
{
    if (!fieldnode)
        return;
    const QList<editing::ShownSubfield> wanted = foundsubfields(fieldnode->tag().toString());
    QList<qint64> ids;
    for (const editing::ShownSubfield& s : wanted)
        ids << s.id;
    EditorSubfieldLook look(m_ctx, m_actions);
    editing::SubfieldViews(m_ctx.tree, m_ctx.grid, look)
        .show(
            fieldnode, row, ids, [&wanted](int i) { return wanted.at(i); },
            editing::SubfieldViews::NewRows::Updated);
    // Every subfield shows what the record holds and is marked changed, the kept
    // ones as the new.
    platform::KeyedTreeModel& tree = m_ctx.tree;
    const TreeNavigator nav(m_ctx);
    for (int i = 0; i < wanted.size(); ++i) {
        TreeNode* node = fieldnode->child(i);
        const editing::ShownSubfield& s = wanted.at(i);
        // Looked up by the node's key for each subfield, because rows added or removed by show()
        // shift the row numbers.
        const int at = nav.getgridrow(node->key());
        m_ctx.grid.setText(at, ColCaption, s.caption);
        m_ctx.grid.setText(at, ColCode, s.code);
        m_ctx.grid.setText(at, ColContent, s.data);
        m_actions.setrowstatus(at, RowKind::Subfield, RowStatus::Updated);
        tree.setText(node, s.code);
        tree.setTag(node, shell::subfieldKey(false, s.code));
        setnodeimage(node, RowKind::Subfield, RowStatus::Updated);
        m_ctx.state.selection.newnode = node;
    }
    if (!wanted.isEmpty())
        setnodeimage(fieldnode, RowKind::Field, RowStatus::Updated);
}

// Both views are searched, since a row can stand in the grid without a node. With 7 as the highest
// id the result is 8; with none it is 1. The waiting row's 0 never raises it.
int RecordViews::nextRowId() const
{
    // Above the highest id in use, so that ids never repeat in a window (the last
    // node's id + 1 can repeat one once nodes were inserted before others).
    qint64 highest = 0;
    for (int i = 1; i <= m_ctx.tree.count(); ++i) {
        if (const TreeNode* node = m_ctx.tree.nodeAt(i))
            highest = qMax(highest, editing::keyrowid(node->key()));
    }
    for (int row = 1; row < m_ctx.grid.rows(); ++row)
        highest = qMax(highest, m_ctx.grid.rowData(row).toLongLong());
    return int(highest + 1);
}

// The fallback reserves nothing: a second call before the row is added returns the same number.
qint64 RecordViews::rowid(const field& f)
{
    const qint64 id = m_actions.rowid(f);
    return id > 0 ? id : nextRowId();
}

qint64 RecordViews::rowid(const subfield& s)
{
    const qint64 id = m_actions.rowid(s);
    return id > 0 ? id : nextRowId();
}

void RecordViews::setnodeimage(TreeNode* node, RowKind kind, RowStatus status)
{
    editing::setnodeimage(m_ctx.tree, node, kind, status);
}

// The walk over the rows is shared code; it gets two functions, one to read a row's status from
// the hidden column and one to set it through the actions.
void RecordViews::marksaved()
{
    editing::marksaved(
        m_ctx.grid, m_ctx.tree, [this](int row) { return editing::statusofword(m_ctx.grid.text(row, ColStatus)); },
        [this](int row, RowKind kind) { m_actions.setrowstatus(row, kind, RowStatus::Unmodified); });
}

// The height is for row, but the cursor row is also pulled back to the last row, as it may point
// past the end once rows were removed.
void RecordViews::fitrowheight(int row)
{
    EditorState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    if (s.selection.chosen.cursorrow > grid.rows() - 1)
        s.selection.chosen.cursorrow = grid.rows() - 1;
    grid.setRowHeight(row, fittedRowHeight(grid.text(row, ColContent).size(), grid.colWidth(ColContent)));
}

// The cursor row is clamped before the setting is read, so it lies within the grid even when a
// fixed text column leaves the height alone.
void RecordViews::applycolumnlayout()
{
    EditorState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    if (s.selection.chosen.cursorrow > grid.rows() - 1)
        s.selection.chosen.cursorrow = grid.rows() - 1;
    const int r = s.selection.chosen.cursorrow;
    if (platform::readFlag(m_ctx.settings, platform::Setting::FixTextColumn))
        return;
    grid.setRowHeight(r, editingRowHeight(halfwidthlength(grid.text(r, ColContent)), grid.colWidth(ColContent),
                                          halfwidthlength(grid.text(r, ColCaption)), grid.colWidth(ColCaption),
                                          platform::readFlag(m_ctx.settings, platform::Setting::FixPromptColumn)));
}

} // namespace editor
