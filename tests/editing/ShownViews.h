#pragma once
// A record's views as both editor windows lay them out, for the tests of the
// rules that keep them: a heading row, the record's row, then each field's row
// and its subfield rows under it, every row carrying the id its node's key names
// (editing/NodeKey.h). Both models are watched by Qt's model tester, so a rule
// that breaks a model's contract fails the test at once.

#include "editing/FieldViewsMove.h"
#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QAbstractItemModelTester>
#include <QList>
#include <QString>

namespace editingtest {

struct ShownViews
{
    // fields: each field's id followed by its subfields' ids; columns: the grid's.
    ShownViews(const QList<QList<qint64>>& fields, int columns)
    {
        grid.setCols(columns);
        grid.addRow({QStringLiteral("heading")});
        grid.setFixedRows(1);
        root = tree.add(nullptr, platform::KeyedTreeModel::Relation::Last, editing::nodekey(editing::kRecordRowId),
                        QStringLiteral("record"));
        addRow(editing::kRecordRowId);
        for (const QList<qint64>& ids : fields) {
            platform::TreeNode* field = add(root, ids.first());
            for (const qint64 id : ids.mid(1))
                add(field, id);
        }
    }

    platform::TreeNode* add(platform::TreeNode* parent, qint64 id)
    {
        platform::TreeNode* node = tree.add(parent, platform::KeyedTreeModel::Relation::Child,
                                            editing::nodekey(id), QString::number(id));
        addRow(id);
        return node;
    }
    void addRow(qint64 id) { grid.setRowData(grid.addRow({QString::number(id)}), id); }
    int gridRow(qint64 id) const { return editing::gridrowof(grid, id); }
    platform::TreeNode* node(qint64 id) const { return tree.find(editing::nodekey(id)); }

    // The ids of the rows below the record's, in grid order.
    QList<qint64> rows() const
    {
        QList<qint64> ids;
        for (int row = 2; row < grid.rows(); ++row)
            ids << grid.rowData(row).toLongLong();
        return ids;
    }
    // The ids of the root's nodes and theirs, in tree order.
    QList<qint64> nodes() const
    {
        QList<qint64> ids;
        for (int i = 0; i < root->childCount(); ++i) {
            const platform::TreeNode* field = root->child(i);
            ids << editing::keyrowid(field->key());
            for (int j = 0; j < field->childCount(); ++j)
                ids << editing::keyrowid(field->child(j)->key());
        }
        return ids;
    }

    platform::GridModel grid;
    platform::KeyedTreeModel tree;
    QAbstractItemModelTester gridWatch{&grid, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester treeWatch{&tree, QAbstractItemModelTester::FailureReportingMode::Fatal};
    platform::TreeNode* root = nullptr;
};

} // namespace editingtest
