// The save, export and print batches over a real search: a Zebra with MARC 21
// in UTF-8, the session connected and searched, rows marked; the batch takes
// the answers of its full-record requests while the page handling is left
// alone. Exports are read back by yaz-marcdump, prints go to PDF and are read
// back by pdftotext.

#include "PresentTestSupport.h"
#include "tests/results/session/SessionTestSupport.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include "record/Iso2709Reader.h"
#include "record/RecordLookup.h"
#include "results/present/PresentBatch.h"
#include "results/present/CurrentPrinterPrinting.h"
#include "results/present/PresentTexts.h"
#include "shell/LocalStore.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellState.h"

#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace results;
using namespace sessiontest;

namespace {

// Plays the user for the batches' dialogs: answers are queued beforehand and taken from the front,
// one for each question, while filters, statuses and printDialogs record what was asked. One
// object serves the whole test class, so queues, logs and callbacks carry over from test to test
// unless they are reset.
class ScriptedPrompts : public BatchPrompts
{
public:
    // An exhausted answers queue gives an empty file name, which is how the tests cancel the file
    // dialog. The two queues run dry independently, so a test that sets only answers gets an empty
    // chosen filter.
    FileChoice askExportFile(const QString&, const QString& filter, const QString&) override
    {
        filters << filter;
        return {answers.isEmpty() ? QString() : answers.takeFirst(),
                chosenFilters.isEmpty() ? QString() : chosenFilters.takeFirst()};
    }
    // The status is logged before onProgress runs. The callback runs inside this call, so a
    // cancel() made from it reaches the batch while rows are still outstanding.
    void batchProgress(int done, int, const QString& status) override
    {
        statuses << status;
        if (onProgress)
            onProgress(done);
    }
    // The dialog is counted even when it is then declined. Without an onPrintDialog callback the
    // printer is accepted as it stands.
    bool choosePrinter(QPrinter& printer) override
    {
        ++printDialogs;
        return !onPrintDialog || onPrintDialog(printer);
    }
    QStringList answers, chosenFilters, filters, statuses;
    std::function<void(int)> onProgress;
    std::function<bool(QPrinter&)> onPrintDialog;
    int printDialogs = 0;
};

// The control numbers of the records in an export file, as the program's reader reads them.
QStringList readBackIds(const QString& path, const QString& charset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    QByteArray bytes = file.readAll();
    // The bytes FF FE mark little-endian two-byte text. They are removed so that the first record
    // starts at offset 0 and the parity test below counts whole characters.
    const bool ucs2 = bytes.startsWith(QByteArray("\xFF\xFE", 2));
    if (ucs2)
        bytes.remove(0, 2);
    // Every ISO 2709 record ends in 1D, which takes the two bytes 1D 00 in UCS-2.
    const QByteArray end = ucs2 ? QByteArray("\x1D\0", 2) : QByteArray("\x1D");
    QStringList ids;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype stop = bytes.indexOf(end, at);
        // A match at an odd distance from the record's start straddles two characters and is no
        // terminator: in 41 1D 00 4E the pair 1D 00 is found at offset 1, but the characters are
        // 41 1D and 00 4E. The search goes on one byte later until the distance is even.
        while (ucs2 && stop >= 0 && (stop - at) % 2 != 0)
            stop = bytes.indexOf(end, stop + 1);
        // Bytes after the last terminator yield no entry, so a record cut short shows up as a
        // missing number in the comparison.
        if (stop < 0)
            break;
        const QByteArray one = bytes.mid(at, stop - at + end.size());
        at = stop + end.size();
        const ColfieldPtr record = readIso2709(charset, QStringLiteral("usmarc"), false, one);
        // A record that cannot be parsed still takes its place in the list, so a failed comparison
        // shows which one it was.
        ids << (record ? getMarcValue(*record, {.tag = QStringLiteral("001"), .format = QStringLiteral("usmarc")})
                       : QStringLiteral("(unreadable)"));
    }
    return ids;
}

// Returns the tool's standard output. waitForFinished also returns false when the program could
// not be started, so a tool that is not installed ends in the same message, which then turns up in
// the failed comparison. The exit code and the error output are not looked at.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000))
        return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The control numbers of the records in an export file, as yaz-marcdump reads them.
