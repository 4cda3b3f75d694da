// The duplicate-search proof against a real local store whose search history
// the query builder's own writer filled: the ISBN forms meeting across 10 and
// 13 digits, the ISSN, the title and author forms, another database, the
// 30 newest rows, and a history that cannot be read.

#include "submit/HistoryLookup.h"
#include "submit/SearchProof.h"
#include "submit/WordNormalisation.h"

#include "query/SearchHistory.h"
#include "shell/LocalStore.h"
#include "ValidationTestSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using submit::SearchProof;
using validationtest::makeRecord;

namespace {

// Searches go in through searched(), which lets the query parser write history rows into the
// store, and proof() then asks SearchProof about a record against that same store. Each test gets
// its own folder and database from SetUp, so rows do not leak between tests. The sink is shared by
// the writer and the reader, so a message from either side shows up in it.
class Proof : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shell::LocalStore::createDatabase(dir.filePath(QStringLiteral("mervobm.mdb"))));
        ASSERT_TRUE(store.open(dir.path()));
        // These settings name the union database of each group: group 0 asks for UCNMARC, group 1
        // for UUSMARC. Rows of other databases are no proof for them.
        ASSERT_TRUE(world.importReg(QStringLiteral("[defaulthost1\\cndatabase]\n"
                                                   "databasename=UCNMARC\n"
                                                   "[defaulthost1\\usdatabase]\n"
                                                   "databasename=UUSMARC\n")));
    }
    // Searches as the query window sends them (postfix, GBK connection).
    void searched(const QStringList& queries, const QString& database)
    {
        // Each query adds a history row of its own, in list order, which the test of the 30 newest
        // rows counts on.
        for (const QString& q : queries)
            query::parseBoolQuery(store, sink, q, database, QStringLiteral("GBK"));
    }
    // "yes KIND VALUE" or "no".
    QString proof(const QString& format, const QStringList& lines, int group = -1)
    {
        // The record is held here because SearchProof is given a reference into it; it has to
        // outlive p.
        const auto record = makeRecord(format, lines);
        SearchProof p(*record, format, world.store(), store, sink);
        // Without a group given, usmarc takes group 1 and other formats group 0. A test passes the
        // group itself to pair a record with another group's database.
        const int g = group >= 0 ? group : format == QLatin1String("usmarc") ? 1 : 0;
        if (!p.isduplicatechecked(g))
            return QStringLiteral("no");
        // A record accepted without any search has no kind and no value, which would leave "yes"
        // with blanks behind it; trimmed() makes that a plain "yes".
        return (QStringLiteral("yes ") + p.provedby().kind + QLatin1Char(' ') + p.provedby().value).trimmed();
    }

    // Declared before the store so that it is destroyed after it: the database is closed by the
    // time the folder is deleted.
    QTemporaryDir dir;
    shell::LocalStore store{QStringLiteral("submitProofTest")};
    validationtest::StoreWorld world;
    platform::ScriptedMessageSink sink;
};

