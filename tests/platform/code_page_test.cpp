/*
 * Converts byte strings to text and back through the code-page layer, checking both the returned
 * success flag and the output, which is compared even when a conversion fails. Tables of cases
 * drive several tests, and others cover names, locales and long input. The ANSI code page is
 * shared state: one test expects it to start at 936, changes it and sets it back. The last test
 * holds GBK decoding against a plain iconv loop, over single bytes, pairs and random runs.
 */
#include "platform/core/CodePage.h"
#include "platform/core/CodePageTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <random>

using namespace platform;

namespace {

struct RoundTrip
{
    int codePage;
    const char* bytes;
    const char16_t* text;
    // With -1, QByteArray measures up to the first zero byte. For the 1200 row that would give
    // three bytes and cut the last character in half, so the UTF-16 rows pass 4.
    int size = -1; // for bytes holding zeros
};

// Each pair converts both ways.
const RoundTrip kRoundTrips[] = {
    {936, "\xD6\xD0\xCE\xC4 ABC", u"中文 ABC"},
    {936, "\x80", u"€"},
    {932, "\x93\xFA\x96\x7B\x8C\xEA", u"日本語"},
    {932, "\xB1\xB2", u"ｱｲ"},
    {949, "\xC7\xD1\xB1\xB9\xBE\xEE", u"한국어"},
    {950, "\xA4\xA4\xA4\xE5", u"中文"},
    {1252, "caf\xE9 \x80", u"café €"},
    {1251, "\xCF\xF0\xE8", u"При"},
    {1250, "\xB9\xE8", u"ąč"},
    {866, "\x8F\xE0\xA8", u"При"},
    {65001, "\xE4\xB8\xAD\xF0\x9F\x98\x80", u"中😀"},
    {1200, "\x2D\x4E\x41\x00", u"中A", 4},
    {1201, "\x4E\x2D\x00\x41", u"中A", 4},
    {54936, "\x95\x32\x82\x36", u"\U00020000"},
    {20127, "plain", u"plain"},
};

TEST(CodePage, ConvertsBothWays)
{
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.codePage);
        const QByteArray bytes(c.bytes, c.size);
        const QString text = QString::fromUtf16(c.text);
        QString decoded;
        EXPECT_TRUE(multiByteToWide(c.codePage, bytes, &decoded));
        EXPECT_EQ(decoded, text);
        QByteArray encoded;
        // Encodes the expected text, not the decoded one, so a fault in decoding does not show up
        // here as well.
        EXPECT_TRUE(wideToMultiByte(c.codePage, text, &encoded));
        EXPECT_EQ(encoded, bytes);
    }
}

TEST(CodePage, Utf16KeepsZeroBytes)
{
    QString text;
    EXPECT_TRUE(multiByteToWide(CP_UTF16LE, QByteArray("A\0B\0", 4), &text));
    EXPECT_EQ(text, "AB");
    // Three bytes are one whole unit and half of another: the "A" is kept, and the lone byte
    // becomes a single U+FFFD and makes the result false.
    EXPECT_FALSE(multiByteToWide(CP_UTF16LE, QByteArray("A\0B", 3), &text));
    EXPECT_EQ(text, QStringLiteral("A\uFFFD"));
}

struct Invalid
{
    int codePage;
    QByteArray bytes;
    const char16_t* expected;
};

