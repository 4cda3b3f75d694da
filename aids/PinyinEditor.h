#pragma once
// What the pinyin procedures need of the window that edits a bibliographic
// record: its tree of field and subfield nodes (known by key), the grid row of
// a node with its content column, the selection, the content editor and the
// insertion engine. The cataloguing window implements it; the procedures
// trust it to keep tree, grid and record in step when a subfield is inserted.

#include <QString>
#include <QStringList>

class QWidget;

namespace aids {

class PinyinEditor
{
public:
    enum class RowKind { None = 0, Record = 1, Field = 2, Subfield = 3 };

    virtual ~PinyinEditor() = default;

    // "usmarc" or "cnmarc".
    virtual QString marcformat() const = 0;

    // The keys of the field nodes under the record's node, in tree order.
    virtual QStringList fieldNodeKeys() const = 0;
    // The keys of a field node's subfield nodes, in tree order, as they are now.
    virtual QStringList childNodeKeys(const QString& fieldKey) const = 0;
    // A node's Tag: the tag ("200") of a field node, the code ("|a") of a subfield node.
    virtual QString nodeTag(const QString& key) const = 0;
    // The key of a subfield node's field node; empty for a field node.
    virtual QString parentNodeKey(const QString& key) const = 0;

    virtual QString selectedNodeKey() const = 0;
    virtual RowKind selectedRowKind() const = 0;
    // Selects the node and shows it in the boxes and the grid.
    virtual void tvwdb_NodeClick(const QString& key) = 0;

    // The grid row of a node, and that row's content (column 5).
    virtual int getgridrow(const QString& key) const = 0;
    virtual QString gridRowContent(int row) const = 0;
    // The text of the grid's current cell.
    virtual QString currentCellText() const = 0;
    virtual bool fullScreenEditing() const = 0;
    // Puts a row's content into the content editor and clears its change mark.
    virtual void takeRowIntoContentEditor(int row) = 0;
    // Clears the window's pending-change flag.
    virtual void clearChangePending() = 0;

    // The occurrence (from 1) of the selected node's field among the fields with the tag.
    virtual int getfieldorder(const QString& tag) const = 0;
    // The insertion engine: mode "py" adds or replaces the subfield code in the
    // occurrence of the tag. False when it failed.
    virtual bool insertfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                             int occurrence) = 0;

    // The window the choice dialog is placed over, and the grid's top in its coordinates.
    virtual QWidget* editorWindow() const = 0;
    virtual int gridTop() const = 0;
};

} // namespace aids
