// The control against a real target: Zebra on 127.0.0.1 with a small MARC 21 database of
// real sample records, started and stopped by the tests.

#include "tests/z39_50_control/EventWait.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/PeerSkip.h"
#include "tests/z39_50_control/peers/ZebraServer.h"
#include "tools/ztool/OriginDriver.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Every control driven in this process waits at most this long for an event; the ztool runs that
// pass --timeout get the same value.
constexpr int kTimeoutMs = tarnictest::kEventWaitMs;
// Object identifier of the USMARC record syntax, which the upload test announces along with its
// record bytes.
constexpr const char* kUsmarc = "1.2.840.10003.5.10";

using Event = OriginDriver::Event;

// The target stores the fields and rewrites the record: compare records with their data
// laid out in directory order.
QByteArray canonical(const QByteArray& record)
{
    // Putting a record's own control number back changes no content, but it makes
    // withControlNumber pack the data and write a new directory and leader. Two records with the
    // same fields in the same order then become byte-equal, however their data was laid out
    // before. A record that cannot be parsed comes back unchanged.
    return MarcFixture::withControlNumber(record, MarcFixture::controlNumber(record));
}

// One server for the whole suite: starting Zebra and loading it costs ~80 ms.
class ZebraSuite : public testing::Test
{
protected:
    // GoogleTest runs this once for each suite, and the derived fixtures ZebraSearch and
    // ZebraExplain are suites of their own, so each of them loads a fresh server. The result of
    // the start is only stored here; SetUp reports it in every test.
    static void SetUpTestSuite()
    {
        FakeTarget::ensureApplication();
        s_server = std::make_unique<ZebraServer>();
        if (ZebraServer::available())
            s_started = s_server->start();
    }
    // The pointer is shared with the derived fixtures, so the server must go before the next suite
    // puts its own there.
    static void TearDownTestSuite() { s_server.reset(); }

    // A skip or a fatal failure in here keeps the test body from running, while TearDown still
    // runs. Server and port are only set; the connection is made when a test calls initOrFail.
    void SetUp() override
    {
        if (!ZebraServer::available())
            GTEST_SKIP() << "Zebra is not installed";
        ASSERT_TRUE(s_started) << qPrintable(s_server->lastError());
        m_control.setServer(QStringLiteral("127.0.0.1"));
        m_control.setPort(s_server->port());
    }
    // Runs even after a body that stopped at a failed ASSERT, so no association is carried over
    // into the next test.
    void TearDown() override { m_control.CloseTimeOut(); }

    // Connects and takes the session through Init without user or password. A failed ASSERT
    // returns from this helper only: the test is marked as failed, but its body goes on.
    void initOrFail(const QString& charset = QString())
    {
        const std::optional<Event> init = m_driver.connectAndInit({}, {}, charset);
        ASSERT_TRUE(init.has_value());
        ASSERT_EQ(init->name, QStringLiteral("OnInitResponse"));
        // Argument 7 of OnInitResponse tells whether the target accepted the session, and argument
        // 9 holds its message.
        ASSERT_TRUE(init->boolArg(7)) << qPrintable(init->textArg(9));
    }

    // A helper that returns a value cannot use ASSERT, so a missing answer is recorded with EXPECT
    // and an empty Event is returned. Callers can then read arguments without testing an optional.
    Event await(std::initializer_list<const char*> names)
    {
        std::optional<Event> event = m_driver.waitFor(names);
        EXPECT_TRUE(event.has_value()) << "no answer in time";
        return event.value_or(Event{});
    }

    // The hit count of a search, -1 when it failed.
    int hits(const QString& query, const QString& set = QStringLiteral("Set1"))
    {
        // -2 means that the control did not send the search at all. It is kept apart from -1, so a
        // test that expects -1 proves that the search went out and then failed.
        if (!m_control.Search(QString(), set, QStringLiteral("Default"), query))
            return -2;
        const Event event = await({"OnSearchResponse"});
        return event.boolArg(3) ? event.intArg(1) : -1;
    }

