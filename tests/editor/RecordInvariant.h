#pragma once
// The agreement of a window's record, tree and grid, for tests after every
// step: field rows and tree nodes in the same order, unique row ids that name
// their nodes, and for each tag its k-th field row showing the record's k-th
// field of that tag (indicators, content with script subfields aside) with
// one row per subfield. Empty text when they agree, else the first difference.
// With an open row (a cell being edited) the cells of that row are not compared:
// every other, closed, cell must show what the record holds.

#include "editing/NodeKey.h"
#include "editor/EditorContext.h"
#include "editing/SubfieldText.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QHash>
#include <QSet>

namespace editortest {

// A field or subfield text as the grid may show it: tabs and "|7" subfields aside.
inline QString shownForm(QString text)
{
    text.remove(QLatin1Char('\t'));
    return editing::removesubfields(text, QStringLiteral("|7"));
}

// The subfield rows under the field row at row, one for each subfield of f. The open
// row's cells show what is typed there (a code cell opened on a code its list lacks
// shows the list's first), so it stands for a "|7" only when its node, shown from the
// record, names one: a controlled field shows no row for its "|7".
inline QString subfieldRowsDiffer(const platform::GridModel& grid, int row, const FieldPtr& f, int openRow,
                                  const QString& openCode)
{
    using namespace editor;
    const QString where = QStringLiteral("row %1 (%2): ").arg(row).arg(f->id());
    int r = row + 1;
    const ColsubfieldPtr subs = f->subfields();
    for (int i = 1; subs && i <= subs->count(); ++i) {
        const SubfieldPtr s = subs->Item(i);
        const bool rowFor = (r == openRow && (s->subid != QLatin1String("|7") || openCode == s->subid))
                            || (r != openRow && r < grid.rows() && grid.text(r, ColTag).isEmpty()
                                && grid.text(r, ColCode) == s->subid);
        if (s->subid.isEmpty() || (!rowFor && s->subid == QLatin1String("|7")))
            continue;
        if (!rowFor)
            return where + QStringLiteral("no row for subfield %1").arg(s->subid);
        if (r != openRow && shownForm(grid.text(r, ColContent)) != shownForm(s->subcontent))
            return where
                   + QStringLiteral("subfield %1 '%2' vs '%3'")
                         .arg(s->subid, grid.text(r, ColContent), s->subcontent);
        ++r;
    }
    if (r < grid.rows() && grid.text(r, ColTag).isEmpty() && !grid.text(r, ColCode).isEmpty())
        return where + QStringLiteral("subfield row %1 without a subfield").arg(r);
    return QString();
}

inline QString fieldRowsDiffer(const platform::GridModel& grid, int row, const FieldPtr& f, int openRow = -1,
                               const QString& openCode = QString())
{
    using namespace editor;
    const QString where = QStringLiteral("row %1 (%2): ").arg(row).arg(f->id());
    if (row == openRow)
        return subfieldRowsDiffer(grid, row, f, openRow, openCode);
    QString indicators = grid.text(row, ColIndicators);
    indicators.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (indicators.trimmed() != f->indicator().trimmed())
        return where + QStringLiteral("indicators '%1' vs '%2'").arg(indicators, f->indicator());
    if (shownForm(grid.text(row, ColContent)) != shownForm(f->content()))
        return where + QStringLiteral("content '%1' vs '%2'").arg(grid.text(row, ColContent), f->content());
    return subfieldRowsDiffer(grid, row, f, openRow, openCode);
}

inline QString recordInvariant(const editor::EditorState& state, const platform::GridModel& grid,
                               const platform::KeyedTreeModel& tree, int openRow = -1)
{
    using namespace editor;
    // Tree order, field by field, names the grid rows from row 2 on.
    QStringList treeKeys;
    const platform::TreeNode* root = tree.nodeAt(1);
    for (int i = 0; root && i < root->childCount(); ++i) {
        const platform::TreeNode* f = root->child(i);
        treeKeys << f->key();
        for (int j = 0; j < f->childCount(); ++j)
            treeKeys << f->child(j)->key();
    }
    QSet<int> ids;
    QHash<QString, QList<int>> rowsOfTag;
    for (int row = 2; row < grid.rows(); ++row) {
        const int id = grid.rowData(row).toInt();
        if (ids.contains(id))
            return QStringLiteral("row %1 repeats id %2").arg(row).arg(id);
        ids.insert(id);
        const QString key = editing::nodekey(id);
        if (row - 2 >= treeKeys.size() || treeKeys.at(row - 2) != key)
            return QStringLiteral("row %1 (%2) is not the tree's node there").arg(row).arg(key);
        const platform::TreeNode* node = tree.find(key);
        const QString shown = grid.text(row, grid.text(row, ColTag).isEmpty() ? ColCode : ColTag);
        if (!node || (row != openRow && node->text() != shown))
            return QStringLiteral("node %1 shows '%2', row %3 '%4'")
                .arg(key, node ? node->text() : QString())
                .arg(row)
                .arg(shown);
        if (!grid.text(row, ColTag).isEmpty())
            rowsOfTag[grid.text(row, ColTag)] << row;
    }
    if (treeKeys.size() != grid.rows() - 2)
        return QStringLiteral("%1 nodes for %2 rows").arg(treeKeys.size()).arg(grid.rows() - 2);
    const platform::TreeNode* openNode = openRow >= 2 && openRow < grid.rows()
                                             ? tree.find(editing::nodekey(grid.rowData(openRow).toInt()))
                                             : nullptr;
    const QString openCode = openNode ? openNode->text() : QString();
    QHash<QString, int> seen;
    for (const FieldPtr& f : state.editrecord->fields()) {
        const int k = seen[f->id()]++;
        const QList<int> rows = rowsOfTag.value(f->id());
        if (k >= rows.size())
            return QStringLiteral("no row for field %1 #%2").arg(f->id()).arg(k + 1);
        const QString differs = fieldRowsDiffer(grid, rows.at(k), f, openRow, openCode);
        if (!differs.isEmpty())
            return differs;
    }
    for (auto it = rowsOfTag.cbegin(); it != rowsOfTag.cend(); ++it) {
        if (it.value().size() != seen.value(it.key()))
            return QStringLiteral("%1 rows of %2 for %3 fields")
                .arg(it.value().size())
                .arg(it.key())
                .arg(seen.value(it.key()));
    }
    return QString();
}

} // namespace editortest
