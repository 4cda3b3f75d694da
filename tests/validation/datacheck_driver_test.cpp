// The rule tables, the document-type rules, the data check driver with its
// lines and row colours, and the rows of the result list.
#include "platform/core/MessageSink.h"
#include "validation/CheckResultList.h"
#include "validation/DataCheck.h"
#include "validation/DocTypeRules.h"
#include "validation/FindingLists.h"
#include "validation/HeadlessGrid.h"
#include "validation/RecordSubfields.h"
#include "validation/RuleTables.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

using namespace validation;
using validationtest::makeRecord;
using validationtest::StoreWorld;

namespace {

// The 40 characters that the rule table demands of an 008. The language code eng stands at
// positions 35-37, counted from 0, which the document-type tests cut short or replace.
const QString k008 = QStringLiteral("860101s1998    xxu           000 0 eng d");

// A Western full-level book that passes every rule.
QStringList westernBook()
{
    // Tests start from this list and add or drop lines; since the list itself passes, a finding
    // can be traced to that change.
    return {"000 nam a a",    QStringLiteral("008 ") + k008, "040   |aXX",           "093   |aA1",
            "245 10|aTitle",  "260   |aPlace|bPub|c1998",    "300   |a12 p.|c20 cm", "650  0|aSubject",
            "920 1 |aLIB1|z1"};
}

// Fixture for the rule tables alone, without the driver's leader rules, row numbers and grid.
struct Tables : ::testing::Test
{
    StoreWorld world;
    RuleTableInput input{QStringLiteral("usmarc"), 1, 0, -1, QStringLiteral("X"), true};
    // Takes the record by shared pointer, so corrections made by the check stay visible to the
    // caller afterwards.
    QStringList run(ColfieldPtr record)
    {
        // The lists are sized by the number of fields, which leaves blank entries for fields
        // without a finding. Those are removed before comparing, so the result does not tell which
        // field a finding belongs to; the Driver tests cover that.
        FindingLists lists(record->count());
        checkruletable(*record, input, world.store(), lists);
        lists.errors.removeAll(QString());
        return lists.errors;
    }
};

TEST_F(Tables, WesternBookPasses)
{
    EXPECT_EQ(run(makeRecord(QStringLiteral("usmarc"), westernBook())), QStringList());
}

TEST_F(Tables, FieldRuleFindings)
{
    struct Case
    {
        QStringList add;
        QStringList drop;
        QStringList expected;
    };
    // Findings about one field are joined in one string, as for the second 245 with its wrong
    // indicator and its repeat. Missing fields also share one string, and there 260 and 264 are
    // alternatives: dropping 260 from a record without 264 is what raises it. A second 650 is
    // allowed and adds nothing. The last row swaps the 300 for one without |c.
    const Case cases[] = {
        {{"245 20|aSecond"}, {}, {"指示符1取值错误;字段不可重复;"}},
        {{"920   |bx"}, {}, {"必备子字段|a,|z不存在;"}},
        {{"920 1 |aLIB1|aLIB2|z1"}, {"920"}, {"子字段|a不可重复;"}},
        {{"008 123"}, {"008"}, {"字段长度(40)不正确;"}},
        {{}, {"245", "260"}, {"必备字段：245,264或260不存在;"}},
        {{"650  0|aSecond"}, {}, {}},
        {{"300   |a12 p."}, {"300"}, {"必备子字段|c不存在;"}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        // Drops by tag, the first three characters of a line, so one entry removes every
        // occurrence of that field.
        for (const QString& line : westernBook())
            if (!c.drop.contains(line.left(3)))
                lines.append(line);
        lines += c.add;
        EXPECT_EQ(run(makeRecord(QStringLiteral("usmarc"), lines)), c.expected)
            << c.add.join(QLatin1Char('/')).toStdString();
    }
}

// Some wrong indicators are put right in the record instead of being reported. Callers must
// therefore expect the check to change the record that they pass in.
TEST_F(Tables, SilentIndicatorCorrections)
{
    QStringList lines = westernBook();
    lines.removeAll(QStringLiteral("040   |aXX"));
    // Both fields have indicators that their rules do not take: 12 on the 040 becomes two blanks,
    // and 14 on the 656 becomes a blank and 7.
    lines += {"040 12|aXX", "656 14|aX"};
    auto record = makeRecord(QStringLiteral("usmarc"), lines);
    EXPECT_EQ(run(record), QStringList());
    for (const FieldPtr& f : record->fields()) {
        if (f->id() == QLatin1String("040")) {
            EXPECT_EQ(f->indicator(), QStringLiteral("  "));
        }
        if (f->id() == QLatin1String("656")) {
            EXPECT_EQ(f->indicator(), QStringLiteral(" 7"));
        }
    }
}

// A table is one long text of entries divided by semicolons, each starting with the tag and its
// two lists of indicator values. The searches begin with ";" so that a tag is found at the start
// of an entry and not inside another one's data.
TEST_F(Tables, AdaptedToDocumentType)
{
    EXPECT_TRUE(adaptedRuleTable(1, 1, 2, QStringLiteral("J"))
                    .contains(QStringLiteral(";245,01,0123456789,,M,N,|a,,M,N,|h,,M,;")));
    EXPECT_FALSE(adaptedRuleTable(1, 1, 2, QStringLiteral("J")).contains(QStringLiteral(";300,")));
    EXPECT_TRUE(adaptedRuleTable(0, 0, 0, QStringLiteral("X")).contains(QStringLiteral(";105,U,U,,M,N,")));
    EXPECT_FALSE(adaptedRuleTable(0, 0, 0, QStringLiteral("X")).contains(QStringLiteral(";110,")));
    EXPECT_TRUE(
        adaptedRuleTable(3, 1, 0, QStringLiteral("J")).contains(QStringLiteral(";260, 23,U,,,,|a,,M,,|b,,M,;")));
    // For this combination adapting changes nothing, so the result must equal the plain table.
    EXPECT_EQ(adaptedRuleTable(0, 0, 0, QStringLiteral("J")), ruleTable(0, QStringLiteral("J")));
}

// One record with 110 but no 105 is checked under several document types. Type 0 asks for 105,
// type 1 accepts the record as it is, and type 3 has no complaint even about a bare leader.
TEST_F(Tables, ChineseBookAndSerial)
{
    input = {QStringLiteral("cnmarc"), 0, 0, -1, QStringLiteral("X"), false};
    const QStringList lines = {"000 nam0 ",
                               "100   |a20240101d1998    em y0chiy50      ea",
                               "101 0 |achi",
                               "200 1 |aTitle",
                               "210   |aPlace|cPub|d1998",
                               "215   |a12 p.|d20 cm",
                               "110   |aabcdefghijk",
                               "801  0|aCN|bLIB"};
    EXPECT_EQ(run(makeRecord(QStringLiteral("cnmarc"), lines)), QStringList{"必备字段：105不存在;"});
    input.doctype = 1;
    EXPECT_EQ(run(makeRecord(QStringLiteral("cnmarc"), lines)), QStringList());
    input.doctype = 3;
    EXPECT_EQ(run(makeRecord(QStringLiteral("cnmarc"), {"000 nam0 "})), QStringList());
}

// Collects the text of one record's document-type findings. Each one ends with "\n\r", in that
// order, and an empty text means there were none.
QString doctypeLines(const QString& format, int group, int doctype, int subtype, const QStringList& lines)
{
    QString text;
    doctyperules(*makeRecord(format, lines), format, group, doctype, subtype, text);
    return text;
}

TEST(DocTypeRules, CnmarcRules)
{
    // Positions 22-24 of this |a are chi. Records that include it raise no language finding, which
    // leaves the document-type findings to be tested alone.
    const QString lang = QStringLiteral("100   |a20240101d1998    em y0chiy50      ea");
    // Two findings about the document type are written one after the other, with a single line end
    // after both.
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 0, 0, 0, {"000 nam0 ", lang, "135   |ax"}),
              QStringLiteral(
                  "ERROR: 文献类型(图书)记录缺少105字段！文献类型(图书-纸本图书)记录不应存在135字段！\n\r"));
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 0, 4, 0, {"000 nam0 ", lang}),
              QStringLiteral("ERROR: 文献类型有误！\n\r"));
    // The leader content starts at leader/05, so in nak0 the a is position 06 and the k position
    // 07, and both are refused. In the two calls below, nkm0 is wrong at 06 alone and nem0 is
    // right in both places, so the wording shifts to the fields that are missing or unwanted.
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 0, 3, 0, {"000 nak0 ", lang, "120   |ax", "123   |ax"}),
              QStringLiteral("ERROR: 文献类型(地图-印刷地图集)记录头标/06位取值有误，头标/07位应为m或s！\n\r"));
    EXPECT_EQ(
        doctypeLines(QStringLiteral("cnmarc"), 0, 3, 0, {"000 nkm0 ", lang, "120   |ax", "230   |ax"}),
        QStringLiteral(
            "ERROR: 文献类型(地图-印刷地图集)记录头标/06位取值有误，同时缺少123字段，不应存在230字段！\n\r"));
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 0, 3, 0, {"000 nem0 ", lang, "120   |ax", "230   |ax"}),
              QStringLiteral("ERROR: 文献类型(地图-印刷地图集)记录缺少123字段，同时不应存在230字段！\n\r"));
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 2, 1, 0, {"000 nas0 ", lang, "110   |ax", "135   |ax"}),
              QStringLiteral("ERROR: 文献类型(连续出版物-纸本年鉴、丛刊等)记录不应存在135字段！\n\r"));
    // The |a is there but ends before position 22, which is reported differently from a missing
    // 100 in the next call.
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 0, 0, 1, {"000 nam0 ", "105   |ay", "100   |a2024"}),
              QStringLiteral("ERROR: 100/22-24缺语种代码！\n\r"));
    // A 105 whose |a is blank counts as missing.
    EXPECT_EQ(doctypeLines(QStringLiteral("cnmarc"), 0, 0, 1, {"000 nam0 ", "105   |a  "}),
              QStringLiteral(
                  "ERROR: 文献类型(图书)记录缺少105字段！\n\rERROR: 缺少必备字段100，因而缺语种代码！\n\r"));
}