    // Positions count from 1, so 1 and 9 ask for the first nine records of the set. Failures are
    // recorded but do not stop the test, so callers assert the size of the list before they index
    // into it.
    QList<QByteArray> present(const QString& set, int start, int count, bool full)
    {
        const bool sent = full ? m_control.FullPresent(QString(), set, start, count)
                               : m_control.Present(QString(), set, start, count, QString());
        EXPECT_TRUE(sent);
        const Event event = await({"OnPresentResponse"});
        EXPECT_EQ(event.intArg(2), 0) << qPrintable(event.textArg(4));
        return event.records;
    }

    // Static because SetUpTestSuite fills both members before any fixture object exists.
    static std::unique_ptr<ZebraServer> s_server;
    static bool s_started;
    // The control must be declared before the driver, which is built on a reference to it and is
    // destroyed first.
    Tarnic m_control;
    OriginDriver m_driver{m_control, kTimeoutMs};
};

std::unique_ptr<ZebraServer> ZebraSuite::s_server;
bool ZebraSuite::s_started = false;

TEST_F(ZebraSuite, InitGrantsTheServicesAndNamedResultSets)
{
    initOrFail();
    const QString options = m_control.Options();
    // The highest option read below is at index 14, so a shorter string has to stop the test here.
    ASSERT_GE(options.size(), 15);
    // Each character position stands for the option of that number, and 'y' marks it as granted.
    for (int option : {0, 1, 2, 7, 8, 10, 14}) // search present delSet scan sort ES named
        EXPECT_EQ(options[option], u'y') << option;
    EXPECT_TRUE(m_control.NamedResultSets());
    // A session opened without a charset name reports GBK; Utf8SessionSearchesAndScansInHex covers
    // the other case.
    EXPECT_EQ(m_control.UsingUnicode(), int(Tarnic::CharsetGbk));
}

// A query with the exact number of hits it has in the loaded sample records. Adding or removing
// samples can change these counts, and the fixed counts in the other tests too.
struct SearchCase
{
    const char* query;
    int hits;
};

class ZebraSearch : public ZebraSuite, public testing::WithParamInterface<SearchCase>
{};

// Each case opens its own session, so the default set name Set1 can be used again and again.
TEST_P(ZebraSearch, FindsBySubjectOfTheQuery)
{
    initOrFail();
    EXPECT_EQ(hits(QString::fromUtf8(GetParam().query)), GetParam().hits) << GetParam().query;
}

// Operators follow their operands, and the counts check each other: 9 records match computer and 2
// match collins. Since "and" also gives 2, both collins records lie within the nine, and "not"
// must leave 9 - 2 = 7. In the quoted case the title itself holds blanks and a slash; the empty
// places after /4 skip attributes, so that 3 lands in the sixth place, completeness.
INSTANTIATE_TEST_SUITE_P(
    Queries, ZebraSearch,
    testing::Values(SearchCase{"computer/4", 9},   // title word (245 $c is no title)
                    SearchCase{"collins/1003", 2}, // author word
                    SearchCase{"0839108826/7", 1}, // ISBN
                    SearchCase{"77000348/12", 1},  // local number (001)
                    SearchCase{"computer/4 collins/1003 and", 2}, SearchCase{"computer/4 internet/4 or", 11},
                    SearchCase{"computer/4 collins/1003 not", 7},
                    SearchCase{"\"The Computer Bible /\"/4/////3", 1}, // complete field, punctuated
                    SearchCase{"nosuchword/4", 0}));

TEST_F(ZebraSuite, ResultSetReferenceNarrowsANamedSet)
{
    initOrFail();
    ASSERT_EQ(hits(QStringLiteral("computer/4"), QStringLiteral("Set1")), 9);
    // An operand without a slash names an earlier result set. Set1 holds the nine computer
    // records, so this must give the same 2 as the single query "computer/4 collins/1003 and".
    EXPECT_EQ(hits(QStringLiteral("Set1 collins/1003 and"), QStringLiteral("Set2")), 2);
    // Set2 was cut out of Set1, so the union adds nothing and stays at 9.
    EXPECT_EQ(hits(QStringLiteral("Set2 Set1 or"), QStringLiteral("Set3")), 9);
}

