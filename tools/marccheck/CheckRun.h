#pragma once
// Reads the ISO 2709 files one after another as marcdump does, numbering the
// records over all files, and has the checker check each record the share
// takes, telling the reader's messages for it before its findings. The files'
// bytes are not trusted: a damaged record is reported and what was read of it
// is checked.

#include "tools/marccheck/Checker.h"
#include "tools/marccheck/Options.h"
#include "tools/marccheck/OutputStream.h"
#include "tools/marccheck/RecordShare.h"

class CheckRun
{
public:
    CheckRun(const Options& options, Checker& checker, OutputStream& errors, RecordShare& share)
        : m_o(options), m_checker(checker), m_errors(errors), m_share(share)
    {
    }
    // False when a file could not be read; the findings go to the share.
    bool checkFiles();
    // The records read so far over all files.
    qint64 records() const { return m_number; }

private:
    bool checkFile(const QString& file);
    void warn(const QString& file, const QString& what);
    void reportProblems(const QString& file, const QStringList& messages);

    const Options& m_o;
    Checker& m_checker;
    OutputStream& m_errors;
    RecordShare& m_share;
    qint64 m_number = 0;
};
