// The cataloguing-source stamp on a record of a window without widgets: a new
// CNMARC record's 801, an update's modifying agency (CNMARC 801 " 2", MARC 21
// 040 $d), the leader status, and the tree and grid that follow with refresh.

#include <gtest/gtest.h>

#include "submit/CatalogingSourceStamp.h"

#include "EditorTestSupport.h"
#include "editor/EditEngine.h"
#include "editor/RecordEdits.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/MarcLineReader.h"
#include "record/RecordLookup.h"
#include "RulesTestSupport.h"

using editortest::EditorWorld;
using submit::CatalogingSourceStamp;
using submit::find801position;

namespace {

// Stamps records and compares the outcome field by field with literal lists. The state's
// submitcopy is the baseline and its editrecord the current record; whether their keys differ
// decides if an update is stamped. Most cases stamp a separate copy without refresh, while the
// view tests stamp the window's own record and then read the tree and grid. The later tests repeat
// the rules on records from fixture files. The state has to be filled before each stamp, and each
// Stamp test starts with a fresh world.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// "TAG content" for control fields (tags below 010), "TAG II|a..." for the others.
ColfieldPtr record(const QString& format, const QStringList& lines)
{
    auto r = std::make_shared<colfield>();
    r->submarclen = 1;
    r->marctype = format;
    for (const QString& line : lines) {
        // "200 1 |aNew" splits into tag "200", indicators "1 " and content "|aNew"; "000 nam0 "
        // has no indicators, so its content starts right after the blank. Tags have three digits,
        // so comparing them as text gives their numeric order.
        const QString tag = line.left(3);
        if (tag < QLatin1String("010"))
            r->append(tag, QString(), line.mid(4), format, QStringLiteral("nothing"));
        else
            r->append(tag, line.mid(4, 2), line.mid(6), format, QStringLiteral("nothing"));
    }
    return r;
}

// Holds a world whose library has the code ab12, in lower case, so that the expected AB12 also
// shows the change to upper case.
class Stamp : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.configure(QStringLiteral("[QuillcatClient\\institution]\nregioncode=ab12\n")));
    }
    // The record stamped as the submit command stamps its copy: the window's
    // record is current, its submit copy is baseline.
    QStringList stamped(const QString& format, const QStringList& baseline, const QStringList& current,
                        const QString& level = QStringLiteral("X"), int group = 0)
    {
        // An empty baseline stands for a record with nothing to compare against. The group and the
        // level matter for updates: a changed CNMARC record with an empty level is stamped in
        // group 3 but not in group 0.
        world.state.marcformat = format;
        world.state.kind.langgroup = group;
        world.state.submitcopy = record(format, baseline);
        world.state.editrecord = record(format, current);
        // The copy is built from the same lines as the current record but is a separate object, so
        // a stamp on it leaves the window's record as the state to compare with.
        const ColfieldPtr copy = record(format, current);
        CatalogingSourceStamp(world.ctx, world.actions).stampcatalogingsource(*copy, false, level);
        return rulestest::fieldLines(*copy);
    }
    EditorWorld world;
};

// The date expected in each new $c. It has to agree with the day the world gives the stamp; a
// stamp that read the system clock would fail on other days.
const QString kToday = QStringLiteral("20260309");

// A new record's 801 has the second indicator 0, an update's has 2. With no later field to stand
// before, as in the second case, the 801 goes to the end.
TEST_F(Stamp, NewCnmarcRecords)
{
    // 801 " 0" before the first 8XX/9XX field.
    EXPECT_EQ(stamped("cnmarc", {}, {"000 nam0 ", "001 x", "200 1 |a书名", "905   |aXX"}),
              (QStringList{"000 nam0 ", "001 x", "200 1 |a书名", "801  0|aCN|bAB12|c" + kToday, "905   |aXX"}));
    // An 801 of blanks only makes way for the library's.
    EXPECT_EQ(stamped("cnmarc", {}, {"000 nam0 ", "200 1 |a书名", "801  0|a |b "}),
              (QStringList{"000 nam0 ", "200 1 |a书名", "801  0|aCN|bAB12|c" + kToday}));
    // An 801 with data stays; MARC 21 records get no 801.
    EXPECT_EQ(stamped("cnmarc", {}, {"000 nam0 ", "801  0|aCN|bXX|c2001"}),
              (QStringList{"000 nam0 ", "801  0|aCN|bXX|c2001"}));
    // The whole MARC 21 record comes back as it was, with the status still "n".
    EXPECT_EQ(stamped("usmarc", {}, {"000 nam a", "245 10|aA"}), (QStringList{"000 nam a", "245 10|aA"}));
    // A 099 $b "U" is no update: a new record.
    EXPECT_EQ(stamped("cnmarc", {}, {"000 nam0 ", "099   |aMRV 1|bU"}),
              (QStringList{"000 nam0 ", "099   |aMRV 1|bU", "801  0|aCN|bAB12|c" + kToday}));
}

