// The rules of the batches and requests that need no target: when the update
// schedule is due, the request addresses and their refusals, the page window's
// rules and the export file's set.

#include "PresentTestSupport.h"
#include "tests/results/local/LocalStoreFixture.h"

#include "platform/core/MessageSink.h"
#include "results/present/ExportFile.h"
#include "results/present/PageRules.h"
#include "results/present/PresentTexts.h"
#include "results/present/RecordRequests.h"
#include "results/present/UpdateDue.h"
#include "shell/UpdateSchedule.h"

#include <QUrlQuery>

using namespace results;

namespace {

// Tuesday, 15 December 2026.
const QDate kDay(2026, 12, 15);

// The day defaults to the Tuesday above, so a case that names no day matches both the monthly
// value 15 and the weekly value 星期二; kDay.addDays(1) breaks both at once.
QDateTime at(int hour, int minute, int second, QDate day = kDay)
{
    return QDateTime(day, QTime(hour, minute, second));
}

// Starts from 10:30, so a case lists just the fields it turns on or spoils. A name that matches no
// branch is dropped without an error, so a new field needs its own branch here or its case would
// test the default schedule.
shell::UpdateSchedule schedule(std::initializer_list<std::pair<const char*, const char*>> values)
{
    shell::UpdateSchedule s;
    s.TimeTimehour = QStringLiteral("10");
    s.TimeTimeminute = QStringLiteral("30");
    for (const auto& [name, value] : values) {
        const QString v = QString::fromUtf8(value);
        const QByteArray n(name);
        if (n == "TimeSel")
            s.TimeSel = v;
        else if (n == "TimeSelvalue")
            s.TimeSelvalue = v;
        else if (n == "TimeWeek")
            s.TimeWeek = v;
        else if (n == "TimeWeekvalue")
            s.TimeWeekvalue = v;
        else if (n == "TimeDate")
            s.TimeDate = v;
        else if (n == "TimeTime")
            s.TimeTime = v;
        else if (n == "TimeTimehour")
            s.TimeTimehour = v;
        else if (n == "TimeTimeminute")
            s.TimeTimeminute = v;
    }
    return s;
}

} // namespace