TEST_F(ZebraSuite, BriefAndFullPresentsReturnTheStoredRecords)
{
    initOrFail();
    ASSERT_EQ(hits(QStringLiteral("computer/4")), 9);
    // Both kinds of present are held against the whole sample, so a brief record with fields left
    // out would fail too.
    for (bool full : {false, true}) {
        const QList<QByteArray> records = present(QStringLiteral("Set1"), 1, 9, full);
        ASSERT_EQ(records.size(), 9);
        for (const QByteArray& record : records) {
            // The sample is looked up by the number in the received record, so the order in which
            // the target returns the nine does not matter. A number that no sample has gives an
            // empty sample, and the comparison fails.
            const QByteArray sample = MarcFixture::sampleWithControlNumber(MarcFixture::controlNumber(record));
            // Comparing inside EXPECT_TRUE keeps the binary records out of the failure text, which
            // names the control number instead.
            EXPECT_TRUE(canonical(record) == canonical(sample))
                << "record " << MarcFixture::controlNumber(record).constData();
        }
    }
}

// The upload writes to the register, so it gets a server of its own: the sort
// registers of the shared one must stay as loaded for the sort tests.
TEST_F(ZebraSuite, UploadedRecordIsFoundBySearch)
{
    ZebraServer server;
    QUILLON_START_PEER(server, ZebraServer, ZebraServer::Options{});
    // Replaces the shared server's port from SetUp. It has to happen before initOrFail, which
    // makes the connection.
    m_control.setPort(server.port());
    initOrFail();
    // The new control number sets the upload apart from the record it is copied from, so the
    // search for it below can expect exactly one hit.
    const QByteArray record = MarcFixture::withControlNumber(MarcFixture::sampleRecords().at(17), "qnupload1");
    // The size is announced first, then come the bytes, the record syntax and the package type;
    // all of it must be in place before Upload sends the request.
    ASSERT_TRUE(m_control.PrepareUploadRecord(int(record.size())));
    m_control.setUploadRecordBytes(record);
    m_control.setRecordSyntax(QString::fromLatin1(kUsmarc));
    m_control.setUpdatePackageOid(QString::fromLatin1(Tarnic::kDatabaseUpdatePackage));
    ASSERT_TRUE(m_control.Upload(QStringLiteral("Default"), 1));
    const Event answer = await({"OnESResponse"});
    EXPECT_EQ(answer.intArg(0), 1) << qPrintable(answer.textArg(1)); // done
    ASSERT_EQ(hits(QStringLiteral("qnupload1/12")), 1);
    const QList<QByteArray> found = present(QStringLiteral("Set1"), 1, 1, true);
    ASSERT_EQ(found.size(), 1);
    // Only the returned record needs canonical: the uploaded one was built by withControlNumber
    // and already has that layout.
    EXPECT_TRUE(canonical(found.first()) == record);
}

TEST_F(ZebraSuite, ScanListsIndexTermsWithTheirCounts)
{
    initOrFail();
    // The start term need not be in the index itself: from "comp" the list begins at the next
    // term, "computer".
    ASSERT_TRUE(m_control.Scan(QStringLiteral("Default"), QStringLiteral("comp/4"), 0, 5, 1));
    const Event event = await({"OnScanResponse"});
    EXPECT_EQ(event.intArg(0), 0);
    ASSERT_EQ(event.intArg(1), 5);
    ASSERT_EQ(event.terms.size(), 5);
    // An entry is the term, a blank and its count. The 9 agrees with the hits of the search
    // computer/4.
    EXPECT_EQ(event.terms.first(), QStringLiteral("computer 9"));
    EXPECT_THROW(m_control.Term(0), TarnicError); // entries belong to the handler
}

TEST_F(ZebraSuite, ScanPastTheEndIsPartial)
{
    initOrFail();
    // The start term sorts behind nearly everything in the index, so fewer than the five wanted
    // entries are left. The status is then 5 instead of 0, and the reported number must still
    // match the entries delivered.
    ASSERT_TRUE(m_control.Scan(QStringLiteral("Default"), QStringLiteral("zzzz/4"), 0, 5, 1));
    const Event event = await({"OnScanResponse"});
    EXPECT_EQ(event.intArg(0), 5);
    EXPECT_LT(event.intArg(1), 5);
    EXPECT_EQ(event.terms.size(), event.intArg(1));
}

