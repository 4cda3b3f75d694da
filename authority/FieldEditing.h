#pragma once
// The authority window's field and subfield edits that add, retag or paste:
// the check both commits run first (canadd, the editing core's RepeatRule),
// the tag commit (applytag: a new field or a retag), the code commit
// (applycode: a new subfield or a recode), the row copy into the program-wide
// field clipboard (copyrows) and the paste from it (pastefields). Each changes
// the grid and tree and then the record through syncrecord, so after each one
// the three agree; in a template window each changes its entries and shows
// the rows from them (TemplateRows.h).
//
// Typed tags and codes come from the state's TypedTexts, the clipboard from
// the context; refusals are messages titled "Quillon" through the sink.

#include "authority/RecordSync.h"

#include <QString>

namespace authority {

class FieldEditing
{
public:
    FieldEditing(AuthorityContext& context, AuthorityViews& views, RecordSync& sync)
        : m_ctx(context), m_views(views), m_sync(sync)
    {
    }

    // Reads the tag's or code's settings (tagconfig) and answers whether the
    // commit may go ahead; a refusal has been shown.
    bool canadd(const QString& tag, const QString& code, const QString& fieldkey);
    void copyrows(int lastoffset, int firstrow);
    // What a paste did: Refused leaves everything as it was.
    enum class Paste { Field, Subfield, Rows, Refused };
    Paste pastefields();

    // NoPlace: nothing to commit at the selection; a new field or subfield that
    // has no place (its node gone from the tree, a subfield at the record row)
    // is given up with "请选择添加字段的位置" or "请选择添加子字段的位置".
    enum class Commit { Added, Changed, Unchanged, Refused, NoPlace };
    Commit applytag();
    Commit applycode();

    // After a save: the fields the file left out, holding nothing (editing/WrittenRecord.h),
    // go from the record and the views, so the window shows what was saved; true
    // when the chosen node went with them (the record row is chosen then).
    bool takeOutUnwritten();
    // After a view switch the node stays chosen while the kind reads "none";
    // the record is searched by the kind, so an edit takes it from the node again.
    void settleSelection();
    // The field's subfield nodes and rows shown from the record (after its content
    // changed) by the editing core's rule (editing/SubfieldViews.h): those of the
    // subfields still held stay, the others go and the new ones come in at their
    // place, open in the full-screen grid and where the field's rows are open,
    // folded otherwise; every row then shows its subfield as the record holds it.
    void showsubfields(platform::TreeNode* fieldNode);
    // After a subfield's typed data was split at a "|" into more subfields: the
    // field's subfields shown again (showsubfields), marked updated, and the node
    // now at the edited one's place chosen (returned).
    platform::TreeNode* rowsAfterSplit(platform::TreeNode* subfieldNode, bool shown);
    // The bibliographic tree's rule (editing/NodeImage.h) on this window's tree.
    void setnodeimage(platform::TreeNode* node, RowKind level, RowStatus status);
    // The code of the subfield a subfield node stands for (a template's, its row's).
    QString codeOf(const platform::TreeNode* subfieldNode) const;
    // The indicators of the field a field node stands for (a template's, its row's).
    QString indicatorsOf(const platform::TreeNode* fieldNode) const;
    // Inserts a grid row and its tree node (relative to a node), keyed by item, the
    // document's field or subfield they show (AuthorityViews::rowidfor).
    platform::TreeNode* addNodeAndRow(int row, const QStringList& cells, platform::TreeNode* relative,
                                      bool asChild, const QString& text, const QString& tag,
                                      editing::ItemId item = 0);

private:
    // Where a new field node (and its grid row) goes: in front of relative, or
    // as the last child of the root when asChild.
    struct NodePlace
    {
        platform::TreeNode* relative = nullptr;
        bool asChild = false;
        int row = 0;
    };
    // The place of the field the record was just given (editing/FieldViews.h):
    // its index among the record's fields, so tree, grid and record keep one
    // order; otherwise (a template's entry) the place the command chose.
    NodePlace recordPlace(const NodePlace& chosen) const;
    // The node and row of the field the record was just given, at its place
    // (editing/FieldViews.h), the row marked with status; with a row and node for
    // each of its subfields that has a code, unmarked, when withSubfields.
    platform::TreeNode* addRecordFieldViews(const QString& tag, const QStringList& cells, RowStatus status,
                                            bool withSubfields);
    // A retagged field's node and rows moved where the record now holds it
    // (editing/FieldViewsMove.h) and shown under the new tag; answers the node.
    platform::TreeNode* placeRetagged(platform::TreeNode* current, const QString& tag, const QString& caption,
                                      const QString& indicators);
    // Whether the node already stands where the record now holds its field.
    bool inRecordPlace(const platform::TreeNode* node) const;
    // The state's nodes that name the field or its subfields are forgotten, before they go with it.
    void forgetNodesOf(const platform::TreeNode* field);
    // The field's node and rows, where they stand, shown under its new tag.
    void retagInPlace(platform::TreeNode* current, const QString& tag, const QString& caption,
                      const QString& indicators);
    // Whether the field's subfield rows are open (its first one shows).
    bool subrowsopen(const platform::TreeNode* fieldNode) const;
    // A template's new entry, placed where its node goes (in front of relative, or
    // as its last child), and its row and node shown from it.
    platform::TreeNode* addTemplateEntry(int row, TemplateEntry entry, const QString& caption,
                                         platform::TreeNode* relative, bool asChild);
    // The row's id (AuthorityViews::rowidfor).
    qint64 addGridRow(int row, const QStringList& cells, editing::ItemId item);
    platform::TreeNode* addTreeNode(qint64 id, platform::TreeNode* relative, bool asChild, const QString& text,
                                    const QString& tag);
    // Whether the record (or a template's rows) already holds the field of tag
    // item (parentkey empty) or the subfield of code item in the field of the node parentkey.
    bool holds(const QString& item, const QString& parentkey);
    // The clipboard rows of the record's field and subfields shown at grid rows firstrow to firstrow + lastoffset.
    QList<QStringList> recordrows(int firstrow, int lastoffset) const;
    QString configured(const QString& name) const;
    bool inTree(const platform::TreeNode* node) const;
    void dropPendingField();
    bool mayPasteField(const QString& tag);
    Paste pasteSingleField();
    Paste pasteSingleSubfield();
    Paste pasteRows();
    void select(platform::TreeNode* node);
    // The record's subfields of the field that have rows, in the record's order.
    QList<SubfieldPtr> shownSubfields(const platform::TreeNode* fieldNode) const;
    static QList<SubfieldPtr> subfieldsWithRows(const FieldPtr& held);

    AuthorityContext& m_ctx;
    AuthorityViews& m_views;
    RecordSync& m_sync;
};

} // namespace authority
