/*
 * Fills and maintains the window's tree and grid from the record document or from a template's
 * entries. initgrid empties both and makes the record row and the root node; showrecord or
 * showtemplate then adds nodes and rows in pairs under one id. That shared id is the link by which
 * later lookups go from a row to its node and on to the item in the record. Row status is kept as
 * a word in the marker cell and shown as colour, and setrowstatus keeps the two in step.
 */
#include "authority/AuthorityViews.h"
#include "authority/AuthorityDocument.h"
#include "authority/TemplateRows.h"
#include "editing/FieldViewsMove.h"
#include "editing/SavedMarks.h"
#include "authority/AuthorityTexts.h"
#include "authority/EntryChecks.h"
#include "authority/TemplateRows.h"
#include "editing/RowStatus.h"
#include "editing/ControlField.h"
#include "editing/FieldOrder.h"

#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "editing/FieldSettings.h"
#include "editing/WaitingRow.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/WindowsColor.h"
#include "record/RecordLookup.h"
#include "record/colsubfield.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"

#include <QFont>

#include <algorithm>

using platform::TreeNode;

namespace authority {

namespace {

// Column widths are divided by this to estimate the characters on a line; wide and narrow
// characters count alike.
constexpr int kTwipsPerCharacter = 190;

} // namespace

int placedrowheight(int contentLength, int captionLength, int contentWidth, int captionWidth)
{
    // A column narrower than one character takes one character a line.
    const int w5 = std::max(1, contentWidth / kTwipsPerCharacter);
    const int w1 = std::max(1, captionWidth / kTwipsPerCharacter);
    // The fraction is kept so that a part line counts. 100 characters at width 7000 give 7000 /
    // 190 = 36 a line and 2.78 lines, so the height is 3 * 280 = 840. An exact fit gains a spare
    // line: 72 characters make 2.0 lines and also 840.
    const double lines = std::max(double(contentLength) / w5, double(captionLength) / w1);
    // All longer texts share one height, so the end of a very long field can lie outside its row.
    if (lines > 10)
        return 3000;
    if (lines > 1)
        return (int(lines) + 1) * 280;
    return 300;
}

QString AuthorityViews::shownContent(const TreeNode* node) const
{
    if (m_ctx.state.templatemode)
        return node ? templaterow(m_ctx, *this, gridrowofkey(node->key())).content : QString();
    AuthorityDocument& document = documentof(m_ctx);
    const editing::ItemPlace at = document.document().find(document.itemOf(node));
    if (!at.field)
        return QString();
    // A subfield shows its content as stored, while a field goes through the display rule of the
    // window's format.
    return at.subfield > 0 ? at.field->subfields()->Item(at.subfield)->subcontent
                           : showncontent(m_ctx.state.marcformat, *at.field);
}

QString AuthorityViews::caption(const QString& tag, const QString& code) const
{
    return shell::readDefinition(m_ctx.settings, m_ctx.state.marcformat, tag, QStringLiteral("caption"), code);
}

bool AuthorityViews::nosubfieldflag(const QString& tag) const
{
    return editing::definedwithoutsubfields(m_ctx.settings, m_ctx.state.marcformat, tag);
}

// The key made from the id must be new to the tree, because lookups by key have to lead to a
// single node. The new node also becomes buildnode, the last node built.
TreeNode* AuthorityViews::addNode(TreeNode* parent, qint64 id, const QString& text, const QString& tag)
{
    TreeNode* node = m_ctx.tree.add(parent, platform::KeyedTreeModel::Relation::Child, editing::nodekey(id), text,
                                    QStringLiteral("closed"));
    m_ctx.tree.setTag(node, tag);
    m_ctx.state.buildnode = node;
    return node;
}

int AuthorityViews::addRow(const QStringList& texts, qint64 id, bool hidden)
{
    const int row = m_ctx.grid.addRow(texts);
    // nodeofrow turns this id back into the node's key, so it must be the id given to addNode for
    // the same item.
    m_ctx.grid.setRowData(row, id);
    // Height 0 is what fold and nodeclick take as folded, so a hidden row can be opened later
    // without being rebuilt.
    if (hidden)
        m_ctx.grid.setRowHeight(row, 0);
    return row;
}

// The counter advances in both kinds of window, though only a template window uses its value.
// showrecord starts it at 1, so the first item there gets 2.
template <class Item>
qint64 AuthorityViews::shownid(const Item& item, qint64& counter) const
{
    // A template window numbers its rows in order; a record window's rows carry their items' ids.
    ++counter;
    return m_ctx.state.templatemode ? counter : qint64(documentof(m_ctx).document().idOf(item));
}

void AuthorityViews::initgrid()
{
    platform::GridModel& grid = m_ctx.grid;
    // Must come before the tree is cleared: the state holds bare node pointers, which would be
    // left pointing at removed nodes.
    m_ctx.state.forgetNodes();
    m_ctx.tree.clear();
    grid.setRows(2);
    grid.setCols(6);
    grid.clearCells();
    // The two rows that remain may still carry a height from the earlier layout.
    for (int r = 0; r < 2; ++r)
        grid.setRowHeight(r, -1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRowTexts(0, {QStringLiteral("  "), editor::editorString(texts::kCaptionColumn),
                         editor::editorString(texts::kFieldColumn), editor::editorString(texts::kIndicators),
                         editor::editorString(texts::kSubfield), editor::editorString(texts::kContentColumn)});
    grid.setText(1, ColMarker, QStringLiteral("*"));
    grid.setText(1, ColCaption, editor::editorString(texts::kFieldsRoot));
    // The heading has no id, which reads as 0. Row 1 gets the record's own id, by which rowitem
    // and fieldselected tell it from field rows.
    grid.setRowData(0, QVariant());
    grid.setRowData(1, editing::kRecordRowId);
    for (int c = ColCaption; c <= ColContent; ++c)
        grid.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    const int widths[] = {200, 2200, 500, 600, 600, 7000};
    for (int c = 0; c < 6; ++c)
        grid.setColWidth(c, widths[c]);
    // This is the first node in the emptied tree, which is why showrecord and showtemplate can
    // fetch the root with nodeAt(1).
    TreeNode* root = m_ctx.tree.add(nullptr, platform::KeyedTreeModel::Relation::Last,
                                    editing::nodekey(editing::kRecordRowId),
                                    editor::editorString(texts::kFieldsRoot), QStringLiteral("closed"));
    m_ctx.tree.setTag(root, QStringLiteral(" "));
    m_ctx.state.buildnode = root;
}

void AuthorityViews::addSubfieldRows(const FieldPtr& f, TreeNode* fieldNode, qint64& counter, bool statuses)
{
    const ColsubfieldPtr subs = f->subfields();
    if (!subs)
        return;
    const QString tag = f->id();
    for (const SubfieldPtr& s : subs->items()) {
        // A subfield without a code gets neither node nor row, and the counter does not move for
        // it.
        if (s->subid.isEmpty())
            continue;
        const qint64 id = shownid(*s, counter);
        addNode(fieldNode, id, s->subid, shell::subfieldKey(false, s->subid));
        const int r = addRow({QString(), caption(tag, s->subid), QString(), QString(), s->subid, s->subcontent},
                             id, true);
        // showrecord asks for statuses only for fields a template has just added in a record
        // window; subfields of fields that were already there stay unmarked.
        if (statuses && !canmodify(tag, fieldNode))
            setrowstatus(r, RowKind::Subfield, RowStatus::Unmodified);
    }
}

// Adds the template's field entries to a copy of the record's layout, passes the result to the
// document and returns the added fields as the record's own objects, which showrecord uses to
// recognise them.
QList<FieldPtr> AuthorityViews::applytemplate()
{
    AuthorityState& s = m_ctx.state;
    editing::RecordDocument& doc = documentof(m_ctx).document();
    // The record laid out: the template's field entries at their ordered places.
    // (Its fields are the record's own, only read: the document copies the layout.)
    auto layout = std::make_shared<colfield>(doc.record());
    const QString family = formatFamily(s.marcformat);
    QList<FieldPtr> added;
    for (const TemplateEntry& entry : s.templateentries) {
        // A field entry already holds its whole content, so adding its subfield entries as well
        // would repeat it.
        if (entry.isSubfield())
            continue;
        const QString& tag = entry.tag;
        // A data field has two indicator bytes whatever the entry gives ("450, ,|aY"
        // has one), the leader and the control fields none.
        QString indicator = entry.second;
        // The padding also cuts, so the result is exactly two characters: "1" becomes "1 " and
        // "123" becomes "12". A tag defined without subfields keeps an empty indicator empty.
        if (!editing::takesindicators(tag))
            indicator.clear();
        else if (!nosubfieldflag(tag) || !indicator.isEmpty())
            indicator = indicator.leftJustified(2, QLatin1Char(' '), true);
        const FieldPtr f = layout->append(tag, indicator, entry.value, family, QStringLiteral("nothing"));
        // A refused entry ends the loop: the entries before it are still applied, those after it
        // are not.
        if (!f)
            break;
        added << f;
    }
    // With nothing added the document is left alone, so no edit takes effect for an empty
    // template.
    if (added.isEmpty())
        return {};
    // Places are read only after the last append, since a field put at its ordered place shifts
    // those behind it. A field at index 3 moves to 4 when a later entry goes in at 1.
    QList<qsizetype> places;
    for (const FieldPtr& f : added)
        places << layout->fields().indexOf(f);
    // The laid-out record holds the same fields in the same order, as the document's own objects.
    tookeffect(m_ctx, doc.applyTemplate(*layout));
    QList<FieldPtr> fields;
    // Read after tookeffect, so that the pointers come from the record now in use and not from the
    // temporary layout. value() gives a null pointer for a place that does not exist.
    for (qsizetype at : places)
        fields << s.editrecord->fields().value(at);
    return fields;
}

bool AuthorityViews::intemplate(const QString& tag, const QString& code) const
{
    bool found = false;
    for (const TemplateEntry& entry : m_ctx.state.templateentries) {
        if (entry.tag == tag && (code.isEmpty() || entry.second == code))
            found = true;
    }
    return found;
}

void AuthorityViews::showtemplate()
{
    initgrid();
    // The window holds its entries as its rows show them, each keyed by its row's id.
    m_ctx.state.templateentries = shownentries(m_ctx.state.templateentries);
    TreeNode* root = m_ctx.tree.nodeAt(1);
    // Subfield entries carry an empty tag, so the node and tag of the last field entry are held
    // over for them. The entries must therefore be in template order, each field before its
    // subfields.
    TreeNode* fieldNode = nullptr;
    QString tag;
    for (const TemplateEntry& entry : m_ctx.state.templateentries) {
        if (!entry.isSubfield()) {
            tag = entry.tag;
            fieldNode = addNode(root, entry.id, tag, tag);
            const int r = addRow({QString(), caption(tag), tag, entry.second, QString(), entry.value}, entry.id,
                                 false);
            // The None given here is replaced in setrowstatus, which marks field rows of a
            // template window as TemplateField.
            setrowstatus(r, RowKind::Field, RowStatus::None);
        } else {
            addNode(fieldNode, entry.id, entry.second, shell::subfieldKey(false, entry.second));
            addRow({QString(), caption(tag, entry.second), QString(), QString(), entry.second, entry.value},
                   entry.id, true);
        }
    }
}

void AuthorityViews::showrecord()
{
    initgrid();
    // The template's entries become the record's fields at their ordered places;
    // then every field is shown in the record's order, the way the file holds them.
    const QList<FieldPtr> fromTemplate = applytemplate();
    const bool templateWindow = m_ctx.state.templatemode;
    TreeNode* root = m_ctx.tree.nodeAt(1);
    qint64 counter = 1;
    for (const FieldPtr& f : m_ctx.state.editrecord->fields()) {
        const QString tag = f->id();
        // This compares pointers, not contents, so a field already in the record is not mistaken
        // for a template field with the same tag and text.
        const bool laidOut = fromTemplate.contains(f);
        const qint64 id = shownid(*f, counter);
        TreeNode* node = addNode(root, id, tag, tag);
        // A template window's rows are the entries it saves: shown as they are held.
        const QString content = templateWindow ? heldcontent(*f) : showncontent(m_ctx.state.marcformat, *f);
        const int r = addRow({QString(), caption(tag), tag, f->indicator(), QString(), content}, id, false);
        // A field that was already there gets None. One the template added gets TemplateField, or
        // Unmodified when canmodify refuses it, as it can for a 001. In a template window
        // canmodify is not asked at all.
        const RowStatus status = !laidOut                                 ? RowStatus::None
                                 : templateWindow || canmodify(tag, node) ? RowStatus::TemplateField
                                                                          : RowStatus::Unmodified;
        setrowstatus(r, RowKind::Field, status);
        addSubfieldRows(f, node, counter, laidOut && !templateWindow);
    }
}

// Tells what a row stands for, judged by its id and not by its cell texts. The heading and rows
// out of range give an untouched item.
RowItem AuthorityViews::rowitem(int row) const
{
    RowItem item;
    if (row < 1 || row >= m_ctx.grid.rows())
        return item;
    const qint64 id = m_ctx.grid.rowData(row).toLongLong();
    if (id == editing::kRecordRowId) {
        item.kind = RowKind::Record;
        return item;
    }
    // Id 0 belongs to a row whose add still waits for its tag or code, so there is no node or item
    // to look up.
    if (id == 0)
        return waitingitem();
    if (m_ctx.state.templatemode) {
        const TemplateRow entry = templaterow(m_ctx, *this, row);
        item.kind = entry.field ? RowKind::Field : entry.subfield ? RowKind::Subfield : RowKind::None;
        item.tag = entry.tag;
        item.indicators = entry.indicators;
        item.code = entry.code;
        item.content = entry.content;
        return item;
    }
    AuthorityDocument& document = documentof(m_ctx);
    // The path runs from row id to node, from node to item id and from there to a place in the
    // record. If it leads to no field, the item is returned as it began.
    const editing::ItemPlace at = document.document().find(document.itemOf(nodeofrow(row)));
    if (!at.field)
        return item;
    item.tag = at.field->id();
    if (at.subfield == 0) {
        item.kind = RowKind::Field;
        item.indicators = at.field->indicator();
        item.content = showncontent(m_ctx.state.marcformat, *at.field);
        return item;
    }
    const SubfieldPtr sub = at.field->subfields()->Item(at.subfield);
    item.kind = RowKind::Subfield;
    item.code = sub->subid;
    item.content = sub->subcontent;
    return item;
}

RowItem AuthorityViews::waitingitem() const
{
    // A read of the waiting row: it holds nothing of the record, only what its add waits for.
    const AuthorityState& s = m_ctx.state;
    RowItem item;
    item.waiting = true;
    if (s.add.waitsForSubfield()) {
        // A subfield waits under the current field (another node chosen gives the row up).
        const TreeNode* field = editing::fieldnodeof(s.chosen.currentnode);
        // This calls rowitem again, but for the field's row, which was found by a key and has its
        // own id, so the call does not come back here.
        if (const int fieldrow = field ? gridrowofkey(field->key()) : 0)
            item.tag = rowitem(fieldrow).tag;
    }
    return item;
}

void AuthorityViews::fitrow(int row, int contentWidth, int captionWidth)
{
    platform::GridModel& grid = m_ctx.grid;
    // Measures the texts now in the cells, so it has to run after they are set. It replaces the
    // row's height, which also unfolds a hidden row.
    grid.setRowHeight(row, placedrowheight(int(grid.text(row, ColContent).size()),
                                           int(grid.text(row, ColCaption).size()), contentWidth, captionWidth));
}

void AuthorityViews::removependingrow()
{
    // The waiting row is searched for at each call, so no stored row number can go stale when rows
    // are added or removed.
    editing::removewaitingrow(m_ctx.grid, editing::findwaitingrow(m_ctx.grid));
}

int AuthorityViews::gridrowof(qint64 id) const
{
    return editing::gridrowof(m_ctx.grid, id);
}

TreeNode* AuthorityViews::nodeofrow(int row) const
{
    if (row < 1 || row >= m_ctx.grid.rows())
        return nullptr;
    const qint64 id = m_ctx.grid.rowData(row).toLongLong();
    // A waiting row has id 0 and no node, so the tree is not searched for it.
    return id != 0 ? m_ctx.tree.find(editing::nodekey(id)) : nullptr;
}

TreeNode* AuthorityViews::nodeof(editing::ItemId item) const
{
    return item ? m_ctx.tree.find(editing::nodekey(qint64(item))) : nullptr;
}

qint64 AuthorityViews::rowidfor(editing::ItemId item) const
{
    // In a record window the item's own id serves as row id, which keeps rows, nodes and record
    // linked. The search below is for template windows and for rows without an item.
    if (!m_ctx.state.templatemode && item)
        return qint64(item);
    const platform::KeyedTreeModel& tree = m_ctx.tree;
    const platform::GridModel& grid = m_ctx.grid;
    // Never an id in use: a template's one past the highest, any other below the lowest.
    qint64 highest = 1;
    qint64 lowest = editing::kRecordRowId;
    // Tree and grid are both searched, because an id may so far be in use in only one of them.
    for (int i = 1; i <= tree.count(); ++i) { // the tree's nodes count from 1
        const qint64 id = editing::keyrowid(tree.nodeAt(i)->key());
        highest = qMax(highest, id);
        lowest = qMin(lowest, id);
    }
    for (int r = 1; r < grid.rows(); ++r) {
        const qint64 id = grid.rowData(r).toLongLong();
        highest = qMax(highest, id);
        lowest = qMin(lowest, id);
    }
    // With template ids 2 to 7 in use the next is 8. Ids without an item grow downwards instead,
    // one below the lowest found, so they keep clear of the ids above. A new id counts as used
    // only once it is in the tree or grid, so two calls without an add between them give the same
    // one.
    return m_ctx.state.templatemode ? highest + 1 : lowest - 1;
}

QString AuthorityViews::rowstatus(int row) const
{
    // The word is held as the marker cell's data, apart from the text shown there, so the "*" of
    // the record row is no status.
    return m_ctx.grid.cellData(row, ColMarker).toString();
}

void AuthorityViews::setrowstatus(int row, RowKind level, RowStatus given)
{
    platform::GridModel& grid = m_ctx.grid;
    if (row < 1 || row >= grid.rows())
        return;
    RowStatus status = given;
    // In a template window the level alone decides and the caller's status is ignored.
    if (m_ctx.state.templatemode)
        status = level == RowKind::Field ? RowStatus::TemplateField : RowStatus::TemplateSubfield;
    // The editing core's rule: an added row stays added until saved. A status that
    // colours nothing here (a template's subfield row) is not kept either.
    const editing::RowStatusChange change = editing::rowstatuschange(m_ctx.colours,
                                                                     editing::statusofword(rowstatus(row)),
                                                                     status);
    // Nothing is touched when the core reports no change or no colour, when the row is neither
    // field nor subfield, or when a subfield row is offered the status kept for template fields.
    if (!change.changes || change.colour < 0 || (level != RowKind::Field && level != RowKind::Subfield)
        || (level != RowKind::Field && status == RowStatus::TemplateField))
        return;
    // The core may settle on another status than the one asked for, so the word and the colour are
    // both taken from its answer.
    status = change.status;
    const QColor back = platform::colorFromWin(quint32(change.colour));
    for (int col = ColCaption; col <= ColContent; ++col) {
        grid.setCellBackColor(row, col, back);
        if (level == RowKind::Field) {
            QFont font;
            font.setBold(true);
            grid.setCellFont(row, col, font);
        }
    }
    grid.setCellData(row, ColMarker, editing::statusword(status));
    // Field rows always stay unfolded. This also drops a height set by fitrow, so a fitted row
    // must be fitted after its status is set; subfield rows keep theirs and stay folded.
    if (level == RowKind::Field)
        grid.setRowHeight(row, -1);
}

// The core picks the rows and calls back; the change itself goes through setrowstatus, so word and
// colour change together.
void AuthorityViews::marksaved()
{
    // A save makes every edited row Unmodified, as in the cataloguing window (the editing core's rule).
    editing::marksaved(
        m_ctx.grid, m_ctx.tree, [this](int row) { return editing::statusofword(rowstatus(row)); },
        [this](int row, RowKind kind) { setrowstatus(row, kind, RowStatus::Unmodified); });
}

bool AuthorityViews::canmodify(const QString& tag, TreeNode* node)
{
    AuthorityState& s = m_ctx.state;
    // With a field chosen in a template window, a tag that can have subfields is refused before
    // any other test.
    if (s.templatemode && s.chosen.rowkind == RowKind::Field && !nosubfieldflag(tag))
        return false;
    // An add in progress is allowed before the node and 001 tests are reached, so a new 001 can
    // still be entered while an existing one is refused below.
    if (s.add.waits && (s.chosen.rowkind == RowKind::Record || s.chosen.rowkind == RowKind::Field))
        return true;
    if (!s.chosen.takeFieldNode(node))
        return false;
    return tag != QLatin1String("001");
}

bool AuthorityViews::fieldselected() const
{
    // A field's or subfield's node: neither the record's own nor one without a row.
    const TreeNode* node = m_ctx.state.chosen.currentnode;
    const qint64 id = node ? editing::keyrowid(node->key()) : 0;
    return id != 0 && id != editing::kRecordRowId;
}

void AuthorityViews::readcollection(const QString& tag, const QString& code)
{
    // Replaces the loaded definition as a whole, so tagconfig describes only the tag or code read
    // last.
    m_ctx.state.tagconfig = editing::readfieldsettings(m_ctx.settings, m_ctx.state.marcformat, tag, code);
}

} // namespace authority