TEST_F(ZebraSuite, Utf8SessionSearchesAndScansInHex)
{
    initOrFail(QStringLiteral("utf-8"));
    EXPECT_EQ(m_control.UsingUnicode(), int(Tarnic::CharsetUtf8));
    // In a UTF-8 session the term is written as the hex of its bytes, 63 6F 6D and so on for
    // "com", while the attribute after the slash stays plain.
    EXPECT_EQ(hits(QStringLiteral("636F6D7075746572/4")), 9); // "computer"
    ASSERT_TRUE(m_control.Scan(QStringLiteral("Default"), QStringLiteral("636F6D70/4"), 0, 1, 1));
    const Event event = await({"OnScanResponse"});
    ASSERT_EQ(event.terms.size(), 1);
    // The whole entry is in hex, with the blank (20) and the digit 9 (39) as well as the term.
    EXPECT_EQ(event.terms.first(), QStringLiteral("636F6D7075746572"
                                                  "20"
                                                  "39")); // "computer 9"
}

// Takes the whole 245 field in lower case, so that capitals play no part when two orders are
// compared. A record without that field adds an empty entry, which keeps the list as long as the
// set.
QList<QByteArray> titles(const QList<QByteArray>& records)
{
    QList<QByteArray> result;
    for (const QByteArray& record : records)
        result.append(MarcFixture::field(record, "245").toLower());
    return result;
}

TEST_F(ZebraSuite, SortWithSortRegistersOrdersTheSet)
{
    initOrFail();
    ASSERT_EQ(hits(QStringLiteral("computer/4")), 9);
    // Source and target are the same set here, so Set1 itself is put in order; the second sort
    // writes to Set2 and leaves Set1 alone.
    ASSERT_TRUE(m_control.Sort(QStringLiteral("Set1"), QStringLiteral("Set1"), QString(), QStringLiteral("4/01")));
    Event sorted = await({"OnSortResponse"});
    // Argument 0 is the sort status, 2 the target's condition and 3 its text; after a success they
    // are 0, 0 and empty.
    EXPECT_EQ(sorted.intArg(0), 0);
    EXPECT_EQ(sorted.intArg(2), 0);
    EXPECT_EQ(sorted.textArg(3), QString());
    const QList<QByteArray> ascending = titles(present(QStringLiteral("Set1"), 1, 9, false));

    // Only the first digit after the slash differs from the sort above, and it turns the direction
    // round.
    ASSERT_TRUE(m_control.Sort(QStringLiteral("Set1"), QStringLiteral("Set2"), QString(), QStringLiteral("4/11")));
    sorted = await({"OnSortResponse"});
    ASSERT_EQ(sorted.intArg(0), 0);
    QList<QByteArray> descending = titles(present(QStringLiteral("Set2"), 1, 9, false));
    // Turned round, the descending list must equal the ascending one. Titles are compared and not
    // records, so records with equal titles may come in either order.
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(ascending, descending);
    // Without this, nine equal titles would pass the comparison above whatever the sort did.
    EXPECT_NE(ascending.first(), ascending.last());
}

// In a UTF-8 session as in a plain one: the Explain category is no hex term.
class ZebraExplain : public ZebraSuite, public testing::WithParamInterface<const char*>
{};