TEST_F(Proof, KeysOfTheRecordAgainstTheHistory)
{
    // The ISBN rows turn on the digits both forms share. 7-111-11111-7 without its check digit is
    // 711111111, and so is 978-7-111-11111-3 without the 978 and its check digit 3. The check
    // digits differ, so comparing whole numbers would miss the match.
    const struct
    {
        const char* name;
        // The number after the term says what was searched: in these rows 4 answers title keys,
        // 1003 author keys, 7 ISBN and 8 ISSN, while the 1016 row answers an ISBN key too. The
        // later 1 or 3 tells a plain title search from a truncated one: "of china" with 1 must
        // begin the title, with 3 it may lie inside it.
        QStringList queries; // searched in the record's union database
        const char* format;
        // In 245 the second indicator counts the characters of the article: 4 skips "The " and
        // gives "history of China". The title is tried with and without it. In 100 a comma allows
        // both orders, "Smith, John" giving "John Smith" and "Smith John"; without a comma only
        // the written order is tried.
        QStringList lines;
        // In the form proof() returns, so it also fixes which key matched and how that key is
        // spelt: the record's own capitals are kept although the comparison ignores case.
        const char* answer;
    } cases[] = {
        {"10-digit search, 13-digit record",
         {"\"7-111-11111-7\"/7/////"},
         "usmarc",
         {"020   |a978-7-111-11111-3"},
         "yes isbn 9787111111113"},
        {"13-digit search, 10-digit record",
         {"\"978-7-111-11111-3\"/7/////"},
         "usmarc",
         {"020   |a7-111-11111-7"},
         "yes isbn 7111111117"},
        {"979 cut like 978",
         {"9797111111116/1016/////"},
         "cnmarc",
         {"010   |z7-111-11111-7"},
         "yes isbn 7111111117"},
        // 7 to 9 characters beginning 978 are never looked up, though the
        // row's digits lie inside them.
        {"short 978 value", {"8781234/7/////"}, "usmarc", {"020   |a978-781234"}, "no"},
        {"letters first", {"\"7-111-11111-7\"/7/////"}, "usmarc", {"020   |aX7111111117"}, "no"},
        {"ISSN in another case",
         {"\"1234-567x\"/8/////"},
         "usmarc",
         {"022   |a1234-567X (print)"},
         "yes issn 1234-567X"},
        {"ISSN row of type ISBN", {"\"1234-567x\"/7/////"}, "usmarc", {"022   |a1234-567X"}, "no"},
        {"ISSN without hyphen", {"\"1234-5678\"/8/////"}, "usmarc", {"022   |a12345678"}, "no"},
        {"title without its article",
         {"\"history of china\"/4////1/"},
         "usmarc",
         {"245 14|aThe history of China :|bfrom the beginning"},
         "yes title history of China from the beginning"},
        {"title with its article",
         {"\"the history\"/4////1/"},
         "usmarc",
         {"245 14|aThe history of China"},
         "yes title The history of China"},
        {"plain title search inside the title",
         {"\"of china\"/4////1/"},
         "usmarc",
         {"245 14|aThe history of China"},
         "no"},
        {"truncated title search inside the title",
         {"\"of china\"/4////3/"},
         "usmarc",
         {"245 14|aThe history of China"},
         "yes title The history of China"},
        {"pinyin prefix",
         {"\"zhong guo\"/4////1/"},
         "cnmarc",
         {"200 1 |a中国通史|AZhong guo tong shi"},
         "yes title Zhong guo tong shi"},
        {"pinyin initials",
         {"zgts/4////1/"},
         "cnmarc",
         {"200 1 |a中国通史|AZhong-guo tong shi"},
         "yes title ZGTS"},
        {"CNMARC title less $f",
         {"\"中国通史 上册\"/4////1/"},
         "cnmarc",
         {"200 1 |a中国通史|e上册|f张三著"},
         "yes title 中国通史上册"},
        {"CNMARC title with $f", {"\"中国通史张三著\"/4////1/"}, "cnmarc", {"200 1 |a中国通史|f张三著"}, "no"},
        {"embedded series title",
         {"丛书名/4////1/"},
         "cnmarc",
         {"461  0|12001 |a丛书名|f某人"},
         "yes title 丛书名"},
        {"inverted name, forename first",
         {"\"John Smith 1950\"/1003/////"},
         "usmarc",
         {"100 1 |aSmith, John|d1950-"},
         "yes author John Smith 1950"},
        {"inverted name as written",
         {"\"smith john 1950\"/1003/////"},
         "usmarc",
         {"100 1 |aSmith, John|d1950-"},
         "yes author Smith John 1950"},
        {"name without comma", {"smith/1003/////"}, "usmarc", {"100 0 |aSmith John"}, "yes author Smith John"},
        {"no comma, no other order", {"john/1003/////"}, "usmarc", {"100 0 |aSmith John"}, "no"},
        {"Chinese fuller form unused", {"\"约翰 smith\"/1003/////"}, "usmarc", {"100 1 |aSmith, J.|q约翰"}, "no"},
        {"fuller form before the surname",
         {"\"john smith\"/1003/////"},
         "usmarc",
         {"100 1 |aSmith, J.|qJohn"},
         "yes author John Smith"},
        {"CNMARC name and dates",
         {"张三1950/1003/////"},
         "cnmarc",
         {"701  0|a张三|f1950-"},
         "yes author 张三1950"},
        {"CNMARC pinyin initials", {"zs/1003/////"}, "cnmarc", {"701  0|a张三|AZhang|BSan"}, "yes author ZS"},
        {"CNMARC inverted $g",
         {"\"san zhang\"/1003/////"},
         "cnmarc",
         {"701  0|a张三|gZhang, San"},
         "yes author San Zhang"},
        {"no key", {"\"something else\"/4////1/"}, "usmarc", {"245 10|aTitle"}, "no"},
        {"third format", {"\"title\"/4////1/"}, "zvqmarc", {"245 10|aTitle"}, "no"},
    };
    for (const auto& c : cases) {
        // Every row starts from an empty history, or a search from an earlier row could prove a
        // later record. The store is closed first, since the file cannot be replaced reliably
        // while the connection holds it open.
        store.close();
        QFile::remove(dir.filePath(QStringLiteral("mervobm.mdb")));
        ASSERT_TRUE(shell::LocalStore::createDatabase(dir.filePath(QStringLiteral("mervobm.mdb"))));
        ASSERT_TRUE(store.open(dir.path()));
        const QString format = QString::fromUtf8(c.format);
        searched(c.queries,
                 format == QLatin1String("cnmarc") ? QStringLiteral("UCNMARC") : QStringLiteral("UUSMARC"));
        // A wrong answer is reported under the row's name and the loop goes on, whereas a database
        // that cannot be rebuilt ends the test.
        EXPECT_EQ(proof(format, c.lines), QString::fromUtf8(c.answer)) << c.name;
    }
    // The sink is not emptied between rows, so this one check covers the whole table.
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Proof, OnlyTheUnionDatabaseOfTheGroupCounts)
{
    // One search sent to two databases at once. It must count for UCNMARC although that is just
    // one name in the list.
    searched({QStringLiteral("\"7-111-11111-7\"/7/////")}, QStringLiteral("OTHER,UCNMARC"));
    const QStringList isbn{QStringLiteral("020   |a978-7-111-11111-3")};
    EXPECT_EQ(proof(QStringLiteral("usmarc"), isbn, 1), QStringLiteral("no"));
    // The group and not the record's format picks the database: the same usmarc record is proved
    // here and not under group 1.
    EXPECT_EQ(proof(QStringLiteral("usmarc"), isbn, 0), QStringLiteral("yes isbn 9787111111113"));
    // A group without a database setting is asked for the name "".
    EXPECT_EQ(proof(QStringLiteral("usmarc"), isbn, 3), QStringLiteral("no"));
}

