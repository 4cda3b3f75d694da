// The export dialog's selection: record state, owner, dates, format and the
// user's right against the rows a small store returns; the question when
// nothing matches, a half-typed date, and the delete of exactly the rows an
// export wrote.

#include "support/ShellTestEnvironment.h"

#include "shell/ExportSelection.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"

#include <gtest/gtest.h>

#include <set>

using namespace shell;
using shell::testing::ShellTestEnvironment;
using Step = ExportSelection::Step;

namespace {

// Selects all rows whatever the user or the dialog's choices, to see what the store really holds.
MarcSelection everyRow()
{
    MarcSelection selection;
    selection.everything = true;
    return selection;
}

// Passed to accept as the current day, so the results don't depend on the clock. It equals the
// edit date of r1 and r3, which makes them today's rows.
const QDate kToday(2024, 5, 10);

// Each test starts with the same four rows, which differ in editor, format, status and date so
// that each choice has something to leave out.
class ExportSelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rows below are added through the store's pointer, so a failed opening has to end the
        // test here.
        ASSERT_TRUE(env.openProgramLocalStore());
        // editid, marctype, editstatus, edittime, checkid, checktime
        r1 = add(QStringLiteral("1"), QStringLiteral("cnmarc"), 1, QStringLiteral("20240510"));
        // The only row with a proofreader: edited by user 1, checked by user 3.
        r2 = add(QStringLiteral("1"), QStringLiteral("cnmarc"), 2, QStringLiteral("20240301"), QStringLiteral("3"),
                 QStringLiteral("20240320"));
        r3 = add(QStringLiteral("2"), QStringLiteral("usmarc"), 3, QStringLiteral("20240510"));
        r4 = add(QStringLiteral("2"), QStringLiteral("cnmarc"), 0, QStringLiteral("20240101"));
    }

    qint64 add(const QString& editid, const QString& marctype, int status, const QString& date,
               const QString& checkid = QString(), const QString& checktime = QString())
    {
        MarcRow row;
        row.editid = editid;
        row.marctype = marctype;
        row.editstatus = status;
        row.edittime = date;
        row.editmarc = QByteArray("edited ") + editid.toLatin1();
        row.language = QStringLiteral("GBK");
        row.checkid = checkid;
        row.checktime = checktime;
        // A null checkid means not proofread, and the row then gets no checked version. An empty
        // string that is not null would still get one.
        if (!checkid.isNull()) {
            row.checkmarc = QByteArray("checked");
            row.checklan = QStringLiteral("utf-8");
        }
        return store().records().insert(row);
    }

    LocalStore& store() { return *shellState().localDb; }
    // Collects the ids in a set, so comparisons don't depend on the order in which the store
    // returns the rows.
    std::set<qint64> selected(const MarcSelection& s)
    {
        std::set<qint64> ids;
        for (const MarcExportRow& r : store().records().select(s))
            ids.insert(r.recordid);
        return ids;
    }
    // The login is shared state: it is filled before the dialog is built from it, and each call
    // replaces the user of the call before.
    ExportSelection dialog(int userid, int right)
    {
        shellState().login.loginuserid = userid;
        shellState().login.loginright = right;
        return {store(), shellState().login, env.messages()};
    }

    ShellTestEnvironment env;
    qint64 r1 = 0, r2 = 0, r3 = 0, r4 = 0;
};

// With period false only today's rows count. With period true the two texts are the bounds, as
// year, month and day in eight places; an empty text, or one of eight underscores, sets no bound.
ExportChoices choices(int state, const char* format, bool allUsers, bool period, const char* start = "",
                      const char* end = "", bool everything = false)
{
    ExportChoices c;
    c.stateIndex = state;
    c.marctype = QString::fromLatin1(format);
    c.allUsers = allUsers;
    c.period = period;
    c.startText = QString::fromLatin1(start);
    c.endText = QString::fromLatin1(end);
    c.everything = everything;
    return c;
}

