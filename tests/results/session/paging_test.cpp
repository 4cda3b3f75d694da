// The page rules of one connection (next, previous and jump over one database
// or several, the numbering of arriving records) and of the local-store view.

#include "results/ConnectionPages.h"
#include "results/LocalPaging.h"

#include <gtest/gtest.h>

using namespace results;

// GoogleTest finds PrintTo through the argument's namespace, and QString lives in the global one,
// so this must stay outside the anonymous namespace below. With it a failed comparison shows
// readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The hits of a single database go to slot 1, while the tests read its page from slot 0.
ConnectionPages oneDatabase(qint64 hits)
{
    ConnectionPages p;
    p.size(1, 1, 0);
    p.setHit(1, hits);
    p.resetForSearch(false);
    return p;
}

// Databases count from 1 and slot 0 takes the sum: databases({7, 12}) sets 7, 12 and 19.
ConnectionPages databases(QList<qint64> hits)
{
    ConnectionPages p;
    p.size(int(hits.size()), int(hits.size()), int(hits.size()));
    qint64 total = 0;
    for (int j = 1; j <= hits.size(); ++j) {
        p.setHit(j, hits[j - 1]);
        total += hits[j - 1];
    }
    p.setHit(0, total);
    p.resetForSearch(false);
    return p;
}

// The records of one answer arrive, so many per database.
void arrive(ConnectionPages& p, const QList<int>& perDatabase, std::optional<qint64> jump = {})
{
    qint64 n = 0;
    for (int c : perDatabase)
        n += c;
    p.setReceived(n);
    p.answerArrived(n, jump);
    // One list goes through the numbering of all records of an answer; the next answer starts with
    // an empty one.
    QList<qint64> counters;
    for (int j = 0; j < perDatabase.size(); ++j) {
        // Only with several databases does a record name its own, counted from 1. A count of 0
        // numbers nothing.
        for (int k = 0; k < perDatabase[j]; ++k)
            p.numberRecord(p.several() ? j + 1 : 0, jump, counters);
    }
    if (jump && p.several())
        p.finishJump(*jump);
    p.clearRequestFlags();
}

// With 25 hits the third page asks for the 5 left from 21. Going back from it asks for a full 10
// from 11, so the short page does not shift the earlier ones.
TEST(Paging, OneDatabaseForwardAndBack)
{
    ConnectionPages p = oneDatabase(25);
    struct Step
    {
        bool next;
        qint64 start;
        qint64 count;
        qint64 pageStart;
        qint64 pageEnd;
    };
    const Step steps[] = {
        {true, 1, 10, 1, 10},    {true, 11, 10, 11, 20}, {true, 21, 5, 21, 25},
        {false, 11, 10, 11, 20}, {false, 1, 10, 1, 10},
    };
    for (const Step& s : steps) {
        const std::optional<PresentRequest> r = s.next ? p.nextPage(10, {}, 0) : p.previousPage(10, 0);
        ASSERT_TRUE(r) << s.start;
        EXPECT_EQ(r->start, s.start);
        EXPECT_EQ(r->count, s.count);
        EXPECT_TRUE(r->ranges.isEmpty());
        arrive(p, {int(r->count)});
        EXPECT_EQ(p.start(0), s.pageStart);
        EXPECT_EQ(p.end(0), s.pageEnd);
    }
    EXPECT_FALSE(p.previousPage(10, 0));
}

// All 7 hits are shown after one page, and a jump to 8 lies past them.
TEST(Paging, NothingLeftSendsNothing)
{
    ConnectionPages p = oneDatabase(7);
    p.nextPage(10, {}, 0);
    arrive(p, {7});
    EXPECT_FALSE(p.nextPage(10, {}, 0));
    EXPECT_FALSE(p.nextPage(10, qint64(8), 0));
}

// Both databases stand at 5. The first has 6 and 7 left, giving start 6 and count 2. The second's
// record 6 comes after the first's 7 hits in the joint numbering, at 7 + 6 = 13, and goes into
// ranges.
TEST(Paging, SeveralDatabasesContinueEachWithItsOffset)
{
    ConnectionPages p = databases({7, 12});
    p.setEnd(1, 5);
    p.setEnd(2, 5);
    std::optional<PresentRequest> r = p.nextPage(5, {}, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 6);
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->ranges, "(13,5)");
    r = p.nextPage(5, {}, 2); // the second database alone
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 13);
    EXPECT_EQ(r->count, 5);
    EXPECT_TRUE(r->ranges.isEmpty());
}