TEST_F(Stamp, CnmarcUpdates)
{
    // Against this baseline the lambdas below give a record with the same 099 and another title,
    // so the keys differ by the title alone.
    const QStringList base{"000 nam0 ", "099   |aMRV 1|bu", "200 1 |aOld"};
    // The extra fields follow the 200, so they must be passed in tag order for the record to be in
    // order.
    auto with = [&](QStringList extra) {
        QStringList l{"000 nam0 ", "099   |aMRV 1|bu", "200 1 |aNew"};
        return l + extra;
    };
    // Takes the leader as an argument because the stamp may change the status as well as the 801.
    auto expect = [&](const char* leader, QStringList extra) {
        QStringList l{QString::fromUtf8(leader), "099   |aMRV 1|bu", "200 1 |aNew"};
        return l + extra;
    };
    // Unchanged keys: nothing changes, the leader included.
    const QStringList same{"000 nam0 ", "099   |aMRV 1|bu", "200 1 |aOld", "300   |anote"};
    // The added 300 note is no key, so the record still counts as unchanged.
    EXPECT_EQ(stamped("cnmarc", base, same), same);
    // Changed keys below full level: only for the Russian database.
    EXPECT_EQ(stamped("cnmarc", base, with({}), QString()), with({}));
    // Same record and level as in the case before; only group 3 makes the difference, adding the
    // 801 and turning "nam0 " into "cam0 ".
    EXPECT_EQ(stamped("cnmarc", base, with({}), QString(), 3),
              expect("000 cam0 ", {"801  2|aCN|bAB12|c" + kToday}));
    // The library's 801 " 2" (code in lower case) gets today in its $c, no second 801.
    EXPECT_EQ(stamped("cnmarc", base, with({"801  2|aCN|bab12|c20200101"})),
              expect("000 cam0 ", {"801  2|aCN|bab12|c" + kToday}));
    // The library's 801 " 0": no 801 change, the status still turns to "c".
    EXPECT_EQ(stamped("cnmarc", base, with({"801  0|aCN|bAB12|c2001"})),
              expect("000 cam0 ", {"801  0|aCN|bAB12|c2001"}));
    // Without the library's 801: after the last 801 (of another library).
    EXPECT_EQ(stamped("cnmarc", base, with({"801  0|aCN|bXX|c2001", "801  1|aCN|bYY|c2002", "905   |aZ"})),
              expect("000 cam0 ", {"801  0|aCN|bXX|c2001", "801  1|aCN|bYY|c2002", "801  2|aCN|bAB12|c" + kToday,
                                   "905   |aZ"}));
    // MRVB numbers are union numbers too; a leader of another status stays.
    EXPECT_EQ(stamped("cnmarc", {"000 pam0 ", "099   |aMRVB1|bu", "200 1 |aOld"},
                      {"000 pam0 ", "099   |aMRVB1|bu", "200 1 |aNew"}),
              (QStringList{"000 pam0 ", "099   |aMRVB1|bu", "200 1 |aNew", "801  2|aCN|bAB12|c" + kToday}));
}

TEST_F(Stamp, Marc21Updates)
{
    const QStringList base{"000 nam a", "099   |aMRV 2|bu", "245 10|aOld"};
    // Puts the 040 fields under test between the leader and a changed title, so input and
    // expectation differ only in what is passed.
    auto rec = [](const char* leader, QStringList fields) {
        return QStringList{QString::fromUtf8(leader)} + fields + QStringList{"099   |aMRV 2|bu", "245 10|aNew"};
    };
    // The $d goes in before the closing $e, not at the end of the field.
    EXPECT_EQ(stamped("usmarc", base, rec("000 nam a", {"040   |aXX|cXX|erda"})),
              rec("000 cam a", {"040   |aXX|cXX|dAB12|erda"}));
    // With no $e the $d becomes the last subfield.
    EXPECT_EQ(stamped("usmarc", base, rec("000 nam a", {"040   |aXX|cXX"})),
              rec("000 cam a", {"040   |aXX|cXX|dAB12"}));
    // The code is compared without regard to case: "ab12" already names the library, so no second
    // $d is added, yet the status turns to "c".
    EXPECT_EQ(stamped("usmarc", base, rec("000 nam a", {"040   |aXX|dab12"})),
              rec("000 cam a", {"040   |aXX|dab12"}));
    // Of several 040 fields only the first takes the $d.
    EXPECT_EQ(stamped("usmarc", base, rec("000 nam a", {"040   |aXX", "040   |aYY"})),
              rec("000 cam a", {"040   |aXX|dAB12", "040   |aYY"}));
    // A missing 040 is not created; the status is then the only sign of the update.
    EXPECT_EQ(stamped("usmarc", base, rec("000 nam a", {})), rec("000 cam a", {}));
}

