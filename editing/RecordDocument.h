#pragma once
// The record an editor window edits, without widgets: the one place the
// window's record lives, its grid and tree being views of it. Owns the record,
// the id of each field and subfield (DocumentState.h), the opened and the
// original record and the undo history. Every change a window makes is one
// typed operation that answers accepted, with a notice of what changed
// (ChangeNotice.h), or refused with the message the window shows: a
// string-table entry (editing::texts, read by the window) or a text. A refused
// operation changes nothing: each works on a copy that replaces the state only
// when accepted. Data handed to an operation is data: a "|" in it is never a
// delimiter. A CNMARC linking field (4XX, 604) is held as a file of it reads
// back, where only "|1" starts a subfield: text an operation puts behind a "|1"
// joins that embedded field, and an operation that would fold a subfield the
// field already held into another is refused. The leader (tag "000") is never
// retagged, removed or given indicators. Differences by format family are data (FormatFamily.h) and the
// window's FieldRules; trusts the rules and fillers it is given, and nothing typed.

#include "editing/ChangeNotice.h"
#include "editing/DocumentRules.h"
#include "editing/DocumentState.h"
#include "editing/FormatFamily.h"

#include <functional>

namespace editing {

struct EditResult
{
    bool accepted = false;
    int message = 0;     // refused: the string-table entry to show, 0 for none
    QString text;        // refused: the text to show when no entry is named
    ChangeNotice notice; // accepted: what changed (empty when nothing did)
    ItemId item = 0;     // accepted: the item the operation made or last touched

    static EditResult accepting();
    static EditResult refusal(int message = 0);
    static EditResult refusal(const QString& text);
};

class RecordDocument
{
public:
    // format: the settings' format name ("usmarc", "gfcnmarc", ...).
    RecordDocument(const FieldRules& rules, const QString& format);

    // Takes a copy of record as the opened and the original record; the undo
    // history starts empty and every item gets a new id.
    void open(const colfield& record);
    // The current record becomes the one a reset goes back to (after a save).
    void markSaved();
    // The record a restore goes back to, when it is not the one opened (a window
    // that changed the record as it opened it keeps the record as read).
    void setOriginal(const colfield& original);

    // The current record's object, which each accepted operation replaces: a window
    // hands it to the readers of its record (checks, saves, the submit workflow).
    // Its commands not yet made operations may still edit that object in place;
    // takeInPlaceEdits, or the next accepted operation, gives the items they
    // added their ids.
    ColfieldPtr recordHandle() const { return m_state.recordPointer(); }
    void takeInPlaceEdits();
    // A window's record pointer made the document's: a record the window put in (a
    // load, a template) opens the document and the pointer then names the document's
    // own record; the document's own record keeps the edits made to it in place.
    // Whether the document opened.
    bool follow(ColfieldPtr& record);

    const colfield& record() const { return m_state.record(); }
    const DocumentState& state() const { return m_state; }
    ItemId idOf(const field& f) const { return m_state.idOf(f); }
    ItemId idOf(const subfield& s) const { return m_state.idOf(s); }
    ItemPlace find(ItemId id) const { return m_state.find(id); }
    ItemId leaderId() const;

    EditResult setSubfieldData(ItemId subfield, const QString& data);
    EditResult setSubfieldCode(ItemId subfield, const QString& code);
    // Typed subfield data read as the record reader reads it, in one step: the
    // subfield takes the first part's code and data, the other parts follow it.
    // parts: (code with its delimiter, data), judged by the caller.
    EditResult splitSubfield(ItemId subfield, const QList<QPair<QString, QString>>& parts);
    EditResult setIndicators(ItemId field, const QString& indicators);
    EditResult setControlData(ItemId field, const QString& data);
    EditResult setLeader(const QString& leader);
    // A data field's whole typed text ("|a..."), read as the record reads it.
    EditResult setFieldText(ItemId field, const QString& typed);
    // A data field's text as the window read it already (its split of the typed
    // text): the blanks it keeps stay, trailing ones of the last data too.
    EditResult setReadFieldText(ItemId field, const QString& text);
    EditResult retag(ItemId field, const QString& tag);
    // content: a control field's data or a data field's text form.
    EditResult insertField(const QString& tag, const QString& indicators, const QString& content);
    // before: the subfield the new one goes in front of; 0 for the end.
    EditResult insertSubfield(ItemId field, ItemId before, const QString& code, const QString& data);
    // Removing a field's last subfield holding data removes the field.
    EditResult remove(ItemId item);
    // Within the field's group of equal tags, in front of before (0: its end).
    EditResult moveField(ItemId field, ItemId before);
    EditResult moveSubfield(ItemId subfield, ItemId before);
    EditResult sortFields();

