#pragma once
// What marccheck was asked to do, read from its command line. The arguments
// are the user's: anything unexpected is a usage error, never a guess.

#include <QString>
#include <QStringList>

#include "platform/core/CharsetNames.h"

struct Options
{
    QString charset = platform::charsets::kUtf8;
    QString format = QStringLiteral("usmarc");
    int group = -1; // -1: derived from each record
    int doctype = 0;
    int subtype = 0;
    QString level;        // empty: as the menu decides
    QString selection;    // empty: no configurable checks
    QStringList regFiles; // imported in order
    int jobs = 0;         // worker processes; 0: as many as the machine allows
    QStringList files;
};

// The most worker processes -j accepts: more only cost memory and start-up.
constexpr int kMostJobs = 64;

// False on a usage error.
bool parseArguments(const QStringList& args, Options* o);
// Writes the usage line to standard error; the exit status of a usage error.
int usage();
