#include "results/local/RecordFileImport.h"

#include "results/local/LocalTexts.h"
#include "results/local/RecordFileReader.h"

#include "platform/core/MessageSink.h"
#include "record/Iso2709Reader.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"

#include <QDate>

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

// What one batch did before its transaction ended.
struct Batch
{
    int read = 0;
    int failed = 0;
    int stored = 0;
    qint64 first = 0;
    qint64 last = 0;
    qint64 lastNumber = 0;
};

} // namespace

RecordFileImport::RecordFileImport(shell::LocalStore& store, const shell::LoginState& login,
                                   platform::MessageSink& messages)
    : m_store(store), m_login(login), m_messages(messages)
{
}

QString RecordFileImport::askFormat(platform::MessageSink& messages)
{
    const auto answer = messages.show(localtexts::usmarcQuestion(), platform::Buttons::YesNo,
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

ImportOutcome RecordFileImport::importrecordfile(const QString& path, const QString& format)
{
    ImportOutcome out;
    QString editid;
    if (!loggedInUser(editid)) {
        m_messages.show(localtexts::notLoggedIn(), platform::Buttons::Ok, platform::Icon::None,
                        QString());
        return out;
    }
    RecordFileReader reader(path);
    if (!reader.open()) {
        m_messages.show(localtexts::fileNotOpened(path), platform::Buttons::Ok,
                        platform::Icon::Critical, QString());
        return out;
    }
    out.started = true;
    const QString encoding = reader.encoding();
    shell::MarcRowInserter inserter = m_store.records().inserter();
    qint64 number = 0;       // the last number used up, stored or not
    bool more = true;
    bool stopped = false;
    while (more && !stopped) {
        Batch batch;
        const bool committed = m_store.transaction([&] {
            // Numbers come from the store at each batch, so that rows another
            // window added meanwhile are never numbered twice.
            const qint64 storeNext = m_store.records().nextRecordId();
            if (storeNext == 0)
                return false;
            batch.lastNumber = qMax(number, storeNext - 1);
            // Rows are dated the day they came in; asked once a batch, as
            // asking the clock reads the time zone again each time.
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
            QByteArray bytes;
            while (batch.read < m_batchSize) {
                if (!reader.next(bytes)) {
                    more = false;
                    break;
                }
                ++batch.read;
                const qint64 id = ++batch.lastNumber;
                if (!hasFields(bytes, encoding, format)) {
                    ++batch.failed;
                } else {
                    shell::MarcRow row;
                    row.recordid = id;
                    row.editid = editid;
                    row.editmarc = bytes;
                    row.marctype = format;
                    row.language = encoding;
                    // Not started: with no state at all the edit view would
                    // paint a new row as proofread.
                    row.editstatus = 0;
                    row.checkstatus = 0;
                    row.edittime = today;
                    if (!inserter.insert(row))
                        return false;
                    if (batch.first == 0)
                        batch.first = id;
                    batch.last = id;
                    ++batch.stored;
                }
                if (m_progress && !m_progress(out.stored + batch.stored)) {
                    stopped = true;
                    break;
                }
            }
            return true;
        });
        out.read += batch.read;
        if (!committed) {
            out.failed += batch.read;
            m_messages.show(localtexts::recordFailed(out.read) + QLatin1Char('\n')
                                + m_store.lastErrorText(),
                            platform::Buttons::Ok, platform::Icon::Critical, QString());
            break;
        }
        out.failed += batch.failed;
        out.stored += batch.stored;
        if (out.first == 0)
            out.first = batch.first;
        if (batch.last != 0)
            out.last = batch.last;
        number = batch.lastNumber;
        out.complete = !more && !stopped;
    }
    if (m_report)
        m_messages.show(localtexts::imported(out.stored, out.first, out.last),
                        platform::Buttons::Ok, platform::Icon::None, QString());
    return out;
}

} // namespace results
