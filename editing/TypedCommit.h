#pragma once
// The one rule that turns what was typed into a cell of either editor window
// into the record document's operation: from the item the row stands for and
// the typed text it picks the operation (the leader's, a control field's, a
// data field's text, a subfield's data or its split) and hands it what the
// record is to hold. What the two windows do differently is data of the
// window's TypedCommitStyle, never a branch in a window; what stays the
// window's is what it asks the cataloguer (a date of entry, a heading) and
// how it shows the answer.
//
// Widget-free: reads the field definitions from the settings and the record
// from the document, and changes the record only through the document's
// operations, so a refusal changes nothing. Trusts nothing typed.

#include "editing/RecordDocument.h"

#include <QString>

#include <functional>

namespace platform {
class SettingsStore;
}

namespace editing {

struct TypedCommitStyle
{
    // How a whole field's typed text reaches the document:
    // Split: the typed text is split at its delimiters here (FieldTextSplitter.h) and
    //   handed over as read, its blanks trimmed by the field's flag;
    // Shown: the content rule's text (TypedContent.h), made the record's by
    //   recordText, and read again by the document, the blanks after its last data dropped.
    enum class FieldText { Split, Shown };
    FieldText fieldText = FieldText::Split;
    // Shown only: the window's display of a field's text made the record's (the
    // blanks it shows around each delimiter dropped).
    std::function<QString(const QString&)> recordText;
    // Subfield data is trimmed by its subfield's flag, and a controlled heading's
    // script subfield ("|7", the authority record's) is never taken from typing.
    bool trimsSubfieldData = true;
    // A linking field's embedded field typed into subfield data stays data.
    bool keepsEmbeddedFields = true;
    // A delimiter typed into subfield data: Field reads the whole field again from
    // its text, the edited subfield's data in its place; Parts splits the
    // subfield into the subfields the data holds.
    enum class SubfieldSplit { Field, Parts };
    SubfieldSplit subfieldSplit = SubfieldSplit::Field;
    // Indicators are typed as marks: "_" stands for a blank.
    bool marksIndicators = true;
    // A typed code is the record's key for it ("|A1" is "|A").
    bool keysCodes = false;

    // The cataloguing window's and the authority window's (recordText: its own).
    static TypedCommitStyle cataloguing();
    static TypedCommitStyle authority(std::function<QString(const QString&)> recordText);
};

// A whole field's typed text judged before it reaches the document.
struct FieldEntry
{
    // Which check refused it: Typing (a data field's text without a delimiter),
    // Leader (not ASCII), Split (a delimiter without a code).
    enum class Refused { None, Typing, Leader, Split };
    Refused refused = Refused::None;
    EditResult refusal; // the message to show (refused only)
    QString text;       // what the document is to be handed (accepted only)

    bool accepted() const { return refused == Refused::None; }
};

class TypedCommit
{
public:
    TypedCommit(RecordDocument& document, const platform::SettingsStore& settings, const QString& format,
                const TypedCommitStyle& style)
        : m_doc(document), m_settings(settings), m_format(format), m_style(style)
    {
    }

    // The text typed over the field of tag, checked and read as the window reads it.
    FieldEntry fieldEntry(const QString& tag, const QString& typed) const;
    // A field's text (as fieldEntry gave it, or a window's own) as the document takes it.
    QString heldFieldText(const QString& tag, const QString& text) const;
    // The field takes the text fieldEntry accepted: the leader's, a control field's
    // data or a data field's subfields.
    EditResult fieldContent(ItemId field, const QString& text) const;
    // The subfield takes the data typed into it; split, when a delimiter in it
    // started subfields of their own (the field's rows are to be made again).
    EditResult subfieldContent(ItemId subfield, const QString& typed, bool* split = nullptr) const;
    // The subfield takes data read already (subfieldContent's reading, or a window's own).
    EditResult subfieldData(ItemId subfield, const QString& data, bool* split = nullptr) const;

    // Typed indicators as the document is to be handed them.
    QString heldIndicators(const QString& typed) const;
    EditResult indicators(ItemId field, const QString& typed) const;
    // A typed code for the subfield, keeping its place and data.
    EditResult code(ItemId subfield, const QString& typed) const;
    // A new subfield of code in front of before (0: behind the field's last), holding data.
    EditResult newSubfield(ItemId field, ItemId before, const QString& code, const QString& data) const;
    // A typed tag for the field: the document keeps its data and places it by the tag.
    EditResult tag(ItemId field, const QString& typed) const;
    // A new field of tag on the waiting row, in front of before when that field has
    // the tag (the place the window chose; 0: where the record reader puts it);
    // content as the document is to hold it (a pasted field's data keeps its blanks).
    EditResult newField(ItemId before, const QString& tag, const QString& indicators,
                        const QString& content) const;

private:
    QString heldCode(const QString& typed) const;
    bool keepsEmbedded(const QString& tag) const;
    QString definition(const QString& tag, const QString& name, const QString& code = QString()) const;
    // The field's text with the edited subfield's data in its place.
    QString fieldTextWith(const ItemPlace& at, const QString& data) const;
    EditResult splitIntoParts(ItemId subfield, const ItemPlace& at, const QString& data) const;

    RecordDocument& m_doc;
    const platform::SettingsStore& m_settings;
    QString m_format;
    TypedCommitStyle m_style;
};

} // namespace editing
