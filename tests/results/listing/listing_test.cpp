// The result grid: display texts by rule kind, the display width rule, the
// record box's lines, and the grid listing MARC 21 (UTF-8) and CNMARC (GBK)
// records with their hidden cells and fonts, the highlighted row through a
// heading sort, and marks at 10,000 rows.

#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"
#include "record/RecordLookup.h"
#include "results/listing/GridLayout.h"
#include "results/listing/HeadingText.h"
#include "results/listing/ListedRecord.h"
#include "results/listing/RecordDisplay.h"
#include "results/listing/ResultGrid.h"
#include "tests/record/RecordTestSupport.h"
#include "tests/results/listing/ListingTestSupport.h"

#include "tests/support/GuiTestEnvironment.h"

#include <QFontMetrics>

#include <gtest/gtest.h>


using namespace results;
using listingtest::u;
using recordtest::FieldSpec;
using recordtest::makeRecord;

namespace {

// Tests the result list from its parts upwards: heading rules, column widths and caption padding
// are called as plain functions, the record box through marcshow, and then a whole ResultGrid is
// filled and read back through its GridModel. Records are built in memory, so each expected cell
// can be traced to a field in the same test. In the grid tests order matters: settings are
// imported first, initResultGrid then lays out the columns, and rows follow. Display settings and
// message sink are shared through the fixture's StoreWorld. This constant exists for its
// initialiser, which registers the GUI application environment with GoogleTest before the tests
// run; GoogleTest then owns the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testsupport::GuiApplicationEnvironment);

// ---- display texts ----

struct HeadingCase
{
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters and digits.
    const char* name;
    const char* format;
    // Rule text as it stands in the display settings: tags, each followed by its subfield codes.
    const char* rule;
    std::vector<FieldSpec> fields;
    // Expected heading. An empty string here also matches a null QString, since the two compare
    // equal.
    const char* text;
};

// Starts from an empty record and appends the fields one by one, so fields with the same tag keep
// the order of the list. The cases that depend on first or preferred occurrences need that order.
ColfieldPtr recordOf(const QString& format, const std::vector<FieldSpec>& fields)
{
    ColfieldPtr record = makeRecord(format, {});
    for (const FieldSpec& f : fields)
        record->append(u(f.tag), u(f.indicator), u(f.content), format, kNothing);
    return record;
}

class HeadingTexts : public testing::TestWithParam<HeadingCase>
{};

// The same format goes to the record and to headingText: it decides which tags count as names, as
// the usmarc and cnmarc author cases show.
TEST_P(HeadingTexts, RuleGivesText)
{
    const HeadingCase& c = GetParam();
    const QString format = QString::fromUtf8(c.format);
    const ColfieldPtr record = recordOf(format, c.fields);
    EXPECT_EQ(headingText(*record, HeadingRule::fromText(u(c.rule)), format), u(c.text));
}

// A name rule is not limited to the tags it lists: "701 |a 702 |a" also finds 700, 710 and 712,
// with persons before bodies and primary names before secondary ones. Its values are trimmed and
// run together, so "|aSmith, John, |d1900-" gives "Smith, John,1900-", while |e and |4 are left
// out. Several codes under one tag are joined by a blank instead. With "650 |aind" the indicator
// outranks the field order: " 0" wins although " 1" comes first.
INSTANTIATE_TEST_SUITE_P(
    Rules, HeadingTexts,
    testing::Values(
        HeadingCase{"AuthorRunsValuesTogether",
                    "usmarc",
                    "100 |a 700 |a",
                    {{"100", "1 ", "|aSmith, John, |d1900-"}},
                    "Smith, John,1900-"},
        HeadingCase{"AuthorJoinsFieldsBySemicolon",
                    "usmarc",
                    "100 |a 700 |a",
                    {{"700", "1 ", "|aAlpha"}, {"700", "1 ", "|aBeta|edirector"}},
                    "Alpha;Beta"},
        HeadingCase{"AuthorPrefersPersonalName",
                    "usmarc",
                    "100 |a 700 |a",
                    {{"110", "2 ", "|aBody"}, {"700", "1 ", "|aPerson"}},
                    "Person"},
        HeadingCase{
            "CnmarcOnly712", "cnmarc", "701 |a 702 |a", {{"712", "02", "|a中国图书馆学会"}}, "中国图书馆学会"},
        HeadingCase{"CnmarcPrefers701",
                    "cnmarc",
                    "701 |a 702 |a",
                    {{"701", " 0", "|a王小明|4著"}, {"712", "02", "|a学会"}},
                    "王小明"},
        // The name of primary responsibility (7X0) before an alternative or secondary one.
        HeadingCase{"CnmarcPrimary700Before702",
                    "cnmarc",
                    "701 |a 702 |a",
                    {{"700", " 0", "|a李主编"}, {"702", " 0", "|a张译者"}},
                    "李主编"},
        HeadingCase{"CnmarcPrimary710Before712",
                    "cnmarc",
                    "701 |a 702 |a",
                    {{"710", "02", "|a主要机构"}, {"712", "02", "|a次要机构"}},
                    "主要机构"},
        HeadingCase{"CnmarcPersonalBeforeCorporate",
                    "cnmarc",
                    "701 |a 702 |a",
                    {{"702", " 0", "|a张译者"}, {"710", "02", "|a主要机构"}},
                    "张译者"},
        HeadingCase{"SeveralCodesJoinedByBlank",
                    "usmarc",
                    "245 |a|b",
                    {{"245", "10", "|aTitle :|bsubtitle"}},
                    "Title : subtitle"},
        HeadingCase{"SeveralCodesOnlyFirstPresent", "usmarc", "245 |a|b", {{"245", "10", "|aTitle"}}, "Title"},
        HeadingCase{"OneCodeFirstOccurrence", "usmarc", "260 |c", {{"260", "  ", "|aParis|c1999|c2001"}}, "1999"},
        HeadingCase{"TabBecomesBlank", "usmarc", "245 |a", {{"245", "10", "|aOne\tTwo"}}, "One Two"},
        HeadingCase{"BareTagGivesNothing", "usmarc", "245", {{"245", "10", "|aTitle"}}, ""},
        HeadingCase{"EmptyRuleGivesNothing", "usmarc", "", {{"245", "10", "|aTitle"}}, ""},
        HeadingCase{"IndicatorPriority",
                    "usmarc",
                    "650 |aind",
                    {{"650", " 1", "|aOne"}, {"650", " 0", "|aZero"}},
                    "Zero"}),
    [](const testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

// The kind follows from the text's form alone, without a record. An empty rule and a bare tag are
// separate kinds although both give an empty heading.
TEST(HeadingRuleKinds, ByThePartsShape)
{
    using Kind = HeadingRule::Kind;
    // The last two entries differ by one digit: with the three-character tag 650 the ending "ind"
    // makes an indicator rule, with the two-character 65 the same ending is read as several codes.
    const std::pair<const char*, Kind> cases[] = {
        {"", Kind::Empty},
        {"245", Kind::None},
        {"245 |a", Kind::One},
        {"245 |a|b|c", Kind::Several},
        {"100 |a 700 |a", Kind::Name},
        {"650 |aind", Kind::Indicator},
        {"65 |aind", Kind::Several},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(HeadingRule::fromText(u(text)).kind(), kind) << text;
    const HeadingRule bare = HeadingRule::fromText(u("245"));
    EXPECT_EQ(bare.tagPart, u("245"));
    // A missing code part is held as kNothing, so code that reads codePart has to compare with
    // that constant.
    EXPECT_EQ(bare.codePart, kNothing);
}

// The heading keeps its subfield marks ("|aHeading"), while the tracings are bare |a values joined
// by commas without a blank. The three lists name the tags for heading, see-from and see-also.
TEST(AuthorityTexts, HeadingAndTracings)
{
    const ColfieldPtr two400 = makeRecord(u("usmarc"), {{"100", "1 ", "|aHeading"},
                                                        {"400", "1 ", "|aFirst"},
                                                        {"400", "1 ", "|aSecond"},
                                                        {"500", "1 ", "|aRelated"}});
    const AuthorityRowTexts a = authorityRowTexts(*two400, u("usmarc"), {u("100")}, {u("400")}, {u("500")});
    EXPECT_EQ(a.heading, u("|aHeading"));
    EXPECT_EQ(a.headingTag, u("100"));
    EXPECT_EQ(a.seeFrom, u("First,Second"));
    EXPECT_EQ(a.seeAlso, u("Related"));

    // The first 400 decides: as it has no |a, the result is empty and the |a of the second 400 is
    // not used.
    const ColfieldPtr firstWithout = makeRecord(u("usmarc"), {{"400", "1 ", "|dNo a"}, {"400", "1 ", "|aSecond"}});
    EXPECT_EQ(collecttracings(*firstWithout, u("400"), u("usmarc")), QString());
}

// ---- widths ----

struct WidthCase
{
    QStringList names;
    GridKind kind;
    QList<int> widths;
};

// Named columns have fixed widths and the others share the rest after a reserve. For a search grid
// of 10000 with the columns 800 and 1200, 10000 - 2000 - 1900 leaves 6100; two free columns get
// 8100 / 2 = 4050 each. The local store reserves 1100, hence 6900.
TEST(DisplayWidths, FixedNamesAndTheShare)
{
    const QStringList three{u("封面"), u("出版日期"), u("题名")};
    const WidthCase cases[] = {
        {three, GridKind::Search, {800, 1200, 6100}},
        {three, GridKind::LocalStore, {800, 1200, 6900}},
        {three, GridKind::AuthorityFind, {800, 1200, 6100}},
        {{u("题名"), u("责任者")}, GridKind::Search, {4050, 4050}},
        {{u("封面"), u("目次"), u("题名页"), u("出版日期")}, GridKind::Search, {800, 800, 800, 1200}},
        {{}, GridKind::Search, {}},
    };
    for (const WidthCase& c : cases)
        EXPECT_EQ(displayColumnWidths(c.names, 10000, c.kind), c.widths) << c.names.join(',').toStdString();
    // 1000 is less than the reserve of 1900, so the share would be -900; it is held at 0.
    EXPECT_EQ(displayColumnWidths({u("题名")}, 1000, GridKind::Search), QList<int>{0});
}

// ---- the record box ----

MarcShowContext searchContext(bool captions)
{
    MarcShowContext c;
    c.format = u("usmarc");
    c.captionsOn = captions;
    c.server = u("127.0.0.1");
    // This list stands in the box's first line as long as the context names no single database.
    c.databases = u("books,maps");
    return c;
}

// A blank indicator is shown as two blanks, and two more separate the indicators from the data: "1
// " with "|aA" becomes "1", four blanks, "|aA". The control field 001 has no indicators and gets
// only the two separating blanks. An empty line closes the box.
TEST(RecordBox, LinesWithoutExplanations)
{
    configtest::StoreWorld world;
    const ColfieldPtr record = makeRecord(
        u("usmarc"), {{"001", "", "c1"}, {"100", "1 ", "|aA"}, {"245", "  ", "|aT"}, {"650", "10", "|aS"}});
    const RecordShow show = marcshow(*record, searchContext(false), world.store());
    const QList<RecordLine> expected{
        {QString(), u("主机:\t127.0.0.1\t数据库:\tbooks,maps")},
        {u("001  "), u("  c1")},
        {u("100  "), u("1    |aA")},
        {u("245  "), u("      |aT")},
        {u("650  "), u("10  |aS")},
        {},
    };
    EXPECT_EQ(show.lines, expected);
    // Widths count 6 per character: labels such as "245  " take 5 * 6 = 30, and the longest field
    // text has 9 characters. The host line is longer, with 29 characters, but does not count.
    EXPECT_EQ(show.columnWidths(), u("30;") + QString::number(9 * 6)); // "      |aT"

    // A single database replaces the list "books,maps", and the level is added as a further tabbed
    // pair.
    MarcShowContext level = searchContext(false);
    level.database = u("books");
    level.level = u("3");
    EXPECT_EQ(marcshow(*record, level, world.store()).lines.first().text,
              u("主机:\t127.0.0.1\t数据库:\tbooks\t数据级别：\t3"));
    // The kinds without a server show a lone tab in place of the host line. A record without
    // fields still gives this first line and the closing empty one.
    for (GridKind kind : {GridKind::LocalStore, GridKind::AuthorityFind}) {
        MarcShowContext other = searchContext(false);
        other.kind = kind;
        const RecordShow empty = marcshow(*makeRecord(u("usmarc"), {}), other, world.store());
        EXPECT_EQ(empty.lines, (QList<RecordLine>{{QString(), u("\t")}, {}}));
    }
}

// A long field is cut into lines of at most 2040 characters, counted with indicators and subfield
// mark, which take 6. So 2034 characters of data just fit one line, 2035 need a second, and 4075
// need a third holding one character. Follow-up lines have a blank label in place of the tag.
TEST(RecordBox, LongTextsInPiecesOf2040)
{
    configtest::StoreWorld world;
    const std::pair<int, QStringList> cases[] = {
        {2040 - 6, {u("245  ")}}, // "10  |a" and the data: 2040 characters
        {2041 - 6, {u("245  "), u("  ")}},
        {4080 - 6, {u("245  "), u("  ")}},
        {4081 - 6, {u("245  "), u("  "), u("  ")}},
    };
    for (const auto& [data, labels] : cases) {
        auto record = makeRecord(u("usmarc"), {});
        record->append(u("245"), u("10"), u("|a") + QString(data, QLatin1Char('x')), u("usmarc"), u("nothing"));
        const RecordShow show = marcshow(*record, searchContext(false), world.store());
        QStringList shown;
        qsizetype characters = 0;
        // Skips the host line at the start and the empty line at the end, leaving the pieces of
        // the one field.
        for (qsizetype i = 1; i + 1 < show.lines.size(); ++i) {
            shown << show.lines.at(i).label;
            characters += show.lines.at(i).text.size();
            EXPECT_LE(show.lines.at(i).text.size(), kRecordPieceLength);
        }
        EXPECT_EQ(shown, labels) << data;
        // The pieces together must hold the whole text: nothing is lost or doubled at a cut.
        EXPECT_EQ(characters, data + 6) << data;
        // The text width is that of the uncut field, not of its longest piece: 4081 characters
        // give 24486.
        EXPECT_EQ(show.textWidth, int(characters) * 6);
    }
}

// Padding depends on the caption's length in GBK, where a Chinese character takes two bytes. The
// first two captions both have four characters, yet 7 bytes get two tabs and 8 get one. From 15
// bytes on, as the last case shows, no tab is added.
TEST(RecordBox, CaptionsPaddedByGbkBytes)
{
    EXPECT_EQ(captionPadding(u("题名说a")), u("\t\t"));         // 7 bytes
    EXPECT_EQ(captionPadding(u("题名说明")), u("\t"));          // 8 bytes
    EXPECT_EQ(captionPadding(u("1234567890abcd")), u("\t"));    // 14
    EXPECT_EQ(captionPadding(u("1234567890abcde")), QString()); // 15

    configtest::StoreWorld world;
    // Gives 245 a caption and leaves 001 without one, so that one record shows both kinds of
    // label.
    ASSERT_TRUE(world.importReg(u("[myapp\\configuration\\usmarc\\245]\n\"caption\"=\"题名说明\"\n")));
    const ColfieldPtr record = makeRecord(u("usmarc"), {{"001", "", "c1"}, {"245", "10", "|aT"}});
    const RecordShow show = marcshow(*record, searchContext(true), world.store());
    ASSERT_EQ(show.lines.size(), 4);
    // Without a caption the tag itself is the label, padded like one: 3 bytes, two tabs. With
    // captions on, a control field's text is set in by four blanks, not two.
    EXPECT_EQ(show.lines.at(1), (RecordLine{u("001\t\t"), u("    c1")}));
    EXPECT_EQ(show.lines.at(2), (RecordLine{u("题名说明\t"), u("10  |aT")}));
    // Label width counts characters, with a tab as one: "001\t\t" and the four-character caption
    // with its tab both have 5.
    EXPECT_EQ(show.labelWidth, 5 * 6);
}

// ---- the grid ----

class GridListing : public testing::Test
{
protected:
    // Imports the column settings before a test body creates its grid. The assertion is fatal, so
    // a failed import ends the test here instead of giving misleading column errors later.
    void SetUp() override { ASSERT_TRUE(world.importReg(u(listingtest::kDisplaySettings))); }

    // Makes a row as a server would deliver it. Number and position get the same value, and the
    // record class keeps its default, which the grid shows as an empty level cell.
    ResultRow remote(const QByteArray& bytes, const QString& charset, qint64 number, int connection = 0,
                     const QString& database = u("books"))
    {
        ResultRow row;
        row.connection = connection;
        row.database = database;
        row.number = number;
        row.position = number;
        row.record = bytes;
        row.charset = charset;
        return row;
    }

    // Builds a MARC 21 record with a fixed date of 2001. Title and author must not contain "$",
    // because isoField turns each one into a subfield delimiter.
    QByteArray titled(const QString& title, const QString& author)
    {
        return listingtest::utf8Record({{"001", u("n") + title},
                                        {"100", u("1 $a") + author},
                                        {"245", u("10$a") + title},
                                        {"260", u("  $c2001")}});
    }

    // Belongs to the fixture, so each test gets a fresh store and message list. It also outlives
    // the grids, which are local to the test bodies and work on its store and messages.
    configtest::StoreWorld world;
};

TEST_F(GridListing, Marc21AndCnmarcRows)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    // The first two functions give host and database list for a connection number. The third
    // fetches stored records by key and stays empty here, as these rows bring their own bytes.
    grid.setSources({[](int) { return u("127.0.0.1"); }, [](int) { return u("books"); }, {}});
    grid.initResultGrid();
    const GridColumns c = grid.columns();
    const platform::GridModel& m = grid.grid();
    ASSERT_EQ(c.display, 3);
    // Three display columns and eight of the grid's own: the number in front, the others behind,
    // some of them hidden by a width of 0.
    EXPECT_EQ(m.cols(), 3 + 8);
    // An empty list still has the heading row and one blank row in the model, so rowCount(), not
    // rows(), tells how many records are listed.
    EXPECT_EQ(m.rows(), 2);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(m.text(0, 0), u("序号"));
    EXPECT_EQ(m.text(0, c.level()), u("记录级别"));
    EXPECT_EQ(m.colWidth(c.connection()), 0);
    EXPECT_EQ(m.colWidth(c.mark()), kMarkColWidth);

    grid.addRow(remote(titled(u("Ünïcode title"), u("Müller, Jörg")), u("unicode(utf-8)"), 7));
    const QByteArray cn = listingtest::gbkRecord({{"001", u("cn1")},
                                                  {"200", u("1 $a中文信息处理$f王小明著")},
                                                  {"210", u("  $a北京$d2024")},
                                                  {"701", u(" 0$a王小明$4著")}});
    // Differs from the first row in charset, connection, database and class, so a value taken from
    // the wrong row would show.
    ResultRow cnRow = remote(cn, u("GBK"), 8, 1, u("cnbooks"));
    cnRow.recordClass = 3;
    grid.addRow(cnRow);

    EXPECT_EQ(grid.rowCount(), 2);
    // The first cell holds the record's own number, 7, while the column after the date counts the
    // listed rows from 1. Format and level come last but for the database, the count and the mark;
    // the empty level is the unset class.
    EXPECT_EQ(m.rowTexts(1).mid(0, c.count()),
              (QStringList{u("7"), u("Ünïcode title"), u("Müller, Jörg"), u("2001"), u("1"), u("0"), u("usmarc"),
                           u("books"), u("1"), QString(), QString()}));
    EXPECT_EQ(m.rowTexts(2).mid(0, 10), (QStringList{u("8"), u("中文信息处理"), u("王小明"), u("2024"), u("2"),
                                                     u("1"), u("cnmarc"), u("cnbooks"), u("2"), u("3")}));
    // The font follows the record's format and is set on the display cells; the hidden row number
    // cell has none of its own.
    EXPECT_EQ(m.cellFont(1, 1).family(), u("Times New Roman"));
    EXPECT_EQ(m.cellFont(2, 3).family(), u("宋体"));
    EXPECT_FALSE(m.hasCellFont(2, c.rowNumber()));

    const ListedRow* second = grid.listedRow(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->connection, 1);
    EXPECT_EQ(second->database, u("cnbooks"));
    // The listed row keeps the bytes as received, in GBK, although the cells show decoded text.
    EXPECT_EQ(second->bytes, cn);
    EXPECT_EQ(second->format, u("cnmarc"));
    // Row 0 is the heading and has no record, so callers must expect a null pointer.
    EXPECT_EQ(grid.listedRow(0), nullptr);
    EXPECT_TRUE(world.messages().shown.isEmpty());

    const RecordShow show = grid.recordShow(2, false);
    ASSERT_GE(show.lines.size(), 4);
    // The host comes from the source function, but the database is the row's own "cnbooks", not
    // the "books" the source would give. The level is the class set above.
    EXPECT_EQ(show.lines.at(0).text, u("主机:\t127.0.0.1\t数据库:\tcnbooks\t数据级别：\t3"));
    EXPECT_EQ(show.lines.at(3).text, u("1    |a中文信息处理|f王小明著")); // after 000 and 001
}

TEST_F(GridListing, TheNumberColumnTakesTheWidestNumber)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    grid.setSources({[](int) { return u("127.0.0.1"); }, [](int) { return u("books"); }, {}});
    grid.initResultGrid();
    const platform::GridModel& m = grid.grid();
    grid.addRow(remote(titled(u("short"), u("A")), u("utf-8"), 7));
    EXPECT_EQ(m.colWidth(0), kNumberColWidth);
    // Five digits need more than three do: the column widens, and stays wide.
    grid.addRow(remote(titled(u("deep"), u("A")), u("utf-8"), 19991));
    EXPECT_EQ(m.text(2, 0), u("19991"));
    const QFont font = m.cellFont(0, 0);
    // Model widths are in twips and font metrics in pixels, so the width is converted before the
    // two are compared.
    EXPECT_GE(platform::twipsToPixels(m.colWidth(0)), QFontMetrics(font).horizontalAdvance(u("19991")));
    EXPECT_EQ(m.colWidth(0), numberColWidth(19991));
    grid.addRow(remote(titled(u("next"), u("A")), u("utf-8"), 8));
    EXPECT_EQ(m.colWidth(0), numberColWidth(19991));
}

TEST_F(GridListing, SampleRecordsAndDamage)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    grid.initResultGrid();
    const QList<QByteArray> samples = MarcFixture::sampleRecords();
    ASSERT_FALSE(samples.isEmpty());
    for (const QByteArray& record : samples)
        grid.addRow(remote(record, u("default"), grid.rowCount() + 1));
    EXPECT_EQ(grid.rowCount(), samples.size());
    for (int row = 1; row <= grid.rowCount(); ++row)
        EXPECT_FALSE(grid.grid().text(row, 1).isEmpty()) << row;
    // No message so far, so the single one counted below belongs to the shortened record.
    EXPECT_TRUE(world.messages().shown.isEmpty());

    // A record cut short is listed with what could be read and reported once.
    grid.addRow(remote(samples.first().left(samples.first().size() / 2), u("default"), 99));
    EXPECT_EQ(grid.rowCount(), samples.size() + 1);
    EXPECT_EQ(world.messages().shown.size(), 1);
    // No bytes: nothing listed.
    grid.addRow(remote(QByteArray(), u("default"), 100));
    EXPECT_EQ(grid.rowCount(), samples.size() + 1);
}

// A local row is only a key; the grid fetches the record through the third source function. The
// same grid is then switched to a scan list, which has rows but no records behind them.
TEST_F(GridListing, LocalRowsAndScanRows)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::LocalStore);
    LocalViewRow stored;
    stored.recordid = 42;
    stored.editid = u("3");
    stored.marctype = u("usmarc");
    stored.record = titled(u("Stored"), u("Keeper"));
    stored.charset = u("utf-8");
    // Captures the stored row by reference, so that row must live as long as the grid may fetch.
    // Key 41 finds nothing and gets no line in the list.
    grid.setSources({{}, {}, [&](const LocalKey& key) {
                         return key.recordid == 42 ? std::optional<LocalViewRow>(stored) : std::nullopt;
                     }});
    grid.initResultGrid();
    const GridColumns c = grid.columns();
    EXPECT_EQ(grid.grid().cols(), 3 + 7);
    // Local lists have no level column, hence seven extra columns instead of eight; -1 must not be
    // used as a column index.
    EXPECT_EQ(c.level(), -1);
    EXPECT_EQ(grid.grid().text(0, 0), u("记录号"));
    grid.addLocalRow({u("3"), 41});
    grid.addLocalRow({u("3"), 42});
    ASSERT_EQ(grid.rowCount(), 1);
    // The record id 42 stands in the number column and again in a hidden one, and the edit id
    // takes the place the connection has in a search list.
    EXPECT_EQ(grid.grid().rowTexts(1), (QStringList{u("42"), u("Stored"), u("Keeper"), u("2001"), u("1"), u("3"),
                                                    u("usmarc"), QString(), u("42"), QString()}));
    EXPECT_EQ(grid.listedRow(1)->key, (LocalKey{u("3"), 42}));
    EXPECT_EQ(grid.recordShow(1, false).lines.first().text, u("\t"));

    // Set before initScanGrid, which writes it as the heading of the first column.
    grid.setScanHeading(u("题名"));
    grid.initScanGrid();
    grid.addScanRow({0, u("quillon"), u("12"), 1});
    grid.addScanRow({1, u("maps"), u("3"), 2});
    EXPECT_EQ(grid.grid().rowTexts(0).mid(0, 2), (QStringList{u("题名"), u("记录数")}));
    // Term and count come first; the last number of the scan row and then its connection follow in
    // the columns behind.
    EXPECT_EQ(grid.grid().rowTexts(2).mid(0, 4), (QStringList{u("maps"), u("3"), u("2"), u("1")}));
    // The local row listed earlier is gone: in a scan list a row number gives no record, and
    // sorting is refused.
    EXPECT_EQ(grid.listedRow(1), nullptr);
    EXPECT_FALSE(grid.sortByHeading(1));
}