TEST(DocTypeRules, Marc21Rules)
{
    const QString s008 = QStringLiteral("008 ") + k008;
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 0, 0, {"000 nam a a", s008}), QString());
    // Without an 008 there is no position 21 to test, so the missing field shows up as a
    // document-type finding and again as a missing language code.
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 1, 0, {"000 nas a"}),
              QStringLiteral("ERROR: 文献类型(连续出版物-纸本期刊、报纸)有误，008/21应为n或p！\n\r"
                             "ERROR: 缺少必备字段008，因而缺语种代码！\n\r"));
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 2, 0, {"000 ncm a a", s008, "254   |ax"}), QString());
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 2, 0, {"000 ncj a a", s008, "254   |ax"}),
              QStringLiteral("ERROR: 文献类型(音乐-印刷乐谱)记录头标/07位应为m或s！\n\r"));
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 11, 0, {"000 nam a a", s008}),
              QStringLiteral("ERROR: 文献类型(集成性资源)记录有误，头标/07位应为i，008/21位应为l或d或w！\n\r"));
    // Cutting after 37 characters keeps positions 0 to 36, so the language code loses its last
    // letter.
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 0, 0,
                           {"000 nam a a", QStringLiteral("008 ") + k008.left(37)}),
              QStringLiteral("ERROR: 008/35-37缺语种代码！\n\r"));
    QString chinese = s008;
    // The offset is 4 for the "008 " in front plus position 35. The code chi is complete but
    // refused for a record of group 1.
    chinese.replace(4 + 35, 3, QStringLiteral("chi"));
    EXPECT_EQ(doctypeLines(QStringLiteral("usmarc"), 1, 0, 0, {"000 nam a a", chinese}),
              QStringLiteral("ERROR: 008/35-37语种代码有误！\n\r"));
    QString text;
    // At level J the document-type check lets the record through without a word, although this one
    // has no 008, which doctyperules reports.
    EXPECT_TRUE(checkdoctype(*makeRecord(QStringLiteral("usmarc"), {"000 nam a"}), QStringLiteral("usmarc"), 1, 1,
                             0, QStringLiteral("J"), text));
    EXPECT_TRUE(text.isEmpty());
}

