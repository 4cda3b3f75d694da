/*
 * Carries out the program's cataloguing aids by opening the matching dialog or lookup for each
 * call. Most dialog methods build the dialog on the stack, run it with exec() and read the result
 * from it once it has closed, so no dialog state is kept between calls. The pinyin methods share
 * withPinyin(), which builds a converter and a PinyinFields for one run and passes on the bool.
 * registerWindows() makes the object over the shell's folders, settings and messages.
 */
#include "aids/forms/InstalledAids.h"

#include "aids/IsbnLookup.h"
#include "aids/PinyinConverter.h"
#include "aids/PinyinEditor.h"
#include "aids/PinyinFields.h"
#include "aids/ReferenceDatabase.h"
#include "aids/forms/AidsWindows.h"
#include "aids/forms/CharacterPicker.h"
#include "aids/forms/Formselmodule.h"
#include "aids/forms/form000.h"
#include "aids/forms/formedit.h"
#include "aids/forms/frmISBN.h"
#include "aids/forms/frmTable_ISBN.h"
#include "aids/forms/frmpyts.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"

namespace aids {

// Runs a pinyin procedure with a converter whose choices come from frmpyts.
bool InstalledAids::withPinyin(PinyinEditor& editor, const std::function<bool(PinyinFields&)>& run)
{
    // The caption is worked out when the converter asks, from the node selected at that moment:
    // parent tag, then own tag, so "200" and "a" give "200a". The editor is captured by reference;
    // the converter that uses the callback is a local of this call.
    auto chooser = [this, &editor](const PinyinChoice& choice) {
        const QString selected = editor.selectedNodeKey();
        const QString caption = editor.nodeTag(editor.parentNodeKey(selected)) + editor.nodeTag(selected);
        return frmpyts::choose(m_messages, choice, caption, editor.editorWindow(), editor.gridTop());
    };
    PinyinConverter converter(PinyinConverter::programDatabase(m_folders.programFolder), m_messages, chooser);
    PinyinFields fields(m_settings, m_messages, converter);
    return run(fields);
}

TemplateChoice InstalledAids::chooseTemplate(QWidget* parent, const QString& mode, const TemplateChoice& preset)
{
    Formselmodule dialog(mode, preset, parent);
    dialog.exec();
    return dialog.choice();
}

SpecialCharResult InstalledAids::pickSpecialChar(QWidget* parent, const QString& ranges, const QString& text,
                                                 int caret)
{
    Dlg_SpecialChar dialog(ranges, text, caret, m_settings, parent);
    dialog.exec();
    return dialog.result();
}

QString InstalledAids::editCodedField(QWidget* parent, const CodedFieldRequest& request)
{
    formedit dialog(request, ReferenceFiles::forProgram(m_folders), m_messages, parent);
    dialog.exec();
    return dialog.valuestring();
}

QString InstalledAids::editLeader(QWidget* parent, const QString& text, const QString& format)
{
    form000 dialog(text, format, parent);
    dialog.exec();
    return dialog.valuestring();
}

QString InstalledAids::lookupisbnpublisher(QWidget* parent, const QString& isbn)
{
    // Kept as a named local because the callback refers to it; it must live as long as lookup.
    const ReferenceFiles files = ReferenceFiles::forProgram(m_folders);
    IsbnLookup lookup(files, m_messages, [this, &files, parent](const QString& prefix) {
        return frmISBN::enter(m_messages, prefix, files, parent);
    });
    return lookup.lookupisbnpublisher(isbn);
}

void InstalledAids::showIsbnTable(QWidget* parent)
{
    frmTable_ISBN::showWindow(parent, ReferenceFiles::forProgram(m_folders), m_messages);
}

bool InstalledAids::createpyfield(PinyinEditor& editor, const QString& tag, const QString& code, int sourceFlag)
{
    // The int flag becomes a bool here: 0 is false, while 1, 2 or -1 count as true.
    return withPinyin(editor,
                      [&](PinyinFields& f) { return f.createpyfield(editor, tag, code, sourceFlag != 0); });
}

bool InstalledAids::fieldpinyin(PinyinEditor& editor, const QString& fieldNodeKey)
{
    return withPinyin(editor, [&](PinyinFields& f) { return f.fieldpinyin(editor, fieldNodeKey); });
}

bool InstalledAids::generatepinyinall(PinyinEditor& editor)
{
    return withPinyin(editor, [&](PinyinFields& f) { return f.generatepinyinall(editor); });
}

// The factory parameter is unnamed because nothing here uses it. The caller owns the returned
// object, which keeps references, not copies, to the folders, settings and messages.
std::unique_ptr<CatalogAids> registerWindows(shell::WindowFactory&, const shell::ProgramServices& services)
{
    // The folders are a reference into the program state, read at each use.
    return std::make_unique<InstalledAids>(shell::shellState().folders, services.settings, services.messages);
}

} // namespace aids