TEST(CodePage, ReportsInvalidBytesAndKeepsTheRest)
{
    // The literal "A\xFF" is split before "B" because B is a hex digit and would otherwise join
    // the escape. In "a\xC3(b" the byte C3 needs a continuation byte and "(" is none, so C3 alone
    // is replaced and "(" survives.
    const Invalid cases[] = {
        {936,
         QByteArray("A\xFF"
                    "B"),
         u"A\uFFFDB"},
        {936, QByteArray("\xD6\xD0\xD6"), u"中\uFFFD"}, // ends inside a character
        {65001, QByteArray("a\xC3(b"), u"a\uFFFD(b"},
        {932, QByteArray("\x82"), u"\uFFFD"},
        {1252, QByteArray("x\x81y"), u"x\uFFFDy"},
        {949, QByteArray("\xA2\xE8"), u"\uFFFD"}, // iconv takes both bytes, then fails
    };
    for (const Invalid& c : cases) {
        SCOPED_TRACE(c.codePage);
        QString text;
        EXPECT_FALSE(multiByteToWide(c.codePage, c.bytes, &text));
        EXPECT_EQ(text, QString::fromUtf16(c.expected));
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
    QByteArray bytes;
    // The emoji takes two UTF-16 units but gives one question mark, so four units become three
    // bytes. The buffer is reused below, so each call must replace its contents, not append.
    EXPECT_FALSE(wideToMultiByte(936, QStringLiteral("a\U0001F600b"), &bytes));
    EXPECT_EQ(bytes, "a?b");
    EXPECT_FALSE(wideToMultiByte(1252, QStringLiteral("中x"), &bytes));
    EXPECT_EQ(bytes, "?x");
    EXPECT_FALSE(wideToMultiByte(932, QString(QChar(0xD800)) + "z", &bytes)); // lone surrogate
    EXPECT_EQ(bytes, "?z");
}

TEST(CodePage, DefaultIsTheAnsiCodePageNotTheLocale)
{
    // Holds only if no earlier test in the same process has left another code page set.
    EXPECT_EQ(ansiCodePage(), 936);
    EXPECT_EQ(codePageForName("default"), 936);
    QString text;
    EXPECT_TRUE(multiByteToWide(CP_ACP, "\xD6\xD0", &text));
    EXPECT_EQ(text, QStringLiteral("中"));
    setAnsiCodePage(1252);
    // The name is matched without regard to case and follows the current setting: it gave 936
    // above and gives 1252 now.
    EXPECT_EQ(codePageForName("Default"), 1252);
    setAnsiCodePage(12345); // unknown: ignored
    EXPECT_EQ(ansiCodePage(), 1252);
    // The setting outlives this test, so it is put back for the ones that follow.
    setAnsiCodePage(936);
}

TEST(CodePage, NamesAndLocales)
{
    // A number may be a locale or a code page: "2052" resolves as a locale to 936, while "1252"
    // stands for itself. Zero means that nothing matched, as for "9999" and the empty name.
    const std::pair<const char*, int> names[] = {
        {"GBK", 936},    {"gbk", 936},      {"utf-8", 65001}, {"UNICODE(UTF-8)", 65001},
        {"ucs-2", 1200}, {"unicode", 1200}, {"big5", 950},    {"2052", 936},
        {"1041", 932},   {"1042", 949},     {"1031", 1252},   {"1036", 1252},
        {"3084", 1252},  {"1049", 1251},    {"1028", 950},    {"3076", 950},
        {"4100", 936},   {"1032", 1253},    {"1055", 1254},   {"1037", 1255},
        {"1025", 1256},  {"1045", 1250},    {"1058", 1251},   {"1252", 1252},
        {"marc-8", 0},   {"", 0},           {"9999", 0},
    };
    for (const auto& [name, codePage] : names)
        EXPECT_EQ(codePageForName(QString::fromLatin1(name)), codePage) << name;
    EXPECT_EQ(codePageForLocale(2052), 936);
    EXPECT_EQ(codePageForLocale(1), 0);
    EXPECT_TRUE(isKnownCodePage(949));
    EXPECT_FALSE(isKnownCodePage(12345));
    QString text;
    EXPECT_FALSE(multiByteToWide(12345, "x", &text));
}

TEST(CodePage, LongRecordsConvertWhole)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("中a");
    QByteArray bytes;
    ASSERT_TRUE(wideToMultiByte(936, text, &bytes));
    // Each of the 20,000 repeats takes two bytes for 中 and one for "a", which makes 60,000.
    EXPECT_EQ(bytes.size(), 60000);
    QString back;
    ASSERT_TRUE(multiByteToWide(936, bytes, &back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(toUnicode(936, fromUnicode(936, text)), text);
}

// GBK is decoded by a table of iconv's answers: whatever the bytes, the text and the
// failure must be those of iconv itself, skipping one byte at each refusal.
QString decodeWithIconv(iconv_t cd, const QByteArray& bytes, bool* ok)
{
    // Puts the shared descriptor back into its initial state, so nothing carries over from the
    // previous input.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QString text;
    *ok = true;
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char16_t units[64];
        char* outPtr = reinterpret_cast<char*>(units);
        size_t outLeft = sizeof units;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, since the append below may allocate and change errno.
        const int error = errno;
        // outLeft counts the unused bytes: if 108 of the 128 are left, 20 were written, which is
        // 10 units. Text converted before a refusal is thereby kept too.
        text += QStringView(units, qsizetype(sizeof units - outLeft) / 2);
        // E2BIG only means that units is full; iconv has moved in forward, so the next round goes
        // on from there.
        if (result != size_t(-1) || error == E2BIG)
            continue;
        text += QChar::ReplacementCharacter;
        *ok = false;
        if (error == EILSEQ) {
            ++in;
            --inLeft;
        } else {
            // The input ends inside a character, so the remainder counts as one failure and yields
            // one U+FFFD.
            inLeft = 0;
        }
    }
    return text;
}

TEST(CodePage, GbkDecodesAsIconvForEveryByteAndPair)
{
    // Naming the byte order makes the output match the machine's char16_t and keeps iconv from
    // writing a byte order mark, as plain "UTF-16" may.
    const iconv_t cd = iconv_open(Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE", "GBK");
    ASSERT_NE(cd, iconv_t(-1));
    // glibc's GBK answers as the table expects for every lead byte; otherwise GBK
    // would quietly fall back to iconv.
    const std::unique_ptr<CodePageTable> table = CodePageTable::build("GBK");
    ASSERT_NE(table, nullptr);
    QString decoded;
    // Pairs each lead byte with itself, such as 81 81. Only whether the table gives an answer is
    // checked here; the text is compared further down.
    for (int lead = 0x80; lead < 0x100; ++lead)
        EXPECT_TRUE(table->decode(QByteArray(2, char(lead)), &decoded).has_value()) << lead;
    auto expectSame = [&](const QByteArray& bytes) {
        bool iconvOk = false;
        const QString expected = decodeWithIconv(cd, bytes, &iconvOk);
        // Starts with text in the buffer, so a decoder that appends or leaves old contents fails
        // the comparison.
        QString text = QStringLiteral("left over");
        const bool ok = multiByteToWide(CP_GBK, bytes, &text);
        if (text != expected || ok != iconvOk) {
            ADD_FAILURE() << "bytes " << bytes.toHex(' ').constData();
            return false;
        }
        return true;
    };
    // Shared by all the loops below: after five mismatches they stop, so a broken decoder does not
    // log a failure for each of the 65,536 pairs.
    int mismatches = 0;
    for (int first = 0; first < 0x100 && mismatches < 5; ++first) {
        mismatches += !expectSame(QByteArray(1, char(first)));
        for (int second = 0; second < 0x100 && mismatches < 5; ++second) {
            const char pair[] = {char(first), char(second)};
            mismatches += !expectSame(QByteArray(pair, 2));
        }
    }
    // Pairs in context: bytes mostly above 0x7F, where a refused pair's second byte
    // may itself start a character and a lead byte may end the text.
    std::mt19937 random(936);
    std::uniform_int_distribution<int> length(1, 9), high(0x7E, 0xFF);
    for (int i = 0; i < 50000 && mismatches < 5; ++i) {
        QByteArray bytes;
        for (int n = length(random); n > 0; --n)
            bytes += char(high(random));
        mismatches += !expectSame(bytes);
    }
    iconv_close(cd);
}

} // namespace
