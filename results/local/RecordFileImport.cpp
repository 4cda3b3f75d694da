#include "results/local/RecordFileImport.h"

#include "results/local/LocalTexts.h"
#include "results/local/RecordFileReader.h"

#include "platform/core/MessageSink.h"
#include "record/Iso2709Reader.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

#include <QDate>
#include <QElapsedTimer>

namespace results {

namespace {

// A record that read to nothing but its leader holds nothing to catalogue:
// storing it would keep an empty row that no view can show. The reader's walk
// of the directory tells it; no field is made for the question.
bool hasFields(const QByteArray& bytes, const QString& encoding, const QString& format)
{
    Iso2709ReadStatus status;
    readIso2709(encoding, format, false, bytes, &status);
    return status.taggedFields > 0;
}

// What every row of one batch shares.
struct RowValues
{
    QString editid;
    QString format;
    QString today;
};

shell::MarcRow importedRow(const RowValues& values, qint64 id, const QByteArray& bytes, const QString& encoding)
{
    shell::MarcRow row;
    row.recordid = id;
    row.editid = values.editid;
    row.editmarc = bytes;
    row.marctype = values.format;
    row.language = encoding;
    // Not started: with no state at all the edit view would paint a new row
    // as proofread.
    row.editstatus = 0;
    row.checkstatus = 0;
    row.edittime = values.today;
    return row;
}

} // namespace

// What one batch did before its transaction ended.
struct RecordFileImport::Batch
{
    int read = 0;
    int failed = 0;
    int stored = 0;
    qint64 first = 0;
    qint64 last = 0;
    qint64 lastNumber = 0; // the last number used up, stored or not
    bool atEnd = false;    // no record follows this batch
    bool committed = false;
    bool storeFailed = false; // a database failure, told by error
    QString error;
};

RecordFileImport::RecordFileImport(shell::LocalStore& store, const shell::LoginState& login,
                                   platform::MessageSink& messages)
    : m_store(store), m_login(login), m_messages(messages)
{
}

QString RecordFileImport::askFormat(platform::MessageSink& messages)
{
    const auto answer = shell::tell(messages, localtexts::usmarcQuestion(), platform::Buttons::YesNo,
                                    platform::Icon::Question, QString());
    return answer == platform::Answer::Yes ? QStringLiteral("usmarc") : QStringLiteral("cnmarc");
}

// The logged-in user must still be a user of this store: rows of an unknown
// owner would show in nobody's edit view.
bool RecordFileImport::loggedInUser(QString& editid)
{
    if (m_login.loginuserid == 0 || !m_store.users().find(m_login.loginuserid))
        return false;
    editid = QString::number(m_login.loginuserid);
    return true;
}

void RecordFileImport::reportOutcome(const ImportOutcome& outcome, platform::MessageSink& messages)
{
    if (!outcome.started || outcome.abandoned)
        return;
    const QString text = localtexts::imported(outcome.stored, outcome.first, outcome.last);
    shell::tell(messages, outcome.cancelled ? localtexts::importCancelled() + text : text, platform::Buttons::Ok,
                platform::Icon::None, QString());
}

bool RecordFileImport::goOnAfterFailure(int readCount, const QString& error)
{
    shell::tell(m_messages, localtexts::recordFailed(readCount) + QLatin1Char('\n') + error, platform::Buttons::Ok,
                platform::Icon::Critical, QString());
    return shell::tell(m_messages, localtexts::goOnQuestion(), platform::Buttons::YesNo, platform::Icon::Question,
                       QString())
           == platform::Answer::Yes;
}

RecordFileImport::Batch RecordFileImport::importBatch(RecordFileReader& reader, const QString& format,
                                                      const QString& editid, qint64 lastNumber)
{
    Batch batch;
    batch.lastNumber = lastNumber;
    QElapsedTimer clock;
    clock.start();
    // Prepared afresh each batch, on the connection as it stands now.
    shell::MarcRowInserter inserter = m_store.records().inserter();
    batch.committed = m_store.transaction([&] {
        // Numbers come from the store at each batch, so that rows another
        // window added meanwhile are never numbered twice.
        const qint64 storeNext = m_store.records().nextRecordId();
        if (storeNext == 0)
            return false;
        batch.lastNumber = qMax(lastNumber, storeNext - 1);
        // Rows are dated the day they came in; asked once a batch, as
        // asking the clock reads the time zone again each time.
        const RowValues values{editid, format, QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))};
        const auto full = [&] {
            return batch.read >= m_batchSize
                   || (batch.read > 0 && m_batchMilliseconds > 0 && clock.hasExpired(m_batchMilliseconds));
        };
        QByteArray bytes;
        while (!full()) {
            if (!reader.next(bytes)) {
                batch.atEnd = true;
                break;
            }
            ++batch.read;
            const qint64 id = ++batch.lastNumber;
            const QString encoding = RecordFileReader::recordEncoding(reader.encoding(), bytes);
            if (!hasFields(bytes, encoding, format)) {
                ++batch.failed;
                continue;
            }
            if (!inserter.insert(importedRow(values, id, bytes, encoding))) {
                // Only the failed statement is undone: the rows before it
                // are committed with the batch, and the record is dropped.
                ++batch.failed;
                batch.storeFailed = true;
                batch.error = m_store.lastErrorText();
                break;
            }
            if (batch.first == 0)
                batch.first = id;
            batch.last = id;
            ++batch.stored;
        }
        return true;
    });
    if (!batch.committed) {
        batch.storeFailed = true;
        if (batch.error.isEmpty())
            batch.error = m_store.lastErrorText();
        // The record being read is dropped, so that going on moves on.
        QByteArray dropped;
        if (batch.read == 0 && reader.next(dropped))
            batch.read = 1;
        batch.atEnd = batch.atEnd || reader.atEnd();
    }
    return batch;
}

ImportOutcome RecordFileImport::importrecordfile(const QString& path, const QString& format)
{
    ImportOutcome out;
    QString editid;
    if (!loggedInUser(editid)) {
        shell::tell(m_messages, localtexts::notLoggedIn(), platform::Buttons::Ok, platform::Icon::None, QString());
        return out;
    }
    RecordFileReader reader(path);
    if (!reader.open()) {
        shell::tell(m_messages, localtexts::fileNotOpened(path), platform::Buttons::Ok, platform::Icon::Critical,
                    QString());
        return out;
    }
    out.started = true;
    ImportProgress progress;
    if (m_progress) {
        progress.total = reader.countRecords();
        if (!m_progress(progress)) {
            out.cancelled = true;
            return out;
        }
    }
    qint64 number = 0;
    for (;;) {
        const Batch batch = importBatch(reader, format, editid, number);
        number = batch.lastNumber;
        out.read += batch.read;
        out.failed += batch.committed ? batch.failed : batch.read;
        if (batch.committed) {
            out.stored += batch.stored;
            if (out.first == 0)
                out.first = batch.first;
            if (batch.last != 0)
                out.last = batch.last;
        }
        if (batch.storeFailed) {
            ++out.errors;
            if (!goOnAfterFailure(out.read, batch.error)) {
                out.abandoned = true;
                return out;
            }
        }
        progress.imported = out.stored;
        progress.read = out.read;
        const bool goOn = !m_progress || m_progress(progress);
        if (batch.atEnd)
            break;
        if (!goOn) {
            out.cancelled = true;
            return out;
        }
    }
    out.complete = out.errors == 0;
    return out;
}

} // namespace results