// Record 8 does not exist among 7 hits, so only the second database is asked, at 7 + 8 = 15. Its
// own numbering then runs from 8 to 12, and 13 is past both databases.
TEST(Paging, JumpSkipsDatabasesWithFewerHits)
{
    ConnectionPages p = databases({7, 12});
    const std::optional<PresentRequest> r = p.nextPage(5, qint64(8), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 15);
    EXPECT_EQ(r->count, 5);
    arrive(p, {0, 5}, qint64(8));
    EXPECT_EQ(p.start(2), 8);
    EXPECT_EQ(p.end(2), 12);
    EXPECT_FALSE(p.nextPage(5, qint64(13), 0));
}

// The second page holds 11 to 20 of the first database and 11 to 12 of the third. Going back asks
// for ten of each again, the third's at 30 + 0 + 1 = 31; the empty database gets no range.
TEST(Paging, PreviousOverSeveralDatabases)
{
    ConnectionPages p = databases({30, 0, 12});
    p.nextPage(10, {}, 0);
    arrive(p, {10, 0, 10});
    EXPECT_EQ(p.start(1), 1);
    EXPECT_EQ(p.end(3), 10);
    EXPECT_FALSE(p.previousPage(10, 0));
    p.nextPage(10, {}, 0);
    arrive(p, {10, 0, 2});
    EXPECT_EQ(p.start(1), 11);
    EXPECT_EQ(p.start(3), 11);
    EXPECT_EQ(p.end(3), 12);
    const std::optional<PresentRequest> r = p.previousPage(10, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->start, 1);
    EXPECT_EQ(r->count, 10);
    EXPECT_EQ(r->ranges, "(31,10)");
}

TEST(LocalPages, NextPreviousAndJump)
{
    QList<LocalKey> keys;
    // The ids run from 99 down to 43, so position 51 holds id 49 and id 70 stands at position 30.
    for (int n = 1; n <= 57; ++n)
        keys.append({QStringLiteral("u1"), 100 - n}); // newest id first
    LocalPaging local(keys, 10);
    EXPECT_EQ(local.pageText(), "第1到10条/57条记录");
    const struct
    {
        char command;
        int first;
        int last;
        bool moved;
    } steps[] = {
        {'n', 11, 20, true}, {'p', 1, 10, true},  {'p', 1, 10, false}, {'n', 11, 20, true},  {'n', 21, 30, true},
        {'n', 31, 40, true}, {'n', 41, 50, true}, {'n', 51, 57, true}, {'n', 51, 57, false},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(s.command == 'n' ? local.next() : local.previous(), s.moved) << s.first;
        EXPECT_EQ(local.first(), s.first);
        EXPECT_EQ(local.last(), s.last);
    }
    EXPECT_EQ(local.page().size(), 7);
    EXPECT_EQ(local.page().front().recordid, 49);
    EXPECT_TRUE(local.jumpTo(70)); // a record id, not a position
    EXPECT_EQ(local.first(), 30);
    EXPECT_EQ(local.last(), 39);
    EXPECT_FALSE(local.jumpTo(1000));
    EXPECT_EQ(local.first(), 30);
}

// Previous from 3 cannot go back ten and stops at 1, showing all 6. After the jump to the last key
// the page is 6 to 6, and refresh reports false.
TEST(LocalPages, ShortViewsAndOneRecordPages)
{
    QList<LocalKey> six;
    for (int n = 1; n <= 6; ++n)
        six.append({QStringLiteral("u1"), n});
    LocalPaging local(six, 10);
    EXPECT_TRUE(local.jumpTo(3));
    EXPECT_EQ(local.first(), 3);
    EXPECT_EQ(local.last(), 6);
    EXPECT_TRUE(local.previous());
    EXPECT_EQ(local.first(), 1);
    EXPECT_EQ(local.last(), 6);
    EXPECT_TRUE(local.refresh());
    EXPECT_TRUE(local.jumpTo(6));
    EXPECT_FALSE(local.refresh()); // a page of a single record
    LocalPaging none({}, 10);
    EXPECT_FALSE(none.next());
    EXPECT_TRUE(none.page().isEmpty());
}

} // namespace