TEST_P(ZebraExplain, SearchAndSutrsPresent)
{
    initOrFail(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(m_control.ExplainSearch(QStringLiteral("E1"), QStringLiteral("DatabaseInfo/1")));
    // The flag is already set once the request is sent, before any answer is awaited.
    EXPECT_TRUE(m_control.IsExplain());
    const Event found = await({"OnSearchResponse"});
    ASSERT_TRUE(found.boolArg(3)) << qPrintable(found.textArg(5));
    ASSERT_EQ(found.intArg(1), 2); // Default and the Explain database itself
    ASSERT_TRUE(m_control.ExplainPresent(QStringLiteral("E1"), 1, 2));
    const Event records = await({"OnPresentResponse"});
    ASSERT_EQ(records.records.size(), 2);
    // The two records are joined because the test does not depend on which of them describes
    // Default.
    const QByteArray all = records.records.join();
    EXPECT_TRUE(all.contains("databaseInfo")) << all.constData();
    EXPECT_TRUE(all.contains("name: Default"));
    EXPECT_TRUE(all.contains("recordCountActual:"));
    // This ordinary search only has to end the Explain state; its count is not checked.
    hits(QStringLiteral("computer/4"));
    EXPECT_FALSE(m_control.IsExplain());
}

// Test names may not be empty or hold a hyphen, so both parameters need a name of their own. The
// first character of the parameter tells them apart, being zero for the empty string.
INSTANTIATE_TEST_SUITE_P(Sessions, ZebraExplain, testing::Values("", "utf-8"),
                         [](const auto& info) { return std::string(*info.param ? "Utf8" : "Default"); });

TEST_F(ZebraSuite, DeleteOfAResultSetAndOfOneThatIsGone)
{
    initOrFail();
    ASSERT_EQ(hits(QStringLiteral("computer/4"), QStringLiteral("Set4")), 9);
    ASSERT_TRUE(m_control.Delete(QStringLiteral("Set4")));
    Event deleted = await({"OnDeleteResponse"});
    EXPECT_TRUE(deleted.boolArg(0));
    EXPECT_EQ(deleted.intArg(1), 0);
    EXPECT_EQ(deleted.textArg(2), QString());

    // The control sends this second request as well; that the set is gone shows only in the
    // target's answer.
    ASSERT_TRUE(m_control.Delete(QStringLiteral("Set4")));
    deleted = await({"OnDeleteResponse"});
    EXPECT_FALSE(deleted.boolArg(0));
    EXPECT_EQ(deleted.intArg(1), 1);
    EXPECT_EQ(deleted.textArg(2), QStringLiteral("Result set did not exist"));
    // -1 and not -2: the search was sent, and it failed because its operand Set4 no longer exists.
    EXPECT_EQ(hits(QStringLiteral("Set4 collins/1003 and"), QStringLiteral("Set5")), -1);
    // An empty name is refused through the return value, so there is no event to wait for.
    EXPECT_FALSE(m_control.Delete(QString()));
}

// ---- servers with other configurations ----

TEST(ZebraWithoutSortRegisters, SortIsRefusedWithTheTargetsText)
{
    FakeTarget::ensureApplication();
    ZebraServer server;
    ZebraServer::Options options;
    // This option is why the test cannot use the suite's shared server, where the same sort
    // succeeds.
    options.sortRegisters = false;
    QUILLON_START_PEER(server, ZebraServer, options);
    Tarnic control;
    control.setServer(QStringLiteral("127.0.0.1"));
    control.setPort(server.port());
    OriginDriver driver(control, kTimeoutMs);
    ASSERT_TRUE(driver.connectAndInit({}, {}, {})->boolArg(7));
    ASSERT_TRUE(control.Search(QString(), QStringLiteral("Set1"), QStringLiteral("Default"),
                               QStringLiteral("computer/4")));
    ASSERT_TRUE(driver.waitFor({"OnSearchResponse"}).has_value());
    // Sort still returns true, as the request goes out; the refusal arrives in the event.
    ASSERT_TRUE(control.Sort(QStringLiteral("Set1"), QStringLiteral("Set1"), QString(), QStringLiteral("4/01")));
    const std::optional<Event> sorted = driver.waitFor({"OnSortResponse"});
    ASSERT_TRUE(sorted.has_value());
    EXPECT_EQ(sorted->intArg(0), 2); // failure
    EXPECT_NE(sorted->intArg(2), 0); // the target's condition
    EXPECT_FALSE(sorted->textArg(3).isEmpty());
    // There is no fixture here whose TearDown would close the session.
    control.CloseTimeOut();
}

TEST(ZebraWithPasswords, WrongPasswordIsRefusedAndTheRightOneAccepted)
{
    FakeTarget::ensureApplication();
    ZebraServer server;
    ZebraServer::Options options;
    options.userName = QStringLiteral("cataloguer");
    options.password = QStringLiteral("s3cret");
    QUILLON_START_PEER(server, ZebraServer, options);
    // Each round has its own control and driver, so nothing of the refused login can reach the
    // accepted one.
    for (const auto& [password, accepted] : {std::pair{"wrong", false}, std::pair{"s3cret", true}}) {
        Tarnic control;
        control.setServer(QStringLiteral("127.0.0.1"));
        control.setPort(server.port());
        OriginDriver driver(control, kTimeoutMs);
        const std::optional<Event> init = driver.connectAndInit(QStringLiteral("cataloguer"),
                                                                QString::fromLatin1(password), {});
        // A refusal is an answer too: the event must arrive in both rounds, and only its argument
        // 7 differs.
        ASSERT_TRUE(init.has_value());
        EXPECT_EQ(init->boolArg(7), accepted) << password;
        if (!accepted) {
            EXPECT_NE(init->intArg(8), 0);
            // Neither the target's message nor the control's status line may repeat the password
            // that was tried.
            EXPECT_FALSE(init->textArg(9).contains(QLatin1String(password)));
            EXPECT_FALSE(control.Status().contains(QLatin1String(password)));
        }
        control.CloseTimeOut();
    }
}

// ---- ztool as a process ----

QString ztoolPath()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/ztool");
    return QFileInfo::exists(beside) ? beside : QStandardPaths::findExecutable(QStringLiteral("ztool"));
}