// Pins the order of the modes and their time windows. Monthly, weekly and minute mode want a
// Scheduled start, which the run flag can hold back; daily mode wants Daily, which the date of the
// last daily start holds back instead.
TEST(UpdateDue, FirstModeSetDecidesOnTheClock)
{
    struct Case
    {
        const char* name;
        shell::UpdateSchedule s;
        QDateTime now;
        bool started;
        // A null date means that no daily start has happened yet.
        QDate lastDaily;
        UpdateStart want;
    };
    const auto monthly = schedule({{"TimeSel", "True"}, {"TimeSelvalue", "15"}});
    const auto weekly = schedule({{"TimeWeek", "True"}, {"TimeWeekvalue", "星期二"}});
    const auto daily = schedule({{"TimeDate", "True"}});
    const auto minute = schedule({{"TimeTime", "True"}});
    // A monthly start is due in seconds 0 and 1 of its minute: 10:30:01 starts, 10:30:02 does not.
    // Daily accepts the whole minute, as 10:30:47 shows. When monthly is on but set to day 16, the
    // result is None although daily and minute mode would both be due, so the first mode that is
    // on decides alone.
    const Case cases[] = {
        {"monthly at second 0", monthly, at(10, 30, 0), false, {}, UpdateStart::Scheduled},
        {"monthly at second 1", monthly, at(10, 30, 1), false, {}, UpdateStart::Scheduled},
        {"monthly past second 2", monthly, at(10, 30, 2), false, {}, UpdateStart::None},
        {"monthly once per run", monthly, at(10, 30, 1), true, {}, UpdateStart::None},
        {"monthly other day", monthly, at(10, 30, 1, kDay.addDays(1)), false, {}, UpdateStart::None},
        {"monthly other hour", monthly, at(11, 30, 1), false, {}, UpdateStart::None},
        {"weekly on its weekday", weekly, at(10, 30, 1), false, {}, UpdateStart::Scheduled},
        {"weekly other weekday", weekly, at(10, 30, 1, kDay.addDays(1)), false, {}, UpdateStart::None},
        {"weekday not a name",
         schedule({{"TimeWeek", "True"}, {"TimeWeekvalue", "Tuesday"}}),
         at(10, 30, 1),
         false,
         {},
         UpdateStart::None},
        {"daily at any second of its minute", daily, at(10, 30, 47), false, {}, UpdateStart::Daily},
        {"daily ignores the run flag", daily, at(10, 30, 0), true, {}, UpdateStart::Daily},
        {"daily once a day", daily, at(10, 30, 5), false, kDay, UpdateStart::None},
        {"daily again the next day", daily, at(10, 30, 5, kDay.addDays(1)), false, kDay, UpdateStart::Daily},
        {"daily other minute", daily, at(10, 31, 0), false, {}, UpdateStart::None},
        {"minute mode any hour", minute, at(23, 30, 1), false, {}, UpdateStart::Scheduled},
        {"monthly on another day blocks the rest",
         schedule({{"TimeSel", "True"}, {"TimeSelvalue", "16"}, {"TimeDate", "True"}, {"TimeTime", "True"}}),
         at(10, 30, 1),
         false,
         {},
         UpdateStart::None},
        {"flag in lower case is off",
         schedule({{"TimeDate", "true"}}),
         at(10, 30, 1),
         false,
         {},
         UpdateStart::None},
        {"minute no number",
         schedule({{"TimeTime", "True"}, {"TimeTimeminute", "3O"}}),
         at(10, 30, 1),
         false,
         {},
         UpdateStart::None},
        {"hour empty",
         schedule({{"TimeDate", "True"}, {"TimeTimehour", ""}}),
         at(10, 30, 1),
         false,
         {},
         UpdateStart::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateDue(c.s, c.now, c.started, c.lastDaily), c.want) << c.name;
}

TEST(UpdateDue, EveryDayOfAYearHasATickInTheDailyMinute)
{
    // Ticks 1600 ms apart from an arbitrary start: each day starts exactly once.
    const auto daily = schedule({{"TimeDate", "True"}});
    QDate last;
    int starts = 0;
    // The 60 ticks span 59 * 1600 ms = 94.4 s. From 10:29:59.300 they run to 10:31:33.700, so they
    // cover the whole minute 10:30 and some time after it.
    const QDateTime from(QDate(2026, 1, 1), QTime(10, 29, 59, 300));
    for (int day = 0; day < 365; ++day) {
        // Shifts the first tick by a different part of the 1600 ms step from day to day: day 1 by
        // 137 ms, day 12 by 1644 % 1600 = 44 ms. The test thus does not depend on one lucky
        // alignment of ticks and minute.
        QDateTime t = from.addDays(day).addMSecs(day * 137 % 1600);
        for (int tick = 0; tick < 60; ++tick, t = t.addMSecs(1600)) {
            if (updateDue(daily, t, false, last) == UpdateStart::Daily) {
                // About 37 ticks fall into each daily minute. Without carrying the date forward as
                // the caller's memory, each of them would count as a start and the total would be
                // far above 365.
                last = t.date();
                ++starts;
            }
        }
    }
    EXPECT_EQ(starts, 365);
}

// Holds the settings and the marked rows for the request tests. A row counts for a request when
// its server and database belong to the default host, so the settings text and the arguments of
// row() have to agree.
class RequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using presenttest::regKey;
        ASSERT_TRUE(dir.isValid());
        body = regKey("defaulthost1", {{"hostname", "union"}})
               + regKey("defaulthost1\\usdatabase", {{"databasename", "ucs01"}})
               + regKey("defaulthost1\\cndatabase", {{"databasename", "ucs02"}})
               + regKey("defaulthost1\\rudatabase", {{"databasename", ""}})
               + regKey("hosts\\union", {{"url", "union.example.cn"}, {"username", "张三 a&b"}});
    }

    // The address is the one setting that varies between tests, so it is added to the common text
    // here and the store is built from both.
    std::unique_ptr<platform::SettingsStore> withEmail(const QByteArray& email)
    {
        return presenttest::regStore(dir, body + presenttest::regKey("institution", {{"Email", email}}));
    }

    // Builds a marked row around a small ISO 2709 record. An empty id leaves field 001 out
    // altogether, which gives a record without a control number rather than one with an empty
    // number.
    static RequestRow row(const QString& server, const QString& database, const QString& id)
    {
        const QChar sf(0x1F);
        QList<QPair<QString, QString>> fields{
            {QStringLiteral("245"), QStringLiteral("10") + sf + QStringLiteral("aT")}};
        // Prepended so that 001 stands before 245, the usual order of fields in a MARC record.
        if (!id.isEmpty())
            fields.prepend({QStringLiteral("001"), id});
        return {server, database, testsupport::isoRecord(fields), QStringLiteral("utf-8"),
                QStringLiteral("usmarc")};
    }

    // Members outlive the locals of a test body, so the directory is still there while the store
    // made from it is in use.
    QTemporaryDir dir;
    QByteArray body;
    platform::ScriptedMessageSink sink;
    const QUrl base{QStringLiteral("http://127.0.0.1:18012")};
};