    FieldClip copy(ItemId item) const;
    EditResult cut(ItemId item, FieldClip& clip);
    // A field clip goes to its ordered place; a subfield clip into target's
    // field (target a field or one of its subfields).
    EditResult paste(const FieldClip& clip, ItemId target);

    // A copied subfield into field, in front of before (0: behind its last subfield),
    // its data as copied. Whether its code is defined and may come again is judged by
    // the definition of the field it was copied from (clip.cliptag), not the target's;
    // refused with 找不到该字段设置 or 不能添加重复子字段, and silently where the
    // field holds no subfields. refuseCopiedSubfield answers the refusal alone.
    EditResult pasteCopiedSubfield(const FieldClip& clip, ItemId field, ItemId before);
    EditResult refuseCopiedSubfield(const FieldClip& clip, ItemId field) const;

    // A field the program builds (no tag of the cataloguer's: none is refused), in
    // front of the field before (0: at the end) when the record stays in tag order
    // there, elsewhere where the reader puts it. Refused, unshown, when before names
    // no field.
    EditResult insertBuiltField(ItemId before, const QString& tag, const QString& indicators,
                                const QString& content);
    // A subfield the program builds, at place (1-based) among field's subfields: the
    // one there takes data when it has code; otherwise the new one goes in there (at
    // the end past the last). Data as given. The result's item is that subfield.
    EditResult placeBuiltSubfield(ItemId field, int place, const QString& code, const QString& data);

    EditResult applyTemplate(const colfield& layout);
    EditResult resetToOpened();
    EditResult restoreOriginal();
    EditResult fill(const RecordFiller& filler);
    // As insertField, but in front of the field before when that field has the same
    // tag: the place a window chose for it, which keeps the record in tag order.
    EditResult insertFieldBefore(ItemId before, const QString& tag, const QString& indicators,
                                 const QString& content);

    bool canUndo() const { return !m_undo.isEmpty(); }
    EditResult undo();

private:
    using Change = std::function<EditResult(DocumentState&)>;
    // readBack: the linking fields the change touched are held as they read back
    // (a state put back whole was held or read so already).
    EditResult apply(const Change& change, bool readBack = true);
    EditResult replaceWith(const DocumentState& other);

    EditResult refuseTag(const QString& tag) const;
    // before: a field of the same tag the new one goes in front of; otherwise it is placed.
    EditResult insertFieldIn(DocumentState& state, const QString& tag, const QString& indicators,
                             const QString& content, const field* before = nullptr) const;
    EditResult insertSubfieldIn(const ItemPlace& at, int before, const QString& code, const QString& data) const;
    void placeField(DocumentState& state, const FieldPtr& f) const;
    // Puts f in front of the field at (1-based), at the end for one past the
    // last, in tag order for 0.
    static void putFieldAt(colfield& record, const FieldPtr& f, int at);
    void setTextForm(DocumentState& state, field& f, const QString& text) const;
    // Each linking field of work that differs from the current state's, made as it
    // reads back; refused when that would fold a subfield the record held.
    EditResult keepReadBack(DocumentState& work) const;

    const FieldRules& m_rules;
    FormatFamily m_family;
    ItemId m_next = 0;
    DocumentState m_state;
    DocumentState m_opened;
    DocumentState m_original;
    QList<DocumentState> m_undo;
};

} // namespace editing