QStringList dumpedIds(const QString& path, const QString& charset)
{
    QStringList ids;
    const QString dump = runTool(QStringLiteral("yaz-marcdump"),
                                 {QStringLiteral("-f"), charset, QStringLiteral("-t"), QStringLiteral("UTF-8"),
                                  path});
    // In the line format a control field reads "001 u1", so skipping four characters drops the tag
    // and the space and leaves "u1".
    for (const QString& line : dump.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("001 ")))
            ids << line.mid(4).trimmed();
    return ids;
}

} // namespace

// Runs PresentBatch against one Zebra, one local store and one set of scripted prompts shared by
// all the tests, while each test makes its own Fixture and batch. Records saved by one test are
// therefore still there for the next, which is why later tests compare row counts with a count
// taken beforehand.
class BatchesTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs the slots in the order they are declared. This one expects exactly three rows
    // in the store, so no test that saves records may come before it.
    void savesExportsAndPrintsMarkedRows();
    void refusalsAndErrorsLeaveShowMode();
    void cancelStopsAfterTheCurrentRecord();
    void openedRecordGoesToItsWindow();
    void localRowsExportedAndPrinted();
    void cnmarcInGbkSavedAndExported();
    void exportNameIsAskedOnceAndTakesTheFiltersExtension_data();
    void exportNameIsAskedOnceAndTakesTheFiltersExtension();
    void cancelledExportLeavesNoFile();
    void failedPrintSaysSoAndCountsNothing();

private:
    void search(Fixture& f);
    QList<BatchRow> marked(Fixture& f, std::initializer_list<int> rows);
    std::unique_ptr<PresentBatch> batch(Fixture& f);

    ZebraServer m_zebra;
    // Declared before m_store, so the store object is destroyed before the folder its database
    // lies in is removed.
    QTemporaryDir m_dir;
    shell::LocalStore m_store{QStringLiteral("batches-test")};
    shell::LoginState m_login;
    ScriptedPrompts m_prompts;
    CurrentPrinterPrinting m_printing;
};

void BatchesTest::initTestCase()
{
    // A skip in initTestCase skips the tests of the whole class, so none of them runs without its
    // server.
    if (!ZebraServer::available())
        QSKIP("Zebra is not installed");
    shell::installFontSubstitutions();
    ZebraServer::Options o;
    QList<QByteArray> records;
    // Makes records u1 to u4, each with "quillon" in its title so that one query finds them all.
    // Record 2 is made with a blank where the others get "a"; the save test then expects "a" at
    // leader/09 for it too. The 245 literal is broken after \x1f because the "a" that follows is a
    // hex digit and would otherwise be read as part of the escape.
    for (int n = 1; n <= 4; ++n)
        records << MarcFixture::makeRecord(n == 2 ? ' ' : 'a', {{"001", "u" + QByteArray::number(n)},
                                                                {"245", "10\x1f"
                                                                        "aquillon 书目 "
                                                                            + QByteArray::number(n)}});
    o.databases = {{QStringLiteral("books"), records}};
    QVERIFY2(m_zebra.start(o), qPrintable(m_zebra.lastError()));
    QVERIFY(m_dir.isValid());
    // The database file has to exist before open() is called on its folder.
    QVERIFY(shell::LocalStore::createDatabase(QDir(m_dir.path()).filePath(shell::LocalStore::kFileName)));
    QVERIFY(m_store.open(m_dir.path()));
    m_login.loginuser = QStringLiteral("编目员");
    // The login uses the id of a user really added to the store, since saved rows are checked for
    // carrying that id as their editid.
    m_login.loginuserid = m_store.users().add(m_login.loginuser, QStringLiteral("pw"), 1);
    QVERIFY(m_login.loginuserid > 0);
}

