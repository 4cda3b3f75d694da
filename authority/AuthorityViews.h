#pragma once
// Builds the authority window's two views of its record or template, the tree
// (a root with one node per field and, under it, one per subfield) and the
// grid (heading, record row, then one row per field followed by its hidden
// subfield rows), tied together by the row id kept in a row's RowData and in
// its node's key (editing/NodeKey.h). A record window's field and subfield
// rows carry the record document's ItemId of the item they show, so a node or
// row is found by its item and a change notice names them; the record row
// carries kRecordRowId and a row waiting for its tag or code 0 (it has no
// node). A template window holds no record: its rows are numbered in order.
// Also answers the questions the window's events ask of them: a node's grid
// row, the item a row stands for, whether an edit may begin; sizes a row to
// its text while it is edited; and
// colours rows by their status, which each row keeps in its marker cell's data.
//
// Records are placed by their format family ("usmarc"/"cnmarc"), so record
// and tree agree on where a block's fields go; node kinds are the editing
// core's (editing/FieldOrder.h). Captions and flags are read from the settings
// at each use. Trusts the models to be the window's own.

#include "authority/AuthorityContext.h"
#include "editing/NodeKey.h"
#include "editing/DocumentState.h"

#include <QString>

namespace authority {

// What a grid row stands for, read from its item (the record document's field
// or subfield, a template window's entry), never from the row's cells. A
// subfield row's tag is its field's. The waiting row stands for what its add
// waits for and holds nothing yet: a subfield waiting for its code names the
// tag of the field it is added to.
// The height (twips) of a grid row whose content and caption have so many
// characters, at 190 twips a character in the content and caption columns.
int placedrowheight(int contentLength, int captionLength, int contentWidth, int captionWidth);

struct RowItem
{
    RowKind kind = RowKind::None; // the waiting row's is None too
    bool waiting = false;
    QString tag;
    QString indicators; // a field row's
    QString code;       // a subfield row's
    QString content;    // as the row shows it (the window's display rule)
};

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
    // The content a node's row and the content box show, read from the record: a
    // field's by the window's display rule (EntryChecks.h), a subfield's data; a
    // template window's, its row's. Empty for the record's node or none.
    QString shownContent(const platform::TreeNode* node) const;

    // The grid row carrying a row id, or showing the node a key names; 0 for none
    // (and for id 0, which only a waiting row carries).
    int gridrowof(qint64 id) const;
    int gridrowofkey(const QString& key) const { return gridrowof(editing::keyrowid(key)); }
    // The node of a grid row, and the node showing a document item; null for none.
    platform::TreeNode* nodeofrow(int row) const;
    platform::TreeNode* nodeof(editing::ItemId item) const;
    // The id a new row and its node get: in a record window the item's (an id below
    // every one in use for a row standing for no item), in a template window one
    // past the highest in use.
    qint64 rowidfor(editing::ItemId item) const;
    // Takes out the row a new field or subfield waits in (the one row that holds no
    // node yet, editing/WaitingRow.h), wherever the rows made or removed since have
    // moved it; none: nothing.
    void removependingrow();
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
    // The item a grid row stands for; none for the heading or a row out of the grid.
    RowItem rowitem(int row) const;
    // The kind of a grid row's item: the record row's, a field's or a subfield's;
    // none for the waiting row and any other.
    RowKind rowKind(int row) const { return rowitem(row).kind; }
    // The row grows to the content and caption it shows, in columns of these widths.
    void fitrow(int row, int contentWidth, int captionWidth);

private:
    platform::TreeNode* addNode(platform::TreeNode* parent, qint64 id, const QString& text, const QString& tag);
    int addRow(const QStringList& texts, qint64 id, bool hidden);
    // The field's subfield rows; counter numbers a template window's rows.
    void addSubfieldRows(const FieldPtr& f, platform::TreeNode* fieldNode, qint64& counter, bool statuses);
    // The row id of a record's field or subfield shown by showrecord.
    template <class Item>
    qint64 shownid(const Item& item, qint64& counter) const;
    RowItem waitingitem() const;

    AuthorityContext& m_ctx;
};

} // namespace authority