TEST_F(ExportSelectionTest, ChoicesAndRightsSelectTheMatchingRows)
{
    struct Case
    {
        const char* what;
        int userid;
        int right;
        ExportChoices c;
        std::set<qint64> rows;
    };
    // State 0 takes rows of status 0 to 3 alike, state 1 takes status 1 and 3, and state 2 finds
    // r2 with status 2. In state 2 the owner is the proofreader, so r2 is found for user 3
    // although user 1 edited it. With right 2, everything drops the other filters: r3 comes too,
    // though the format is cnmarc. Below right 2 the format still counts: user 2 also owns r4, but
    // usmarc gives only r3.
    const Case cases[] = {
        {"own, today", 1, 2, choices(0, "cnmarc", false, false), {r1}},
        {"every user, open period", 1, 2, choices(0, "cnmarc", true, true), {r1, r2, r4}},
        {"being edited", 1, 2, choices(1, "cnmarc", true, true), {r1}},
        {"being edited, usmarc", 1, 2, choices(1, "usmarc", true, true), {r3}},
        {"edit finished, the proofreader's own", 3, 2, choices(2, "cnmarc", false, true), {r2}},
        {"only a lower bound", 1, 2, choices(0, "usmarc", true, true, "20240501"), {r3}},
        {"only an upper bound", 2, 2, choices(0, "cnmarc", false, true, "________", "20240201"), {r4}},
        {"both bounds", 1, 2, choices(0, "cnmarc", true, true, "20240201", "20240401"), {r2}},
        {"below right 2 every user means the own", 2, 1, choices(0, "cnmarc", true, true), {r4}},
        {"everything", 1, 2, choices(0, "cnmarc", false, false, "", "", true), {r1, r2, r3, r4}},
        {"below right 2 everything means the own", 2, 1, choices(0, "usmarc", false, true, "", "", true), {r3}},
    };
    for (const Case& c : cases) {
        ExportSelection d = dialog(c.userid, c.right);
        EXPECT_EQ(d.accept(c.c, kToday), Step::Close) << c.what;
        EXPECT_TRUE(d.outputok) << c.what;
        EXPECT_EQ(selected(d.selection), c.rows) << c.what;
    }
    // Every case matches at least one row, so the question about an empty result must never have
    // come up.
    EXPECT_TRUE(env.messages().shown.isEmpty());
}

// The row r2 holds both versions; in state 2 its record and language must come from the checked
// one, not from the edited GBK one.
TEST_F(ExportSelectionTest, TheProofreadStateExportsTheProofreadVersion)
{
    ExportSelection d = dialog(3, 2);
    ASSERT_EQ(d.accept(choices(2, "cnmarc", true, true), kToday), Step::Close);
    const QList<MarcExportRow> rows = store().records().select(d.selection);
    // An ASSERT, because the lines below index the first row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].record, QByteArray("checked"));
    EXPECT_EQ(rows[0].language, QStringLiteral("utf-8"));
}

TEST_F(ExportSelectionTest, RefusalsKeepTheDialogOpen)
{
    struct Case
    {
        const char* what;
        int right;
        ExportChoices c;
        // Left empty where the wording is not checked; the case then only needs exactly one
        // message.
        QString message;
    };
    const Case cases[] = {
        {"proofread state below right 2", 1, choices(2, "cnmarc", false, true), QStringLiteral("权限不够")},
        {"half-typed start", 2, choices(0, "cnmarc", false, true, "2024____"), {}},
        {"half-typed end", 2, choices(0, "cnmarc", false, true, "", "202401__"), {}},
        {"no such day", 2, choices(0, "cnmarc", false, true, "20240231"), {}},
    };
    // A refused choice must also leave outputok false. The last case has all eight digits but
    // names 31 February, so the day itself is checked and not just the length.
    for (const Case& c : cases) {
        env.messages().shown.clear();
        ExportSelection d = dialog(1, c.right);
        EXPECT_EQ(d.accept(c.c, kToday), Step::StayOpen) << c.what;
        EXPECT_FALSE(d.outputok);
        ASSERT_EQ(env.messages().shown.size(), 1) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(env.messages().texts().first(), c.message);
        }
    }
}

