/*
 * Appends the selected rows of the local store to a record file, converted to one character set,
 * and takes the whole append back when it cannot be finished. exportlocalstore first lets
 * fileFitsSet refuse an unsuitable target, then passes the rows one by one through convertRow into
 * the file. One ExportOutcome collects the recordids on the way, and its exported list later
 * decides which rows are deleted. The file's existence and size are noted before it is opened,
 * because cutBack needs both to restore it.
 */
#include "results/local/LocalStoreExport.h"

#include "results/local/LocalTexts.h"
#include "results/local/StoredCharset.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "record/RecordConversion.h"
#include "shell/ExportSelection.h"
#include "shell/LocalStore.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QFile>
#include <QFileInfo>

namespace results {

namespace {

const QByteArray kUcs2Mark("\xFF\xFE", 2);

} // namespace

LocalStoreExport::LocalStoreExport(shell::LocalStore& store, platform::MessageSink& messages)
    : m_store(store), m_messages(messages)
{
}

// Runs before the target is opened for writing, so a refusal leaves the file untouched. A missing
// or empty file fits every set, as it holds nothing to clash with.
bool LocalStoreExport::fileFitsSet(const QString& path, const QString& suffix, bool ucs2)
{
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        shell::tell(m_messages, localtexts::wrongExportType(suffix), platform::Buttons::Ok,
                    platform::Icon::Warning, QString());
        return false;
    }
    QFile existing(path);
    if (!existing.exists() || existing.size() == 0)
        return true;
    if (!existing.open(QIODevice::ReadOnly)) {
        shell::tell(m_messages, localtexts::fileNotOpened(path), platform::Buttons::Ok, platform::Icon::Critical,
                    QString());
        return false;
    }
    // The type letters alone could be renamed; the mark tells a UCS-2 file.
    if ((existing.read(2) == kUcs2Mark) != ucs2) {
        // Reached in both directions: a marked file for an export in another set, and an unmarked
        // file for a UCS-2 export. A one-byte file counts as unmarked, since the read gives fewer
        // bytes than the mark has.
        shell::tell(m_messages, localtexts::otherCharsetFile(path), platform::Buttons::Ok, platform::Icon::Warning,
                    QString());
        return false;
    }
    return true;
}

// An empty result is the sign of failure: the recordid then goes to skipped, the user is told, and
// the export carries on with the next row. The stored language is resolved once, so the record
// text and the conversion work from the same source set.
QByteArray LocalStoreExport::convertRow(const shell::MarcExportRow& row, const QString& charset,
                                        ExportOutcome& out)
{
    RecordConversionStatus status;
    const QString source = storedCharset(row.language);
    const QByteArray converted = convertRecord(row.marctype, source, charset, storedRecord(row.record, source),
                                               QString(), QString(), &status);
    if (converted.isEmpty()) {
        out.skipped << row.recordid;
        shell::tell(m_messages, localtexts::exportRecordFailed(row.recordid), platform::Buttons::Ok,
                    platform::Icon::Warning, QString());
    }
    return converted;
}

void LocalStoreExport::cutBack(QFile& file, qint64 oldSize, bool made)
{
    // Closing comes first so that bytes still buffered reach the file before it is cut and cannot
    // lengthen it afterwards. A file of 5000 bytes that grew to 5800 goes back to 5000; an empty
    // file that was there before stays, with length 0.
    file.close();
    if (made)
        file.remove();
    else
        file.resize(oldSize);
}

ExportOutcome LocalStoreExport::exportlocalstore(const shell::MarcSelection& selection,
                                                 const QString& outputlanguage, bool deleteafter,
                                                 const QString& path, const Progress& progress, const Ended& ended)
{
    ExportOutcome out;
    const QString charset = shell::charsetCode(outputlanguage);
    const bool ucs2 = charset == QLatin1String(platform::charsets::kUcs2);
    if (!fileFitsSet(path, shell::ExportSelection::fileSuffix(selection, charset), ucs2))
        return out;
    const int total = m_store.records().count(selection);
    QFile file(path);
    // Must be asked before open, which creates a missing file.
    const bool made = !file.exists();
    const qint64 oldSize = made ? 0 : file.size();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        shell::tell(m_messages, localtexts::fileNotOpened(path), platform::Buttons::Ok, platform::Icon::Critical,
                    QString());
        return out;
    }
    // Only a file that starts out empty gets the mark; appending to a filled UCS-2 file must not
    // put a second one in the middle.
    bool writeFailed = ucs2 && oldSize == 0 && file.write(kUcs2Mark) != kUcs2Mark.size();
    int done = 0;
    const bool read = !writeFailed
                      && m_store.records().forEachSelected(selection, [&](const shell::MarcExportRow& row) {
                             const QByteArray converted = convertRow(row, charset, out);
                             // A row that failed to convert still counts as handled in the
                             // progress, but stays out of exported and so is not deleted.
                             if (!converted.isEmpty()) {
                                 if (file.write(converted) != converted.size()) {
                                     writeFailed = true;
                                     return false;
                                 }
                                 out.exported << row.recordid;
                             }
                             if (progress && !progress(++done, total)) {
                                 out.cancelled = true;
                                 return false;
                             }
                             return true;
                         });
    // Writes are buffered, so an error such as a full disk may show only at the flush. It has to
    // be found here, before any row is deleted from the store.
    if (!writeFailed && !out.cancelled)
        writeFailed = !file.flush() || file.error() != QFileDevice::NoError;
    if (!read || writeFailed || out.cancelled) {
        // Nothing half written stays, and nothing is deleted.
        cutBack(file, oldSize, made);
        // These rows are no longer in the file, so the outcome must not list them as exported;
        // skipped keeps its entries.
        out.exported.clear();
        if (ended)
            ended();
        if (out.cancelled)
            shell::tell(m_messages, localtexts::exportCancelled(), platform::Buttons::Ok, platform::Icon::None,
                        QString());
        else if (writeFailed)
            shell::tell(m_messages, localtexts::fileNotOpened(path), platform::Buttons::Ok,
                        platform::Icon::Critical, QString());
        else
            shell::tell(m_messages, m_store.lastErrorText(), platform::Buttons::Ok, platform::Icon::Critical,
                        QString());
        return out;
    }
    file.close();
    out.written = true;
    // Deletes by the list of written recordids and not by the selection, so skipped rows remain.
    // If the delete fails, written stays true and deleted reports false.
    if (deleteafter && !out.exported.isEmpty())
        out.deleted = m_store.deleteMarcRecords(out.exported);
    if (ended)
        ended();
    shell::tell(m_messages, localtexts::exported(out.exported.size()), platform::Buttons::Ok, platform::Icon::None,
                QString());
    return out;
}

} // namespace results