TEST_F(GridListing, AuthorityRowsInOnePlacement)
{
    // The caption for tag 100 in this section becomes the heading of the first display column, so
    // it has to be imported before initResultGrid.
    ASSERT_TRUE(world.importReg(u("[myapp\\configuration\\gfusmarc\\100]\n\"caption\"=\"个人名称\"\n")));
    ResultGrid grid(world.store(), world.messages(), GridKind::AuthorityFind);
    grid.initResultGrid();
    ASSERT_EQ(grid.columns().display, 3);
    for (const char* name : {"Alpha", "Beta"})
        grid.addRow(remote(listingtest::utf8Record({{"001", u(name)},
                                                    {"100", u("1 $a") + u(name)},
                                                    {"245", u("10$aNot shown")},
                                                    {"400", u("1 $aSee ") + u(name)}}),
                           u("utf-8"), grid.rowCount() + 1));
    // The first row and an added row hold heading, see-from and see-also in the same columns.
    EXPECT_EQ(grid.grid().rowTexts(1).mid(1, 3), (QStringList{u("|aAlpha"), u("See Alpha"), QString()}));
    // The third cell is empty because the record has no 500; the 245 does not appear at all.
    EXPECT_EQ(grid.grid().rowTexts(2).mid(1, 3), (QStringList{u("|aBeta"), u("See Beta"), QString()}));
    EXPECT_EQ(grid.grid().text(0, 1), u("个人名称"));
}