TEST_F(ExportSelectionTest, NoMatchAsksWhetherToStop)
{
    const QString question = QStringLiteral("没找到记录，是否要停止导出操作？");
    // User 2 has no match for state 1, cnmarc and today: r3 is usmarc, and r4 has status 0 and an
    // older date.
    ExportSelection d = dialog(2, 1);
    // The answer is queued first because accept asks its question before it returns.
    env.messages().queueAnswer(platform::Answer::No);
    EXPECT_EQ(d.accept(choices(1, "cnmarc", false, false), kToday), Step::StayOpen);
    EXPECT_FALSE(d.outputok);
    env.messages().queueAnswer(platform::Answer::Yes);
    // Yes closes the dialog but still leaves outputok false, so Close alone does not mean that
    // there is something to export.
    EXPECT_EQ(d.accept(choices(1, "cnmarc", false, false), kToday), Step::Close);
    EXPECT_FALSE(d.outputok);
    EXPECT_EQ(env.messages().texts(), QStringList(2, question));
    EXPECT_EQ(env.messages().shown[0].buttons, platform::Buttons::YesNo);
}

TEST_F(ExportSelectionTest, DeleteAfterRemovesOnlyTheRowsTheExportWrote)
{
    ExportSelection d = dialog(1, 2);
    ExportChoices c = choices(0, "cnmarc", false, false, "", "", true);
    c.deleteAfter = true;
    c.language = QStringLiteral("unicode(UTF-8)");
    ASSERT_EQ(d.accept(c, kToday), Step::Close);
    EXPECT_TRUE(d.deleteafter);
    EXPECT_EQ(d.outputlanguage, QStringLiteral("unicode(UTF-8)"));
    // The ids are noted while the rows are read for the export; deleting by the selection instead
    // would also take rows added since.
    QList<qint64> written;
    for (const MarcExportRow& r : store().records().select(d.selection))
        written << r.recordid;
    // A row saved while the file was written matches the same choices but stays.
    const qint64 later = add(QStringLiteral("1"), QStringLiteral("cnmarc"), 1, QStringLiteral("20240510"));
    ASSERT_TRUE(store().deleteMarcRecords(written));
    // Asked with everyRow and not the dialog's selection, so that a row left behind by mistake
    // would show: r1 to r4 are gone and the later row remains.
    EXPECT_EQ(selected(everyRow()), std::set<qint64>{later});
}

TEST(ExportSelectionRules, FileTypeOpeningAndEntries)
{
    MarcSelection cn;
    cn.marctype = QStringLiteral("cnmarc");
    MarcSelection us;
    us.marctype = QStringLiteral("usmarc");
    const MarcSelection all = everyRow();
    EXPECT_EQ(ExportSelection::fileSuffix(cn, QStringLiteral("ucs-2")), QStringLiteral(".cou"));
    EXPECT_EQ(ExportSelection::fileSuffix(us, QStringLiteral("utf-8")), QStringLiteral(".uof"));
    EXPECT_EQ(ExportSelection::fileSuffix(all, QStringLiteral("GBK")), QStringLiteral(".sol"));
    EXPECT_EQ(ExportSelection::stateEntries(false).size(), 2);
    // The proofread state is a third entry, offered only when the flag is true; its position 2 is
    // the state index used above. If the list were shorter, value would give an empty string, so
    // the test fails instead of reading past the end.
    EXPECT_EQ(ExportSelection::stateEntries(true).value(2), QStringLiteral("校对状态的记录"));

    platform::ScriptedMessageSink sink;
    // A default login has no user, so opening is refused with one message; a user id alone is
    // enough to open, with no right set here.
    LoginState nobody;
    EXPECT_FALSE(ExportSelection::mayOpen(nobody, sink));
    EXPECT_EQ(sink.shown.size(), 1);
    LoginState someone;
    someone.loginuserid = 4;
    EXPECT_TRUE(ExportSelection::mayOpen(someone, sink));
}

} // namespace
