// The cataloguing window's record requests: only union records qualify, the
// deletion request and the problem report open their pages with every value
// encoded, and the report text grows by one line per use of the context menu,
// edited in the report dialog (a cancel keeps the line just added).

#include <gtest/gtest.h>

#include "tests/editor/EditorTestSupport.h"

#include "submit/RecordRequestReport.h"
#include "submit/RecordRequests.h"

#include <QUrlQuery>

using namespace submit;
using editortest::EditorWorld;

namespace {

// Checks RecordRequests on fakes: the pages it would open land in a list, its dialog answers come
// from a queue, and refusals go to a message sink. RequestWorld bundles these with an editor that
// already shows a MARC record. The context menu action writes state.checks.reporttext and the
// problem report reads it back as the msg value, so that string carries data between the two
// calls. Each test, or each case where the shown record varies, builds its own world, so no report
// text leaks from one to the next.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The default host entry names the host section that holds the user name. The name mixes Chinese
// characters, a blank and an ampersand, so a userid put into the query unencoded would break the
// expected address.
const char* const kAccounts = "[QuillcatClient\\defaulthost1]\nhostname=union\n"
                              "[QuillcatClient\\hosts\\union]\nusername=张三 a&b\n"
                              "[QuillcatClient\\institution]\nEmail=lib@example.cn\n";

struct RequestWorld : EditorWorld
{
    RequestWorld()
    {
        // The number contains a blank, which has to appear as %20 in a query. The tag 700 occurs
        // twice and 245 once, giving both forms of a report line, with and without an occurrence
        // number.
        show(QStringLiteral("usmarc"),
             editortest::makeRecord(QStringLiteral("usmarc"), {{"000", "", "00000nam a2200000 a 4500"},
                                                               {"001", "", "MRV 0123"},
                                                               {"099", "  ", "|aMRV 0123|bu"},
                                                               {"245", "10", "|aTitle"},
                                                               {"700", "1 ", "|aFirst"},
                                                               {"700", "1 ", "|aSecond"}}));
    }
    // The grid row of the n-th field row with the tag.
    int rowOf(const char* tag, int n = 1) const
    {
        // The search starts at row 2, so the two rows above it never match. The countdown runs
        // only on a tag match, because && stops earlier otherwise: for 700 and n = 2 the first
        // match leaves 1 and the second reaches 0.
        for (int r = 2; r < grid.rows(); ++r)
            if (grid.text(r, editor::ColTag) == QLatin1String(tag) && --n == 0)
                return r;
        return -1;
    }