TEST_F(Stamp, NoRegionCodeNoStamp)
{
    // Configures the world a second time, replacing the code from SetUp with an empty one.
    ASSERT_TRUE(world.configure(QStringLiteral("[QuillcatClient\\institution]\nregioncode=\n")));
    const QStringList fresh{"000 nam0 ", "200 1 |a书名"};
    EXPECT_EQ(stamped("cnmarc", {}, fresh), fresh);
    // The title differs from the baseline, so with a code this record would get an 801 and the
    // status "c". Without one even the leader stays.
    const QStringList update{"000 nam0 ", "099   |aMRV 1|bu", "200 1 |aNew"};
    EXPECT_EQ(stamped("cnmarc", {"000 nam0 ", "099   |aMRV 1|bu", "200 1 |aOld"}, update), update);
}

TEST(Find801Position, ByTheFieldsAround)
{
    const struct
    {
        QStringList fields;
        // The index, counted from 0, of the field that the new 801 goes before, or -1 when it goes
        // at the end.
        int position;
    } cases[] = {
        {{}, -1},
        {{"001 x", "200 1 |aA"}, -1},
        {{"001 x", "200 1 |aA", "905   |aB"}, 2},
        {{"001 x", "801  0|aA", "905   |aB"}, 2},
        {{"001 x", "801  0|aA", "801  1|aB"}, -1},
        {{"001 x", "801  0|aA", "801  1|aB", "830   |aC"}, 3},
    };
    // In the last case the two 801 fields have the indexes 1 and 2, so the new one takes index 3,
    // before the 830. Without the 830 no field follows and the result is -1.
    for (const auto& c : cases)
        EXPECT_EQ(find801position(*record(QStringLiteral("cnmarc"), c.fields)), c.position)
            << c.fields.join('/').toStdString();
}

// With refresh the window's own record is stamped and its views follow.
TEST_F(Stamp, RefreshedViews)
{
    // The state is filled by hand because stamped() works on a copy, and here the record on show
    // must be the one stamped.
    world.state.kind.langgroup = 1;
    world.state.submitcopy = record("usmarc", {"000 nam a", "040   |aXX|erda", "099   |aMRV 2|bu", "245 10|aOld"});
    world.show(QStringLiteral("usmarc"),
               record("usmarc", {"000 nam a", "040   |aXX|erda", "099   |aMRV 2|bu", "245 10|aNew"}));
    CatalogingSourceStamp(world.ctx, world.actions)
        .stampcatalogingsource(*world.state.editrecord, true, QStringLiteral("X"));
    platform::GridModel& grid = world.grid;
    // Row 2 is the leader, the first row of the record.
    EXPECT_EQ(grid.text(2, editor::ColContent), QStringLiteral("cam a"));
    EXPECT_EQ(grid.text(2, editor::ColStatus), QStringLiteral("update"));
    // The row is looked up after the stamp and checked against the row count before cells are read
    // from it.
    const int row = world.nav.findgridrow(QStringLiteral("040"), 2);
    ASSERT_LT(row, grid.rows());
    EXPECT_EQ(grid.text(row, editor::ColContent), QStringLiteral("|aXX|dAB12|erda"));
    EXPECT_EQ(grid.text(row, editor::ColStatus), QStringLiteral("update"));
    // Subfield rows follow their field's row in order: $a, the inserted $d, and $e moved down by
    // one.
    EXPECT_EQ(grid.text(row + 1, editor::ColCode), QStringLiteral("|a"));
    EXPECT_EQ(grid.text(row + 2, editor::ColCode), QStringLiteral("|d"));
    EXPECT_EQ(grid.text(row + 2, editor::ColContent), QStringLiteral("AB12"));
    EXPECT_EQ(grid.text(row + 3, editor::ColCode), QStringLiteral("|e"));
    platform::TreeNode* node = world.fieldNode(QStringLiteral("040"));
    ASSERT_TRUE(node);
    // The tree must match the grid: the $d is child 1, between $a and $e, and both it and its
    // field carry the update image.
    ASSERT_EQ(node->childCount(), 3);
    EXPECT_EQ(node->child(1)->text(), QStringLiteral("|d"));
    EXPECT_EQ(node->child(1)->image().toString(), QStringLiteral("update"));
    EXPECT_EQ(node->image().toString(), QStringLiteral("update"));
    // Every row id stays unique.
    QSet<int> ids;
    // The inserted $d row needs an id of its own. Rows without a numeric id would all read as 0
    // and fail here too.
    for (int r = 2; r < grid.rows(); ++r) {
        const int id = grid.rowData(r).toInt();
        EXPECT_FALSE(ids.contains(id)) << r;
        ids.insert(id);
    }
}