TEST_F(ZebraSuite, ZtoolRunsAScriptedSession)
{
    const QString program = ztoolPath();
    if (program.isEmpty())
        GTEST_SKIP() << "ztool is not built";
    QProcess tool;
    tool.start(program, {QStringLiteral("--timeout"), QString::number(tarnictest::kEventWaitMs),
                         QStringLiteral("127.0.0.1:%1").arg(s_server->port())});
    ASSERT_TRUE(tool.waitForStarted(tarnictest::kEventWaitMs));
    // The whole script is written at once, and ztool works through it line by line. No shell is
    // involved, so the single quotes reach ztool, which must take the quoted query as one
    // argument.
    tool.write("init - - -\n"
               "search Default computer/4 Set1\n"
               "search Default 'computer/4 collins/1003 and' Set2\n"
               "present 1 1 F\n"
               "scan Default comp/4 2\n"
               "sort Set1 4/01\n"
               "nonsense\n"
               "delete Set2\n"
               "explain\n"
               "close\n");
    // Ends the tool's standard input, so that it does not wait for more commands.
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(tarnictest::kEventWaitMs));
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
    // value() gives an empty string for a line that is not there, so short output fails the check
    // instead of stopping the program. Only the first four answers have fixed positions; the
    // printed record that follows takes several lines, so the rest is looked up by content.
    EXPECT_EQ(lines.value(0), QStringLiteral("init ok"));
    EXPECT_EQ(lines.value(1), QStringLiteral("hits 9"));
    EXPECT_EQ(lines.value(2), QStringLiteral("hits 2"));
    EXPECT_EQ(lines.value(3), QStringLiteral("records 1"));
    EXPECT_TRUE(lines.contains(QStringLiteral("100 10 $a Jack Collins")));
    EXPECT_TRUE(lines.contains(QStringLiteral("scan 0 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("computer 9")));
    // Whole lines are compared, so the trailing blank is part of the expected text.
    EXPECT_TRUE(lines.contains(QStringLiteral("sort 0 0 0 ")));
    // The answers to the later commands show that an unknown command does not end the session.
    EXPECT_TRUE(lines.contains(QStringLiteral("error unknown command nonsense")));
    EXPECT_TRUE(lines.contains(QStringLiteral("deleted")));
    EXPECT_TRUE(lines.contains(QStringLiteral("explain 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("closed 0")));
}

TEST_F(ZebraSuite, ZtoolUploadsRecordsThatCanThenBeFound)
{
    const QString program = ztoolPath();
    if (program.isEmpty())
        GTEST_SKIP() << "ztool is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("upload.mrc"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QList<QByteArray> samples = MarcFixture::sampleRecords();
    // Two records follow each other without a separator in one file, so ztool has to cut them
    // apart itself.
    out.write(MarcFixture::withControlNumber(samples.at(18), "qnztool1")
              + MarcFixture::withControlNumber(samples.at(19), "qnztool2"));
    // Closing writes out what is still buffered; ztool opens the same file by name afterwards.
    out.close();
    QProcess tool;
    tool.start(program, {QStringLiteral("127.0.0.1:%1").arg(s_server->port())});
    ASSERT_TRUE(tool.waitForStarted(tarnictest::kEventWaitMs));
    tool.write("init - - -\n"
               "update insert Default 1.2.840.10003.5.10 "
               + file.toUtf8()
               + " 1.2.840.10003.9.5.1.1\n"
                 "update frobnicate Default 1.2.840.10003.5.10 "
               + file.toUtf8()
               + "\n"
                 "update insert Default 1.2.840.10003.5.10 /nonexistent/file.mrc\n"
                 "search Default 'qnztool1/12 qnztool2/12 or' Set1\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(tarnictest::kEventWaitMs));
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n');
    // The lines below are read with [], which needs all six to exist.
    ASSERT_GE(lines.size(), 6) << qPrintable(lines.join(u'\n'));
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("es 1 "))) << qPrintable(lines[1]);
    EXPECT_TRUE(lines[2].startsWith(QLatin1String("es 1 "))) << qPrintable(lines[2]);
    // One line for a file of two records: the unknown action is reported once and not for each
    // record.
    EXPECT_EQ(lines[3], QStringLiteral("error unknown update action frobnicate"));
    EXPECT_TRUE(lines[4].startsWith(QLatin1String("error no ISO 2709 record in")));
    EXPECT_EQ(lines[5], QStringLiteral("hits 2"));
}

TEST_F(ZebraSuite, ZtoolSharesAPresentOverSeveralAssociations)
{
    const QString program = ztoolPath();
    if (program.isEmpty())
        GTEST_SKIP() << "ztool is not built";
    // Asks for records 2 to 8 of the nine. Seven do not divide evenly among three sessions, so the
    // shares differ in size.
    const QByteArray script = "init - - -\nsearch Default computer/4 Set1\npresent 2 7 B\nclose\n";
    QList<QByteArray> outputs;
    for (const char* sessions : {"1", "3"}) {
        QProcess tool;
        tool.start(program, {QStringLiteral("--sessions"), QLatin1String(sessions),
                             QStringLiteral("127.0.0.1:%1").arg(s_server->port())});
        ASSERT_TRUE(tool.waitForStarted(tarnictest::kEventWaitMs));
        tool.write(script);
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(tarnictest::kEventWaitMs));
        outputs.append(tool.readAllStandardOutput());
    }
    // Checked first because two runs that failed in the same way would also be equal.
    EXPECT_TRUE(outputs[0].contains("records 7\n")) << outputs[0].constData();
    // The output must be the same byte for byte, so records fetched over three associations have
    // to be printed in set order.
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(ZtoolWithPasswords, NeverPrintsThePassword)
{
    FakeTarget::ensureApplication();
    const QString program = ztoolPath();
    if (program.isEmpty())
        GTEST_SKIP() << "ztool is not built";
    ZebraServer server;
    ZebraServer::Options options;
    options.userName = QStringLiteral("cataloguer");
    options.password = QStringLiteral("Pw-4711");
    QUILLON_START_PEER(server, ZebraServer, options);
    QProcess tool;
    tool.start(program, {QStringLiteral("127.0.0.1:%1").arg(server.port())});
    ASSERT_TRUE(tool.waitForStarted(tarnictest::kEventWaitMs));
    // The wrong password is the right one with an x added, so the single search for "Pw-4711"
    // below would find either of them.
    tool.write("init cataloguer Pw-4711x -\ninit cataloguer Pw-4711 -\n");
    tool.closeWriteChannel();
    ASSERT_TRUE(tool.waitForFinished(tarnictest::kEventWaitMs));
    // Standard output comes first, so the check of the beginning sees the answer to the first
    // init, while the password is looked for in both streams.
    const QByteArray output = tool.readAllStandardOutput() + tool.readAllStandardError();
    EXPECT_TRUE(output.startsWith("init refused")) << output.constData();
    EXPECT_FALSE(output.contains("Pw-4711")) << output.constData();
}

} // namespace
