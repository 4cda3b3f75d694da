#pragma once
// The editing engine of the cataloguing window: updatemarc's finding of a
// field and its picked heading (every other edit is an operation of the record
// document), the indicator check against the field
// definitions, and the text of a cell being committed. Works on the window's
// EditorContext; the window hands in what its boxes and its open cell editor
// hold before each call (BoxTexts). Trusts the views built by RecordViews.

#include "editor/BasicEditActions.h"
#include "editor/CommandGuard.h"
#include "editing/PastedField.h"
#include "editing/RecordDocument.h"
#include "editing/SubfieldLook.h"
#include "editing/TypedCommit.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace aids {
class PinyinEditor;
}

namespace editor {

// What the window's boxes and the grid's open cell editor show.
struct BoxTexts
{
    QString tagbox;              // maskedbox1
    QString indicatorbox;        // maskedbox2
    QString contentbox;          // rtx1
    QString celleditor;          // the grid's open in-place editor
    bool celleditoropen = false; // whether one is open: a closed one's text is no edit
    // Row commits: the subfield code box and the edit marks of the boxes
    // ("0" unchanged, "1" changed; their Tag properties).
    QString codebox; // Combo2
    QString tagboxmark = QStringLiteral("0");
    QString indicatorboxmark = QStringLiteral("0");
    QString codeboxmark = QStringLiteral("0");
    // The text of a cell as the grid shows it, with the cell it was read from: while
    // an edit is pending there, what was typed into it (a commit from the cell: its
    // closed editor left it there). Whoever starts a commit hands in the cursor's
    // (the cell cycle, the window's prepareEngine); the engine keeps it in step with
    // what it shows in that cell again. None for the cursor's cell: nothing was
    // typed, and the cell's text on entry stands.
    struct CellText
    {
        int row = -1;
        int col = -1;
        QString text;
    };
    CellText celltext;
};

class EditEngine : public BasicEditActions
{
public:
    explicit EditEngine(EditorContext& context) : BasicEditActions(context) {}

    bool available(const QString& operation) const override;
    // Only row 1 is the record row: a field row without a caption stays a field row.
    void setrowkind(int row) override;
    void updatemarc(EditAction action, const QString& key, RowKind level, int fieldRow,
                    platform::TreeNode* fieldNode, int subfieldIndex, bool flag) override;
    // Whether the last updatemarc changed the record (a missing field or subfield does not).
    bool lastActionApplied() const { return m_applied; }
    int lastdeletedsubfield() const { return m_lastdeletedsubfield; }

    // Checks typed indicators; shows them in their normal form, or refuses with the
    // three-line message when interactive.
    bool checkindicator(const QString& tag, const QString& value, bool interactive);
    // The text of a cell being committed (see the window's grid columns).
    QString cleanedittext(int col, bool fromcell) const;

    // The field clipboard: copies the field of the row fieldRow, whole as the record
    // holds it; pastes what the clipboard holds at the selection (false when refused
    // or empty); whether a non-repeatable field (fieldkey empty) or subfield is
    // already there, in the record.
    void copyrows(int fieldRow);
    bool pasterows();
    bool isnonrepeatable(const QString& repeat, const QString& name, const QString& fieldkey, bool anyrow,
                         bool showmessage);
    // Whether the record already holds the field (fieldkey empty) or the subfield once
    // more where it counts (editing/RepeatRule.h); shows nothing.
    bool heldAgain(const QString& name, const QString& fieldkey, bool anyrow);
    // The text the record holds for the field of a field node, as its row shows it;
    // empty when the record has no field for it.
    QString storedFieldText(const platform::TreeNode* fieldNode);

    // Writes a control number the union catalogue returned into 001 and 099, in the
    // record, the tree and the grid; false (after a message) for an unusable number.
    bool writecontrolnumber(const QString& number) override;

    // A typed field text normalised for tag; no value, after the message, when it
    // cannot be split (the caller keeps its text from before the edit).
    std::optional<QString> splitfieldtext(const QString& text, const QString& tag);
    // The data typed into the subfield code of tag as the same split reads it (the
    // editing core's splitsubfieldtext); no value, after the same message, when a
    // delimiter in it has no code.
    std::optional<QString> splitsubfieldtext(const QString& code, const QString& data, const QString& tag);

    BoxTexts boxes;

