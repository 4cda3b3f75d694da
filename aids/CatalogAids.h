#pragma once
// What the cataloguing aids offer the other windows: the modal dialogs (template
// chooser, special-character picker, coded-field and leader editors, ISBN
// entry), the ISBN table window and the pinyin procedures. Callers hold only this
// interface, handed to them by registration (the program makes one instance,
// aids::registerWindows); a window given none (no aids linked into the program)
// disables the command that needs it. Tests hand a scripted implementation.
//
// Every dialog call is modal and returns the dialog's answer as a value; a
// cancelled dialog gives the cancel value each struct documents. The aids trust
// the texts handed in only as text: they check codes and lengths themselves.

#include <QString>

class QWidget;

namespace aids {

class PinyinEditor;

// Formselmodule's answer. Cancel gives database 4, material 7, subtype -1 and
// an empty character-set text.
struct TemplateChoice
{
    int database = 4;    // Trans_lan: 0 Chinese, 1 Western, 2 Japanese, 3 Russian
    int material = 7;    // trans_material; 6 means no ready template
    int subtype = -1;    // trans_subm: position in the sub-type list
    QString charsetText; // trans_code
    bool cancelled() const { return database == 4; }
};

// Dlg_SpecialChar's answer: accepted with the edited text and caret, or not.
struct SpecialCharResult
{
    bool accepted = false; // FormType "OK" when the picker unloaded
    QString text;          // ReturnString
    int caret = 0;         // ReturnPos
};

// What formedit reads when it loads.
struct CodedFieldRequest
{
    QString key;      // fixedfieldkey: "008", or a CNMARC tag and subfield letter ("100a")
    QString text;     // fixedfieldtext
    int material = 0; // fixedfieldmaterial: the record's document type index
    QString format;   // fixedfieldformat: "usmarc", "usmarc-rus", "cnmarc"
};

// The text the coded-field and leader editors return when cancelled.
inline const QString kDialogCancelled = QStringLiteral("||||");

class CatalogAids
{
public:
    virtual ~CatalogAids() = default;

    // Formselmodule in the given mode ("chg", "set", "", or "sel" + three flags);
    // preset are the values the submit mode starts from.
    virtual TemplateChoice chooseTemplate(QWidget* parent, const QString& mode, const TemplateChoice& preset) = 0;
    // Dlg_SpecialChar with Ranges ("all" or "register") on the given text and caret.
    virtual SpecialCharResult pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                              int caret) = 0;
    // formedit: the edited text, or kDialogCancelled.
    virtual QString editCodedField(QWidget* parent, const CodedFieldRequest& request) = 0;
    // form000 on the leader's seven editable characters: the edited ones, or
    // kDialogCancelled.
    virtual QString editLeader(QWidget* parent, const QString& text, const QString& format) = 0;
    // Place "||" publisher "||" place code for an ISBN, asking to add a missing
    // prefix; empty when nothing was found or the ISBN is malformed.
    virtual QString lookupisbnpublisher(QWidget* parent, const QString& isbn) = 0;
    // The ISBN and publisher table window, modeless, one instance.
    virtual void showIsbnTable(QWidget* parent) = 0;

    // Pinyin procedures over the window that edits the record. Each answers
    // false when it failed (the message already shown).
    virtual bool createpyfield(PinyinEditor& editor, const QString& tag, const QString& code, int sourceFlag) = 0;
    virtual bool fieldpinyin(PinyinEditor& editor, const QString& fieldNodeKey) = 0;
    virtual bool generatepinyinall(PinyinEditor& editor) = 0;
};

} // namespace aids