TEST_F(RequestTest, MergeAndDeleteAddressesInTheirKeyOrders)
{
    const auto store = withEmail("lib@example.cn");
    ASSERT_TRUE(store);
    RecordRequests requests(*store, sink, base);
    const QList<RequestRow> marked{row("union.example.cn", "ucs01", "A1"), row("other.example.cn", "ucs01", "X9"),
                                   row("union.example.cn", "ucs02", "B 2"), row("union.example.cn", "", "E0"),
                                   row("union.example.cn", "ucs01", "")};
    // Of five rows two count: X9 is on another server, E0 has no database and the last row has no
    // control number. The list keeps a comma after its last number; the addresses below must not
    // carry that one, hence ids=A1,B%202.
    EXPECT_EQ(requests.getselectedcontrolnumbers(marked), QStringLiteral("A1,B 2,"));
    const auto merge = requests.requestmergerecords(marked);
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->caption, QStringLiteral("合并记录请求"));
    // The commas between the numbers stay bare while the blank, the @ and the & inside values are
    // encoded. The merge page gets email before userid, the deletion page userid before email; the
    // strings are compared whole, so the order counts.
    EXPECT_EQ(merge->url.toString(QUrl::FullyEncoded).toStdString(),
              "http://127.0.0.1:18012/human/jsp/MergeRecord.jsp?ids=A1,B%202&email=lib%40example.cn"
              "&userid=%E5%BC%A0%E4%B8%89%20a%26b");
    const auto del = requests.requestdeleterecords(marked);
    ASSERT_TRUE(del);
    EXPECT_EQ(del->caption, QStringLiteral("删除记录请求"));
    EXPECT_EQ(del->url.toString(QUrl::FullyEncoded).toStdString(),
              "http://127.0.0.1:18012/human/jsp/DelRecord.jsp?ids=A1,B%202"
              "&userid=%E5%BC%A0%E4%B8%89%20a%26b&email=lib%40example.cn");
    // The service reads back exactly what was sent.
    const QUrlQuery back(del->url);
    // A bare & in the user name would end the value early, and the service would read only the
    // part before it.
    EXPECT_EQ(back.queryItemValue(QStringLiteral("userid"), QUrl::FullyDecoded), QStringLiteral("张三 a&b"));
    EXPECT_TRUE(sink.shown.isEmpty());
}

// Each case breaks one condition and keeps the other valid, so the message shows which check
// refused. An address without a host part and one with a blank are both malformed; the missing row
// has its own wording for merging and for deleting.
TEST_F(RequestTest, RefusalsOpenNothing)
{
    struct Case
    {
        const char* name;
        QByteArray email;
        bool rowCounts;
        bool merge;
        const char* message;
    };
    const Case cases[] = {
        {"bad address", "lib@", true, true, "Email地址格式不正确"},
        {"address with a blank", "li b@example.cn", true, false, "Email地址格式不正确"},
        {"no row of the default host (merge)", "lib@example.cn", false, true, "请选择要合并的记录!"},
        {"no row of the default host (delete)", "lib@example.cn", false, false, "请选择要删除的记录!"},
    };
    for (const Case& c : cases) {
        // Each case has its own address setting, so it gets its own directory and store instead of
        // reusing the fixture's.
        QTemporaryDir fresh;
        const auto store = presenttest::regStore(fresh,
                                                 body + presenttest::regKey("institution", {{"Email", c.email}}));
        ASSERT_TRUE(store) << c.name;
        platform::ScriptedMessageSink messages;
        RecordRequests requests(*store, messages, base);
        const QList<RequestRow> marked{row(c.rowCounts ? "union.example.cn" : "x", "ucs01", "A1")};
        const auto page = c.merge ? requests.requestmergerecords(marked) : requests.requestdeleterecords(marked);
        EXPECT_FALSE(page) << c.name;
        // Comparing the whole list also proves that a refusal shows one message and not several.
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
    }
}

