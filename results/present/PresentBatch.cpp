/*
 * Works through marked rows one record at a time. For search results startRemote sets the state,
 * askNext requests a record, the session's hook brings the answer to onPresentAnswer, and
 * handleRecord saves, exports or prints it before the next request, until endBatch or abortBatch
 * closes the batch. Rows of the local store go through localStep, one per turn of the event loop,
 * and finish in endLocal. Both ways share the rows, the position, the count, the export file and
 * the print job, so the starting methods return at once while a batch is running.
 */
#include "results/present/PresentBatch.h"

#include "results/present/RecordPrintJob.h"
#include "results/present/PresentTexts.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordConversion.h"
#include "record/RecordLookup.h"
#include "results/SearchSession.h"
#include "results/local/LocalTexts.h"
#include "results/local/StoredCharset.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/Statistics.h"
#include "z39_50_control/Tarnic.h"

#include <QTimer>

namespace results {

namespace {

const QString kUsmarc = QStringLiteral("usmarc");
const QString kCnmarc = QStringLiteral("cnmarc");
const QString kUtf8Session = QStringLiteral("unicode(utf-8)");

bool isUcs2Name(const QString& charset)
{
    return charset == QLatin1String("ucs-2") || charset == QLatin1String("unicode");
}

// A record that reads to nothing but its leader is no record to keep.
ColfieldPtr readable(const QString& charset, const QString& format, bool reportFlag, const QByteArray& bytes)
{
    // An ISO 2709 leader alone takes 24 bytes, so anything shorter cannot be a record; this also
    // catches the empty bytes of a record that never came.
    if (bytes.size() < 24)
        return nullptr;
    ColfieldPtr record = readIso2709(charset, format, reportFlag, bytes);
    return record && record->count() > 1 ? record : nullptr;
}

// Field 245 is the title in USMARC, while CNMARC keeps it in 200. A record without a 245 therefore
// counts as CNMARC, even when it has no title at all.
QString formatOf(const colfield& record)
{
    return findFieldIndex(record, QStringLiteral("245"), kUsmarc, 1, false, TagMatch::Exact) > 0 ? kUsmarc
                                                                                                 : kCnmarc;
}

void tell(platform::MessageSink& messages, const QString& text, platform::Buttons buttons = platform::Buttons::Ok)
{
    shell::tell(messages, text, buttons, platform::Icon::None, QString());
}

} // namespace

PresentBatch::PresentBatch(SearchSession& session, shell::LocalStore& store, const shell::LoginState& login,
                           platform::SettingsStore& settings, platform::MessageSink& messages,
                           BatchPrompts& prompts, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_sessionAlive(&session),
      m_store(store),
      m_login(login),
      m_settings(settings),
      m_messages(messages),
      m_prompts(prompts)
{
    // A default that can be replaced: saveRecord tests the function before calling it, so an empty
    // one simply records nothing.
    recordStatistic = [this](const QString& controlNumber, const QString& status, const QString& server) {
        return shell::addStatistic(m_store, m_login, m_messages, controlNumber, status, server);
    };
    m_session.setPresentHook(
        [this](int i, const QString& reference, int returned, int status, int error, const QString& msg) {
            return onPresentAnswer(i, reference, returned, status, error, msg);
        });
    connect(&m_session, &SearchSession::stateChanged, this, &PresentBatch::watchConnection);
}

PresentBatch::~PresentBatch()
{
    // The hook captures this object, so it must go before the object does. The session may have
    // been destroyed earlier, which the reference m_session cannot tell; hence the test.
    if (m_sessionAlive)
        m_session.setPresentHook(nullptr);
}

// ---- starting a batch on search results ----

void PresentBatch::downloadtolocalstore(const QList<BatchRow>& marked)
{
    if (m_session.isLocalView()) {
        tell(m_messages, presenttexts::localNotSaved());
        return;
    }
    if (!m_session.commandEnabled(Command::Search)) {
        tell(m_messages, presenttexts::noRecords());
        return;
    }
    if (m_login.loginuserid <= 0) {
        tell(m_messages, localtexts::notLoggedIn());
        return;
    }
    startRemote(Save, marked);
}

void PresentBatch::exportselectedrecords(const QList<BatchRow>& marked)
{
    if (!m_session.commandEnabled(Command::Search)) {
        tell(m_messages, presenttexts::noRecords());
        return;
    }
    startRemote(Export, marked);
}

void PresentBatch::printrecords(const QList<BatchRow>& marked)
{
    // The order matters: without search results no print dialog appears, and a cancelled dialog
    // leaves the batch state untouched.
    if (m_session.commandEnabled(Command::Search) && startPrint(marked))
        startRemote(Print, marked);
}

// The print dialog comes once marked rows are there to print; a cancel prints nothing.
bool PresentBatch::startPrint(const QList<BatchRow>& marked)
{
    if (running())
        return false;
    if (marked.isEmpty()) {
        tell(m_messages, presenttexts::noneMarked());
        return false;
    }
    // printer and printJob use m_printing without testing it again, so a print batch must not get
    // past this point without one.
    if (!m_printing)
        return false;
    return m_prompts.choosePrinter(printer());
}

QPrinter& PresentBatch::printer()
{
    return m_printer ? *m_printer : m_printing->printer();
}

bool PresentBatch::startRemote(Mode mode, const QList<BatchRow>& marked)
{
    if (running())
        return false;
    if (marked.isEmpty()) {
        tell(m_messages, presenttexts::noneMarked());
        m_mode = Show;
        return false;
    }
    m_mode = mode;
    // The batch works on its own list, since the answers arrive long after the caller has
    // returned.
    m_rows = marked;
    m_next = 0;
    m_count = 0;
    m_firstRecordId = m_lastRecordId = 0;
    m_cancelled = false;
    m_openOnArrival = false;
    // A job or file left from an earlier batch must not take this batch's records. With the export
    // name cleared as well, ensureExportFile asks for a new one at the first record.
    m_job.reset();
    m_file.close();
    if (mode == Export)
        exportFileName.clear();
    // No search or query may start while the batch owns the answers.
    m_session.enableQueryCommands(false);
    askNext();
    return true;
}

void PresentBatch::askNext()
{
    // A row's cells are trusted for nothing: one naming no connection or position is passed over.
    while (m_next < m_rows.size()
           && (m_rows[m_next].connection < 0 || m_rows[m_next].connection >= m_session.connCount()
               || m_rows[m_next].position < 1))
        ++m_next;
    // A cancel is noticed here, between two records, so a record already asked for is still
    // handled. A cancelled save or print ends through endBatch and reports what was done up to
    // then.
    if (m_cancelled && m_mode == Export) {
        // A cancelled export keeps no part of itself.
        tell(m_messages, presenttexts::exportCancelled());
        abortBatch();
        return;
    }
    if (m_cancelled || m_next >= m_rows.size()) {
        endBatch();
        return;
    }
    const BatchRow& row = m_rows[m_next];
    // With no request under way there would be no answer to carry the batch on, so it ends here.
    if (!m_session.fetchFullRecord(row.connection, row.position))
        abortBatch(); // the status line says which connection failed
}

// Only the connection whose record is awaited matters. Another one that closes is left alone until
// a row of its own has its turn.
void PresentBatch::watchConnection(int connection, ConnectionState state)
{
    // A reconnect that fails after it started leaves nothing to wait for.
    if (m_mode != Show && m_next < m_rows.size() && m_rows[m_next].connection == connection
        && state == ConnectionState::Closed)
        abortBatch();
}

// ---- the answers ----

bool PresentBatch::onPresentAnswer(int connection, const QString& referenceId, int, int, int errorCode,
                                   const QString& errorMsg)
{
    // A true result means the answer is used up here, a false one leaves it to the result list. An
    // error ends whatever is waiting; for a single record being opened the mode is Show, and
    // abortBatch then emits no batchEnded.
    if (errorCode != 0) {
        tell(m_messages, errorMsg);
        m_openOnArrival = false;
        abortBatch();
        return true;
    }
    // A page the user paged to meanwhile is the list's, not the batch's record.
    if (referenceId == QLatin1String("p1"))
        return false;
    if (m_mode == Show && m_openOnArrival) {
        openArrived(connection);
        return true;
    }
    if (m_mode == Show)
        return false;
    const Step step = handleRecord(connection);
    if (step == Step::Stop || step == Step::Cancelled) {
        abortBatch();
        return true;
    }
    // A skipped record moves on just as a finished one does. The position advances only after the
    // handling, because skipRecord and printRecord read the row's number at m_next.
    ++m_next;
    askNext();
    return true;
}

PresentBatch::Step PresentBatch::handleRecord(int connection)
{
    const QByteArray bytes = takeRecord(connection);
    switch (m_mode) {
    case Save: return saveRecord(connection, bytes);
    case Export: return exportRecord(connection, bytes);
    case Print: return printRecord(connection, bytes);
    default: return Step::Stop;
    }
}

QByteArray PresentBatch::takeRecord(int connection)
{
    QByteArray bytes;
    try {
        bytes = m_session.control(connection).RecordBytes();
    } catch (const TarnicError&) {
        // Empty bytes fail the length test in readable, so the record is skipped with a message
        // and the batch goes on.
        return QByteArray(); // no record came
    }
    if (!isUcs2Name(m_session.connection(connection).charset))
        return bytes;
    // UCS-2 comes big-endian behind its mark FE FF; the reader takes little-endian.
    if (bytes.startsWith(QByteArray("\xFE\xFF", 2))) {
        bytes.remove(0, 2);
        // FE FF 00 41 has lost its mark by now and 00 41 becomes 41 00. The bound k + 1 leaves an
        // odd last byte where it is.
        for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
            std::swap(bytes[k], bytes[k + 1]);
    } else if (bytes.startsWith(QByteArray("\xFF\xFE", 2))) {
        bytes.remove(0, 2);
    }
    return bytes;
}

// Gives the set to read a record with, which may differ from the connection's own name. It depends
// on the format too, so callers ask again once formatOf has settled the format.
QString PresentBatch::decodingCharset(int connection, const QString& format) const
{
    const SearchSession::Connection& c = m_session.connection(connection);
    // A UTF-8 session converts records without marking leader/09.
    if (c.utf8Records)
        return kUtf8Session;
    if (c.charset == QLatin1String("utf-8") && format == kUsmarc && m_session.control(connection).IsMervoSer())
        return kUtf8Session;
    return c.charset;
}

void PresentBatch::skipRecord()
{
    tell(m_messages, presenttexts::unreadable(m_rows[m_next].number));
}

void PresentBatch::reportProgress(const QString& status)
{
    m_prompts.batchProgress(m_count, int(m_rows.size()), status);
}

PresentBatch::Step PresentBatch::saveRecord(int connection, const QByteArray& bytes)
{
    const SearchSession::Connection& c = m_session.connection(connection);
    // The format is not known before the fields are read, so the record is first read as USMARC
    // and formatOf then decides from its fields.
    const QString charset = decodingCharset(connection, kUsmarc);
    const ColfieldPtr record = readable(charset, kUsmarc, false, bytes);
    if (!record) {
        skipRecord();
        return Step::Skipped;
    }
    shell::MarcRow row;
    row.editid = QString::number(m_login.loginuserid);
    row.marctype = formatOf(*record);
    // The row keeps the connection's own set name, not the one used for reading, so the two can
    // differ for a UTF-8 session.
    row.language = c.charset;
    // What is stored are the bytes as they came; the parsed record serves to check them and to
    // find the format and control number. Only a changed leader below replaces them.
    row.editmarc = bytes;
    const FieldPtr leader = record->Item(1);
    // If the first item is not the leader, the content stays empty and the length test below rules
    // out the rewrite.
    const QString content = leader->id() == QLatin1String("000") ? leader->content() : QString();
    // Five characters are needed for index 4 to exist. A content beginning "nam  22" has a blank
    // there and becomes "nam a22"; one that already has the "a" is stored untouched.
    if (row.marctype == kUsmarc && charset == kUtf8Session && content.size() >= 5
        && content.at(4) != QLatin1Char('a')) {
        // Mark the record as Unicode-coded so that it is read as UTF-8 later.
        leader->setContent(content.left(4) + QLatin1Char('a') + content.mid(5));
        // An empty result means that writing failed, and the row then keeps the received bytes
        // rather than losing the record.
        const QByteArray rewritten = writeIso2709(c.charset, row.marctype, *record);
        if (!rewritten.isEmpty())
            row.editmarc = rewritten;
    }
    // An id of 0 or less means that the insert failed. That stops the batch, but the records
    // inserted before it stay in the store.
    const qint64 id = m_store.records().insert(row);
    if (id <= 0) {
        tell(m_messages, localtexts::recordFailed(m_count + 1));
        return Step::Stop;
    }
    ++m_count;
    // 0 stands for no record yet, as startRemote set it. The first and last id go into the closing
    // message.
    if (m_firstRecordId == 0)
        m_firstRecordId = id;
    m_lastRecordId = id;
    // A download is a record fetched into the local store; an export is none.
    if (recordStatistic) {
        const Tarnic& ctl = m_session.control(connection);
        recordStatistic(getMarcValue(*record, {.tag = QStringLiteral("001"), .format = row.marctype}),
                        QStringLiteral("down"), ctl.Server() + QLatin1Char(':') + ctl.TmpDbName());
    }
    reportProgress(presenttexts::saving(m_count));
    return Step::Done;
}

// Called for each record, but the user is asked only when there is no usable name; later records
// find the file open and return at once. A name that does not end in opu, opl or opf is dropped
// and asked for again.
PresentBatch::Step PresentBatch::ensureExportFile()
{
    static const QStringList endings{QStringLiteral("opu"), QStringLiteral("opl"), QStringLiteral("opf")};
    if (!endings.contains(exportFileName.right(3).toLower()))
        exportFileName.clear();
    if (exportFileName.isEmpty()) {
        m_file.close();
        exportFileName = askExportName(presenttexts::remoteExportFilter(), QString());
        if (exportFileName.isEmpty())
            return Step::Cancelled;
    }
    // Opening the same file again would note its grown size, and a later rollback would then keep
    // the records this batch has written.
    if (m_file.isOpen() && m_file.path() == exportFileName)
        return Step::Done;
    const QString ending = exportFileName.right(3).toLower();
    const QString charset = ending == QLatin1String("opl")   ? QStringLiteral("GBK")
                            : ending == QLatin1String("opf") ? QStringLiteral("utf-8")
                                                             : QStringLiteral("ucs-2");
    return m_file.open(exportFileName, charset, m_messages) ? Step::Done : Step::Stop;
}

// The name is asked once per batch; the chosen filter gives a name typed
// without its extension the extension, and with it the character set.
QString PresentBatch::askExportName(const QString& filter, const QString& proposed)
{
    const BatchPrompts::FileChoice choice = m_prompts.askExportFile(downloadFolder, filter, proposed);
    return ExportFile::withChosenExtension(choice.path, filter, choice.filter);
}

PresentBatch::Step PresentBatch::exportRecord(int connection, const QByteArray& bytes)
{
    const Step file = ensureExportFile();
    // A cancelled name dialog comes back as Cancelled and leads to abortBatch. The file is closed
    // by then, so the rollback there touches nothing.
    if (file != Step::Done)
        return file;
    const QString format = m_session.resultFormat().isEmpty() ? kUsmarc : m_session.resultFormat();
    const QString charset = decodingCharset(connection, format);
    const ColfieldPtr record = readable(charset, format, false, bytes);
    // The parsed record is only a test that the bytes are readable; the conversion starts again
    // from the bytes. An unreadable record and one that converts to nothing are both skipped.
    const QByteArray text = record ? convertRecord(format, charset, m_file.charset(), bytes, QString(), QString())
                                   : QByteArray();
    if (text.isEmpty()) {
        skipRecord();
        return Step::Skipped;
    }
    if (!m_file.append(text, m_messages))
        return Step::Stop;
    ++m_count;
    reportProgress(presenttexts::exporting(m_count));
    return Step::Done;
}

PresentBatch::Step PresentBatch::printRecord(int connection, const QByteArray& bytes)
{
    // Read twice: the first reading, in the connection's own set, only finds the format. The
    // second uses that format and the set that goes with it, and is the one printed.
    const ColfieldPtr probe = readable(m_session.connection(connection).charset, kUsmarc, false, bytes);
    const QString format = probe ? formatOf(*probe) : kUsmarc;
    const ColfieldPtr record = probe ? readable(decodingCharset(connection, format), format, true, bytes)
                                     : nullptr;
    if (!record) {
        skipRecord();
        return Step::Skipped;
    }
    // Must come before add, which turns the record into text at once.
    dropForeign920(*record, format, platform::readValue(m_settings, platform::Setting::Drop920),
                   platform::readValue(m_settings, platform::Setting::InstitutionName));
    const Tarnic& ctl = m_session.control(connection);
    const QString heading = ctl.Server() + QLatin1Char(':') + ctl.TmpDbName() + QLatin1Char('\n')
                            + QStringLiteral("  ") + presenttexts::printHeading(m_rows[m_next].number);
    if (!printJob().add(*record, heading, QStringLiteral("\r"), m_messages))
        return Step::Stop;
    ++m_count;
    reportProgress(presenttexts::printing(m_count));
    return Step::Done;
}

RecordPrintJob& PresentBatch::printJob()
{
    // The job is made with the first record that can be printed, so a batch whose records are all
    // unreadable starts none.
    if (!m_job)
        m_job = m_printing->startJob(printer());
    return *m_job;
}

// False (the job said why) when nothing went to the printer: then nothing counts as printed.
bool PresentBatch::finishPrint()
{
    // No job means that no record got as far as printing, which is no failure. The job is dropped
    // either way, so the next batch begins a new document.
    const bool printed = !m_job || m_job->finish(m_messages);
    m_job.reset();
    if (!printed)
        m_count = 0;
    return printed;
}

void PresentBatch::openArrived(int connection)
{
    // Cleared before anything else, so that the answer after this one is not opened as well.
    m_openOnArrival = false;
    const QByteArray bytes = takeRecord(connection);
    QString database;
    try {
        // A missing name is no reason to give up: database stays empty and the record is still
        // opened.
        database = m_session.control(connection).RecordDatabaseName();
    } catch (const TarnicError&) {
    }
    // Comes after the bytes and the name have been read from the connection's control.
    m_session.fullRecordTaken(connection);
    const ColfieldPtr probe = readable(decodingCharset(connection, kUsmarc), kUsmarc, false, bytes);
    if (!probe) {
        tell(m_messages, presenttexts::openedUnreadable());
        return;
    }
    const QString format = formatOf(*probe);
    emit recordToOpen(connection, bytes, decodingCharset(connection, format), format, database);
}

// ---- the end of a batch ----

void PresentBatch::endBatch()
{
    // The mode is kept for the signal because m_mode is reset first: whoever receives batchEnded
    // finds this batch already over.
    const int mode = m_mode;
    m_session.enableQueryCommands(true);
    if (mode == Save) {
        tell(m_messages, presenttexts::saved(m_count, m_firstRecordId, m_lastRecordId));
    } else if (mode == Export) {
        // The message needs the file name, so it comes before the name is cleared.
        tell(m_messages, presenttexts::exported(m_count, exportFileName));
        exportFileName.clear();
        m_file.close();
    } else if (mode == Print) {
        // When printing fails, finishPrint has told the reason and set the count to 0, so
        // batchEnded reports no printed record.
        if (finishPrint())
            tell(m_messages, presenttexts::printed(m_count));
    }
    m_mode = Show;
    m_rows.clear();
    emit batchEnded(mode, m_count);
}

// Ends a batch that cannot go on. Saved records stay in the store and are counted in the signal,
// while an export counts as 0 because its file is taken back.
void PresentBatch::abortBatch()
{
    const int mode = m_mode;
    m_session.enableQueryCommands(true);
    // What was printed before the failure still goes out as one document.
    if (mode == Print)
        finishPrint();
    // An export that did not finish leaves the file as it found it.
    if (mode == Export) {
        // Has to run before the close below, since a closed file has no path left to roll back.
        m_file.rollback();
        exportFileName.clear();
        m_count = 0;
    }
    m_file.close();
    m_mode = Show;
    m_rows.clear();
    if (mode != Show)
        emit batchEnded(mode, m_count);
}

// ---- marked rows of a local-store view ----

void PresentBatch::exportLocalRows(const QList<BatchRow>& marked)
{
    if (running())
        return;
    if (marked.isEmpty()) {
        tell(m_messages, presenttexts::noneMarked());
        return;
    }
    // Offers the last export name again without its extension, "a.opl" as "a", so that the filter
    // chosen this time decides the extension and with it the set.
    QString proposed = exportFileName;
    for (const char* ending : {".opl", ".opu", ".opf"})
        if (proposed.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            proposed.chop(4);
    const QString path = askExportName(presenttexts::localExportFilter(), proposed);
    if (path.isEmpty())
        return;
    exportFileName = path;
    // Here the file is opened before the batch starts, so a file in another set is refused before
    // any row is read.
    if (!m_file.open(path, ExportFile::charsetOfName(path), m_messages))
        return;
    startLocal(Export, marked);
}

void PresentBatch::printLocalRows(const QList<BatchRow>& marked, bool proofreadView)
{
    if (!startPrint(marked))
        return;
    m_proofreadView = proofreadView;
    m_job.reset();
    startLocal(Print, marked);
}

void PresentBatch::startLocal(Mode mode, const QList<BatchRow>& marked)
{
    m_localRunning = true;
    m_localMode = mode;
    m_rows = marked;
    m_next = 0;
    m_count = 0;
    m_cancelled = false;
    m_firstMarctype.clear();
    // One record per turn of the event loop: the window stays responsive and
    // nothing runs inside a nested loop.
    QTimer::singleShot(0, this, &PresentBatch::localStep);
}

void PresentBatch::localStep()
{
    // A queued step may still arrive after the batch has ended; it then finds the flag off and
    // does nothing.
    if (!m_localRunning)
        return;
    if (m_cancelled || m_next >= m_rows.size()) {
        endLocal();
        return;
    }
    const BatchRow& row = m_rows[m_next];
    // Skipped and finished rows both lead to the next turn. The next step is queued only after
    // this row is done, so two rows are never handled at once.
    const Step step = m_localMode == Export ? exportLocalRow(row) : printLocalRow(row);
    if (step == Step::Stop || step == Step::Cancelled) {
        endLocal();
        return;
    }
    ++m_next;
    QTimer::singleShot(0, this, &PresentBatch::localStep);
}

PresentBatch::Step PresentBatch::exportLocalRow(const BatchRow& row)
{
    const std::optional<shell::MarcRow> stored = m_store.records().find(row.ownerId, row.recordId);
    // A row that is no longer in the store is passed over without a message and is not counted.
    if (!stored)
        return Step::Skipped;
    // The first row found sets the type, and each later row of another type asks anew. Yes means
    // stop: the rows written before it stay in the file and are reported by endLocal. No exports
    // the row all the same.
    if (m_firstMarctype.isEmpty()) {
        m_firstMarctype = stored->marctype;
    } else if (stored->marctype != m_firstMarctype
               && shell::tell(m_messages, presenttexts::typesDiffer(), platform::Buttons::YesNo,
                              platform::Icon::Question, QString())
                      == platform::Answer::Yes) {
        return Step::Stop;
    }
    const QString source = storedCharset(stored->language);
    const QByteArray text = convertRecord(stored->marctype, source, m_file.charset(),
                                          storedRecord(stored->editmarc, source), QString(), QString());
    if (text.isEmpty()) {
        tell(m_messages, localtexts::exportRecordFailed(row.recordId));
        return Step::Skipped;
    }
    if (!m_file.append(text, m_messages))
        return Step::Stop;
    ++m_count;
    reportProgress(presenttexts::exporting(m_count));
    return Step::Done;
}

PresentBatch::Step PresentBatch::printLocalRow(const BatchRow& row)
{
    const std::optional<shell::MarcRow> stored = m_store.records().find(row.recordId);
    if (!stored)
        return Step::Skipped;
    // The proofread text is used only when the view asks for it and the row has one; otherwise the
    // edited text is printed. The set and the bytes must come from the same version, so checked
    // chooses both.
    const bool checked = m_proofreadView && !stored->checkmarc.isEmpty();
    const QString charset = storedCharset(checked ? stored->checklan : stored->language);
    // Puts the end of the stored text right, such as a UCS-2 terminator lacking its high byte,
    // before the reader sees it.
    const QByteArray text = ExportFile::tidy(checked ? stored->checkmarc : stored->editmarc,
                                             charset == platform::charsets::kUcs2);
    const ColfieldPtr record = readable(charset, stored->marctype, true, text);
    if (!record) {
        tell(m_messages, presenttexts::unreadable(row.number));
        return Step::Skipped;
    }
    if (!printJob().add(*record, presenttexts::printHeading(row.number), QStringLiteral("\r"), m_messages))
        return Step::Stop;
    ++m_count;
    reportProgress(presenttexts::printing(m_count));
    return Step::Done;
}

void PresentBatch::endLocal()
{
    m_localRunning = false;
    m_rows.clear();
    // Only a cancelled export is undone. A cancelled print still sends the records laid out so
    // far, and an export stopped for another reason keeps what it wrote.
    if (m_localMode == Export && m_cancelled) {
        m_file.rollback();
        m_count = 0;
        tell(m_messages, presenttexts::exportCancelled());
    } else if (m_localMode == Export) {
        m_file.close();
        // With nothing exported there is no closing message, though batchEnded still goes out with
        // 0.
        if (m_count > 0)
            tell(m_messages, presenttexts::exported(m_count, exportFileName));
    } else if (m_count > 0 && finishPrint()) {
        tell(m_messages, presenttexts::printSubmitted());
        tell(m_messages, presenttexts::printed(m_count));
    }
    emit batchEnded(m_localMode, m_count);
}

} // namespace results