// Fixture for the whole data check, which combines the leader rules, rule tables and number checks
// into one text and marks rows in a grid. Tests that run it twice on this fixture clear text in
// between.
struct Driver : ::testing::Test
{
    StoreWorld world;
    DataCheckInput input{QStringLiteral("usmarc"), 1, 0, -1, QStringLiteral("X"), true, true};
    QString text;
    bool run(colfield& record, CheckGrid& grid) { return checkdata(record, input, world.store(), grid, text); }
};

TEST_F(Driver, PassingRecordWritesNothingAndClearsOldMarks)
{
    auto record = makeRecord(QStringLiteral("usmarc"), westernBook());
    HeadlessGrid grid(*record);
    // A mark left over from an earlier check. Row 4 is the 040 here, which has nothing wrong, so
    // the mark must go although the check reports nothing.
    grid.setrowstatus(4, 2, QStringLiteral("ERROR"));
    EXPECT_TRUE(run(*record, grid));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(grid.shown(4), QStringLiteral("unmodify"));
}

TEST_F(Driver, LinesCarryTheRowOfTheirOwnField)
{
    QStringList lines = westernBook();
    // The lines are added at the end, but the record sorts fields by tag, so the 020 lands in row
    // 4, right after the 008. Its number fails the ISBN-10 check sum: the first nine digits weigh
    // 130, so the last would have to be 2 to reach 132, a multiple of 11.
    lines += {"020   |a0306406153|a123", "650  0|aTwo", "650  9|aThree", "651  0|aPlace"};
    auto record = makeRecord(QStringLiteral("usmarc"), lines);
    HeadlessGrid grid(*record);
    EXPECT_FALSE(run(*record, grid));
    // Rows: 2 leader, 3 008, 4 020 (+2 subfields), 7 040 (+1), 9 093 (+1), 11 245 (+1),
    // 13 260 (+3), 17 300 (+2), 20 650 (+1), 22 650 (+1), 24 650 (+1), 26 651 ...
    EXPECT_EQ(text, QStringLiteral("(4)Warning:\t020字段：ISBN错误;\n\r"
                                   "(24)ERROR:\t650字段：指示符2取值错误;\n\r"));
    EXPECT_EQ(grid.shown(4), QStringLiteral("Warning"));
    EXPECT_EQ(grid.shown(24), QStringLiteral("ERROR"));
    // Marking changes what the row shows, not its own status, which must remain as it was.
    EXPECT_EQ(grid.status(24), QStringLiteral("unmodify"));
    EXPECT_EQ(grid.shown(20), QStringLiteral("unmodify"));
}