TEST_F(Proof, OnlyTheThirtyNewestRows)
{
    searched({QStringLiteral("\"7-111-11111-7\"/7/////")}, QStringLiteral("UUSMARC"));
    // With the ISBN search these make 30 rows, and the ISBN row is the oldest of them. The titles
    // t1 to t29 match nothing in the record, so the proof can come from that row alone.
    for (int i = 1; i <= 29; ++i)
        searched({QStringLiteral("t%1/4////1/").arg(i)}, QStringLiteral("UUSMARC"));
    const QStringList isbn{QStringLiteral("020   |a978-7-111-11111-3")};
    EXPECT_EQ(proof(QStringLiteral("usmarc"), isbn), QStringLiteral("yes isbn 9787111111113"));
    searched({QStringLiteral("t30/4////1/")}, QStringLiteral("UUSMARC"));
    EXPECT_EQ(proof(QStringLiteral("usmarc"), isbn), QStringLiteral("no")); // now the 31st
}

TEST_F(Proof, UnionRecordsNeedNoSearch)
{
    // The history is empty in this test, so each "yes" rests on field 099 alone. Subfield b with u
    // is enough, and so is an MRV number without a subfield b, but b with n falls back to the
    // search and fails. The third format shows that this check does not depend on the format.
    EXPECT_EQ(proof(QStringLiteral("usmarc"), {QStringLiteral("099   |aMRVB12|bu")}), QStringLiteral("yes"));
    EXPECT_EQ(proof(QStringLiteral("usmarc"), {QStringLiteral("099   |aMRV 12")}), QStringLiteral("yes"));
    EXPECT_EQ(proof(QStringLiteral("usmarc"), {QStringLiteral("099   |aMRV 12|bn")}), QStringLiteral("no"));
    EXPECT_EQ(proof(QStringLiteral("zvqmarc"), {QStringLiteral("099   |aMRV 12|bu")}), QStringLiteral("yes"));
}