TEST_F(GridListing, SelectedRowPaintAndSortKeepsIt)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    grid.initResultGrid();
    for (const char* title : {"Delta", "Alpha", "Charlie", "Bravo"})
        grid.addRow(remote(titled(u(title), u("A")), u("utf-8"), grid.rowCount() + 1));
    const platform::GridModel& m = grid.grid();
    const GridColumns c = grid.columns();
    const QColor selection = platform::colorFromWin(0xFFFF00);
    // Only this one cell is coloured; the checks after leaving the row show how far its colour is
    // carried.
    grid.grid().setCellBackColor(3, 1, QColor(Qt::red)); // a row with a colour of its own

    // -1 is no row number, so it shows whether currentRowChanged has been emitted since the last
    // reset.
    int shown = -1;
    QObject::connect(&grid, &ResultGrid::currentRowChanged, [&](int row) { shown = row; });
    grid.selectFirstRow();
    EXPECT_EQ(shown, 1);
    grid.selectrow(3);
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_FALSE(m.cellBackColor(3, 0).isValid()); // column 0 never painted
    EXPECT_EQ(m.cellBackColor(3, 1), selection);
    EXPECT_EQ(m.cellBackColor(3, c.mark()), selection);
    grid.selectrow(1);
    EXPECT_EQ(m.cellBackColor(3, 1), QColor(Qt::red)); // its own colour back
    // This cell was never red: on leaving a row, the colour of its first display column is put
    // back on the display columns, while the mark cell turns white.
    EXPECT_EQ(m.cellBackColor(3, c.display), QColor(Qt::red));
    EXPECT_EQ(m.cellBackColor(3, c.mark()), QColor(Qt::white));
    shown = -1;
    grid.selectrow(1);
    EXPECT_EQ(shown, -1); // the same row: nothing

    // Row 1 holds "Delta": after sorting by title it is the last row, still highlighted.
    ASSERT_TRUE(grid.sortByHeading(1));
    EXPECT_EQ(m.text(1, 1), u("Alpha"));
    EXPECT_EQ(grid.currentRow(), 4);
    // The sort reports the highlighted record's new row through the signal, so listeners that keep
    // a row number stay in step.
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(m.text(4, 1), u("Delta"));
    // The record data moves along with the texts: row 4 still leads to the record listed as number
    // 1.
    EXPECT_EQ(grid.listedRow(4)->number, 1);
    EXPECT_EQ(m.cellBackColor(4, 1), selection);
    // Only display columns can be sorted; the column behind the last one is refused.
    EXPECT_FALSE(grid.sortByHeading(c.display + 1));
    grid.selectrow(2);
    // Delta's row had no colour of its own, so leaving it restores an invalid QColor, which means
    // no colour.
    EXPECT_EQ(m.cellBackColor(4, 1), QColor());
}

