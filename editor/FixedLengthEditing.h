#pragma once
// Editing of coded fields in the aids' dialogs: which element of the selected
// row is edited (008, the leader, the CNMARC coded fields and subfields), the
// date-entered defaults of a new record, and the write-back of the dialog's
// text into the content box, the grid and the record, with the record's
// classification derived again where the edited element decides it.
//
// The dialogs are the aids' (CatalogAids); while none are installed the
// command is unavailable. A dialog's "||||" cancels and changes nothing. Works
// on the window's EditorContext through the editing engine; trusts the views
// built by RecordViews for the selection and the dialog's answer only as text.
// What a dialog is shown and what the box shows after its answer are the
// record's, never a cell's.

#include "editing/RowKind.h"

#include <QDate>
#include <QString>

#include <optional>

class QWidget;

namespace platform {
class TreeNode;
}

namespace aids {
class CatalogAids;
}

namespace editor {

using editing::RowKind;

class EditEngine;
class TreeNavigator;
struct EditorContext;

struct FixedElement
{
    enum Kind { None, Field008, Leader, CodedField, CodedSubfield };
    Kind kind = None;
    QString key; // the coded-field editor's key ("008", "100a"); empty for the leader
};

// The element a selected row edits: a field row of tag, or a subfield row with
// code of the field tag.
FixedElement fixedLengthElement(RowKind rowkind, const QString& tag, const QString& code, const QString& format);
// The text with today's date in its date-entered positions for a new record
// (008 of 40 characters or more: YYMMDD; CNMARC 100 $a when not empty: YYYYMMDD).
QString withEntryDate(const FixedElement& element, const QString& text, const QDate& today);
// The date of entry every shown record gets where its coded data has none: an
// 008 (tag "008") shorter than 6 characters becomes today's YYMMDD and 34 blanks,
// one whose positions 00-05 are blank gets today's YYMMDD there; a 100 $a (tag
// "100") likewise with YYYYMMDD and 28 blanks. Empty when the text keeps its date.
std::optional<QString> defaultEntryDate(const QString& tag, const QString& text, const QDate& today);
// What that rule drops of text: the text itself when it is too short to hold a date
// and not blank (today's date and blanks then take its place); empty otherwise.
QString droppedEntryText(const QString& tag, const QString& text);
// A text for tag's coded data that rule would change is taken only after a
// question, and then as the rule makes it, so that the window shows what its
// file and any window opened on that file will hold. False when declined.
bool askEntryDate(EditorContext& context, const QString& tag, QString& text);

class FixedLengthEditing
{
public:
    FixedLengthEditing(EditorContext& context, EditEngine& engine, TreeNavigator& navigator);

    // pop_edit_Click after the pending cell commit: opens the dialog for the
    // selected element and writes its answer back. contentbox is the content
    // box's text (read in the normal layout, written with the result); newRecord
    // the program's new-record flag. False when nothing was edited.
    bool edit(QWidget* parent, aids::CatalogAids& aids, QString& contentbox, bool newRecord);

private:
    QString elementText(const FixedElement& element, const QString& contentbox) const;
    // The coded data of the field of fieldNode as the record holds it (its first $a).
    QString codedData(const platform::TreeNode* fieldNode) const;
    // A row's content as the record gives it; empty for a row without an item.
    QString shownContent(int row) const;
    void writeField(const QString& result, QString& contentbox, bool leader);
    void writeCodedField(const QString& result, QString& contentbox);
    void writeCodedSubfield(const QString& result, QString& contentbox);
    QString fieldTag() const;

    EditorContext& m_ctx;
    EditEngine& m_engine;
    TreeNavigator& m_nav;
};

} // namespace editor
