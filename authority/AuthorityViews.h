#pragma once
// Builds the authority window's two views of its record or template, the tree
// (a root "u1" with one node per field and, under it, one per subfield) and
// the grid (heading, record row, then one row per field followed by its
// hidden subfield rows), tied together by the row id kept in a row's RowData
// and in its node's key "u" & id. Also answers the questions the window's
// events ask of them: a node's grid row, a field's occurrence among the
// fields before it, a node's place among its siblings, whether an edit may
// begin; and colours rows by their status, which each row keeps in its marker
// cell's data.
//
// Records are placed by their format family ("usmarc"/"cnmarc"), so record
// and tree agree on where a block's fields go; node kinds and a field's
// occurrence in its group are the editing core's (editing/FieldOrder.h). Captions and flags are read
// from the settings at each use. Trusts the models to be the window's own.

#include "authority/AuthorityContext.h"
#include "editing/NodeKey.h"
#include "editing/DocumentState.h"

#include <QString>

namespace authority {

class AuthorityViews
{
public:
    explicit AuthorityViews(AuthorityContext& context) : m_ctx(context) {}

    void initgrid();
    // The template's field entries appended to the record (a template lays out
    // an empty record): the fields they became.
    QList<FieldPtr> applytemplate();
    bool intemplate(const QString& tag, const QString& code) const;
    void showtemplate();
    void showrecord();
    // A field's content as its row shows it when the record is shown.
    static QString fieldContent(const field& f);

    int gridrowofkey(const QString& key) const;
    // The key of the node a row id names ("u" and the id), and the node of a grid row.
    static QString nodekey(int id) { return editing::nodekey(id); }
    platform::TreeNode* nodeofrow(int row) const;
    // Takes out the row a new field or subfield waits in (the one row that holds no
    // node yet, editing/WaitingRow.h), wherever the rows made or removed since have
    // moved it; none: nothing.
    void removependingrow();
    static int siblingposition(const platform::TreeNode* node);
    void setrowstatus(int row, RowKind level, RowStatus status);
    // The word the row's marker keeps for its status.
    QString rowstatus(int row) const;
    // After a save: the added and updated rows and nodes are what the file holds
    // now, so they lose their marks (rows laid out by a template keep theirs).
    void marksaved();
    bool canmodify(const QString& tag, platform::TreeNode* node);
    bool fieldselected() const;
    void readcollection(const QString& tag, const QString& code);

    QString caption(const QString& tag, const QString& code = QString()) const;
    bool nosubfieldflag(const QString& tag) const;
    // The kind of a grid row by its cells: a subfield by its
    // code, the root by the record caption, a field by its tag, none otherwise.
    RowKind rowKind(int row) const;
    // The field row at or above a row (the row itself for a field row).
    int fieldRowAbove(int row) const;

private:
    // item: the document's field or subfield the node stands for (0: none, a template's entry).
    platform::TreeNode* addNode(platform::TreeNode* parent, int id, const QString& text, const QString& tag,
                                editing::ItemId item = 0);
    int addRow(const QStringList& texts, int id, bool hidden);
    void addSubfieldRows(const FieldPtr& f, platform::TreeNode* fieldNode, int& row, bool statuses);

    AuthorityContext& m_ctx;
};

} // namespace authority