TEST_F(GridListing, MarkColumnIsHeadedAndMarkAllMarksEveryRow)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    grid.initResultGrid();
    const int mark = grid.columns().mark();
    EXPECT_EQ(grid.grid().text(0, mark), kMarkHeading);
    EXPECT_FALSE(grid.grid().cellToolTip(0, mark).isEmpty());
    for (int n = 1; n <= 3; ++n)
        grid.addRow(remote(titled(u("T"), u("A")), u("utf-8"), n));
    // Marks the middle row beforehand; a markAll that toggled would leave it unmarked.
    grid.toggleMark(2);
    // Marking all is no toggle: a row marked before stays marked.
    EXPECT_EQ(grid.markAll(true), ResultGrid::kClearAllTip);
    EXPECT_EQ(grid.markedRows(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(grid.markAll(true), ResultGrid::kClearAllTip);
    EXPECT_EQ(grid.markedRows().size(), 3);
}

// Dates sort by their year whatever surrounds it; a second press on the same
// heading reverses, a press on another heading sorts that one ascending.
TEST_F(GridListing, DatesSortByYearAndASecondPressReverses)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    grid.initResultGrid();
    // Plain text order would put "1977." before "[c1974]", but the years put 1974 first. Alpha
    // comes after 1977 by either of its years, and "n.d.", without a year, goes last when
    // ascending.
    const std::pair<const char*, const char*> rows[] = {
        {"Bravo", "1977."}, {"Delta", "[c1974]"}, {"Alpha", "c2001, 1999"}, {"Charlie", "n.d."}};
    for (const auto& [title, date] : rows)
        grid.addRow(remote(listingtest::utf8Record(
                               {{"001", u(title)}, {"245", u("10$a") + u(title)}, {"260", u("  $c") + u(date)}}),
                           u("utf-8"), grid.rowCount() + 1));
    const platform::GridModel& m = grid.grid();
    auto column = [&](int col) {
        QStringList texts;
        for (int row = 1; row <= grid.rowCount(); ++row)
            texts << m.text(row, col);
        return texts;
    };
    // The presses run in turn on one grid, so each expected direction depends on the press before
    // it. The entries cannot be reordered on their own.
    struct Press
    {
        int col;
        QStringList titles;
        bool descending;
    };
    const Press presses[] = {
        {3, {u("Delta"), u("Bravo"), u("Alpha"), u("Charlie")}, false},
        {3, {u("Charlie"), u("Alpha"), u("Bravo"), u("Delta")}, true},
        {3, {u("Delta"), u("Bravo"), u("Alpha"), u("Charlie")}, false},
        {1, {u("Alpha"), u("Bravo"), u("Charlie"), u("Delta")}, false},
        {1, {u("Delta"), u("Charlie"), u("Bravo"), u("Alpha")}, true},
    };
    for (const Press& p : presses) {
        ASSERT_TRUE(grid.sortByHeading(p.col));
        EXPECT_EQ(column(1), p.titles) << p.col;
        EXPECT_EQ(grid.sortDescending(), p.descending) << p.col;
    }
    // A new list drops the direction left by the last press, which was descending.
    grid.initResultGrid();
    EXPECT_FALSE(grid.sortDescending());
}