    // The dialog and the page list stand before requests because members are constructed in
    // declaration order and destroyed in reverse, and requests is built from the one and appends
    // to the other.
    ScriptedReportDialog dialog;
    QList<results::PageRequest> pages;
    // The callback captures this, so a copied or moved world would still write to the pages of the
    // old one.
    RecordRequests requests{settings, messages, dialog,
                            [this](const results::PageRequest& page) { pages.append(page); },
                            QUrl(QStringLiteral("http://127.0.0.1:18012"))};
};

TEST(RecordRequests, OccurrenceOfARow)
{
    RequestWorld w;
    struct Case
    {
        const char* tag;
        int n;
        int occurrence;
    };
    // An occurrence number is given only where the tag repeats: the two 700 rows yield 1 and 2,
    // while a lone 245 or 099 yields 0, not 1.
    const Case cases[] = {{"700", 1, 1}, {"700", 2, 2}, {"245", 1, 0}, {"099", 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(findgridrowtext(w.grid, QLatin1String(c.tag), w.rowOf(c.tag, c.n)), c.occurrence)
            << c.tag << ' ' << c.n;
    // A tag the record does not hold also yields 0, whatever row is passed.
    EXPECT_EQ(findgridrowtext(w.grid, QStringLiteral("500"), 3), 0);
}

TEST(RecordRequests, ReportLines)
{
    struct Case
    {
        const char* text;
        const char* tag;
        int n;
        const char* result;
    };
    // Outer white space is trimmed before the new line is joined on with CR LF, so text made only
    // of blanks and line ends counts as empty and puts no separator in front of "245:". Number 0
    // leaves out the parentheses; number 2 gives "700(2):".
    const Case cases[] = {
        {"", "700", 2, "700(2):"},
        {"700(2):", "245", 0, "700(2):\r\n245:"},
        {"\r\n  700(2): wrong \r\n\r\n", "245", 0, "700(2): wrong\r\n245:"},
        {" \r\n ", "245", 0, "245:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reportwithrow(QString::fromUtf8(c.text), QLatin1String(c.tag), c.n), QString::fromUtf8(c.result))
            << c.text;
    // Bare line feeds, as an edit box returns them, become CR LF, and the blanks at both ends go.
    EXPECT_EQ(reportdialogtext(QStringLiteral("\n 700(2): 错\n245: x \n")),
              QStringLiteral("700(2): 错\r\n245: x"));
}

TEST(RecordRequests, TheContextMenuCollectsTheReport)
{
    RequestWorld w;
    // Two uses: the second 700 (the dialog cancelled: the line stays), then the only 245.
    w.dialog.queueCancel();
    w.requests.pop_ReportRecord_Click(w.state, w.grid, w.rowOf("700", 2));
    EXPECT_EQ(w.state.checks.reporttext, QStringLiteral("700(2):"));
    // The queued answer has a bare line feed and trailing blanks, so the stored text also shows
    // that the dialog's answer is normalised before it is kept.
    w.dialog.queueText(QStringLiteral("700(2): 拼写\n245:  "));
    w.requests.pop_ReportRecord_Click(w.state, w.grid, w.rowOf("245"));
    // The dialog is handed the text with the new line already in it; the second use opens with
    // both lines.
    EXPECT_EQ(w.dialog.shown, (QStringList{QStringLiteral("700(2):"), QStringLiteral("700(2):\r\n245:")}));
    EXPECT_EQ(w.state.checks.reporttext, QStringLiteral("700(2): 拼写\r\n245:"));
}

TEST(RecordRequests, PagesWithEveryValueEncoded)
{
    RequestWorld w;
    // A failed configuration ends the test here; otherwise the e-mail and user values compared
    // below would not be the ones under test.
    ASSERT_TRUE(w.configure(QString::fromUtf8(kAccounts)));
    // Unencoded, the & would end the msg value early and the # would start a fragment. The CR LF
    // between report lines must survive as %0D%0A.
    w.state.checks.reporttext = QStringLiteral("245: a&b=c#d 中é\r\n700(2):");
    w.requests.requestrecorddeletion(w.state);
    w.requests.reportrecordproblem(w.state);
    // An assertion rather than an expectation, since the lines below index both pages.
    ASSERT_EQ(w.pages.size(), 2);
    EXPECT_EQ(w.pages[0].caption, QStringLiteral("删除记录请求"));
    EXPECT_EQ(w.pages[0].url.toString(QUrl::FullyEncoded).toStdString(),
              "http://127.0.0.1:18012/human/jsp/DelRecord.jsp?ids=MRV%200123&email=lib%40example.cn"
              "&userid=%E5%BC%A0%E4%B8%89%20a%26b");
    EXPECT_EQ(w.pages[1].caption, QStringLiteral("记录问题报告"));
    // The order of parameters differs between the pages: deletion sends email before userid, the
    // report userid before email, with msg last.
    EXPECT_EQ(w.pages[1].url.toString(QUrl::FullyEncoded).toStdString(),
              "http://127.0.0.1:18012/human/jsp/ReportRecord.jsp?ids=MRV%200123"
              "&userid=%E5%BC%A0%E4%B8%89%20a%26b&email=lib%40example.cn"
              "&msg=245%3A%20a%26b%3Dc%23d%20%E4%B8%AD%C3%A9%0D%0A700%282%29%3A");
    // The service reads back exactly the text sent.
    EXPECT_EQ(QUrlQuery(w.pages[1].url).queryItemValue(QStringLiteral("msg"), QUrl::FullyDecoded),
              w.state.checks.reporttext);
    EXPECT_TRUE(w.messages.shown.isEmpty());
}

TEST(RecordRequests, EmptySettingsStillOpenThePage)
{
    RequestWorld w;
    w.requests.reportrecordproblem(w.state);
    ASSERT_EQ(w.pages.size(), 1);
    // Missing settings and an empty report keep their keys with empty values, and no message or
    // refusal replaces the page.
    EXPECT_EQ(w.pages[0].url.toString(QUrl::FullyEncoded).toStdString(),
              "http://127.0.0.1:18012/human/jsp/ReportRecord.jsp?ids=MRV%200123&userid=&email=&msg=");
}

TEST(RecordRequests, OnlyUnionRecordsQualify)
{
    struct Case
    {
        const char* name;
        const char* number;
        bool qualifies;
    };
    // The number in 099 must begin with upper-case MRV; a blank or a letter may follow. A null
    // number stands for a record without any 099.
    const Case cases[] = {
        {"MRV and a blank", "|aMRV 0123", true}, {"MRVB", "|aMRVB0123", true}, {"lower case", "|amrv 0123", false},
        {"a local number", "|aCAL 0123", false}, {"no 099", nullptr, false},
    };
    for (const Case& c : cases) {
        RequestWorld w;
        auto record = editortest::makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|a书名"}});
        if (c.number)
            record->append(QStringLiteral("099"), QStringLiteral("  "), QString::fromUtf8(c.number),
                           QStringLiteral("cnmarc"), QStringLiteral("nothing"));
        // This replaces the record shown by the constructor, whose own 099 would qualify in every
        // case.
        w.show(QStringLiteral("cnmarc"), record);
        w.requests.requestrecorddeletion(w.state);
        w.requests.reportrecordproblem(w.state);
        EXPECT_EQ(w.pages.size(), c.qualifies ? 2 : 0) << c.name;
        // The order follows the two calls above: the deletion refusal first, then the report
        // refusal.
        const QStringList refusals{QStringLiteral("本条记录不是MERVO正式库记录，不能提交删除请求！"),
                                   QStringLiteral("本条记录不是MERVO正式库记录，不能提交问题报告！")};
        EXPECT_EQ(w.messages.texts(), c.qualifies ? QStringList() : refusals) << c.name;
        // Only the context menu entry depends on the record. The deletion tool stays available and
        // refuses when used, and a name that belongs to neither request is unavailable even for a
        // union record.
        EXPECT_EQ(RecordRequests::available(QStringLiteral("pop_ReportRecord"), w.state), c.qualifies) << c.name;
        EXPECT_TRUE(RecordRequests::available(QStringLiteral("tool:DelRecord"), w.state)) << c.name;
        EXPECT_FALSE(RecordRequests::available(QStringLiteral("mnuSubmit"), w.state)) << c.name;
    }
}

} // namespace
