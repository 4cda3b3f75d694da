// Term encoding: the hexadecimal forms per character set, the conversion of
// whole queries (quoted terms read whole, as the control reads them), the way
// back from hexadecimal UTF-8, and the authority query.

#include "query/AuthorityQuery.h"
#include "query/QueryEncoding.h"
#include "query/QueryOperand.h"
#include "z39_50_control/PostfixQuery.h"

#include "platform/core/MessageSink.h"

#include <gtest/gtest.h>

using namespace query;

namespace {

// Checks how search terms travel to a server as hexadecimal bytes and back. Most tests are tables
// of input, character set and expected text run through a single conversion, first for bare terms,
// then for whole postfix queries and authority headings. The token tests compare the query
// module's splitting with PostfixQuery's, because the conversion must find the same terms as the
// control that later reads the query. Failures are seen through a scripted sink made afresh for
// each case.
struct Case
{
    const char* input;
    // Either a name, matched without regard to case, or a number: 2052 gives the same bytes for 题名
    // as GBK does.
    const char* charset;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// otherwise a failing parameter is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.input << " / " << c.charset;
}

class ToCharsetHex : public testing::TestWithParam<Case>
{};

// A conversion that succeeds must also be silent, so the sink is checked along with the digits.
TEST_P(ToCharsetHex, GivesTheBytesOfTheCharacterSet)
{
    platform::ScriptedMessageSink sink;
    const Case c = GetParam();
    EXPECT_EQ(toCharsetHex(QString::fromUtf8(c.input), QString::fromUtf8(c.charset), sink),
              QString::fromUtf8(c.expected));
    EXPECT_TRUE(sink.shown.isEmpty()) << sink.texts().join('|').toStdString();
}

// 题名 is four bytes in GBK, eight digits, and six in UTF-8, twelve digits. The names unicode and
// ucs-2 also give UTF-8 bytes, not 16-bit units. A tab gives 09: a small byte keeps its leading
// zero, so digits can be read back in pairs.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ToCharsetHex,
    testing::Values(Case{"题名", "GBK", "CCE2C3FB"}, Case{"题名", "gbk", "CCE2C3FB"},
                    Case{"题名", "utf-8", "E9A298E5908D"}, Case{"题名", "unicode", "E9A298E5908D"},
                    Case{"题名", "ucs-2", "E9A298E5908D"},
                    // Big5 targets are sent UTF-8 too: the control negotiates Unicode with them.
                    Case{"题名", "big5", "E9A298E5908D"}, Case{"a b", "unicode", "612062"},
                    Case{"\t", "utf-8", "09"}, Case{"题名", "2052", "CCE2C3FB"}, Case{"Жук", "1049", "C6F3EA"}));

// Empty text counts as a failure just as an unknown character set does. The input comes back
// unchanged, so a caller learns of the failure from the sink, not from the result.
TEST(ToCharsetHexFailure, ReportsAndGivesTheTextBack)
{
    const Case cases[] = {{"", "utf-8", ""}, {"题名", "no-such-set", "题名"}};
    for (const Case& c : cases) {
        platform::ScriptedMessageSink sink;
        EXPECT_EQ(toCharsetHex(QString::fromUtf8(c.input), QString::fromUtf8(c.charset), sink),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.input) + "转换失败!"});
    }
}

// Has a class of its own although it adds nothing: tests written on ToCharsetHex would also run
// with that suite's vectors.
class ConvertQueryCharset : public testing::TestWithParam<Case>
{};

TEST_P(ConvertQueryCharset, ConvertsTermsOnly)
{
    platform::ScriptedMessageSink sink;
    const Case c = GetParam();
    EXPECT_EQ(convertQueryCharset(QString::fromUtf8(c.input), QString::fromUtf8(c.charset), sink),
              QString::fromUtf8(c.expected));
    EXPECT_TRUE(sink.shown.isEmpty());
}

