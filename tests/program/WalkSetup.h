#pragma once
// What the parent test hands a walk: which walk, the Zebra that serves it and
// the folder for the files the walk writes. The child reads it from its
// arguments; the records the Zebras serve are made here, so that the walk
// knows what to look for.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace programwalk {

inline constexpr char kWalkArgument[] = "--walk";

enum class RecordKind { Marc21, Cnmarc };

struct WalkSetup
{
    QString walk;     // marc21, cnmarc, timeout, lost, exitcancel, print, export, submit, authority, authorityrow
    int port = 0;     // the Zebra's port on 127.0.0.1
    QString database; // the Zebra's database
    QString files;    // where saved, exported and printed files go
    RecordKind records = RecordKind::Marc21; // what the Zebra serves
    int authorityPort = 0;                   // a yaz-ztest that answers authority searches (authorityrow), else 0

    RecordKind kind() const { return records; }
    QStringList arguments() const;
    static WalkSetup fromArguments(const QStringList& arguments);
};

// The title every served record of the kind starts with, and the records.
QString titleStem(RecordKind kind);
// Record n (1-based) of the kind: MARC 21 in UTF-8, or CNMARC in GBK; with
// unionNumber a MARC 21 record carries the union catalogue's number in 099, as
// the union catalogue gives its records out.
QByteArray servedRecord(RecordKind kind, int n, bool unionNumber = false);
inline constexpr int kServedRecords = 12;

} // namespace programwalk