TEST_F(GridListing, SelectAllAtTenThousandRows)
{
    ResultGrid grid(world.store(), world.messages(), GridKind::Search);
    grid.initResultGrid();
    // The toggle changes its state even without rows, and the returned tip names what the next
    // press will do.
    EXPECT_EQ(grid.toggleSelectAll(), ResultGrid::kClearAllTip); // an empty list: nothing marked
    EXPECT_TRUE(grid.markedRows().isEmpty());
    // Turns the state back, so that the first press after listing marks the rows instead of
    // clearing them.
    grid.toggleSelectAll();
    const QByteArray record = titled(u("Same"), u("A"));
    constexpr int kRows = 10000;
    for (int n = 1; n <= kRows; ++n)
        grid.addRow(remote(record, u("utf-8"), n));
    ASSERT_EQ(grid.rowCount(), kRows);
    grid.toggleMark(5);
    EXPECT_EQ(grid.markedRows(), QList<int>{5});
    // One row marked by hand does not change the toggle's state: this press still marks all rows,
    // including row 5.
    EXPECT_EQ(grid.toggleSelectAll(), ResultGrid::kClearAllTip);
    EXPECT_EQ(grid.markedRows().size(), kRows);
    EXPECT_EQ(grid.grid().text(kRows, grid.columns().mark()), u("*"));
    EXPECT_EQ(grid.grid().text(0, grid.columns().mark()), kMarkHeading); // the heading stays
    EXPECT_EQ(grid.toggleSelectAll(), ResultGrid::kSelectAllTip);
    EXPECT_TRUE(grid.markedRows().isEmpty());
    grid.initResultGrid();
    EXPECT_EQ(grid.selectAllToolTip(), ResultGrid::kSelectAllTip);
}

