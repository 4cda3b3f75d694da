#pragma once
// The commands of the developer tool qsettings on one settings store:
//
//   import FILE.reg          applies a .reg file (all of it, or nothing on an error)
//   export KEYPATH FILE.reg  writes the key with everything below it (protected
//                            values in their protected form)
//   list KEYPATH             NAME=VALUE per value in creation order (a protected
//                            value as NAME=<protected>), then [SUBKEY] per subkey
//   host NAME                the host as a connecting window reads it, one
//                            "key value" a line: server, port, charset, version,
//                            databases, multidb, user, password yes|no, proxy;
//                            a name no host can have ("a\b") is an error
//   fields FORMAT            per field in member order
//                            TAG<TAB>caption<TAB>repeat<TAB>necessary<TAB>subfield keys
//
// KEYPATH starts with the application key ("QuillcatClient\Hosts",
// "QuillcatClient\myapp\configuration"). Every failure prints one line
// "error TEXT" and gives exit code 1. Passwords are never printed.

#include <QStringList>
#include <QTextStream>

namespace platform {
class SettingsStore;
}

namespace qsettings {

// Runs one command (its words after the store option) and returns the exit code.
int run(platform::SettingsStore& store, const QStringList& command, QTextStream& out);

} // namespace qsettings