TEST_F(Driver, ABadIsbnCharacterIsShownOnTheSinkBesideTheFinding)
{
    // Letters inside the numbers, as opposed to a wrong check digit. Each bad number gives a box
    // on the sink in addition to its line in the text.
    QStringList lines = westernBook();
    lines += {"020   |a03064a6153", "022   |a0317-847b"};
    auto record = makeRecord(QStringLiteral("usmarc"), lines);
    HeadlessGrid grid(*record);
    platform::ScriptedMessageSink sink;
    input.messages = &sink;
    EXPECT_FALSE(run(*record, grid));
    EXPECT_EQ(sink.texts(), (QStringList{QStringLiteral("ISBN有误"), QStringLiteral("ISSN有误")}));
    EXPECT_TRUE(text.contains(QStringLiteral("020字段：ISBN错误;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("022字段：ISSN错误;"))) << text.toStdString();
}

TEST_F(Driver, LeaderRulesAndNormalisation)
{
    auto record = makeRecord(QStringLiteral("usmarc"), westernBook());
    // Five characters instead of seven: the check fills the content up and puts an a in the fifth
    // place. The last place is leader/18; it stays blank, and that is what gets reported.
    record->Item(1)->setContent(QStringLiteral("nam  "));
    HeadlessGrid grid(*record);
    EXPECT_FALSE(run(*record, grid));
    EXPECT_EQ(text, QStringLiteral("(2)ERROR:\t记录头标：头标区/18应为a或i;\n\r"));
    EXPECT_EQ(record->Item(1)->content(), QStringLiteral("nam a  "));
    input.level = QStringLiteral("J");
    // At level J the x becomes n, the 9 a blank, the fifth place a, and the sixth place 7. The
    // final a is acceptable and is kept.
    record->Item(1)->setContent(QStringLiteral("xam9 1a"));
    text.clear();
    run(*record, grid);
    EXPECT_EQ(record->Item(1)->content(), QStringLiteral("nam a7a"));
}

// The record lacks most needed fields and its 245 has a wrong indicator, yet at level S just the
// leader is judged. The sixth leader place shows the group: 5 for group 1, and 4 for group 0,
// where the blank leader/18 is not reported either.
TEST_F(Driver, OwnHoldingsLevelStopsAfterTheLeader)
{
    auto record = makeRecord(QStringLiteral("usmarc"), {"000 nam  ", "245 20|aTitle"});
    HeadlessGrid grid(*record);
    input.level = QStringLiteral("S");
    EXPECT_FALSE(run(*record, grid));
    EXPECT_EQ(text, QStringLiteral("(2)ERROR:\t记录头标：头标区/18应为a或i;\n\r"));
    EXPECT_EQ(record->Item(1)->content(), QStringLiteral("nam a5 "));
    input.langgroup = 0;
    text.clear();
    EXPECT_TRUE(run(*record, grid));
    EXPECT_EQ(record->Item(1)->content(), QStringLiteral("nam a4 "));
}

TEST_F(Driver, RecordLevelLineComesFirst)
{
    // A wrong leader/05 and several missing fields. The line about missing fields belongs to no
    // row and so has no number in front.
    auto record = makeRecord(QStringLiteral("usmarc"), {"000 ram a a", "040   |aXX"});
    HeadlessGrid grid(*record);
    EXPECT_FALSE(run(*record, grid));
    EXPECT_TRUE(text.startsWith(QStringLiteral("ERROR:\t必备字段：008,245,300,264或260不存在;\n\r"
                                               "(2)ERROR:\t记录头标：头标区/05应为n,a,c或p;\n\r")))
        << text.toStdString();
}

// A caller that checks a record more ways hands the check the split it made
// before: lines, row colours and the normalised leader are those of a check
// that splits the record itself, also when the first field (the one the
// leader's normalisation rewrites) has subfields.
TEST_F(Driver, SplitMadeBeforeServesAsItsOwn)
{
    QStringList withFindings = westernBook();
    withFindings += {"020   |a0306406153|a123", "650  9|aThree", "245 20|aSecond"};
    // The third record has a leader that needs normalising, and the fourth has none, so its first
    // field is a 020 with subfields.
    const QList<QStringList> records = {
        westernBook(),
        withFindings,
        {"000 nam  ", "020   |a123", "245 20|aTitle"},
        {"020   |a0306406153|a123", "245 10|aTitle", "300   |a12 p."},
    };
    // One grid for every record, as a batch check keeps it, its rows counted
    // after the check normalised the record.
    HeadlessGrid sharedGrid;
    for (const QString& level : {QStringLiteral("X"), QStringLiteral("J"), QStringLiteral("S")}) {
        input.level = level;
        for (const QStringList& lines : records) {
            // Two equal records are needed, because a check rewrites the leader and the second run
            // would otherwise start from a changed record.
            auto own = makeRecord(QStringLiteral("usmarc"), lines);
            auto shared = makeRecord(QStringLiteral("usmarc"), lines);
            HeadlessGrid ownGrid(*own);
            // The split must come from the very record that is checked with it, and it is made
            // before the check normalises the leader.
            const RecordSubfields split(*shared);
            sharedGrid.reset(split);
            QString ownText, sharedText;
            const bool ownOk = checkdata(*own, input, world.store(), ownGrid, ownText);
            const bool sharedOk = checkdata(*shared, input, world.store(), sharedGrid, sharedText, &split);
            const std::string where = level.toStdString() + " " + lines.join(QLatin1Char('/')).toStdString();
            EXPECT_EQ(sharedOk, ownOk) << where;
            EXPECT_EQ(sharedText, ownText) << where;
            EXPECT_EQ(shared->Item(1)->content(), own->Item(1)->content()) << where;
            // Stops here on a difference, since the loop below reads both grids up to the same
            // last row.
            ASSERT_EQ(sharedGrid.lastRow(), ownGrid.lastRow()) << where;
            for (int row = 1; row <= ownGrid.lastRow(); ++row) {
                EXPECT_EQ(sharedGrid.shown(row), ownGrid.shown(row)) << where << " row " << row;
                EXPECT_EQ(sharedGrid.tag(row), ownGrid.tag(row)) << where << " row " << row;
            }
        }
    }
}

// Shows the three outcomes: a record without 099 is checked as new, a union number with |bu is
// checked as an update, and the same number with |bx is not checked at all.
TEST(DataCheckPlan, NewUpdatedOrNothing)
{
    StoreWorld world;
    const auto fresh = makeRecord(QStringLiteral("usmarc"), {"001 local", "093   |aA1", "650  0|aX"});
    DataCheckPlan plan = planDataCheck(*fresh, QStringLiteral("usmarc"), 0, 0, 1, world.store());
    EXPECT_TRUE(plan.run);
    EXPECT_TRUE(plan.newRecord);
    EXPECT_EQ(plan.langgroup, 1);
    EXPECT_EQ(plan.level, QStringLiteral("X"));
    const auto updated = makeRecord(QStringLiteral("usmarc"), {"001 MRV 123", "099   |aMRV 123|bu"});
    plan = planDataCheck(*updated, QStringLiteral("usmarc"), 0, 1, 3, world.store());
    EXPECT_TRUE(plan.run);
    EXPECT_FALSE(plan.newRecord);
    EXPECT_EQ(plan.langgroup, 1);
    EXPECT_EQ(plan.level, QStringLiteral("X"));
    const auto other = makeRecord(QStringLiteral("usmarc"), {"001 MRV 123", "099   |aMRV 123|bx"});
    EXPECT_FALSE(planDataCheck(*other, QStringLiteral("usmarc"), 0, 1, 1, world.store()).run);
}

// The data check plans a new-record check exactly for the records the union
// number rule calls new.
TEST(DataCheckPlan, NewByTheUnionNumberRule)
{
    StoreWorld world;
    const struct
    {
        const char* field099;
        bool isNew;
        bool run; // new records, and updates ($b "u")
    } cases[] = {
        {"099   |aMRV 12|bn", true, true},    {"099   |aMRVB12", false, false}, {"099   |amrv 12", true, true},
        {"099   |aX|aMRV 1|bu", false, true}, {"099   |aMRV12", true, true},
    };
    // A 099 with "MRV 12" counts as new because of |bn. "MRVB12" counts as an existing union
    // number, whereas the small letters of "mrv 12" and the missing blank of "MRV12" do not, so
    // those two are new. A union number in a later |a is found as well, as the fourth row shows.
    for (const auto& c : cases) {
        const auto record = makeRecord(QStringLiteral("usmarc"), {"001 x", QString::fromUtf8(c.field099)});
        const DataCheckPlan plan = planDataCheck(*record, QStringLiteral("usmarc"), 0, 1, 1, world.store());
        EXPECT_EQ(plan.newRecord, c.isNew) << c.field099;
        EXPECT_EQ(plan.run, c.run) << c.field099;
    }
}

// The 60 characters are cut into pieces of 25, 25 and 10; with the short finding that makes four
// rows. The empty line between the findings gives no row.
TEST(ResultRows, PiecesOfTwentyFiveCharacters)
{
    const QString message = QString(60, QLatin1Char('m'));
    const QList<CheckResultRow> rows = checkResultRows(QStringLiteral("ERROR:\tshort\n\r\n\r(12)Warning:\t")
                                                       + message + QStringLiteral("\n\r"));
    ASSERT_EQ(rows.size(), 4);
    // A finding without "(n)" in front concerns the whole record, so its row number stays empty.
    EXPECT_EQ(rows[0].row, QString());
    EXPECT_EQ(rows[0].kind, QStringLiteral("ERROR:"));
    EXPECT_EQ(rows[1].row, QStringLiteral("12"));
    EXPECT_EQ(rows[1].kind, QStringLiteral("Warning:"));
    EXPECT_EQ(rows[1].text.size(), 25);
    // Follow-on pieces have neither row number nor kind, which sets them apart from the start of a
    // new finding.
    EXPECT_TRUE(rows[2].row.isEmpty() && rows[2].kind.isEmpty());
    EXPECT_EQ(rows[3].text.size(), 10);
    EXPECT_TRUE(checkResultRows(QString()).isEmpty());
}

} // namespace
