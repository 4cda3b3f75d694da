#include "authority/AuthorityViews.h"
#include "authority/AuthorityDocument.h"
#include "editing/SavedMarks.h"
#include "authority/AuthorityTexts.h"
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

using platform::TreeNode;

namespace authority {

QString AuthorityViews::fieldContent(const field& f)
{
    if (!f.content().isEmpty() || !f.subfields())
        return f.content();
    return f.contentrefresh();
}

QString AuthorityViews::caption(const QString& tag, const QString& code) const
{
    return shell::readDefinition(m_ctx.settings, m_ctx.state.marcformat, tag, QStringLiteral("caption"), code);
}

bool AuthorityViews::nosubfieldflag(const QString& tag) const
{
    return editing::definedwithoutsubfields(m_ctx.settings, m_ctx.state.marcformat, tag);
}

TreeNode* AuthorityViews::addNode(TreeNode* parent, int id, const QString& text, const QString& tag,
                                  editing::ItemId item)
{
    TreeNode* node = m_ctx.tree.add(parent, platform::KeyedTreeModel::Relation::Child, nodekey(id), text,
                                    QStringLiteral("closed"));
    m_ctx.tree.setTag(node, tag);
    if (!m_ctx.state.templatemode)
        documentof(m_ctx).bind(node->key(), item);
    m_ctx.state.buildnode = node;
    return node;
}

int AuthorityViews::addRow(const QStringList& texts, int id, bool hidden)
{
    const int row = m_ctx.grid.addRow(texts);
    m_ctx.grid.setRowData(row, id);
    if (hidden)
        m_ctx.grid.setRowHeight(row, 0);
    return row;
}

void AuthorityViews::initgrid()
{
    platform::GridModel& grid = m_ctx.grid;
    m_ctx.state.forgetNodes();
    m_ctx.tree.clear();
    grid.setRows(2);
    grid.setCols(6);
    grid.clearCells();
    for (int r = 0; r < 2; ++r)
        grid.setRowHeight(r, -1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRowTexts(0, {QStringLiteral("  "), editor::editorString(texts::kCaptionColumn),
                         editor::editorString(texts::kFieldColumn), editor::editorString(texts::kIndicators),
                         editor::editorString(texts::kSubfield), editor::editorString(texts::kContentColumn)});
    grid.setText(1, ColMarker, QStringLiteral("*"));
    grid.setText(1, ColCaption, editor::editorString(texts::kFieldsRoot));
    grid.setRowData(0, QVariant());
    grid.setRowData(1, 1);
    for (int c = ColCaption; c <= ColContent; ++c)
        grid.setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    const int widths[] = {200, 2200, 500, 600, 600, 7000};
    for (int c = 0; c < 6; ++c)
        grid.setColWidth(c, widths[c]);
    TreeNode* root = m_ctx.tree.add(nullptr, platform::KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                                    editor::editorString(texts::kFieldsRoot), QStringLiteral("closed"));
    m_ctx.tree.setTag(root, QStringLiteral(" "));
    m_ctx.state.buildnode = root;
}

void AuthorityViews::addSubfieldRows(const FieldPtr& f, TreeNode* fieldNode, int& row, bool statuses)
{
    const ColsubfieldPtr subs = f->subfields();
    if (!subs)
        return;
    const QString tag = f->id();
    for (const SubfieldPtr& s : subs->items()) {
        if (s->subid.isEmpty())
            continue;
        ++row;
        const QString key = shell::subfieldKey(false, s->subid);
        addNode(fieldNode, row, s->subid, key, documentof(m_ctx).document().idOf(*s));
        const int r = addRow({QString(), caption(tag, s->subid), QString(), QString(), s->subid, s->subcontent},
                             row, true);
        if (statuses && !canmodify(tag, fieldNode))
            setrowstatus(r, RowKind::Subfield, RowStatus::Unmodified);
    }
}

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
        if (entry.isSubfield())
            continue;
        const QString& tag = entry.tag;
        // A data field has two indicator bytes whatever the entry gives ("450, ,|aY"
        // has one), the leader and the control fields none.
        QString indicator = entry.second;
        if (!editing::takesindicators(tag))
            indicator.clear();
        else if (!nosubfieldflag(tag) || !indicator.isEmpty())
            indicator = indicator.leftJustified(2, QLatin1Char(' '), true);
        const FieldPtr f = layout->append(tag, indicator, entry.value, family, QStringLiteral("nothing"));
        if (!f)
            break;
        added << f;
    }
    if (added.isEmpty())
        return {};
    QList<qsizetype> places;
    for (const FieldPtr& f : added)
        places << layout->fields().indexOf(f);
    // The laid-out record holds the same fields in the same order, as the document's own objects.
    tookeffect(m_ctx, doc.applyTemplate(*layout));
    QList<FieldPtr> fields;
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
    TreeNode* root = m_ctx.tree.nodeAt(1);
    TreeNode* fieldNode = nullptr;
    QString tag;
    int row = 1;
    for (const TemplateEntry& entry : m_ctx.state.templateentries) {
        if (!entry.tag.isEmpty())
            tag = entry.tag;
        if (!entry.isSubfield()) {
            ++row;
            fieldNode = addNode(root, row, tag, tag);
            const int r = addRow({QString(), caption(tag), tag, entry.second, QString(), entry.value}, row, false);
            setrowstatus(r, RowKind::Field, RowStatus::None);
        } else if (fieldNode) {
            // A subfield entry before any field has no field to belong to and is left out.
            ++row;
            addNode(fieldNode, row, entry.second, shell::subfieldKey(false, entry.second));
            addRow({QString(), caption(tag, entry.second), QString(), QString(), entry.second, entry.value}, row,
                   true);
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
    int row = 1;
    for (const FieldPtr& f : m_ctx.state.editrecord->fields()) {
        const QString tag = f->id();
        const bool laidOut = fromTemplate.contains(f);
        ++row;
        TreeNode* node = addNode(root, row, tag, tag, documentof(m_ctx).document().idOf(*f));
        const int r = addRow({QString(), caption(tag), tag, f->indicator(), QString(), fieldContent(*f)}, row,
                             false);
        const RowStatus status = !laidOut                                 ? RowStatus::None
                                 : templateWindow || canmodify(tag, node) ? RowStatus::TemplateField
                                                                          : RowStatus::Unmodified;
        setrowstatus(r, RowKind::Field, status);
        addSubfieldRows(f, node, row, laidOut && !templateWindow);
    }
}

RowKind AuthorityViews::rowKind(int row) const
{
    const platform::GridModel& grid = m_ctx.grid;
    if (row < 1 || row >= grid.rows())
        return RowKind::None;
    if (!grid.text(row, ColCode).isEmpty())
        return RowKind::Subfield;
    if (grid.text(row, ColCaption) == editor::editorString(texts::kFieldsRoot) && grid.text(row, ColTag).isEmpty())
        return RowKind::Record;
    if (!grid.text(row, ColTag).isEmpty())
        return RowKind::Field;
    return RowKind::None;
}

int AuthorityViews::fieldRowAbove(int row) const
{
    while (row > 0 && m_ctx.grid.text(row, ColTag).isEmpty())
        --row;
    return row;
}

void AuthorityViews::removependingrow()
{
    editing::removewaitingrow(m_ctx.grid, editing::findwaitingrow(m_ctx.grid));
}

int AuthorityViews::gridrowofkey(const QString& key) const
{
    if (key.isEmpty())
        return 0;
    bool ok = false;
    const int id = key.mid(1).toInt(&ok);
    if (!ok)
        return 0;
    const platform::GridModel& grid = m_ctx.grid;
    for (int r = 0; r < grid.rows(); ++r) {
        const QVariant data = grid.rowData(r);
        if (data.isValid() && data.toInt() == id)
            return r;
    }
    return 0;
}

TreeNode* AuthorityViews::nodeofrow(int row) const
{
    if (row < 1 || row >= m_ctx.grid.rows())
        return nullptr;
    const int id = m_ctx.grid.rowData(row).toInt();
    return id > 0 ? m_ctx.tree.find(nodekey(id)) : nullptr;
}

int AuthorityViews::siblingposition(const TreeNode* node)
{
    if (!node || node->tag().toString().size() < 2)
        return -1;
    return node->row() + 1;
}

QString AuthorityViews::rowstatus(int row) const
{
    return m_ctx.grid.cellData(row, ColMarker).toString();
}

void AuthorityViews::setrowstatus(int row, RowKind level, RowStatus given)
{
    platform::GridModel& grid = m_ctx.grid;
    if (row < 1 || row >= grid.rows())
        return;
    RowStatus status = given;
    if (m_ctx.state.templatemode)
        status = level == RowKind::Field ? RowStatus::TemplateField : RowStatus::TemplateSubfield;
    // The editing core's rule: an added row stays added until saved. A status that
    // colours nothing here (a template's subfield row) is not kept either.
    const editing::RowStatusChange change = editing::rowstatuschange(m_ctx.colours,
                                                                     editing::statusofword(rowstatus(row)),
                                                                     status);
    if (!change.changes || change.colour < 0 || (level != RowKind::Field && level != RowKind::Subfield)
        || (level != RowKind::Field && status == RowStatus::TemplateField))
        return;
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
    if (level == RowKind::Field)
        grid.setRowHeight(row, -1);
}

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
    if (s.templatemode && s.currentkind == RowKind::Field && !nosubfieldflag(tag))
        return false;
    if (s.newrowpending && (s.currentkind == RowKind::Record || s.currentkind == RowKind::Field))
        return true;
    switch (s.currentkind) {
    case RowKind::Field: s.fieldnode = s.currentnode; break;
    case RowKind::Subfield: s.fieldnode = s.currentnode ? s.currentnode->parent() : nullptr; break;
    case RowKind::Record:
        if (!node)
            return false;
        s.fieldnode = node;
        break;
    case RowKind::None: break;
    }
    return tag != QLatin1String("001");
}

bool AuthorityViews::fieldselected() const
{
    const TreeNode* node = m_ctx.state.currentnode;
    return node && node->key().mid(1).toInt() >= 2;
}

void AuthorityViews::readcollection(const QString& tag, const QString& code)
{
    m_ctx.state.tagconfig = editing::readfieldsettings(m_ctx.settings, m_ctx.state.marcformat, tag, code);
}

} // namespace authority
