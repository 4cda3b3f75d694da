// bmedit's upload commands in its two modes, the real cataloguing window
// offscreen and --headless, from one table of scripts: a submit to a real
// Zebra as the local server through the menu and through Ctrl+F typed outside
// the grid, the template chooser answered and cancelled, the scripted target
// as the union server that holds the record (the duplicate dialog's two
// answers, the server's record in a second window), silence until the watchdog
// gives up with the picture blinking on the window's own timers, and the
// record requests with their report dialog and pages. A submit from the menu
// of a headless window is session_bmedit_test's.

#include <gtest/gtest.h>

#include "tests/editor/BmeditProcess.h"
#include "UnionServerAnswers.h"

#include "record/Iso2709Writer.h"
#include "record/colfield.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "tests/z39_50_control/peers/MarcFixture.h"
#include "tests/z39_50_control/peers/ZebraServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

namespace {

// Limits the whole run of one bmedit process, the script's own waits included. A script that waits
// longer needs a larger value here.
constexpr int kPatience = 120000;

// Decides both the host settings bmedit gets and the server runCase prepares. None still receives
// the union settings, with a port on which no answers are scripted.
enum class Peer { Zebra, Union, None };

// One row is run once for each of its modes, with fresh files and servers every time. The rows are
// filled by position, so a new member belongs at the end with a default, or every row has to
// change.
struct Case
{
    const char* name;
    Peer peer;
    QStringList modes;  // "window", "headless"
    // Must be one of the names writeRecords writes. The format has to suit the peer: the Zebra
    // settings name a database for usmarc only, the union settings for cnmarc only.
    const char* record; // the file the script opens: update.usl or holding.csl
    // runCase puts the open command in front, so a script starts with the record already in the
    // window.
    QString script;
    // A pattern that starts with ^ is a regular expression and may match part of a line; any other
    // has to equal a whole line. The order of the lines is not checked.
    QStringList expected;                         // patterns of lines that must be printed (%1: the peer's port)
    // Read by the same rule, but the port is not filled in here, so %1 would stay as it is.
    QStringList absent;                           // patterns of lines that must not
    // Called before bmedit starts, so that the answers are ready for its first connection.
    std::function<void(FakeTarget&)> target = {}; // the union server's answers
    // Called after bmedit has ended and while the folder still exists, so it can read files the
    // script wrote.
    std::function<void(const FakeTarget&, const QString&)> check = {}; // afterwards, with the folder
};

const QStringList kBothModes = {QStringLiteral("window"), QStringLiteral("headless")};

// Nothing is escaped: a value with a quote or a backslash has to come in already escaped.
// regValue("version", "3") gives "version"="3" and a line end.
QByteArray regValue(const char* name, const QString& value)
{
    return "\"" + QByteArray(name) + "\"=\"" + value.toUtf8() + "\"\r\n";
}

// Values belong to the section written last, so each section must be followed directly by its own
// values.
QByteArray regSection(const char* section)
{
    return "\r\n[HKEY_CURRENT_USER\\Software\\Quillon\\" + QByteArray(section) + "]\r\n";
}

// One host at 127.0.0.1 as the local server (Zebra) or the union server.
QByteArray settingsFor(Peer peer, quint16 port)
{
    QByteArray text = "Windows Registry Editor Version 5.00\r\n";
    // Everything that is not Zebra takes the union branch, Peer::None too.
    const bool zebra = peer == Peer::Zebra;
    // The one name serves as the entry in the host list, as the host's own section and as the
    // hostname the server role refers to; the three have to agree for the host to be found.
    const char* host = zebra ? "zebra" : "union";
    text += regSection("QuillcatClient\\Hosts\\HostListing") + regValue(host, QLatin1String(host));
    text += regSection(zebra ? "QuillcatClient\\Hosts\\zebra" : "QuillcatClient\\Hosts\\union")
            + regValue("URL", QStringLiteral("127.0.0.1")) + regValue("port", QString::number(port))
            + regValue("version", QStringLiteral("3")) + regValue("checkuser", QStringLiteral("True"))
            + regValue("language", zebra ? QStringLiteral("unicode(UTF-8)") : QStringLiteral("GBK"));
    if (zebra) {
        // This identifier comes back at the end of the upload line that the first row expects.
        text += regValue("updatepackage", QStringLiteral("1.2.840.10003.9.5.1.1"));
        text += regSection("QuillcatClient\\localehost") + regValue("hostname", QStringLiteral("zebra"));
        text += regSection("QuillcatClient\\localehost\\usdatabase")
                + regValue("databasename", QStringLiteral("Default"));
        // The upload target decides which role the submit goes to: here the local host, in the
        // other branch defaulthost1.
        text += regSection("QuillcatClient\\myapp\\uploadtarget") + regValue("localehost", QStringLiteral("True"))
                + regValue("defaultlan", QStringLiteral("utf-8"));
    } else {
        text += regSection("QuillcatClient\\defaulthost1") + regValue("hostname", QStringLiteral("union"));
        text += regSection("QuillcatClient\\defaulthost1\\cndatabase")
                + regValue("databasename", QStringLiteral("cnbooks"));
        text += regSection("QuillcatClient\\myapp\\uploadtarget")
                + regValue("defaulthost1", QStringLiteral("True")) + regValue("defaultlan", QStringLiteral("GBK"));
    }
    return text;
}

// Each field is tag, indicators and content, with | before a subfield code. Control fields such as
// 001 have empty indicators. The content is read as UTF-8 because the literals here are, and the
// file is written in GBK for both formats.
QByteArray recordFile(const QString& format, const QList<std::array<const char*, 3>>& fields)
{
    colfield record;
    record.submarclen = 1;
    record.marctype = format;
    for (const auto& f : fields)
        record.append(QLatin1String(f[0]), QLatin1String(f[1]), QString::fromUtf8(f[2]), format,
                      QStringLiteral("nothing"));
    return writeIso2709(QStringLiteral("GBK"), format, record);
}

// A Western union record the Zebra holds already (so an upload replaces it),
// and a Chinese one whose union number the union server knows.
void writeRecords(const QString& folder)
{
    // The union number stands in both 001 and 099 of each record. The date at the start of 008,
    // 260309, agrees with the --today value passed to bmedit.
    const QList<std::pair<QString, QByteArray>> files = {
        {QStringLiteral("update.usl"),
         recordFile(QStringLiteral("usmarc"), {{"000", "", "nam a"},
                                               {"001", "", "MRV 2000001"},
                                               {"008", "", "260309s2026    xx            000 0 eng d"},
                                               {"099", "  ", "|aMRV 2000001"},
                                               {"245", "10", "|aFrom bmedit"}})},
        {QStringLiteral("holding.csl"), recordFile(QStringLiteral("cnmarc"), {{"000", "", "nam0 22"},
                                                                              {"001", "", "MRV 000000000042"},
                                                                              {"099", "  ", "|aMRV 000000000042"},
                                                                              {"200", "1 ", "|a书名"}})},
    };
    for (const auto& [name, bytes] : files) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}

// bmedit with the script while this process serves the scripted target.
QStringList runServing(const QString& folder, const QString& mode, const QString& settings, const QString& script)
{
    // A local store of its own takes the statistics rows; the shipped field
    // definitions of both formats come before the hosts.
    QStringList args = {QStringLiteral("--store"),    folder,
                        QStringLiteral("--settings"), QStringLiteral(QUILLON_SETTINGS_SEED "/fields-usmarc.reg"),
                        QStringLiteral("--settings"), QStringLiteral(QUILLON_SETTINGS_SEED "/fields-cnmarc.reg"),
                        QStringLiteral("--settings"), settings,
                        QStringLiteral("--today"),    QStringLiteral("20260309")};
    if (mode == QLatin1String("headless"))
        args.prepend(QStringLiteral("--headless"));
    // The scripted target lives in this process and must be able to answer while bmedit runs, so
    // the wait polls the tool's state through the target's own helper instead of blocking on the
    // process.
    return editortest::runBmedit(QStringLiteral(QUILLON_BMEDIT), folder, args, script, {}, [](QProcess& tool) {
        return FakeTarget::waitUntil([&tool] { return tool.state() == QProcess::NotRunning; }, kPatience);
    });
}

// ---- the union server's answers ----

QByteArray serverRecord()
{
    // Its number ends in 7 where the record in holding.csl ends in 42. A dump that shows 7 has
    // therefore come from the server and not from the file.
    return recordFile(QStringLiteral("cnmarc"),
                      {{"000", "", "nam0 22"}, {"001", "", "MRV 000000000007"}, {"200", "1 ", "|a服务器的书名"}});
}

// The server holds the record: the refusal, the reconnect, the search and the brief record.
void holdsTheRecord(FakeTarget& t)
{
    // The target follows the steps in the order they are written, over two connections: Init and
    // the refused upload on the first, then Init, Search and Present on the second. Callers add
    // what comes after the user's answer, so those steps carry on from the second connection.
    TargetPdus::SearchResponse found;
    // One hit, so that there is a record for the Present request to fetch.
    found.resultCount = 1;
    TargetPdus::PresentResponse brief;
    brief.records = {{"cnbooks", TargetPdus::kCnmarcOid, {}, serverRecord(), {}}};
    // The first character of the upload's answer carries the verdict: 0 here with the number of
    // the record already held, 1 in the answer that reports success.
    t.expectPdu(TargetPdus::InitRequestTag)
        .reply(submittest::unionInit())
        .expectPdu(TargetPdus::ExtendedServicesRequestTag)
        .reply(submittest::accepted(QStringLiteral("0请下载和维护库中的相同记录［MRV 000000000007］")))
        .expectConnection()
        .expectPdu(TargetPdus::InitRequestTag)
        .reply(submittest::unionInit())
        .expectPdu(TargetPdus::SearchRequestTag)
        .reply(TargetPdus::searchResponse(found))
        .expectPdu(TargetPdus::PresentRequestTag)
        .reply(TargetPdus::presentResponse(brief));
}

// Everything except letters, digits and - . _ ~ is escaped, so the line break in the report text
// becomes %0D%0A and the colon after 099 becomes %3A.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Has no ^ and so stands for the whole line, both where it is expected and where it must be
// absent.
const QString kSubmitted = QStringLiteral("message: 提交完成");

const QList<Case>& cases()
{
    // Where a submit should stop early, the row forbids the connect and upload lines: it is not
    // enough that no success is reported, nothing may have gone to the server. In the silent row
    // the target accepts the Init and does not answer, so no es line may appear, and the panel
    // must return to its browsing text after the failure message.
    static const QList<Case> table = {
        {"the menu's submit in the real window",
         Peer::Zebra,
         {QStringLiteral("window")},
         "update.usl",
         QStringLiteral("menu mnuSubmit\nwait 60\npanels\nbytes sent.bin\n"),
         {QStringLiteral("message: 是否要新增馆藏？"), QStringLiteral("status1 正在上载"),
          QStringLiteral("connect 1 127.0.0.1:%1"), QStringLiteral("^init 1 .* utf-8 1 2$"),
          QStringLiteral("^upload 1 Default 2 \\S+ \\S+ \\d+ 1\\.2\\.840\\.10003\\.9\\.5\\.1\\.1$"),
          QStringLiteral("^es 1 "), QStringLiteral("^stat up_success 127\\.0\\.0\\.1:Default$"), kSubmitted,
          QStringLiteral("panel1 浏览状态"), QStringLiteral("pic2 dunnet.ico")},
         {QStringLiteral("still busy"), QStringLiteral("^error")},
         {},
         [](const FakeTarget&, const QString& folder) {
             // The script's bytes command wrote this file into the run's folder.
             QFile sent(folder + QStringLiteral("/sent.bin"));
             // A file that cannot be opened fails the same check, since the read is then skipped.
             // The title is plain ASCII and reads the same in any of the encodings used here.
             EXPECT_TRUE(sent.open(QIODevice::ReadOnly) && sent.readAll().contains("From bmedit"));
         }},
        // Outside the grid Ctrl+F is the window's key; headless the grid's.
        {"Ctrl+F submits the union record as an update",
         Peer::Zebra,
         kBothModes,
         "update.usl",
         QStringLiteral("chooser 1 0 0\nfocus tree\nkey Ctrl+F\nwait 60\nbytes sent.bin\ndump\n"),
         {QStringLiteral("choose sel001 1 0 0"), QStringLiteral("message: 是否要更新原记录？"),
          QStringLiteral("^upload 1 Default 2 "), kSubmitted, QStringLiteral("099    $a MRV 2000001")},
         {QStringLiteral("still busy"), QStringLiteral("^099 .*\\$b u"), QStringLiteral("^error")},
         {},
         [](const FakeTarget&, const QString& folder) {
             // The uploaded bytes carry subfield b with u in 099, while the row forbids it in the
             // dump: the mark belongs to the copy that is sent and must not show in the record
             // being edited.
             QFile sent(folder + QStringLiteral("/sent.bin"));
             // The literal is split because a hex escape takes every hex digit that follows:
             // written in one piece, \x1f and the b after it would be read as a single number.
             EXPECT_TRUE(sent.open(QIODevice::ReadOnly)
                         && sent.readAll().contains("MRV 2000001\x1f"
                                                    "bu"));
         }},
        {"a cancelled chooser ends the submit",
         Peer::Zebra,
         kBothModes,
         "update.usl",
         QStringLiteral("chooser cancel\nmenu tool:USubmit\nwait 5\n"),
         {QStringLiteral("choose sel001 1 0 0")},
         {QStringLiteral("^connect"), QStringLiteral("^upload"), kSubmitted}},
        {"a document type the record refutes ends the submit",
         Peer::Zebra,
         kBothModes,
         "update.usl",
         QStringLiteral("chooser 1 1 0\nmenu tool:USubmit\nwait 5\n"),
         {QStringLiteral("choose sel001 1 0 0"), QStringLiteral("^message: ERROR: ")},
         {QStringLiteral("^connect"), QStringLiteral("^upload")}},
        {"maintain the server's record in a second window",
         Peer::Union,
         kBothModes,
         "holding.csl",
         QStringLiteral("dup 1\nmenu mnuSubmit\nwait 60\nwindow 2\ndump\n"),
         {QStringLiteral("connect 1 127.0.0.1:%1"), QStringLiteral("^es 1 "), QStringLiteral("state r1"),
          QStringLiteral("state r2"), QStringLiteral("001 MRV 000000000007"),
          QStringLiteral("^stat up_failed 127\\.0\\.0\\.1:cnbooks$")},
         {QStringLiteral("still busy"), QStringLiteral("^error")},
         [](FakeTarget& t) {
             // The script answers the duplicate dialog with 1 after these steps.
             holdsTheRecord(t);
             // The record is requested a second time, now to be opened in the second window. No
             // new connection or search is expected, so the result set of the earlier search must
             // still be in use.
             TargetPdus::PresentResponse full;
             full.records = {{"cnbooks", TargetPdus::kCnmarcOid, {}, serverRecord(), {}}};
             t.expectPdu(TargetPdus::PresentRequestTag).reply(TargetPdus::presentResponse(full));
         }},
        {"not the same record goes again with 997 and the address",
         Peer::Union,
         kBothModes,
         "holding.csl",
         QStringLiteral("dup 0 who@example.org\nmenu mnuSubmit\nwait 60\n"),
         {QStringLiteral("state r1"), QStringLiteral("state r3"),
          QStringLiteral("^stat up_success 127\\.0\\.0\\.1:cnbooks$")},
         {QStringLiteral("still busy")},
         [](FakeTarget& t) {
             // The answer 0 sends the upload again on the connection the search opened; another
             // Init would not fit the script.
             holdsTheRecord(t);
             t.expectPdu(TargetPdus::ExtendedServicesRequestTag)
                 .reply(submittest::accepted(QStringLiteral("1MRV 000000000042上载成功")));
         },
         [](const FakeTarget& t, const QString&) {
             // last() needs a non-empty list. The assertion leaves this function only, and the
             // test goes on with the next mode.
             ASSERT_FALSE(t.receivedPdus().isEmpty());
             // The repeated upload is the last step scripted, so the last request received is that
             // one and not the refused first upload.
             const QByteArray again = t.receivedPdus().last();
             // Tag and data are looked for separately because ISO 2709 keeps the tags in a
             // directory at the front of the record. The data is two blank indicators, subfield a
             // with u, subfield b with the address, and the field terminator \x1e.
             EXPECT_TRUE(again.contains("997")
                         && again.contains("  \x1f"
                                           "au\x1f"
                                           "bwho@example.org\x1e"));
         }},
        {"silence: the picture blinks on the window's timer until the watchdog gives up",
         Peer::Union,
         kBothModes,
         "holding.csl",
         // The watchdog counts from the connection: the script lets it come first.
         QStringLiteral(
             "menu mnuSubmit\ntick icon 2\npanels\nwait connected 60\ntick union 10\npanels\ntick union\npanels\n"),
         {QStringLiteral("picture dnet.ico"), QStringLiteral("^init 1 "), QStringLiteral("pic2 dunnet.ico"),
          QStringLiteral("panel1 正在上载"), QStringLiteral("message: 连接失败"),
          QStringLiteral("panel1 浏览状态")},
         {QStringLiteral("^es "), QStringLiteral("^not connected")},
         [](FakeTarget& t) { t.expectPdu(TargetPdus::InitRequestTag).staySilent(); }},
        {"the record requests' dialog and pages",
         Peer::None,
         kBothModes,
         "holding.csl",
         QStringLiteral("report 书名有误\nselect 4\nmenu pop_ReportRecord\nmenu ReportRecord\nmenu DelRecord\n"
                        "report cancel\nmenu pop_ReportRecord\nmenu ReportRecord\n"),
         {QStringLiteral("^page 记录问题报告 .*/ReportRecord\\.jsp\\?ids=MRV%20000000000042.*&msg=")
              + QRegularExpression::escape(encoded(QStringLiteral("书名有误"))) + QStringLiteral("$"),
          QStringLiteral("^page 删除记录请求 .*/DelRecord\\.jsp\\?ids=MRV%20000000000042&"),
          QStringLiteral("^page 记录问题报告 .*&msg=")
              + QRegularExpression::escape(encoded(QStringLiteral("书名有误\r\n099:"))) + QStringLiteral("$")},
         {QStringLiteral("^error"), QStringLiteral("^not available")}},
    };
    return table;
}

QString withPort(const QString& pattern, quint16 port)
{
    // arg() must not touch patterns without %1. It would take the %20 of an encoded address for a
    // place marker and put the port there: ids=MRV%20000 would lose its blank. For the same reason
    // a pattern with an escape such as %1F cannot be used.
    return pattern.contains(QLatin1String("%1")) ? pattern.arg(port) : pattern;
}

bool printed(const QStringList& lines, const QString& pattern)
{
    // "panel1 浏览状态" becomes an anchored expression with its special characters escaped, so the
    // dots of an address match dots only. "^es 1 " is used as written and matches any line with
    // that beginning.
    const QRegularExpression re(pattern.startsWith(QLatin1Char('^'))
                                    ? pattern
                                    : QLatin1Char('^') + QRegularExpression::escape(pattern) + QLatin1Char('$'));
    return !lines.filter(re).isEmpty();
}

void runCase(const Case& c, const QString& mode)
{
    // Names the row and the mode in each failure below, as both modes share the same patterns.
    SCOPED_TRACE(std::string(c.name) + " (" + mode.toStdString() + ")");
    QTemporaryDir dir;
    writeRecords(dir.path());
    ZebraServer zebra;
    FakeTarget target;
    // The default for the union server and for None; a Zebra row replaces it once its server has
    // started and its port is known.
    quint16 port = target.port();
    if (c.peer == Peer::Zebra) {
        ZebraServer::Options options;
        // The union record is there already: the submit replaces it.
        options.records = {MarcFixture::makeRecord(' ', {{"001", "MRV 2000001"},
                                                         {"245", "10\x1f"
                                                                 "aOld title"}})};
        // A Zebra that does not start ends this run only; the remaining rows are still tried.
        ASSERT_TRUE(zebra.start(options)) << zebra.lastError().toStdString();
        port = zebra.port();
    } else if (c.target) {
        c.target(target);
    }
    QFile settings(dir.filePath(QStringLiteral("settings.reg")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(settingsFor(c.peer, port));
    // Closed before bmedit starts, so that the settings are completely on disk when it reads them.
    settings.close();

    // arg() is applied to the open line alone, before the script is added, so a percent sign in
    // the script stays untouched.
    const QString script = QStringLiteral("open %1\n").arg(QLatin1String(c.record)) + c.script;
    const QStringList lines = runServing(dir.path(), mode, settings.fileName(), script);
    // Printed with every failed pattern, because a missing line is mostly explained by what bmedit
    // printed instead.
    const std::string all = lines.join(u'\n').toStdString();
    for (const QString& pattern : c.expected)
        EXPECT_TRUE(printed(lines, withPort(pattern, port))) << pattern.toStdString() << "\n" << all;
    for (const QString& pattern : c.absent)
        EXPECT_FALSE(printed(lines, pattern)) << pattern.toStdString() << "\n" << all;
    // The process has ended by now, but the target and the folder last until this function
    // returns.
    if (c.check)
        c.check(target, dir.path());
}

TEST(BmeditSubmitModes, ScriptsInTheWindowAndHeadless)
{
#ifndef QUILLON_BMEDIT
    GTEST_SKIP() << "bmedit is not built";
#else
    // Asked once for the whole table. Without Zebra the union and record request rows still run.
    const bool zebra = ZebraServer::available();
    for (const Case& c : cases()) {
        if (c.peer == Peer::Zebra && !zebra)
            continue; // Zebra is not installed: its rows are left out
        for (const QString& mode : c.modes)
            runCase(c, mode);
    }
#endif
}

} // namespace