// Shown through the editing engine the 040's subfields keep their nodes across
// the stamp's refresh: a selected subfield still held stays the selection.
TEST_F(Stamp, RefreshKeepsASelectedSubfield)
{
    // The views refer to the engine, so the engine is declared first and destroyed last.
    editor::EditEngine engine(world.ctx);
    editor::RecordViews views(world.ctx, engine);
    // Has to be set before show(), so that the record is displayed through these views.
    world.shownViews = &views;
    world.state.kind.langgroup = 1;
    world.state.submitcopy = record("usmarc", {"000 nam a", "040   |aXX|erda", "099   |aMRV 2|bu", "245 10|aOld"});
    world.show(QStringLiteral("usmarc"),
               record("usmarc", {"000 nam a", "040   |aXX|erda", "099   |aMRV 2|bu", "245 10|aNew"}));
    // Before the stamp the 040 has only $a and $e, so child 1 is the $e.
    platform::TreeNode* rules = world.fieldNode(QStringLiteral("040"))->child(1);
    world.click(rules);
    // A persistent index follows its item when rows are inserted and turns invalid when the item
    // is removed, so it tells a kept node from one built anew. The plain pointer could not show
    // that.
    const QPersistentModelIndex held(world.tree.modelIndex(rules));
    CatalogingSourceStamp(world.ctx, engine)
        .stampcatalogingsource(*world.state.editrecord, true, QStringLiteral("X"));
    platform::TreeNode* field = world.fieldNode(QStringLiteral("040"));
    ASSERT_EQ(field->childCount(), 3);
    EXPECT_EQ(field->child(1)->text(), QStringLiteral("|d"));
    ASSERT_TRUE(held.isValid());
    // The $d took place 1, so the same $e node is now child 2, and the selection must point to it
    // as well.
    EXPECT_EQ(world.tree.nodeOf(held), field->child(2));
    EXPECT_EQ(world.state.selection.chosen.currentnode, field->child(2));
}

TEST_F(Stamp, RefreshedViewsAfterACnmarcStamp)
{
    world.state.kind.langgroup = 0;
    // With an empty baseline and no 099 this is a new record, which is stamped even though the
    // level passed below is empty.
    world.state.submitcopy = std::make_shared<colfield>();
    world.show(QStringLiteral("cnmarc"), record("cnmarc", {"000 nam0 ", "200 1 |a书名", "905   |aXX"}));
    CatalogingSourceStamp(world.ctx, world.actions)
        .stampcatalogingsource(*world.state.editrecord, true, QString());
    const int row = world.nav.findgridrow(QStringLiteral("801"), 2);
    ASSERT_LT(row, world.grid.rows());
    EXPECT_EQ(world.grid.text(row, editor::ColContent), "|aCN|bAB12|c" + kToday);
    // The new row must stand at its place in the record, ahead of the 905, not at the end of the
    // grid.
    EXPECT_LT(row, world.nav.findgridrow(QStringLiteral("905"), 2));
    EXPECT_TRUE(world.fieldNode(QStringLiteral("801")));
}

