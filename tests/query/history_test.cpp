// Term clean-up, the reading of postfix queries and the search history they
// leave in a real local store.

#include "query/QueryEncoding.h"
#include "query/SearchHistory.h"
#include "shell/LocalStore.h"

#include "platform/core/MessageSink.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace query;

namespace {

// Follows a search into the local history, from the small steps to the whole. Text clean-up, token
// reading, the mapping from use attribute to type and the normalising of terms are tested as plain
// functions first. The store tests then send whole queries through parseBoolQuery, which leaves
// rows in a real database in a temporary folder. An empty type or an empty normalised term means
// that nothing is recorded, which is why the tables contain so many empty results.
TEST(TextCleanUp, StripPunctuationAndSqueezeSpaces)
{
    // The blanked column is the result with true, where punctuation turns into a blank and runs of
    // blanks shrink to one: "a - b" gives "a b". With false the mark is dropped and its neighbours
    // stay, leaving two blanks. Neither form trims, so a leading 《 leaves a leading blank.
    const struct
    {
        const char* in;
        const char* blanked;
        const char* removed;
    } cases[] = {
        {"《红楼梦》研究", " 红楼梦 研究", "红楼梦研究"},
        {"a - b", "a b", "a  b"},
        {"a\t\r\nb", "a b", "ab"},
        {"x’y（z）", "x’y z ", "x’yz"}, // U+2019 is no punctuation here
        {"a\u3000b／c", "a\u3000b／c", "a\u3000b／c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stripPunctuation(QString::fromUtf8(c.in), true), QString::fromUtf8(c.blanked)) << c.in;
        EXPECT_EQ(stripPunctuation(QString::fromUtf8(c.in), false), QString::fromUtf8(c.removed)) << c.in;
    }
    const QString ascii = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    EXPECT_EQ(stripPunctuation(ascii, false), "");
    // Mode 0 trims the ends and shrinks inner runs to one blank, mode 1 removes blanks altogether.
    // The ideographic space U+3000 is not treated as a blank.
    EXPECT_EQ(squeezeSpaces("  a   b  ", 0), "a b");
    EXPECT_EQ(squeezeSpaces("  a   b  ", 1), "ab");
    EXPECT_EQ(squeezeSpaces("\u3000a", 0), "\u3000a");
}

// Positions count from 1. The call takes the start in next and writes back where to go on, so
// repeating it walks the query until an empty token marks the end. The out pointer may be left
// off.
TEST(QueryTokens, ReadAsTheControlReadsThem)
{
    const QString query = "x/4////1/ y/1003////1/ and";
    qsizetype next = 1;
    EXPECT_EQ(nextQueryToken(query, next, &next), "x/4////1/");
    EXPECT_EQ(nextQueryToken(query, next, &next), "y/1003////1/");
    EXPECT_EQ(nextQueryToken(query, next, &next), "and");
    EXPECT_EQ(nextQueryToken(query, next, &next), "");
    EXPECT_EQ(nextQueryToken("  \"a b\"/4///// z", 1, &next), "\"a b\"/4/////");
    EXPECT_EQ(nextQueryToken("\"open to the end", 1), "\"open to the end");
    EXPECT_EQ(nextQueryToken("ab c", 4), "c");
    EXPECT_EQ(nextQueryToken("   ", 1), "");
    EXPECT_EQ(nextQueryToken("", 1), "");
}

// Several use numbers share one type. A number without a type, such as 21, gives an empty name,
// and such terms stay out of the history.
TEST(SearchTypes, ByUseAttribute)
{
    const char* pairs[][2] = {{"7", "ISBN"},      {"1016", "ISBN"},  {"8", "ISSN"},
                              {"4", "TITLE"},     {"1050", "TITLE"}, {"1003", "AUTHOR"},
                              {"2006", "AUTHOR"}, {"21", ""},        {"", ""}};
    for (const auto& pair : pairs)
        EXPECT_EQ(searchTypeName(pair[0]), pair[1]) << pair[0];
}

// An ISBN loses its punctuation and is cut to length: 12 digits become 10, but after 979 14 digits
// become 13. Nine digits pass, unless they start with 978, which calls for 13. An ISSN is accepted
// only with its hyphen. Titles and authors are lower-cased, stripped of punctuation and trimmed.
TEST(HistoryTerms, NormalisedByType)
{
    const char* cases[][3] = {
        {"ISBN", "978-7-111-12345-6", "9787111123456"},
        {"ISBN", "\"7-111-12345-X\"", "711112345x"},
        {"ISBN", "711112345678", "7111123456"},
        {"ISBN", "97971111234567", "9797111123456"},
        {"ISBN", "12345", ""},
        {"ISBN", "12a4567890", ""},
        {"ISBN", "978123456", ""},
        {"ISBN", "7 111—12345", "711112345"},
        {"ISSN", "1234-567X", "1234-567x"},
        {"ISSN", "1234567X", ""},
        {"TITLE", "Red，Mansion  DREAM", "red mansion dream"},
        {"AUTHOR", " 《张三》 ", "张三"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normaliseHistoryTerm(c[0], QString::fromUtf8(c[1])), QString::fromUtf8(c[2])) << c[1];
    EXPECT_EQ(normaliseHistoryTerm("TITLE", QString(100, 'a')), QString(80, 'a'));
    // The cut never leaves half a character behind.
    const QString wide = QString(79, 'a') + QString::fromUtf8("𠀀𠀀");
    // The character 𠀀 takes two UTF-16 units, here the 80th and 81st, so the limit of 80 falls
    // inside it and the whole character is dropped, leaving 79.
    EXPECT_EQ(normaliseHistoryTerm("TITLE", wide), QString(79, 'a'));
}

class HistoryStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The database file must exist before the store opens its folder; a failed ASSERT here
        // keeps the test body from running.
        ASSERT_TRUE(shell::LocalStore::createDatabase(dir.filePath("mervobm.mdb")));
        ASSERT_TRUE(store.open(dir.path()));
    }
    // stype, decoded sword, dbname of every row, oldest first.
    QStringList rows()
    {
        QStringList out;
        const auto all = store.searchHistory().rows();
        // The word is stored as hexadecimal UTF-8 whatever the connection's character set. One
        // that cannot be decoded would also add a message to the shared sink.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            out.append(it->stype + " " + hexToUnicode(it->sword, sink) + " " + it->dbname);
        // Sorted by text, so expectations list rows alphabetically and do not depend on the order
        // in which they were stored.
        std::sort(out.begin(), out.end());
        return out;
    }
    void search(const QString& query, const QString& dbs = "db1", const QString& charset = "GBK")
    {
        parseBoolQuery(store, sink, query, dbs, charset);
    }

    // Declared before the store, so the store is destroyed first and the folder is removed only
    // afterwards.
    QTemporaryDir dir;
    shell::LocalStore store{"queryHistoryTest"};
    platform::ScriptedMessageSink sink;
};

// Three terms and two databases, separated by a comma, make six rows: a term is recorded once per
// database.
TEST_F(HistoryStoreTest, RecordsEachTypedTermPerDatabase)
{
    search("\"978-7-111-12345-6\"/7///// \"Red，Mansion\"/4////1/ and \"张三\"/1003///// or", "db1,db2");
    EXPECT_EQ(rows(), (QStringList{"AUTHOR 张三 db1", "AUTHOR 张三 db2", "ISBN 9787111123456 db1",
                                   "ISBN 9787111123456 db2", "TITLE red mansion db1", "TITLE red mansion db2"}));
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
}

// With utf-8 the terms arrive as hex and are decoded before they are normalised. The second one
// reads 97871111234566, 14 digits, and is cut to 13.
TEST_F(HistoryStoreTest, UnicodeConnectionsSendHexTerms)
{
    search("E8AEA1E7AE97E69CBA/4////1/ 3937383731313131323334353636/1016///// and", "db1", "utf-8");
    EXPECT_EQ(rows(), (QStringList{"ISBN 9787111123456 db1", "TITLE 计算机 db1"}));
}

// Of these queries only the first leaves a row, for a, its left operand. The others show, among
// other things, that 21 has no type and that word is no ISBN, although 1016 maps to that type.
TEST_F(HistoryStoreTest, NotsRightOperandAndOddTokensAreNotRecorded)
{
    const QStringList queries = {
        "a/4////1/ b/1003////1/ not", "x/4/////  y/4///// AND", "Set1 c/21////3/ and", "word/1016/////", "   ",
    };
    for (const QString& q : queries)
        search(q);
    EXPECT_EQ(rows(), QStringList{"TITLE a db1"});
    // With no database named there is nothing to record the term under, so the rows stay as they
    // were.
    search("z/4/////", "");
    EXPECT_EQ(rows(), QStringList{"TITLE a db1"});
}

TEST_F(HistoryStoreTest, TruncatedSearchReplacesThePlainOne)
{
    search("\"t\"/4////1/");
    search("\"t\"/4/////");
    EXPECT_EQ(rows(), QStringList{"TITLE t db1"});
    // A 3 in the fifth slot, truncation, is recorded as TITLE3 and takes the place of the TITLE
    // row for the same term. The reverse does not hold: the next search, with 1, adds TITLE and
    // leaves TITLE3 standing.
    search("\"t\"/4////3/");
    EXPECT_EQ(rows(), QStringList{"TITLE3 t db1"});
    search("\"t\"/4////1/");
    EXPECT_EQ(rows(), (QStringList{"TITLE t db1", "TITLE3 t db1"}));
    // A relation makes the truncation count as right truncation.
    search("\"n\"/1003/3///3/");
    // Tested with contains because the two title rows from the searches above are still in the
    // store.
    EXPECT_TRUE(rows().contains("AUTHOR n db1"));
}

TEST_F(HistoryStoreTest, AFailingStoreIsReportedAndTheSearchGoesOn)
{
    store.close();
    search("\"t\"/4/////");
    // The failure reaches the user as a single message and parseBoolQuery returns normally, so a
    // broken history cannot stop a search.
    EXPECT_EQ(sink.shown.size(), 1);
}

} // namespace