// An empty address is not a malformed one: the request goes out without a message, and the key
// stays in the query as email= instead of being left out.
TEST_F(RequestTest, EmptyAddressStillSendsItsKey)
{
    const auto store = withEmail("");
    ASSERT_TRUE(store);
    RecordRequests requests(*store, sink, base);
    const auto merge = requests.requestmergerecords({row("union.example.cn", "ucs01", "A1")});
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->url.query(QUrl::FullyEncoded).toStdString(),
              "ids=A1&email=&userid=%E5%BC%A0%E4%B8%89%20a%26b");
}

TEST(RequestAddresses, TheEditorsRequestsEncodeEveryValueInFull)
{
    const QUrl base{QStringLiteral("http://127.0.0.1:18012")};
    struct Case
    {
        const char* name;
        const char* msg;
        const char* encoded;
    };
    // Anything but letters, digits and - . _ ~ is percent-encoded from its UTF-8 bytes. A line end
    // thus becomes %0D%0A, and a plus sign %2B, so that it cannot be read back as a blank.
    const Case cases[] = {
        {"Chinese", "中", "%E4%B8%AD"},
        {"Latin-1", "é", "%C3%A9"},
        {"reserved characters stay in the value", "a&b=c#d+e?f/g,h", "a%26b%3Dc%23d%2Be%3Ff%2Fg%2Ch"},
        {"blanks and line ends", "245: x\r\n700(2):", "245%3A%20x%0D%0A700%282%29%3A"},
        {"a character beyond U+FFFF is one four-byte sequence", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        {"unreserved characters", "Az09-._~", "Az09-._~"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        // Takes the user before the address, while recordDeletionAddress below takes the address
        // before the user. Both are strings, so the compiler does not notice a swap.
        const QUrl url = problemReportAddress(base, QStringLiteral("MRV 1"), QStringLiteral("u"),
                                              QStringLiteral("e@x.cn"), QString::fromUtf8(c.msg));
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(),
                  std::string("http://127.0.0.1:18012/human/jsp/ReportRecord.jsp?ids=MRV%201&userid=u"
                              "&email=e%40x.cn&msg=")
                      + c.encoded)
            << c.name;
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("msg"), QUrl::FullyDecoded),
                  QString::fromUtf8(c.msg))
            << c.name;
    }
    // The ids are one value here, so the comma in it is encoded as %2C, unlike the separating
    // commas that RecordRequests leaves bare.
    EXPECT_EQ(recordDeletionAddress(base, QStringLiteral("MRV 1,2"), QStringLiteral("e@x.cn"),
                                    QStringLiteral("u&v"))
                  .toString(QUrl::FullyEncoded)
                  .toStdString(),
              "http://127.0.0.1:18012/human/jsp/DelRecord.jsp?ids=MRV%201%2C2&email=e%40x.cn&userid=u%26v");
}