TEST_F(Proof, AnUnreadableHistoryIsNoProof)
{
    // This search would prove the record below, so the "no" can only come from the table being
    // gone.
    searched({QStringLiteral("\"7-111-11111-7\"/7/////")}, QStringLiteral("UUSMARC"));
    ASSERT_TRUE(store.database().exec(QStringLiteral("DROP TABLE table_SHis")).lastError().type()
                == QSqlError::NoError);
    EXPECT_EQ(proof(QStringLiteral("usmarc"), {QStringLiteral("020   |a978-7-111-11111-3")}),
              QStringLiteral("no"));
    // Fatal on purpose: the lines after it take the first message, which must exist.
    ASSERT_EQ(sink.shown.size(), 1);
    // Only the start is compared, because the database's own error text follows.
    EXPECT_TRUE(sink.shown.first().text.startsWith(QStringLiteral("无法读取检索历史：")))
        << sink.texts().join('|').toStdString();
    EXPECT_EQ(sink.shown.first().title, QStringLiteral("Quillon"));
}

TEST_F(Proof, LookupsDirectly)
{
    // Both rows are truncated searches, the first for a title and the second for an author.
    searched({QStringLiteral("\"history of china\"/4////3/"), QStringLiteral("\"J Smith\"/1003////3/")},
             QStringLiteral("UUSMARC"));
    const submit::WordNormalisation words(world.store());
    submit::HistoryLookup history(store, words, sink);
    const QString db = QStringLiteral("UUSMARC");
    // The appended "3" changes nothing for a prefix or a whole word.
    EXPECT_TRUE(history.historyhasprefix(QStringLiteral("AUTHOR"), QStringLiteral("J Smith Jr"), db, 0));
    // The value must begin with the searched term: "J Smith Jr" does, "Mr J Smith" does not.
    EXPECT_FALSE(history.historyhasprefix(QStringLiteral("AUTHOR"), QStringLiteral("Mr J Smith"), db, 0));
    // Blanks and case are ignored, so "J Smith" equals JSMITH, but the whole word has to agree:
    // the extra S of JSMITHS is enough to fail.
    EXPECT_TRUE(history.historyhasword(QStringLiteral("AUTHOR"), QStringLiteral("JSMITH"), db));
    EXPECT_FALSE(history.historyhasword(QStringLiteral("AUTHOR"), QStringLiteral("JSMITHS"), db));
    // "history of china" starts at the second word here, and the row's truncation lets it match
    // inside the title.
    EXPECT_TRUE(
        history.historyhasterm(QStringLiteral("TITLE"), QStringLiteral("A history of China"), db, 0, 1, 0));
    // The same words under another kind of key find nothing, since the matching row is a title
    // search.
    EXPECT_FALSE(
        history.historyhasterm(QStringLiteral("AUTHOR"), QStringLiteral("A history of China"), db, 0, 1, 0));
    // Unlike the terms, the database name is compared with its case.
    EXPECT_FALSE(history.historyhasterm(QStringLiteral("TITLE"), QStringLiteral("A history of China"),
                                        QStringLiteral("uusmarc"), 0, 1, 0));
}

TEST(EmptyHistory, AnswersNoWithoutAMessage)
{
    // A new database has the history table but no rows. That is an ordinary "no", unlike the
    // dropped table above, which has to be reported.
    QTemporaryDir dir;
    ASSERT_TRUE(shell::LocalStore::createDatabase(dir.filePath(QStringLiteral("mervobm.mdb"))));
    shell::LocalStore store(QStringLiteral("submitEmptyHistory"));
    ASSERT_TRUE(store.open(dir.path()));
    validationtest::StoreWorld world;
    platform::ScriptedMessageSink sink;
    const submit::WordNormalisation words(world.store());
    submit::HistoryLookup history(store, words, sink);
    EXPECT_FALSE(history.historyhasprefix(QStringLiteral("TITLE"), QStringLiteral("x"), QString(), 0));
    EXPECT_TRUE(sink.shown.isEmpty());
}

} // namespace
