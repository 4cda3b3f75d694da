#pragma once
// Keeps a field's subfield nodes and their hidden grid rows standing for the
// subfields a show wants, one by one, keyed by the id each row carries: a node
// whose id is still wanted stays with its row (a TreeNode* of it stays good, and
// so do the selection and the expanded state resting on it), the gone ones go,
// the moved ones move with their rows, the new ones go in at their place. The one
// rule every show of a field's subfields goes through. Owns nothing; trusts each
// subfield node to have its row and row statuses to go through the EditActions seam.

#include "editor/EditorContext.h"

#include <QList>
#include <QString>

#include <functional>

namespace platform {
class TreeNode;
}

namespace editor {

class EditActions;

// A subfield's row and node as a show wants them: the id they carry and what the row shows.
struct ShownSubfield
{
    qint64 id = 0;
    QString caption;
    QString code;
    QString data;
};

class SubfieldViews
{
public:
    SubfieldViews(EditorContext& context, EditActions& actions) : m_ctx(context), m_actions(actions) {}

    // How the rows a show makes are marked: each as updated, or as added when it is
    // the only change (a subfield that came alone), else updated.
    enum class NewRows { Updated, AddedWhenAlone };
    // Makes fieldNode's subfield nodes and rows (the field's row at row) stand for
    // ids, one by one; made(i) is what a new row for ids[i] shows, asked only for the
    // rows made. Moved nodes show as updated. Answers whether anything was changed.
    bool show(platform::TreeNode* fieldNode, int row, const QList<qint64>& ids,
              const std::function<ShownSubfield(int)>& made, NewRows newRows);
    // A subfield's new row at row and node in front of before (at the end when null),
    // showing status; an added one is the selection's new node. Answers the row.
    int place(platform::TreeNode* fieldNode, platform::TreeNode* before, int row, const ShownSubfield& made,
              RowStatus status);

private:
    // Whether fieldNode's subfield nodes stand for ids, one by one, already.
    static bool stands(const platform::TreeNode* fieldNode, const QList<qint64>& ids);
    int removeGone(platform::TreeNode* fieldNode, const QList<qint64>& ids);
    int order(platform::TreeNode* fieldNode, const QList<qint64>& ids);
    void placeRows(const platform::TreeNode* fieldNode);
    int gridrow(const platform::TreeNode* node) const;

    EditorContext& m_ctx;
    EditActions& m_actions;
};

} // namespace editor