TEST(ListedRecords, Utf16MarkAndProbe)
{
    // Big-endian "AB" behind its byte order mark. The length is given because the data holds zero
    // bytes, at which a plain C string would end.
    const QByteArray be("\xfe\xff\x00\x41\x00\x42", 6);
    // For a UTF-16 charset the mark is removed and each byte pair swapped, giving little-endian
    // text. Under another charset, or without a mark, the bytes stay as they are.
    EXPECT_EQ(readerBytes(be, u("ucs-2")), QByteArray("\x41\x00\x42\x00", 4));
    EXPECT_EQ(readerBytes(be, u("GBK")), be);
    const QByteArray unmarked("\x41\x00\x42\x00", 4);
    EXPECT_EQ(readerBytes(unmarked, u("unicode")), unmarked);

    const QByteArray noTitle = listingtest::utf8Record({{"001", u("x")}, {"200", u("1 $aT")}});
    // The probe looks for a 245: without one the record counts as CNMARC, whatever other fields it
    // has.
    EXPECT_EQ(probeFormat(noTitle, u("utf-8")), u("cnmarc"));
    const QByteArray title = listingtest::utf8Record({{"001", u("x")}, {"245", u("10$aT")}});
    EXPECT_EQ(prepareListedRecord(title, u("utf-8")).format, u("usmarc"));
    // The directory read directly and the reader agree, also where the directory is broken.
    QByteArray badBase = title;
    // Leader positions 12 to 16 hold the base address of the data in ISO 2709; with a letter in
    // it, the address is no longer a number.
    badBase.replace(12, 5, "0002x");
    // Besides whole records, the list has a bad base address, a cut after the 24-byte leader and 6
    // bytes of the directory, and a text shorter than a leader.
    for (const QByteArray& bytes : {title, noTitle, badBase, title.left(30), QByteArray("0001")}) {
        const ColfieldPtr read = readIso2709(u("utf-8"), u("usmarc"), true, bytes);
        const bool has245 =
            findMarcPos(*read, TagMatch::Exact, u("245"), u("usmarc"), 1, kNothing, 1, false).found();
        // The reader's answer is the measure, so a change to how either side treats damaged
        // records has to be made in both.
        EXPECT_EQ(probeFormat(bytes, u("utf-8")), has245 ? u("usmarc") : u("cnmarc")) << bytes.toStdString();
    }
}

} // namespace