// Brings a fresh fixture to the state the batches start from: host imported, session connected,
// query answered and four result rows present. The waits keep the event loop turning, which the
// network answers need.
void BatchesTest::search(Fixture& f)
{
    QVERIFY(f.import(hostText("z", localHost(), m_zebra.port(), {"books"}, {{"language", "unicode(UTF-8)"}})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    // The spy is attached before the query goes out, so the arrival cannot be missed.
    QSignalSpy records(f.session.get(), &SearchSession::recordsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(records.size(), 1, kPatience);
    QCOMPARE(f.session->resultRows().size(), 4);
}

// Builds batch rows as the grid would hand them over. The row numbers count from 1, so marked(f,
// {1, 4}) takes the entries at 0 and 3. Rows from a target are found by connection and position;
// the edit id stays empty and the record id 0, as those belong to local rows.
QList<BatchRow> BatchesTest::marked(Fixture& f, std::initializer_list<int> rows)
{
    QList<BatchRow> out;
    for (int r : rows) {
        const ResultRow& row = f.session->resultRows().at(r - 1);
        out.append({row.connection, row.position, QString::number(row.number), {}, 0});
    }
    return out;
}

// The batch works on the fixture's session, store and sink, so the fixture has to outlive it; the
// tests declare the Fixture first, which destroys the batch before it. No statistic is recorded
// unless a test sets recordStatistic itself.
std::unique_ptr<PresentBatch> BatchesTest::batch(Fixture& f)
{
    auto b = std::make_unique<PresentBatch>(*f.session, m_store, m_login, *f.store, f.sink, m_prompts);
    b->setPrinting(&m_printing);
    b->recordStatistic = nullptr;
    return b;
}

void BatchesTest::savesExportsAndPrintsMarkedRows()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    // Downloads are the records saved into the local store; exports are none.
    QStringList statistics;
    b->recordStatistic = [&](const QString& id, const QString& status, const QString&) {
        statistics << status + QLatin1Char(' ') + id;
        return true;
    };
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    const int shownBefore = int(f.list.shown.size());

    // Save: each marked row once, in grid order, one summary; a row naming no
    // connection is passed over.
    QList<BatchRow> rows = marked(f, {1, 2, 4});
    // The result has four rows on the fixture's own connection; this one names connection 7 and
    // stands between u1 and u2, so the batch has to step over it and go on.
    rows.insert(1, BatchRow{7, 1, QStringLiteral("9"), {}, 0});
    b->downloadtolocalstore(rows);
    // Mode and command state are read before the event loop runs again, which shows that the batch
    // takes over within the call itself and locks searching until batchEnded.
    QCOMPARE(b->batchMode(), int(PresentBatch::Save));
    QVERIFY(!f.session->commandEnabled(Command::Search));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    QCOMPARE(b->batchMode(), int(PresentBatch::Show));
    QVERIFY(f.session->commandEnabled(Command::Search));
    QCOMPARE(f.sink.texts().last(), presenttexts::saved(3, 1, 3));
    QCOMPARE(int(f.list.shown.size()), shownBefore); // no answer became a page row
    const QList<shell::MarcRow> stored = m_store.records().rows();
    QCOMPARE(stored.size(), 3);
    QCOMPARE(statistics, (QStringList{"down u1", "down u2", "down u4"}));
    for (const shell::MarcRow& row : stored) {
        QCOMPARE(row.marctype, QStringLiteral("usmarc"));
        QCOMPARE(row.editid, QString::number(m_login.loginuserid));
        // A UTF-8 session's record is kept marked as Unicode-coded (leader/09 "a").
        QCOMPARE(row.editmarc.at(9), 'a');
        QVERIFY(row.editmarc.contains(QStringLiteral("quillon 书目").toUtf8()));
    }

    // Export twice to one UTF-8 file: the second batch appends.
    const QString opf = QDir(m_dir.path()).filePath(QStringLiteral("out.opf"));
    // One name for each of the two batches: the file name is cleared when a batch ends, so the
    // second export asks again.
    m_prompts.answers = {opf, opf};
    b->exportselectedrecords(marked(f, {1, 3}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, kPatience);
    QCOMPARE(f.sink.texts().last(), presenttexts::exported(2, opf));
    QVERIFY(b->exportFileName.isEmpty());
    b->exportselectedrecords(marked(f, {2}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, kPatience);
    // The order u1, u3, u2 shows that the second batch added to the end of the file and left the
    // first two records in place.
    QCOMPARE(dumpedIds(opf, QStringLiteral("UTF-8")), (QStringList{"u1", "u3", "u2"}));
    // Still the three entries from the save: the exports added none.
    QCOMPARE(statistics.size(), 3);

    // A GBK name for a file holding UTF-8 text is refused: the file is untouched.
    const QString renamed = QDir(m_dir.path()).filePath(QStringLiteral("out.opl"));
    QVERIFY(QFile::copy(opf, renamed));
    m_prompts.answers = {renamed};
    b->exportselectedrecords(marked(f, {4}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 4, kPatience);
    QVERIFY(f.sink.texts().last().contains(QStringLiteral("不能追加")));
    QCOMPARE(QFileInfo(renamed).size(), QFileInfo(opf).size());
    QCOMPARE(b->batchMode(), int(PresentBatch::Show));

    // Print to PDF: one document, each record headed with its number, the
    // records one after the other on the pages they fill.
    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // With no onPrintDialog set, the print dialog accepts this printer unchanged, so the output
    // goes to the PDF named above.
    b->setPrinter(&printer);
    b->printrecords(marked(f, {1, 2, 3}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 5, kPatience);
    QCOMPARE(f.sink.texts().last(), presenttexts::printed(3));
    // The "-" sends the text to standard output, where runTool reads it.
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("第2条")) && text.contains(QStringLiteral("第3条")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("u3")) && text.contains(QStringLiteral("书目 2")), qPrintable(text));
    // pdftotext ends every page with a form feed: three short records take one.
    QCOMPARE(text.count(QLatin1Char('\f')), 1);
}

void BatchesTest::refusalsAndErrorsLeaveShowMode()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    // Each start is refused within the call, so message and mode are checked at once without
    // waiting. No refusal may emit batchEnded either, because the spy is expected to hold exactly
    // one signal after the failing batch further down.
    struct Case
    {
        const char* name;
        std::function<void()> start;
        QString message;
    };
    const Case cases[] = {
        {"nothing marked", [&] { b->downloadtolocalstore({}); }, presenttexts::noneMarked()},
        {"nothing marked (print)", [&] { b->printrecords({}); }, presenttexts::noneMarked()},
        {"local view",
         [&] {
             // Local view is on only around this call, so that the failing download below runs
             // against the target again.
             f.session->setLocalView(true);
             b->downloadtolocalstore(marked(f, {1}));
             f.session->setLocalView(false);
         },
         presenttexts::localNotSaved()},
    };
    for (const Case& c : cases) {
        c.start();
        QCOMPARE(f.sink.texts().last(), c.message);
        QCOMPARE(b->batchMode(), int(PresentBatch::Show));
    }
    // A position the target does not have: its error ends the batch without a summary.
    QList<BatchRow> beyond = marked(f, {1});
    beyond[0].position = 99;
    const qsizetype messages = f.sink.shown.size();
    b->downloadtolocalstore(beyond);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    QCOMPARE(b->batchMode(), int(PresentBatch::Show));
    QVERIFY(f.session->commandEnabled(Command::Search));
    // Exactly one more message: the error itself, with nothing after it.
    QCOMPARE(f.sink.shown.size(), messages + 1);
    QVERIFY(!f.sink.texts().last().startsWith(QStringLiteral("临时库共存入")));

    // A cancelled file dialog ends an export quietly.
    m_prompts.answers.clear();
    b->exportselectedrecords(marked(f, {1}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, kPatience);
    // The count has not moved since the error, so the cancelled dialog added no message, though
    // the batch did end with its signal.
    QCOMPARE(f.sink.shown.size(), messages + 1);
    QCOMPARE(b->batchMode(), int(PresentBatch::Show));
}

void BatchesTest::cancelStopsAfterTheCurrentRecord()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    const qsizetype before = m_store.records().rows().size();
    // Cancels from inside the progress report of the second record, while rows 3 and 4 are still
    // to come.
    m_prompts.onProgress = [&](int done) {
        if (done == 2)
            b->cancel();
    };
    b->downloadtolocalstore(marked(f, {1, 2, 3, 4}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    m_prompts.onProgress = nullptr;
    // The second argument of batchEnded is the number of records done. A cancelled save keeps what
    // it has stored, here two records, whereas a cancelled export counts none.
    QCOMPARE(ended[0][1].toInt(), 2);
    QCOMPARE(m_store.records().rows().size(), before + 2);
    QVERIFY(f.sink.texts().last().startsWith(QStringLiteral("临时库共存入2记录")));
}

void BatchesTest::openedRecordGoesToItsWindow()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy opened(b.get(), &PresentBatch::recordToOpen);
    const int shownBefore = int(f.list.shown.size());
    const ResultRow& third = f.session->resultRows().at(2);
    // Has to be set before the fetch, and holds for one record only: the flag is down again once
    // the record has arrived.
    b->setOpenOnArrival(true);
    QVERIFY(f.session->fetchFullRecord(third.connection, third.position));
    // The test locks the commands itself, so finding Search enabled at the end shows that the
    // arrival of the record unlocked them.
    f.session->enableQueryCommands(false);
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, kPatience);
    QVERIFY(!b->openOnArrival());
    QCOMPARE(int(f.list.shown.size()), shownBefore);
    QVERIFY(opened[0][1].toByteArray().contains("u3"));
    // The host was set up as "unicode(UTF-8)"; the signal carries the character set in lower case.
    QCOMPARE(opened[0][2].toString(), QStringLiteral("unicode(utf-8)"));
    QCOMPARE(opened[0][3].toString(), QStringLiteral("usmarc"));
    QCOMPARE(opened[0][4].toString(), QStringLiteral("books"));
    QVERIFY(f.session->commandEnabled(Command::Search));
    QVERIFY(!f.ticks.running(third.connection));
}

void BatchesTest::localRowsExportedAndPrinted()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    // Rows left by earlier tests are used as they are. Only when this test runs alone is the store
    // empty, and two records are saved first; clearing the spy makes the counts below start from
    // zero either way.
    if (m_store.records().rows().isEmpty()) {
        b->downloadtolocalstore(marked(f, {1, 2}));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
        ended.clear();
    }
    QList<BatchRow> rows;
    // Local rows have no connection or position; the record id leads the batch to them.
    for (const shell::MarcRow& row : m_store.records().rows())
        rows.append({0, 0, QString::number(row.recordid), row.editid, row.recordid});
    QVERIFY(rows.size() >= 2);
    // One row of another format: the question comes, No exports it too.
    shell::MarcRow other = *m_store.records().find(rows.last().recordId);
    other.marctype = QStringLiteral("cnmarc");
    // The change has to go into the store, because a BatchRow carries no record format. It stays
    // there for the tests that follow.
    QVERIFY(m_store.records().update(other));
    f.sink.queueAnswer(platform::Answer::No);

    const QString opu = QDir(m_dir.path()).filePath(QStringLiteral("local.opu"));
    m_prompts.answers = {opu};
    b->exportLocalRows(rows);
    // The export is still under way when the call returns, so its end has to be waited for through
    // the event loop.
    QVERIFY(b->running());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    QVERIFY(f.sink.texts().contains(presenttexts::typesDiffer()));
    QCOMPARE(f.sink.texts().last(), presenttexts::exported(int(rows.size()), opu));
    QFile file(opu);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    const QString content = utf16(bytes.mid(2));
    // Counted after decoding, so that each terminator is one whole character and a 1D byte inside
    // another character is not mistaken for one.
    QCOMPARE(content.count(QChar(0x1D)), rows.size());
    QVERIFY(content.contains(QStringLiteral("quillon 书目")));

    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("local.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    b->setPrinter(&printer);
    b->printLocalRows(rows.mid(0, 1), false);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, kPatience);
    QCOMPARE(f.sink.texts().last(), presenttexts::printed(1));
    const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // The heading takes the row's number, which for these rows was filled with the record id.
    QVERIFY2(text.contains(QStringLiteral("第%1条").arg(rows.first().number)), qPrintable(text));
}

void BatchesTest::cnmarcInGbkSavedAndExported()
{
    // GB18030 contains GBK, so these characters get the same bytes in both.
    QStringEncoder toGbk("GB18030");
    // A second server, as the shared one holds UTF-8 records with the title in 245. It is declared
    // before the fixture and so outlives the session connected to it.
    ZebraServer chinese;
    ZebraServer::Options c;
    c.encoding = "GBK";
    c.recordEncoding = "GBK";
    // CNMARC keeps the title in 200$a, which this rule indexes so that the title word can be
    // found.
    c.indexRules = {"melm 200$a title,title:p,title:s"};
    QList<QByteArray> records;
    for (int n = 1; n <= 2; ++n)
        records << MarcFixture::makeRecord(
            ' ', {{"001", "c" + QByteArray::number(n)},
                  {"200", "1 \x1f"
                          "a" + QByteArray(toGbk(QStringLiteral("quillon 中文图书 %1").arg(n)))}});
    c.databases = {{QStringLiteral("cn"), records}};
    QVERIFY2(chinese.start(c), qPrintable(chinese.lastError()));
    Fixture f;
    QVERIFY(f.import(hostText("cn", localHost(), chinese.port(), {"cn"}, {{"language", "GBK"}})));
    f.session->mnucondefault();
    QTRY_VERIFY_WITH_TIMEOUT(f.session->sessionReady(), kPatience);
    QSignalSpy arrived(f.session.get(), &SearchSession::recordsArrived);
    f.session->takeQuery(plainQuery(QStringLiteral("quillon/1016")));
    QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 1, kPatience);
    QCOMPARE(f.session->resultRows().size(), 2);
    // The format is set on the session before the batch starts, and the saved row is expected to
    // carry it as its marctype.
    f.session->setResultFormat(QStringLiteral("cnmarc"));
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);

    const QString opl = QDir(m_dir.path()).filePath(QStringLiteral("cn.opl"));
    m_prompts.answers = {opl};
    b->exportselectedrecords(marked(f, {1, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    QCOMPARE(dumpedIds(opl, QStringLiteral("GBK")), (QStringList{"c1", "c2"}));
    const QString dump = runTool(QStringLiteral("yaz-marcdump"),
                                 {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"),
                                  QStringLiteral("UTF-8"), opl});
    QVERIFY2(dump.contains(QStringLiteral("中文图书 2")), qPrintable(dump));

    const qsizetype before = m_store.records().rows().size();
    b->downloadtolocalstore(marked(f, {2}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, kPatience);
    // Relies on rows() giving the newest record first, as the store may already hold rows from
    // earlier tests.
    const shell::MarcRow row = m_store.records().rows().first();
    QCOMPARE(m_store.records().rows().size(), before + 1);
    QCOMPARE(row.marctype, QStringLiteral("cnmarc"));
    QCOMPARE(row.language, QStringLiteral("GBK"));
    // The stored bytes are compared with GBK text: the record is kept in the character set of its
    // host and not converted to UTF-8.
    QVERIFY(row.editmarc.contains(QByteArray(toGbk(QStringLiteral("中文图书 2")))));
}

void BatchesTest::exportNameIsAskedOnceAndTakesTheFiltersExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosenFilter");
    QTest::addColumn<QString>("written");
    // Used only to read the file back; the batch has to find the character set from the name or
    // the filter.
    QTest::addColumn<QString>("charset");
    QTest::newRow("GBK filter") << "plain"
                                << "simple GBK Text (*.opl)"
                                << "plain.opl"
                                << "GBK";
    QTest::newRow("UTF-8 filter") << "plain"
                                  << "unicode(UTF-8) Text (*.opf)"
                                  << "plain.opf"
                                  << "utf-8";
    QTest::newRow("UCS-2 filter") << "plain"
                                  << "unicode(UCS-2) Text (*.opu)"
                                  << "plain.opu"
                                  << "ucs-2";
    // An ending that is not one of the export endings counts as part of the name, so the filter's
    // ending is added after it.
    QTest::newRow("another ending") << "list.txt"
                                    << "simple GBK Text (*.opl)"
                                    << "list.txt.opl"
                                    << "GBK";
    // An export ending typed by the user decides both name and character set, even against the
    // chosen filter.
    QTest::newRow("typed ending wins") << "typed.opf"
                                       << "simple GBK Text (*.opl)"
                                       << "typed.opf"
                                       << "utf-8";
}

void BatchesTest::exportNameIsAskedOnceAndTakesTheFiltersExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosenFilter);
    QFETCH(QString, written);
    QFETCH(QString, charset);
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    QTemporaryDir dir;
    // The log is shared with earlier tests and has to be emptied for the count of one question to
    // hold.
    m_prompts.filters.clear();
    m_prompts.answers = {dir.filePath(typed)};
    m_prompts.chosenFilters = {chosenFilter};
    b->exportselectedrecords(marked(f, {1, 3, 4}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    QCOMPARE(m_prompts.filters.size(), 1); // one question for the whole batch
    const QString path = dir.filePath(written);
    QCOMPARE(f.sink.texts().last(), presenttexts::exported(3, path));
    // Where an ending was added, nothing may be left under the name as typed.
    QVERIFY(!QFile::exists(dir.filePath(typed)) || typed == written);
    QCOMPARE(readBackIds(path, charset), (QStringList{"u1", "u3", "u4"}));
}

void BatchesTest::cancelledExportLeavesNoFile()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    QTemporaryDir dir;
    // A new file goes again; a file that was there keeps what it had.
    const QString fresh = dir.filePath(QStringLiteral("fresh.opf"));
    const QString kept = dir.filePath(QStringLiteral("kept.opf"));
    // Fills the file with u2 first, so that the cancelled export below meets existing content.
    m_prompts.answers = {kept};
    b->exportselectedrecords(marked(f, {2}));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPatience);
    const qint64 keptSize = QFileInfo(kept).size();
    QVERIFY(keptSize > 0);
    for (const QString& path : {fresh, kept}) {
        m_prompts.answers = {path};
        // Cancels after the first of three records, when the export has already reported progress.
        m_prompts.onProgress = [&](int done) {
            if (done == 1)
                b->cancel();
        };
        const qsizetype before = ended.size();
        b->exportselectedrecords(marked(f, {1, 3, 4}));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), before + 1, kPatience);
        // The callback refers to this test's own batch, while m_prompts lives on, so it must be
        // removed before the test ends.
        m_prompts.onProgress = nullptr;
        // No record counts as exported, although one had been reported done before the cancel.
        QCOMPARE(ended.last()[1].toInt(), 0);
        QCOMPARE(f.sink.texts().last(), presenttexts::exportCancelled());
        QCOMPARE(b->batchMode(), int(PresentBatch::Show));
    }
    QVERIFY(!QFile::exists(fresh));
    QCOMPARE(QFileInfo(kept).size(), keptSize);
    QCOMPARE(readBackIds(kept, QStringLiteral("utf-8")), QStringList{"u2"});
}

