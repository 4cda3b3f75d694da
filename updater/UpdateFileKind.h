#pragma once
// What the updater does with each delivered file, by its name (and for other
// programs by their first bytes): a new copy of the updater waits in ontemp/
// for the client's next start; "run" is a helper run only from a signed list;
// the client and its libraries, settings files, databases and other programs
// need the client closed first; anything else is installed while it runs.

#include <QByteArray>
#include <QString>

namespace updater {

enum class UpdateFileKind {
    Updater,    // "online": staged as ontemp/online
    Runner,     // "run": recorded, run only when the list is signed
    Component,  // "Quillcat", "*.so": installed with the client closed; a registration recorded
    ClosedFile, // "*.reg", "*.mdb", other programs: installed with the client closed
    OpenFile,   // anything else
};

// relative: the checked name ("/" between folders); head: the first bytes of
// the downloaded file (programs start with an ELF header or "#!").
UpdateFileKind classifyUpdateFile(const QString& relative, const QByteArray& head);

bool needsClientClosed(UpdateFileKind kind);

// Where a file of that kind goes below the program folder; empty for a runner.
QString installTarget(const QString& relative, UpdateFileKind kind);

} // namespace updater