TEST_F(Stamp, CnmarcFixture)
{
    QFile file(QStringLiteral(QUILLON_CNMARC_FIXTURE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<MarcLineRecord> records;
    QString error;
    ASSERT_TRUE(readMarcLines(QString::fromUtf8(file.readAll()), QStringLiteral("cnmarc"), &records, &error));
    ASSERT_FALSE(records.isEmpty());
    world.state.marcformat = QStringLiteral("cnmarc");
    world.state.editrecord = records.first().record;
    // The stamp works on this copy so that the original keeps its field count for the comparison
    // at the end.
    const ColfieldPtr copy = std::make_shared<colfield>(*records.first().record);
    CatalogingSourceStamp(world.ctx, world.actions).stampcatalogingsource(*copy, false, QString());
    const QStringList after = rulestest::fieldLines(*copy);
    // The new 801 goes before the 920 holdings field.
    const int at801 = after.indexOf("801  0|aCN|bAB12|c" + kToday);
    // indexOf() gives -1 when the expected 801 is missing; the ASSERT then stops before the next
    // field is looked up.
    ASSERT_GE(at801, 0) << after.join('\n').toStdString();
    EXPECT_TRUE(after.value(at801 + 1).startsWith(QLatin1String("920")));
    // Exactly one field more: the stamp adds its 801 and drops nothing.
    EXPECT_EQ(after.size(), records.first().record->count() + 1);
}

// The MARC 21 samples as updates of union records: unchanged keys stamp
// nothing; a changed title adds the library to the first 040 (before a
// closing $e) and turns a new record's status to corrected.
TEST_F(Stamp, SampleRecordsAsUpdates)
{
    Iso2709FileReader reader(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"));
    ASSERT_TRUE(reader.open());
    QByteArray bytes;
    int records = 0;
    world.state.marcformat = QStringLiteral("usmarc");
    world.state.kind.langgroup = 1;
    while (reader.next(&bytes)) {
        ++records;
        const ColfieldPtr sample = readIso2709Now(QStringLiteral("utf-8"), QStringLiteral("usmarc"), false, bytes);
        // The running number makes each 099 different, from MRV 21 for the first record to MRV 224
        // for the 24th. Together with $b "u" it makes the sample count as an update.
        sample->append(QStringLiteral("099"), QStringLiteral("  "), QStringLiteral("|aMRV 2%1|bu").arg(records),
                       QStringLiteral("usmarc"), QStringLiteral("nothing"));
        // Baseline, current record and stamped copy are three separate copies, so changing the
        // title in one cannot alter the others.
        world.state.submitcopy = editor::copyRecord(*sample, QStringLiteral("usmarc"));
        world.state.editrecord = editor::copyRecord(*sample, QStringLiteral("usmarc"));
        ColfieldPtr copy = editor::copyRecord(*sample, QStringLiteral("usmarc"));
        CatalogingSourceStamp(world.ctx, world.actions).stampcatalogingsource(*copy, false, QStringLiteral("X"));
        EXPECT_EQ(rulestest::fieldLines(*copy), rulestest::fieldLines(*sample)) << records;

        for (const FieldPtr& f : world.state.editrecord->fields()) {
            if (f->id() == QLatin1String("245")) {
                // The subfield list and the content string are held apart. After the append the
                // content is rebuilt from the subfields and set again, so that both show the new
                // title.
                f->subfields()->append(QStringLiteral("|p"), QStringLiteral("Revised"));
                f->setContent(f->contentrefresh());
            }
        }
        // Found in the untouched sample, yet valid for the stamped copy too: a MARC 21 stamp adds
        // a subfield to a field but no field to the record. Positions count from 1, so a result
        // above 0 means that a 040 was found.
        const int first040 = findFieldIndex(*sample, QStringLiteral("040"), QStringLiteral("usmarc"), 1, false,
                                            TagMatch::Exact);
        copy = editor::copyRecord(*world.state.editrecord, QStringLiteral("usmarc"));
        CatalogingSourceStamp(world.ctx, world.actions).stampcatalogingsource(*copy, false, QStringLiteral("X"));
        // The first character of the leader content is the status. Only "n" turns to "c"; another
        // status stays as it was.
        const QChar status = sample->Item(1)->content().at(0);
        EXPECT_EQ(copy->Item(1)->content().at(0), status == QLatin1Char('n') ? QLatin1Char('c') : status)
            << records;
        if (first040 > 0) {
            const QString content = copy->Item(first040)->content();
            EXPECT_TRUE(content.contains(QLatin1String("|dAB12"))) << content.toStdString();
            if (sample->Item(first040)->content().contains(QLatin1String("|e"))) {
                // Measured against the last $e, because the field may repeat it and only the
                // closing one has to follow the $d.
                EXPECT_LT(content.indexOf(QLatin1String("|dAB12")), content.lastIndexOf(QLatin1String("|e")));
            }
        }
    }
    // The exact count shows that the loop ran and that the reader did not stop early, which would
    // otherwise let the test pass on fewer records.
    EXPECT_EQ(records, 24);
}

} // namespace
