#pragma once
// What the Qt tests of the real cataloguing window share: closing every open
// window without its questions at the end of a test; the services a test hands
// its windows; the default template and a window opened through the shell's opener.

#include "EditorTestSupport.h"
#include "editor/EditorServices.h"
#include "editor/FieldClipboard.h"
#include "editor/Formbm.h"
#include "record/Iso2709Writer.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"
#include "tests/support/CloseWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace editortest {

// The services a test's windows share: a clipboard of the test's own, and
// whatever fakes the test points the other members at. Handed to
// editor::registerWindows; it stays put while the windows hold it.
struct WindowServices : editor::EditorServices
{
    WindowServices() { clipboard = &fields; }
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    editor::FieldClipboard fields;
};

inline void closeAllFormbmWindows()
{
    testsupport::closeTopLevelWindows<editor::Formbm>();
}

// A CNMARC default template (UCS-2) at path; false when it cannot be written.
inline bool writeDefaultTemplate(const QString& path)
{
    const ColfieldPtr record = makeRecord(
        QStringLiteral("cnmarc"), {{"000", "", "nam0 22"}, {"001", "", "012000001"},
                                   {"200", "1 ", "|a中文书名"}});
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xFF\xFE", 2);
    return file.write(writeIso2709(QStringLiteral("ucs-2"), record->marctype, *record)) > 0;
}

// Opens a cataloguing window as the program does, with what a search window
// hands over; the newest one, or null.
inline editor::Formbm* openEditorWindow(const shell::CatalogHandover& handover = {})
{
    shell::openCatalogWindow(handover);
    auto& table = shell::shellState().windows.catalogWindows;
    for (int slot = table.windows.size() - 1; slot >= 1; --slot) {
        if (auto* w = qobject_cast<editor::Formbm*>(table.windows[slot].data()))
            return w;
    }
    return nullptr;
}

} // namespace editortest