    // --- Row, tag and subfield commits (EditEngineCommit, -Tag, -Subfield, -Linked) ---
    // interactive: refusals are explained in a message box (passed on unchanged).
    bool commitgridrow(bool fromcell, bool& interactive) override;
    void finishgridedit() override;
    void giveupcelledit() override;
    // A typed tag: a new field (add command pending) or a retagged one; false when
    // refused (the tag keeps its edit mark).
    bool committag(bool fromcell, bool& interactive);
    // Whether a tag (code and fieldkey empty) or a subfield code of the field with
    // node key fieldkey may be committed; fills fieldconfig.
    bool checkrepeatable(const QString& tag, const QString& code, const QString& fieldkey, bool interactive);
    // A typed subfield code: a new subfield or a changed code; false when refused.
    bool commitsubfield(bool fromcell, bool& interactive);
    // The grid's edit mark of a cell: "" none, "0" committed, "1" pending.
    QString editmark(int row, int col) const;
    void setEditmark(int row, int col, int mark);
    // The window's side of the pinyin aid (EnginePinyinEditor on this engine unless
    // the window installs its own).
    void setPinyinEditor(aids::PinyinEditor* editor) { m_pinyinEditor = editor; }
    aids::PinyinEditor& pinyinEditor();
    // Whether operation is one of these commits (for available()).
    static bool commitAvailable(const QString& operation);
    // A field row's whole text (a control field's data, the leader) typed for the field
    // of fieldNode, trimmed by the field's rule: false, after the refusal's message
    // when interactive, when refused; the field's rows show the record's either way.
    bool changeFieldText(platform::TreeNode* fieldNode, const QString& typed, bool interactive);
    // Indicators typed for the field of fieldNode (blanks as "_" or " "): false, after
    // the check's message when interactive, when refused; otherwise the field row
    // shows the indicators the record holds.
    bool changeIndicators(platform::TreeNode* fieldNode, const QString& typed, bool interactive);
    // A subfield's new data, typed into its cell or the content box: the document takes
    // it and the field is shown from it. resplit: delimiters in the data started
    // subfields of their own. False when the record has no such subfield.
    bool changeSubfieldData(platform::TreeNode* subfieldNode, const QString& data, bool& resplit);
    // A dialog's answer for a subfield's data: its "|" are data (fill characters, a
    // reading), never delimiters. False when the record has no such subfield.
    bool answerSubfieldData(platform::TreeNode* subfieldNode, const QString& data);
    // The coded-field editor's answer for a whole field: its first $a takes it as
    // data (its "|" are fill characters), one put in front when the field has none.
    bool answerCodedField(platform::TreeNode* fieldNode, const QString& data);
    // The window's one rule from a typed cell to the document's operation.
    editing::TypedCommit typedCommit();
    // After a resplit: the subfield at the edited one's place is selected.
    void reselectSubfield(platform::TreeNode* fieldNode, int subfieldAt);
    // After an edit of the selected field fieldNode: a field it left holding nothing a file
    // can carry goes from the record, and then its node and rows (the editing core's
    // rule of written records); the selection moves on as a delete moves it. True
    // when the field went.
    bool dropEmptiedField(platform::TreeNode* fieldNode);
    void dropfieldswithoutsubfields() override;

private:
    // split, after the message that a delimiter has no code when there is none.
    std::optional<QString> reportedSplit(const std::optional<QString>& split);
    void showCodeWithDelimiter(int row);
    bool guardedCommit(const std::function<bool()>& commit, const QString& lostSelection);
    bool commitCell(bool fromcell, bool& interactive);
    bool applyTagCommit(bool fromcell, bool& interactive);
    bool commitSubfieldCode(bool fromcell, bool& interactive);
    // An edit that commits nothing: the row shows what the record holds.
    void restoreCell(int row, int col);
    // A cell's edit refused or given up, its editor closing: the row shows the record's
    // item, the cell's mark and the pending edit are cleared.
    void giveUpCell(int row, int col, bool fromcell);
    bool commitTagCell(bool fromcell, bool& interactive);
    bool commitIndicatorCell(bool fromcell, bool interactive);
    bool commitCodeCell(bool fromcell, bool& interactive);
    bool commitContentCell(bool fromcell, bool interactive);
    bool commitFieldContent(const QString& content, bool fromcell);
    bool commitSubfieldContent(QString content, bool fromcell);
    bool takesEntryDate(const QString& tag, QString& data);
    std::optional<QString> typedEntryDate(const QString& tag, const QString& content);
    // A field given the tag that dates the record holds coded data without a date of
    // entry: taken, after the question, as every later view of it shows it. False when declined.
    bool keepsEntryDate(editing::ItemId field);
    // True when the rules of authority-linked fields settled the subfield edit.
    bool linkedSubfieldRule(const QString& tag, const QString& code, const QString& typed, bool fromcell);
    // An authority-controlled field's new text; no value when its field is missing.
    // changed is false when the edit gives the stored field again.
    std::optional<QString> linkedFieldText(const QString& tag, const QString& typed, bool& changed);
    bool commonend(bool fromcell);
    // A field add that waits is over: its blank row goes. False, nothing changed, when
    // no field add waits (one given up before leaves nothing to drop).
    bool dropBlankFieldRow();
    void putInEditor(bool fromcell, const QString& text);
    void reclassify(const QString& tag);
    void pinyinHook(const QString& tag, const QString& code, bool fromcell);
    void derivedHook(int row, const QString& mode);
    QString captionFor(const QString& tag, const QString& code, bool russianNeedsFlag) const;
    bool commitNewField(const QString& tag, bool appended);
    // A new field made the document's; its 1-based index in the record, 0 when refused.
    int insertNewField(const QString& tag, const QString& indicators, const QString& content);
    bool commitRetag(const QString& tag, int row);
    // The retagged field's node and rows moved where the record holds it (1-based
    // recordIndex) and shown from the record under its new tag; answers the node.
    platform::TreeNode* moveFieldViews(platform::TreeNode* node, int recordIndex, const QString& caption);
    void newFieldMembers(const QString& tag, platform::TreeNode* node);
    void refuseRestoreCode(bool fromcell);
    bool changeSubfieldCode(platform::TreeNode* field, const QString& code, bool fromcell);
    bool addNewSubfield(platform::TreeNode* field, const QString& code, bool interactive);
    aids::PinyinEditor* m_pinyinEditor = nullptr;
    std::shared_ptr<aids::PinyinEditor> m_ownPinyinEditor;
    // --- end of row, tag and subfield commits ---

public:

