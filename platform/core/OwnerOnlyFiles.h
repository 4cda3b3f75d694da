#pragma once
// The file-system rules for what only this user may see: the stores (users'
// password hashes, the catalogue, the settings) and the folders of the
// program's runtime files. Folders the program makes are 0700 and files 0600,
// whatever the umask; a store of this user that an earlier version left open
// is narrowed when it is opened; a folder is trusted only when it is this
// user's and nobody else may enter it. No state; paths are local ones.

#include <QString>

namespace platform::owneronly {

// Makes folder and every missing folder above it, each new one 0700 (folders
// that are there keep their mode: they may be the user's choice). False when
// it is not a folder afterwards.
bool makeFolder(const QString& folder);

// Creates file empty with mode 0600 unless something is there already, so
// that a database made in it later (and its journal, which SQLite gives the
// database's mode) is never readable by others, not even for a moment.
bool createFile(const QString& file);

// Takes every right of group and others off file when it is a regular file
// of this user. True when the file is owner-only now (or is not there).
bool narrowFile(const QString& file);

// Empty when folder is a folder (not a link) of this user that no other
// account may enter; otherwise what is wrong with it, to be shown.
QString folderProblem(const QString& folder);

} // namespace platform::owneronly