// A print that never reached a printer says so and counts nothing; a cancelled
// print dialog prints nothing and says nothing.
void BatchesTest::failedPrintSaysSoAndCountsNothing()
{
    Fixture f;
    search(f);
    auto b = batch(f);
    QSignalSpy ended(b.get(), &PresentBatch::batchEnded);
    QPrinter printer(QPrinter::HighResolution);
    b->setPrinter(&printer);
    m_prompts.printDialogs = 0;

    const qsizetype shown = f.sink.shown.size();
    m_prompts.onPrintDialog = [](QPrinter&) { return false; };
    b->printrecords(marked(f, {1}));
    // Checked without waiting: the dialog comes up, and is declined, within printrecords itself.
    QCOMPARE(m_prompts.printDialogs, 1);
    QCOMPARE(b->batchMode(), int(PresentBatch::Show));
    QCOMPARE(f.sink.shown.size(), shown);

    // The second name lies in a folder that is never made, so no file can be opened there.
    const QString outputs[] = {QString(), QDir(m_dir.path()).filePath(QStringLiteral("no-folder/out.pdf"))};
    for (const QString& output : outputs) {
        // Changes the printer from within the dialog, as a user's choice would, and accepts it;
        // the failure then shows only when printing begins.
        m_prompts.onPrintDialog = [&](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(output);
            return true;
        };
        const qsizetype before = ended.size();
        b->printrecords(marked(f, {1, 2}));
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), before + 1, kPatience);
        QCOMPARE(ended.last()[1].toInt(), 0);
        QCOMPARE(f.sink.texts().last(), shell::printFailedText());
        // The fixture's sink is new in this test, so this covers every message since its start.
        QVERIFY(!f.sink.texts().contains(presenttexts::printed(2)));
    }
    m_prompts.onPrintDialog = nullptr;
}

QTEST_MAIN(BatchesTest)
#include "batches_qtest.moc"