    // --- Built fields and the add, copy, cut and delete commands ---
    bool insertfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                     int occurrence, const QString& nodeKey, const QString& indicators) override;
    void addrelatedfields(const QString& tag, const QString& content, const QString& indicators, int occurrence,
                          const QString& mode) override;
    void addholdingslink(int row, const QString& indicatorChar) override;
    void addholdingsfield() override;
    void derivefields(int row, const QString& mode) override;
    void fillfromisbn(const QString& mode) override;
    void moveisbntoz(int row, int occurrence, const QString& tag) override;
    void addField() override;
    void addSubfield() override;
    void copySelection() override;
    void cutSelection() override;
    void deleteSelection() override;
    // What the last command asks the window to show: the box or grid to focus
    // ("grid", "tag", "code", "content" or empty), the second box's label
    // (texts::kIndicators, texts::kSubfield, 0 unchanged), and whether the code list
    // replaces the indicator box.
    struct CommandView
    {
        QString focus;
        int secondBoxLabel = 0;
        bool codeList = false;
    };
    CommandView commandview;

    // One command that lets events run at a time per window: a guard taken while
    // another command holds the window is inactive, and the command does nothing.
    class CommandGuard : public CommandFlagGuard
    {
    public:
        explicit CommandGuard(EditEngine& engine) : CommandFlagGuard(engine.m_commandRunning) {}
    };
    bool commandRunning() const { return m_commandRunning; }
    // Whether the operation is one of this block's (fillfromisbn only with the window's aids).
    bool buildsFields(const QString& operation) const;

private:
    bool insertSubfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                        int occurrence);
    bool replaceField(platform::TreeNode* node, const QString& content);
    bool addInsertedField(const QString& tag, const QString& indicators, const QString& content);
    QString newRowCaption(const QString& tag, const QString& code) const;
    // The tag of the field a row (field or subfield row) stands for, as the record holds it.
    QString rowFieldTag(int row);
    QString numberAnchorKey() const;
    bool removeSelection(bool cutting);
    bool removeFieldBlock();
    bool refusedSubfieldRemoval(platform::TreeNode* node, bool cutting);
    // Whether removing the subfield of node leaves its data field holding nothing.
    bool emptiesField(platform::TreeNode* node) const;
    bool linkedField(const platform::TreeNode* fieldNode);
    bool hasDefinition(platform::TreeNode* node) const;
    void copyBlock(platform::TreeNode* node);
    void copySingle(bool evenWithoutTag);
    // The clipboard's rows of the record's field, with the captions the window shows.
    QList<QStringList> copiedRows(editing::ItemId field);
    void cancelAddedRow();
    // Removes the blank row of an add command when nothing was typed into it.
    void dropUntouchedAddedRow();
    void endBoxAdd();
    int insertBlankRow(int at, RowKind kind, int cursorColumn);
    void reselect(platform::TreeNode* node);
    QString ownLibraryValue(const QString& value) const;
    // "|a" code "|z" type; empty, after saying "没找到馆代码", without the library's code.
    QString holdingsContent();
    platform::TreeNode* relatedAnchor(const QString& tag) const;
    platform::TreeNode* holdingsAnchor() const;
    QStringList newNames(const QString& tag, const QStringList& names) const;
    void deriveEntries(const QString& code, const QString& data);
    void replaceWithAdded(editing::ItemId field, const QString& removed, const QString& added);
    // Runs a command under the window's guard with a fresh commandview.
    void guarded(const std::function<void()>& command);
    bool m_commandRunning = false;
    // --- end of built fields and commands ---

