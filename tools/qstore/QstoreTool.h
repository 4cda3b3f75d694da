#pragma once
// The commands of the developer tool qstore on the local store of one folder
// (its mervobm.mdb, created with the administrator when there is none yet):
//
//   check FILE                        iso2709 yes|no (the first-record check)
//   import FILE usmarc|cnmarc USER    imported N first A last B failed F
//   export FILE USER [usmarc|cnmarc]  exported N; the set follows the name's
//                                     last letter (u UCS-2, f UTF-8, else GBK)
//   list USER edit|check [PAGE]       the page text, then RECORDID COLOUR TEXT
//                                     per row (COLOUR as hexadecimal colour value)
//
// USER logs in with the password in QUILLON_PASSWORD. Every failure prints one
// line "error TEXT" and gives exit code 1; the store's own messages go to
// standard error.

#include <QStringList>
#include <QTextStream>

namespace qstore {

// Runs one command on the store in folder and returns the exit code.
int run(const QString& folder, const QStringList& command, QTextStream& out, QTextStream& err);

} // namespace qstore