TEST(PageRules, SizeAndTheCloseElement)
{
    // The caption chooses the size. A twip is 1/1440 inch, so at 96 dpi 15 twips make a pixel:
    // 12500 x 8800 is about 833 x 587 pixels, and 6000 x 4000 about 400 x 267.
    EXPECT_EQ(pageWindowTwips(QStringLiteral("RDA Toolkit")), QSize(12500, 8800));
    EXPECT_EQ(pageWindowTwips(QStringLiteral("相关电子资源")), QSize(12500, 8800));
    EXPECT_EQ(pageWindowTwips(QStringLiteral("合并记录请求")), QSize(6000, 4000));
    struct Case
    {
        const char* html;
        bool closes;
    };
    // Both halves are needed: an element whose id or name is exactly Mess, and 关闭 as its value or
    // its text, where blanks around the text do not matter. The word alone in a paragraph, or an
    // id that merely begins with Mess, does not close the window.
    const Case cases[] = {
        {"<input type=hidden id=\"Mess\" value=\"关闭\">", true},
        {"<input name='Mess' value='关闭'/>", true},
        {"<div id=\"Mess\"> 关闭 </div>", true},
        {"<input id=\"Mess\" value=\"\">", false},
        {"<input id=\"Message\" value=\"关闭\">", false},
        {"<p>关闭</p>", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pageAsksToClose(QString::fromUtf8(c.html)), c.closes) << c.html;
}

TEST(ExportFile, GrowsOnlyInItsOwnSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file object closes when the lambda returns, so the bytes are on disk before ExportFile
    // opens the path.
    auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    struct Case
    {
        const char* name;
        QByteArray content;
        const char* charset;
        bool fits;
    };
    // The same bytes appear under different sets: CA FD fits GBK but is no valid UTF-8, and plain
    // 00024nam fits GBK but lacks the FF FE mark that ucs-2 needs. An empty file fits. The
    // literals are split after \xFE because a following 1 would be read as part of the hex escape,
    // and the length 4 is given because they contain a zero byte.
    const Case cases[] = {
        {"a.opf", QStringLiteral("数据").toUtf8() + '\x1D', "utf-8", true},
        {"b.opl", QStringLiteral("数据").toUtf8() + '\x1D', "GBK", false},
        {"c.opl", QByteArray("\xCA\xFD\xBE\xDD\x1D"), "GBK", true},
        {"d.opf", QByteArray("\xCA\xFD\xBE\xDD\x1D"), "utf-8", false},
        {"e.opu",
         QByteArray("\xFF\xFE"
                    "1\0",
                    4),
         "ucs-2", true},
        {"f.opl",
         QByteArray("\xFF\xFE"
                    "1\0",
                    4),
         "GBK", false},
        {"g.opu", QByteArray("00024nam"), "ucs-2", false},
        {"h.opl", QByteArray("00024nam"), "GBK", true},
        {"i.opl", QByteArray(), "GBK", true},
    };
    for (const Case& c : cases) {
        platform::ScriptedMessageSink sink;
        ExportFile out;
        EXPECT_EQ(out.open(file(c.name, c.content), QString::fromLatin1(c.charset), sink), c.fits) << c.name;
        // A message appears exactly when the file is refused; a file that fits opens silently.
        EXPECT_EQ(sink.shown.isEmpty(), c.fits) << c.name;
    }
}

TEST(ExportFile, MarkOnceAndTerminatorsTidied)
{
    QTemporaryDir dir;
    platform::ScriptedMessageSink sink;
    const QString path = dir.filePath("x.opu");
    ExportFile out;
    ASSERT_TRUE(out.open(path, ExportFile::charsetOfName(path), sink));
    EXPECT_EQ(out.charset(), QStringLiteral("ucs-2"));
    // In ucs-2 the terminator takes two bytes, 1D 00. The first record comes without its last zero
    // and gets it added; the second is complete and stays as it is.
    ASSERT_TRUE(out.append(QByteArray("a\0\x1D", 3), sink));
    ASSERT_TRUE(out.append(QByteArray("b\0\x1D\0", 4), sink));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two bytes of mark, written once, and two records of four bytes make 10. The file is read
    // without closing the export first, so append must have passed its bytes on by the time it
    // returns.
    EXPECT_EQ(f.readAll(), QByteArray("\xFF\xFE"
                                      "a\0\x1D\0"
                                      "b\0\x1D\0",
                                      10));
    // With false the terminator is a single byte, so a zero after it is cut off: the five bytes of
    // the next line become four.
    EXPECT_EQ(ExportFile::tidy("rec\x1D", false), QByteArray("rec\x1D"));
    EXPECT_EQ(ExportFile::tidy(QByteArray("rec\x1D\0", 5), false), QByteArray("rec\x1D"));
    EXPECT_EQ(ExportFile::charsetOfName(QStringLiteral("a.opl")), QStringLiteral("GBK"));
    // The suffix is compared without regard to case.
    EXPECT_EQ(ExportFile::charsetOfName(QStringLiteral("a.OPF")), QStringLiteral("utf-8"));
}

TEST(ExportFile, LocalStoreExportFilterByType)
{
    struct Case
    {
        const char* suffix;
        const char* filter;
    };
    const Case cases[] = {
        {".cou", "Unicode(UCS-2) CNMARC Text (*.cou)|*.cou"},
        {".uof", "Unicode(UTF-8) USMARC Text (*.uof)|*.uof"},
        {".sol", "GBK Text (*.sol)|*.sol"},
        {".col", "GBK CNMARC Text (*.col)|*.col"},
        {".sou", "Unicode(UCS-2) Text (*.sou)|*.sou"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presenttexts::selectionExportFilter(QString::fromLatin1(c.suffix)), QString::fromUtf8(c.filter));
    // Qt's file dialogs want the patterns in parentheses and ;; between the filters, in place of
    // the description|pattern pairs above.
    EXPECT_EQ(presenttexts::qtFileFilter(presenttexts::remoteExportFilter()),
              QStringLiteral("simple GBK Text (*.opl);;unicode(UCS-2) Text (*.opu);;unicode(UTF-8) Text (*.opf)"));
}
