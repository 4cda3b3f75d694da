#pragma once
// Writes the rows of a MarcSelection (the export dialog's result) to a record
// file in the chosen character set, appending to a file of the same type only:
// the file's name must carry the type of the selection and set, and a file that
// exists must already be in that set. With "导出后删除" exactly the rows that
// were written go, and only once the file is complete. The rows are read and
// written one at a time, so a store of any size costs one record's memory;
// the caller sees the progress and may cancel, and a cancelled or failed
// export cuts the file back to what it held before. Owns nothing; trusts no
// stored record (one that cannot be converted is reported and kept).

#include "shell/LocalRecordTable.h"

#include <QList>
#include <QString>

#include <functional>

class QFile;

namespace platform {
class MessageSink;
} // namespace platform

namespace shell {
class LocalStore;
} // namespace shell

namespace results {

struct ExportOutcome
{
    bool written = false;   // the file holds every record that could be converted
    QList<qint64> exported; // recordids written to the file
    QList<qint64> skipped;  // recordids that could not be converted
    bool deleted = false;   // the exported rows were deleted
    bool cancelled = false; // the user stopped it: the file is as before
};

class LocalStoreExport
{
public:
    // Told the records handled so far of the total after each one; returns
    // false to cancel.
    using Progress = std::function<bool(int done, int total)>;
    // Told once the records are written or given up, before the closing
    // message: the caller's progress box goes first.
    using Ended = std::function<void()>;

    LocalStoreExport(shell::LocalStore& store, platform::MessageSink& messages);

    // outputlanguage is the dialog's name of the set ("GBK", "UTF-8", "UCS-2" ...).
    ExportOutcome exportlocalstore(const shell::MarcSelection& selection, const QString& outputlanguage,
                                   bool deleteafter, const QString& path, const Progress& progress = {},
                                   const Ended& ended = {});

private:
    bool fileFitsSet(const QString& path, const QString& suffix, bool ucs2);
    QByteArray convertRow(const shell::MarcExportRow& row, const QString& charset, ExportOutcome& out);
    // Back to the length the file had before; a file the export made goes.
    static void cutBack(QFile& file, qint64 oldSize, bool made);

    shell::LocalStore& m_store;
    platform::MessageSink& m_messages;
};

} // namespace results
