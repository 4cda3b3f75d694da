#include "results/local/LocalStoreExport.h"

#include "results/local/LocalTexts.h"
#include "results/local/StoredCharset.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "record/RecordConversion.h"
#include "shell/ExportSelection.h"
#include "shell/LocalStore.h"
#include "shell/ShellHelpers.h"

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

bool LocalStoreExport::fileFitsSet(const QString& path, const QString& suffix, bool ucs2)
{
    if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
        m_messages.show(localtexts::wrongExportType(suffix), platform::Buttons::Ok,
                        platform::Icon::Warning, QString());
        return false;
    }
    QFile existing(path);
    if (!existing.exists() || existing.size() == 0)
        return true;
    if (!existing.open(QIODevice::ReadOnly)) {
        m_messages.show(localtexts::fileNotOpened(path), platform::Buttons::Ok,
                        platform::Icon::Critical, QString());
        return false;
    }
    // The type letters alone could be renamed; the mark tells a UCS-2 file.
    if ((existing.read(2) == kUcs2Mark) != ucs2) {
        m_messages.show(localtexts::otherCharsetFile(path), platform::Buttons::Ok,
                        platform::Icon::Warning, QString());
        return false;
    }
    return true;
}

QByteArray LocalStoreExport::convertRows(const QList<shell::MarcExportRow>& rows,
                                         const QString& charset, ExportOutcome& out)
{
    QByteArray bytes;
    for (const auto& row : rows) {
        RecordConversionStatus status;
        QByteArray record = row.record;
        // Rows keep a 00 after the terminator (the import's form); it is no
        // part of the record.
        if (record.endsWith(QByteArray("\x1D\0", 2)) && storedCharset(row.language)
                != QLatin1String(platform::charsets::kUcs2))
            record.chop(1);
        const QByteArray converted =
            convertRecord(row.marctype, storedCharset(row.language), charset, record,
                          QString(), QString(), &status);
        if (converted.isEmpty()) {
            out.skipped << row.recordid;
            m_messages.show(localtexts::exportRecordFailed(row.recordid), platform::Buttons::Ok,
                            platform::Icon::Warning, QString());
            continue;
        }
        bytes += converted;
        out.exported << row.recordid;
    }
    return bytes;
}

ExportOutcome LocalStoreExport::exportlocalstore(const shell::MarcSelection& selection,
                                                 const QString& outputlanguage,
                                                 bool deleteafter, const QString& path)
{
    ExportOutcome out;
    const QString charset = shell::charsetCode(outputlanguage);
    const bool ucs2 = charset == QLatin1String(platform::charsets::kUcs2);
    if (!fileFitsSet(path, shell::ExportSelection::fileSuffix(selection, charset), ucs2))
        return out;
    const QList<shell::MarcExportRow> rows = m_store.records().select(selection);
    QByteArray bytes = convertRows(rows, charset, out);
    QFile file(path);
    const bool fresh = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_messages.show(localtexts::fileNotOpened(path), platform::Buttons::Ok,
                        platform::Icon::Critical, QString());
        out.exported.clear();
        return out;
    }
    if (ucs2 && fresh)
        bytes.prepend(kUcs2Mark);
    out.written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!out.written || file.error() != QFileDevice::NoError) {
        out.written = false;
        m_messages.show(localtexts::fileNotOpened(path), platform::Buttons::Ok,
                        platform::Icon::Critical, QString());
        return out;
    }
    if (deleteafter && !out.exported.isEmpty())
        out.deleted = m_store.deleteMarcRecords(out.exported);
    m_messages.show(localtexts::exported(out.exported.size()), platform::Buttons::Ok,
                    platform::Icon::None, QString());
    return out;
}

} // namespace results
