#pragma once
// Builds the record's two views, the tree and the grid, from the record under
// edit, and keeps single fields of them up to date: one row per field and,
// hidden below it, one row per subfield, tied to tree nodes by row ids (the
// node's key is editing::nodekey of its row's id). A field's or subfield's row
// carries the id of the item it shows, as the window's actions give it (the
// record document's ItemId, always above 0); where they keep no record the
// rows are numbered in order instead. The waiting new row carries 0 and has no
// node; the record's own row carries kRecordRowId, which names no item. Captions and the other field definitions are read from
// the settings at the moment they are needed. Row statuses go through the
// EditActions seam; the boxes of the window are the window's business.

#include "editor/EditorContext.h"
#include "editing/SubfieldLook.h"
#include "editing/NodeKey.h"

#include <QString>

class QFont;

namespace platform {
class SettingsStore;
class TreeNode;
}

namespace editor {

class EditActions;

using editing::kRecordRowId;

// Row heights in twips for a content cell of so many characters (fitrowheight)
// and for the cell about to be edited (applycolumnlayout).
int fittedRowHeight(int characters, int contentWidth);
int editingRowHeight(int contentHalfWidths, int contentWidth, int captionHalfWidths, int captionWidth,
                     bool fixPrompt);
// Characters plus one for each that takes two bytes in GBK.
int halfwidthlength(const QString& text);
// The indicator description shown above the content box.
QString indicatorcaption(const platform::SettingsStore& settings, const QString& format, const QString& tag);
// The text a data field's row shows (authority link subfields dropped, tabs removed).
QString displayContent(const QString& content, const QString& format, const QString& tag, bool authorityControlled,
                       bool lastIsLink);
// The text a subfield's row shows.
QString displaySubfieldText(const QString& text, const QString& format, const QString& tag);
// Whether a subfield gets a row of its own: one without a code does not, nor a "|7"
// of an authority-controlled heading, wherever it stands in the field.
bool showsSubfieldRow(const subfield& s, bool authorityControlled);

class RecordViews
{
public:
    RecordViews(EditorContext& context, EditActions& actions) : m_ctx(context), m_actions(actions) {}

    void buildviews(bool full);
    void resetgridtree(bool full);
    bool filldefaultdates(const QString& tag);
    // The field node's subfield nodes and rows (its row at row) shown again from the
    // record's field of its tag, all marked changed; the nodes of subfields whose ids
    // still stand stay.
    void refreshfieldnode(int row, platform::TreeNode* fieldnode);
    void setnodeimage(platform::TreeNode* node, RowKind kind, RowStatus status);
    // After the record was saved: every added or changed row is "unmodify" again and
    // its node shows the plain image, as a record just read does.
    void marksaved();
    bool loadeditablefields(const QString& tag) const;
    void fitrowheight(int row);
    // The height part of applycolumnlayout; the window then opens the cell.
    void applycolumnlayout();
    QString caption(const QString& tag, const QString& code, const QString& valueName) const;
    // The id for a new row: above every id the tree and the grid use.
    int nextRowId() const;
    // The id of the row showing an item of the record: the actions' id of it, else
    // (no record kept) nextRowId.
    qint64 rowid(const field& f);
    qint64 rowid(const subfield& s);

    // Grid set-up the window does once: columns, fixed heading row.
    static void prepareGrid(platform::GridModel& grid);
    // Widens the tag, indicator and code columns where their heading or a cell
    // would not fit: text width in its font (the cell's own, else font) plus
    // margin pixels. Wider columns stay as they are.
    static void fitNarrowColumns(platform::GridModel& grid, const QFont& font, int margin);

private:
    // The subfields the record's field of tag shows, as refreshfieldnode shows them.
    QList<editing::ShownSubfield> foundsubfields(const QString& tag);
    void addFieldRows(const FieldPtr& f, qint64& counter, const QString& captionName);
    int appendRow(const QStringList& texts, qint64 id);
    EditorContext& m_ctx;
    EditActions& m_actions;
};

} // namespace editor
