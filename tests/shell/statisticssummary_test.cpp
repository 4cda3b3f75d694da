// The statistics window's sums: grouped by server and user, one status per
// view, and an unknown view left empty with an error for the window.

#include "support/ShellTestEnvironment.h"

#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/StatisticsSummary.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

using Sum = std::tuple<QString, QString, int>;

// Reduces the rows to user, server and count, and puts them in a set so that the tests do not
// depend on the order in which load() returns them.
std::set<Sum> sums(const StatisticsTable& table)
{
    std::set<Sum> out;
    for (const StatisticSum& s : table.rows)
        out.insert({s.user, s.server, s.count});
    return out;
}

class StatisticsSummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store must be open before any row is added; a failed assertion here keeps the test
        // body from running.
        ASSERT_TRUE(env.openProgramLocalStore());
        // Ann's repeated upload to z1/books must add up to 2. The up_failed rows belong to neither
        // view and would raise the counts if the status were ignored.
        const struct
        {
            const char* user;
            const char* server;
            const char* status;
        } rows[] = {
            {"ann", "z1/books", "up_success"}, {"ann", "z1/books", "up_success"},
            {"bob", "z1/books", "up_success"}, {"ann", "z2/serials", "up_success"},
            {"ann", "z1/books", "up_failed"},  {"bob", "z2/serials", "up_failed"},
            {"ann", "z1/books", "down"},       {"bob", "z1/books", "down"},
        };
        for (const auto& r : rows) {
            // Date, time and the fifth value are the same in all rows, so only user, server and
            // status can separate them.
            ASSERT_TRUE(store().statistics().add({QStringLiteral("20240101"), QStringLiteral("10:00:00"),
                                                  QString::fromUtf8(r.user), QString::fromUtf8(r.server),
                                                  QStringLiteral("001"), QString::fromUtf8(r.status)}));
        }
    }
    // Valid only after SetUp has opened the program's store.
    LocalStore& store() { return *shellState().localDb; }
    ShellTestEnvironment env;
};

TEST_F(StatisticsSummaryTest, UploadsAndDownloadsAreSummedByServerAndUser)
{
    StatisticsSummary summary(store());
    const StatisticsTable up = summary.load(QStringLiteral("upsum"));
    EXPECT_EQ(up.errorNumber, 0);
    EXPECT_EQ(up.headings, (QStringList{QStringLiteral("用户名"), QStringLiteral("服务器与数据库"),
                                        QStringLiteral("上载记录数")}));
    // Two users on one server, one user on two; failed uploads in neither view.
    EXPECT_EQ(sums(up), (std::set<Sum>{{QStringLiteral("ann"), QStringLiteral("z1/books"), 2},
                                       {QStringLiteral("bob"), QStringLiteral("z1/books"), 1},
                                       {QStringLiteral("ann"), QStringLiteral("z2/serials"), 1}}));
    const StatisticsTable down = summary.load(QStringLiteral("downsum"));
    // value() returns an empty string for a missing index, so a short heading list fails the check
    // instead of stopping the program.
    EXPECT_EQ(down.headings.value(2), QStringLiteral("下载记录数"));
    EXPECT_EQ(sums(down), (std::set<Sum>{{QStringLiteral("ann"), QStringLiteral("z1/books"), 1},
                                         {QStringLiteral("bob"), QStringLiteral("z1/books"), 1}}));
}

TEST_F(StatisticsSummaryTest, AnUnknownViewOrAClosedStoreGivesAnEmptyTableAndAnError)
{
    StatisticsSummary summary(store());
    // A status name is not a view name, the upper-case spelling shows that names are
    // case-sensitive, and an empty name is unknown as well.
    for (const QString& name : {QStringLiteral("up_failed"), QStringLiteral("UPSUM"), QString()}) {
        const StatisticsTable t = summary.load(name);
        EXPECT_TRUE(t.rows.isEmpty());
        EXPECT_TRUE(t.headings.isEmpty());
        EXPECT_NE(t.errorNumber, 0);
    }
    // Closed after the summary was built on it, so load() has to notice the store's state at each
    // call.
    store().close();
    const StatisticsTable closed = summary.load(QStringLiteral("upsum"));
    EXPECT_TRUE(closed.rows.isEmpty());
    EXPECT_EQ(closed.errorNumber, ErrObjectNotSet);
}

// Stands outside the fixture, whose SetUp would add rows. Having nothing to sum is no error: the
// three headings remain and the error number is 0, unlike for an unknown view.
TEST(StatisticsSummaryEmpty, AnEmptyTableHasHeadingsAndNoRow)
{
    ShellTestEnvironment env;
    ASSERT_TRUE(env.openProgramLocalStore());
    const StatisticsTable t = StatisticsSummary(*shellState().localDb).load(QStringLiteral("downsum"));
    EXPECT_EQ(t.errorNumber, 0);
    EXPECT_EQ(t.headings.size(), 3);
    EXPECT_TRUE(t.rows.isEmpty());
}

} // namespace