// Only terms change; attributes, operators and set names stay. For GBK by name the query passes
// through as it is, quotes included, while 2052 turns the term into hex. Hex needs no quotes,
// having no blanks or slashes. A quoted "Set1" is a term and becomes 53657431, the bare one stays
// a set name. In a/b/4///// the last six slashes belong to the attributes, so the term is a/b,
// 612F62.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ConvertQueryCharset,
    testing::Values(
        Case{"Set1 Set2 and 计算机/4////1/", "utf-8", "Set1 Set2 and E8AEA1E7AE97E69CBA/4////1/"},
        Case{"Set1 Set2 and 计算机/4////1/", "GBK", "Set1 Set2 and 计算机/4////1/"},
        Case{"\"a b\"/4///// x/4///// and", "gbk", "\"a b\"/4///// x/4///// and"},
        // Two digits make no result-set name: the words belong to the first term.
        Case{"Set10 x/4/////", "utf-8", "53657431302078/4/////"}, Case{"Set1 Set2 or", "utf-8", "Set1 Set2 or"},
        // A quoted term is read quote to quote and converted without its quotes.
        Case{"\"计算机\"/4////1/ \"张三\"/1003////1/ and", "UTF-8",
             "E8AEA1E7AE97E69CBA/4////1/ E5BCA0E4B889/1003////1/ and"},
        Case{"\"a b/c\"/4///// \"Set1\"/4///// and", "unicode", "6120622F63/4///// 53657431/4///// and"},
        Case{"\"x and y\"/4///// Set1 not", "utf-8", "7820616E642079/4///// Set1 not"},
        Case{"a/b/4/////", "utf-8", "612F62/4/////"}, Case{"\"题名\"/4/////", "2052", "CCE2C3FB/4/////"}));

// Only upper-case digit pairs are accepted: e9a298 is refused although E9A298 is the start of the
// first vector. Refused text, the empty one included, comes back as it was with one message.
TEST(HexToUnicode, ReadsUtf8DigitPairs)
{
    platform::ScriptedMessageSink sink;
    EXPECT_EQ(hexToUnicode("E9A298E5908D", sink), "题名");
    EXPECT_EQ(hexToUnicode("612062", sink), "a b");
    EXPECT_TRUE(sink.shown.isEmpty());
    for (const QString& bad : {QString(), QStringLiteral("zz"), QStringLiteral("e9a298")}) {
        platform::ScriptedMessageSink failing;
        EXPECT_EQ(hexToUnicode(bad, failing), bad);
        EXPECT_EQ(failing.texts(), QStringList{bad + "转换失败！"});
    }
}

// Keeps two separate splitters in step, so a change to one has to be made in the other. The tokens
// cover the awkward shapes: slashes inside a term, an unclosed quote, text after the closing
// quote, too few attributes and no term.
TEST(OperandSplit, ReadsTokensAsTheControlDoes)
{
    const char* tokens[] = {"\"a b\"/4////1/", "x/4/////",        "978/7/4/////", "Set1", "\"q\"/1016/111", "t//3",
                            "\"unclosed/4",    "\"a/b\"c/4/////", "/4/////"};
    for (const char* text : tokens) {
        const QString token = QString::fromUtf8(text);
        const OperandSplit ours = splitOperandToken(token);
        const PostfixQuery::OperandParts control = PostfixQuery::splitOperand(token);
        EXPECT_EQ(ours.hasAttributes, control.hasAttributes) << text;
        EXPECT_EQ(ours.term, control.term) << text;
    }
    // The values are counted from 0 in slot order, and an unset attribute is an empty string that
    // still holds its place: 1 is found at index 4, not 2.
    const OperandSplit split = splitOperandToken("\"a b\"/4/6///1/3");
    EXPECT_EQ(split.attributes, "/4/6///1/3");
    EXPECT_EQ(split.values[0], "4");
    EXPECT_EQ(split.values[1], "6");
    EXPECT_EQ(split.values[2], "");
    EXPECT_EQ(split.values[4], "1");
    EXPECT_EQ(split.values[5], "3");
    const QString query = "\"a and b\"/4///// Set1  or";
    EXPECT_EQ(splitQueryTokens(query), PostfixQuery::tokenize(query));
}

// With GBK or default the heading is sent as quoted text, with the Unicode names or 2052 as bare
// hex; the attributes /1016/111 are the same in both forms. In a"b the quote becomes a blank
// before encoding, hence 612062 with 20 in the middle.
TEST(AuthorityQueryTest, QuotesOrEncodesTheHeading)
{
    const Case cases[] = {
        {"张三", "GBK", "\"张三\"/1016/111"},
        {"张三", "default", "\"张三\"/1016/111"},
        {"张三", "utf-8", "E5BCA0E4B889/1016/111"},
        {"张三", "Unicode", "E5BCA0E4B889/1016/111"},
        // A quote from a record cannot end the term early.
        {"a\"b", "GBK", "\"a b\"/1016/111"},
        {"a\"b", "ucs-2", "612062/1016/111"},
        {"题名", "2052", "CCE2C3FB/1016/111"},
    };
    for (const Case& c : cases) {
        platform::ScriptedMessageSink sink;
        EXPECT_EQ(authorityQuery(QString::fromUtf8(c.input), QString::fromUtf8(c.charset), sink),
                  QString::fromUtf8(c.expected))
            << c.input << " " << c.charset;
    }
}

} // namespace
