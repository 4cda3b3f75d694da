#pragma once
// What the Qt tests of the real cataloguing window share: closing every open
// window without its questions at the end of a test; the services a test hands
// its windows over its shell world; the default template and a window opened
// through the shell's opener.

#include "EditorTestSupport.h"
#include "editing/DocumentRules.h"
#include "editor/Formbm.h"
#include "editor/EditorServices.h"
#include "shell/ProgramServices.h"
#include "shell/TickSource.h"
#include "support/ShellTestEnvironment.h"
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

// The services a test's windows share: the world's program services (its
// store, sink, login, notices and windows) on the program's timers, with a
// clipboard of the test's own and whatever fakes the test points the other
// members at. Handed to editor::registerWindows; it stays put while the
// windows hold it, and goes before the world it was made over.
struct WindowServices : editor::EditorServices
{
    explicit WindowServices(shell::testing::ShellTestEnvironment& world) : editor::EditorServices{world.services()}
    {
        cataloguing.clipboard = &fields;
        makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
    }
    WindowServices(const WindowServices&) = delete;
    WindowServices& operator=(const WindowServices&) = delete;

    // New records are dated day (the clock stands at its start).
    void dateRecordsOn(const QDate& day)
    {
        now = [day] { return QDateTime(day, QTime(0, 0)); };
    }

    editing::FieldClip fields;
};

inline void closeAllFormbmWindows()
{
    testsupport::closeTopLevelWindows<editor::Formbm>();
}

// A CNMARC default template (UCS-2) at path; false when it cannot be written.
inline bool writeDefaultTemplate(const QString& path)
{
    const ColfieldPtr record = makeRecord(
        QStringLiteral("cnmarc"), {{"000", "", "nam0 22"}, {"001", "", "012000001"}, {"200", "1 ", "|a中文书名"}});
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xFF\xFE", 2);
    return file.write(writeIso2709(QStringLiteral("ucs-2"), record->marctype, *record)) > 0;
}

// Opens a cataloguing window through opener as the program does, with what a
// search window hands over; the newest one, or null.
inline editor::Formbm* openEditorWindow(shell::WindowOpener& opener, const shell::CatalogHandover& handover = {})
{
    opener.openCatalogWindow(handover);
    auto& table = shell::shellState().windows.catalogWindows;
    for (int slot = table.windows.size() - 1; slot >= 1; --slot) {
        if (auto* w = qobject_cast<editor::Formbm*>(table.windows[slot].data()))
            return w;
    }
    return nullptr;
}

} // namespace editortest
