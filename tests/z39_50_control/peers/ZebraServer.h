#pragma once
// A Zebra Z39.50 target for one test: the configuration of tests/z39_50_control/zebra is
// copied into a temporary folder, the database "Default" is loaded with the given
// records by zebraidx, and zebrasrv serves it on a free port of 127.0.0.1. Several servers
// may run at once, each with databases of its own and its records stored in an encoding
// of its own.

#include "tests/z39_50_control/peers/PeerProcess.h"

#include <QByteArray>
#include <QList>

class ZebraServer : public PeerProcess
{
public:
    struct Options
    {
        bool sortRegisters = true; // false: every Sort is refused
        QList<QByteArray> records; // empty: the sample records
        QString userName;          // with a password: Init needs these credentials
        QString password;
        QByteArray encoding; // the terms' encoding without negotiation; empty: UTF-8
        // Databases of their own; empty: "Default" with `records` (or the samples).
        struct Database
        {
            QString name;
            QList<QByteArray> records;
        };
        QList<Database> databases;
        QByteArray recordEncoding;     // how the records are stored; empty: utf-8
        QList<QByteArray> indexRules;  // further indexing lines ("melm 200$a title")
        QList<QByteArray> configLines; // further zebra.cfg lines ("truncmax: 30000")
    };

    static bool available();

    bool start() { return start(Options()); }
    bool start(const Options& options);

private:
    bool writeConfiguration(const Options& options);
    bool loadRecords(const QList<QByteArray>& records);
    bool loadDatabase(const QString& name, const QList<QByteArray>& records, int index);
    bool runIndexer(const QStringList& arguments);
};