private:
    int locate(const QString& tag, int occurrence) const;
    QString displayText(const QString& content, const QString& tag) const;
    // The text typed into the cursor's cell (BoxTexts::celltext), the text on entry
    // when none was handed in.
    QString typedCellText() const;
    QString config(const QString& tag, const QString& name, const QString& code = QString()) const;

    // What a field paste gives the record from the clipboard (the editing core's rule);
    // no tag when there is nothing to paste.
    editing::PastedField clipboardField(EditAction action, const QString& tag);
    bool pasteField(const QString& tag, const QString& caption, const QList<QStringList>& subrows, bool fromRows);
    bool pasteSubfield();
    bool pasteClipboard();
    // The new field's views where the record placed it (recordIndex, 1-based), with
    // a row and node for each of subfields (editing/FieldViews.h).
    platform::TreeNode* addFieldViews(int recordIndex, const QString& caption,
                                      const QList<editing::ShownSubfield>& subfields = {});
    void writeNumberField(const QString& tag, const QString& indicators, const QString& content);
    // The field of tag at occurrence after a fill, shown from the document (its views
    // added when it had none) and marked changed; null when the record holds none.
    platform::TreeNode* showFilled(const QString& tag, int occurrence);

    bool m_applied = false;
    int m_lastdeletedsubfield = 0;

public:
    // --- The record document (EditEngineDocument.cpp) ---
    // The window's record as a document: opened anew on the record the state holds
    // whenever that one was put in by a load, a restore or a template; otherwise it
    // takes in what the commands not yet made operations did to it in place.
    editing::RecordDocument& document();
    // The document goes back to the record as read (the window then shows it anew).
    bool restoreoriginal() override;
    bool applytemplate(const colfield& layout) override;
    bool filldate(const QString& tag, const QString& data) override;
    bool answerheading(platform::TreeNode* fieldNode, const QString& text) override;
    // What the window's boxes, dialogs and aids read of a row, so that none reads it from
    // a cell: the content cell of a row as the record gives it, any cell of it (tag,
    // indicators, code, content); none for a row without an item (a waiting new row).
    std::optional<QString> storedContent(int row);
    std::optional<QString> storedCell(int row, int col);
    // The item a field node stands for; 0 when the record has none.
    editing::ItemId fieldIdAt(const platform::TreeNode* fieldNode);
    editing::ShownItem shownitem(const platform::TreeNode* node) override;
    void followrecord() override;
    qint64 rowid(const field& f) override;
    qint64 rowid(const subfield& s) override;

private:
    // An operation's answer: accepted, the document's record is the state's and the
    // fields the notice names are shown from it; refused, the message is shown
    // (interactive) and false returned. field, the edited one, is shown either way.
    bool settle(const editing::EditResult& result, bool interactive, editing::ItemId field = 0);
    // settle without showing: for an operation whose views the caller moves itself.
    bool adopt(const editing::EditResult& result, bool interactive);
    // Shows the fields editing::noticeditems names for the notice; answers their ids.
    QSet<editing::ItemId> showNotice(const editing::ChangeNotice& notice);
    // The field row and its subfield rows and nodes as the document holds the field.
    void showField(editing::ItemId field);
    int fieldRowOf(editing::ItemId field) const;
    // The row (field or subfield) shown again from the item it stands for; false when
    // the record has no item for it (a waiting new row).
    bool showRowFromDocument(int row);
    QString shownFieldText(const field& f);
    // The indicators the record holds for a field node, blanks as blanks.
    QString storedIndicators(const platform::TreeNode* fieldNode);
    // The subfield nodes and rows of fieldNode (its row at row) made to stand for shown, one by one.
    void showSubfieldNodes(platform::TreeNode* fieldNode, int row, const QList<SubfieldPtr>& shown,
                           const QString& captionName);
    // The item a subfield node stands for; 0 when the record has none.
    editing::ItemId subfieldIdAt(const platform::TreeNode* subfieldNode);
    std::unique_ptr<editing::FieldRules> m_fieldRules;
    std::unique_ptr<editing::RecordDocument> m_document;
    QString m_documentFormat;
    // --- end of the record document ---
};

} // namespace editor
