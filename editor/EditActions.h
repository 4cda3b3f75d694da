#pragma once
// The seam between the cataloguing window and its editing engine: every edit
// of the record under edit, and every row commit, status and kind, goes
// through this interface, named as the window's other procedures call them.
//
// BasicEditActions (this folder) implements what the window itself needs to
// show and navigate a record: setrowstatus, setrowkind, checknodeeditable and
// updatemarc's Find and Update (by a picked heading) actions; its available()
// answers false for the rest.
//
// EditEngine (this folder) derives from it and is the engine of every window
// registerWindows opens: the row, tag
// and subfield commits, finishgridedit, the linked-field rules, insertfield,
// the related, holdings and derived fields, the field commands, the control
// number write-back and the program-wide field clipboard. available() answers
// false for an operation an engine lacks, and the window keeps its command off.
//
// How the engine comes in: every window makes the editing engine (EditEngine)
// over its EditorContext once its models exist; a test hands a window its own
// EditActions through Formbm's constructor. The engine reads and writes the EditorState members by their names
// (cursorrow, cursorcol, celldirty, add, ...), and the views through
// RecordViews and TreeNavigator.

#include "editing/BoxPanel.h"
#include "editing/EditAction.h"
#include "editing/RowKind.h"
#include "editing/RowStatus.h"

#include <QString>
#include <QStringList>

class colfield;
class field;
class subfield;

namespace platform {
class TreeNode;
}

namespace editor {

// The edits updatemarc applies (the editing core's, shared with the authority window).
using editing::EditAction;
using editing::RowKind;
using editing::RowStatus;

class EditActions
{
public:
    virtual ~EditActions() = default;

    // Whether the named operation is implemented ("updatemarc:add",
    // "commitgridrow", "copyrows", "pasterows", "addholdingsfield", "fillfromisbn", ...).
    virtual bool available(const QString& operation) const = 0;

    // Applies one edit that grid and tree already show to the record under edit.
    // level: a field (key = tag) or a subfield (key = code).
    virtual void updatemarc(EditAction action, const QString& key, RowKind level, int fieldRow,
                            platform::TreeNode* fieldNode, int subfieldIndex, bool flag) = 0;
    // Commits the pending edit of the cursor row; false when refused (after its own message).
    virtual bool commitgridrow(bool fromCells, bool& second) = 0;
    // Completes a pending in-place grid edit; every command that reads the record runs it first.
    virtual void finishgridedit() = 0;
    // The cursor cell's commit was refused and no editor keeps its text: the row shows
    // what the record holds and the edit is given up.
    virtual void giveupcelledit() {}
    // Before a command reads the record (save, check, export, submit): a data field that
    // holds no subfield goes, record first, as a commit that empties a field takes it.
    virtual void dropfieldswithoutsubfields() {}
    // Colours columns 1-5 of a row by its status and writes its word into column 6.
    virtual void setrowstatus(int row, RowKind kind, RowStatus status) = 0;
    // The chosen kind becomes the kind row shows, the node staying: for a row that has
    // no node (the waiting new row), whose add is placed by the node it was opened from.
    virtual void setrowkind(int row) = 0;
    // True when the selected node may be edited; refuses with texts::kNotAllowed otherwise.
    virtual bool checknodeeditable() = 0;

    // The commands the engine owns; the window calls them from its menus.
    virtual void addField() = 0;        // pop_addzd
    virtual void addSubfield() = 0;     // pop_addsubzd
    virtual void deleteSelection() = 0; // pop_delete
    virtual void editCoded() = 0;       // pop_edit
    virtual void cutSelection() = 0;    // pop_cut
    virtual void copySelection() = 0;   // pop_copy
    virtual void paste() = 0;           // pop_paste
    virtual void addholdingsfield() = 0;
    // Writes the control number the union catalogue returned into 001 and 099; false
    // when the number is unusable or no engine is installed.
    virtual bool writecontrolnumber(const QString&) { return false; }
    // 恢复原记录: the record becomes the one read when the window opened it; false
    // when the actions keep no record of their own (the window then copies it back).
    virtual bool restoreoriginal() { return false; }
    // A template chosen: its layout becomes the record, and 恢复原记录 goes back to the
    // template as read; false when the actions keep no record of their own (the
    // window then takes the layout as its record).
    virtual bool applytemplate(const colfield& /*layout*/) { return false; }
    // The date of entry the views fill: an 008's data (tag "008"), or a 100's first $a
    // (tag "100"), data as data; false when the actions keep no record of their own
    // (the views then write it into the record themselves).
    virtual bool filldate(const QString& /*tag*/, const QString& /*data*/) { return false; }
    // The authority pick: the heading's text replaces the field's at its place, with its
    // tag and indicators; false when the actions keep no record of their own.
    virtual bool answerheading(platform::TreeNode* /*fieldNode*/, const QString& /*text*/) { return false; }
    // The id a row showing the record's field or subfield carries (its node's key,
    // editing/NodeKey.h): the item's id in the record the actions keep, which
    // followrecord first takes up from the state (the state then holds the kept
    // record); 0 when they keep none, and the views number their rows themselves.
    virtual void followrecord() {}
    virtual qint64 rowid(const field& /*f*/) { return 0; }
    virtual qint64 rowid(const subfield& /*s*/) { return 0; }
    // The item a field's or subfield's node stands for, as the box panel shows it, read
    // from the record the actions keep; empty when they keep none or it has no item.
    virtual editing::ShownItem shownitem(const platform::TreeNode* /*node*/) { return {}; }
    virtual void fillfromisbn(const QString& kind) = 0;

    // --- Built fields: the insertion engine and the related, holdings and derived fields ---
    // Puts a field (code empty) or a subfield that the program built into the record, the
    // tree and the grid, or replaces the one already there. Modes: "addnewfield" and
    // "controlnumber" (a field, placed in front of the node with nodeKey, the record node
    // appending), "addrelate_gc" (the holdings link on the selected field), "py" (a pinyin
    // subfield behind the selected one) and "addrelate" (a subfield of the occurrence-th
    // field of tag). False when nothing changed (no field to work on, or a refusal).
    virtual bool insertfield(const QString& /*tag*/, const QString& /*code*/, const QString& /*content*/,
                             const QString& /*mode*/, int /*occurrence*/, const QString& /*nodeKey*/,
                             const QString& /*indicators*/)
    {
        return false;
    }
    // Adds a field that follows from other data at its ordered place (modes "relate",
    // "addgc_direct", or "" for a field a replacing record brings).
    virtual void addrelatedfields(const QString& /*tag*/, const QString& /*content*/,
                                  const QString& /*indicators*/, int /*occurrence*/, const QString& /*mode*/)
    {
    }
    // The holdings link of the selected 920 after its indicators were edited.
    virtual void addholdingslink(int /*row*/, const QString& /*indicatorChar*/) {}
    // The fields that follow from the row just committed: mode "gc" for the holdings
    // field's indicators, "" for the subfield rules (ISBN, statements of responsibility).
    virtual void derivefields(int /*row*/, const QString& /*mode*/) {}
    // Replaces the field of the grid row by the same field with its $a moved to $z.
    virtual void moveisbntoz(int /*row*/, int /*occurrence*/, const QString& /*tag*/) {}
    // --- end of built fields ---
};

} // namespace editor
