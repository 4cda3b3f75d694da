// MARC-8 input: the table's vectors, the trie's shape, the lookup's text
// result, and the hexadecimal digit helpers the table's patterns are read with.

#include "RecordTestSupport.h"

#include "record/HexValue.h"
#include "record/Marc8.h"
#include "record/Marc8GraphicSets.h"
#include "record/RecordCharset.h"
#include "platform/core/VbRuntime.h"

#include <QHash>
#include <QProcess>

#include <vector>

#include <gtest/gtest.h>

using namespace recordtest;

namespace {

// Decodes the whole array: the two numbers are the offset of the first byte and the count of
// bytes.
QString marc8(const QByteArray& bytes)
{
    return decodeBytes("MARC-8", 0, int(bytes.size()), bytes);
}

// Takes UTF-16 units, not code points. A character beyond U+FFFF would need its two surrogates, so
// such expectations are built with QString::fromUcs4 instead.
QString chars(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text += QChar(unit);
    return text;
}

// Totals over the trie's flat nodes, the ones holding a list of patterns instead of a slot for
// each byte value.
struct Flat
{
    int nodes = 0;
    int entries = 0;
    int largest = 0;
};

// Walks the trie depth first. A node is either a directory, whose children are visited in turn, or
// a flat node, whose entries are counted. The totals are added to what the caller passes in, so
// they must start at zero.
void countNodes(const yaz_trie* node, Flat* flat, int* directories)
{
    // A directory slot without a child has a null pointer.
    if (!node)
        return;
    if (node->trie_coldir()) {
        ++*directories;
        // The collection counts from 1, so the slot of byte b is Item(b + 1).
        for (int i = 1; i <= node->trie_coldir()->count(); ++i)
            countNodes(node->trie_coldir()->Item(i).dir_ptr.get(), flat, directories);
        return;
    }
    ++flat->nodes;
    flat->entries += node->trie_colflat()->count();
    flat->largest = std::max(flat->largest, node->trie_colflat()->count());
}

// What perl prints for script with input on its standard input; empty when
// perl or MARC::Charset is not there.
QString perlOutput(const char* script, const QByteArray& input = QByteArray())
{
    QProcess perl;
    // -CO makes perl write its output as UTF-8, which the return below relies on.
    perl.start(QStringLiteral("perl"), {QStringLiteral("-CO"), QStringLiteral("-e"), QString::fromLatin1(script)});
    if (!perl.waitForStarted(30000))
        return QString();
    perl.write(input);
    // Closing the channel gives the script its end of input; without it a loop over STDIN would
    // wait until the timeout.
    perl.closeWriteChannel();
    // A missing module makes perl end with a nonzero exit code, so this case too gives the empty
    // text on which the callers skip their test.
    if (!perl.waitForFinished(120000) || perl.exitStatus() != QProcess::NormalExit || perl.exitCode() != 0)
        return QString();
    return QString::fromUtf8(perl.readAllStandardOutput());
}

// Every code of the code tables: set final, code, code point, combining.
const char* const kDumpCodes = R"(
use MARC::Charset::Table;
my $db = MARC::Charset::Table->new()->db();
while (my ($k, $v) = each %$db) {
    next unless $k =~ /^(.):/s;
    my $c = Storable::thaw($v);
    printf("%02X %s %s %d\n", ord($1), $c->marc(), $c->ucs(), $c->is_combining() ? 1 : 0);
})";

// The sets a record designates into G1 unless it says otherwise.
bool isG1Set(unsigned final)
{
    return final == 0x45 || final == 0x34 || final == 0x51;
}

} // namespace

TEST(Marc8, Vectors)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // Literals are broken after an escape wherever the next character is a hexadecimal digit,
    // because \x takes in as many digits as follow: "\xe2" and "A" written together would be read
    // as one number. K, S or t can follow directly. Diacritics come before their letter, so E2 41
    // is acute then A and gives U+00C1. Bytes without a mapping and escapes that name no known set
    // come through as the code points of the same number.
    const Case cases[] = {
        {"acute A",
         "\xe2"
         "A",
         chars({0x00C1})},
        {"acute without precomposed B",
         "\xe2"
         "B",
         chars({'B', 0x0301})},
        {"acute and tilde O",
         "\xe2\xe4"
         "O",
         chars({0x1E4C})},
        {"acute and tilde B",
         "\xe2\xe4"
         "B",
         chars({'B', 0x0301, 0x0303})},
        {"circumflex and acute A",
         "\xe3\xe2"
         "A",
         chars({0x1EA4})},
        {"diaeresis and tilde O",
         "\xe8\xe4"
         "O",
         chars({0x1E4E})},
        {"escaped alpha", "\x1bga\x1bs", chars({0x03B1})},
        {"subscript 2 and plus",
         "\x1b"
         "b2\x1bs\x1b"
         "b+\x1bs",
         chars({0x2082, 0x208A})},
        {"superscript 1, 2, 4", "\x1bp1\x1bs\x1bp2\x1bs\x1bp4\x1bs", chars({0x00B9, 0x00B2, 0x2074})},
        {"L with middle dot", "L\xa8", chars({0x013F})},
        {"l with middle dot", "l\xa8", chars({0x0140})},
        {"L and A", "LA", chars({'L', 'A'})},
        {"grave a",
         "\xe1"
         "a",
         chars({0x00E0})},
        {"caron S", "\xe9S", chars({0x0160})},
        {"caron t", "\xe9t", chars({0x0165})},
        {"dot above w", "\xe7w", chars({0x1E87})},
        {"circumflex K is K with caron", "\xe3K", chars({0x01E8})},
        {"underscore h", "\xf6h", chars({0x1E96})},
        {"double underscore G", "\xf5G", chars({0x01E4})},
        {"comma below D",
         "\xf7"
         "D",
         chars({0x1E10})},
        {"acute on own-byte O with horn", "\xe2\xac", chars({0x1EDA})},
        {"unmapped bytes", "\x80\xaf\xbb", chars({0x0080, 0x00AF, 0x00BB})},
        {"sharp s and euro",
         "Stra\xc7"
         "e \xc8",
         chars({'S', 't', 'r', 'a', 0x00DF, 'e', ' ', 0x20AC})},
        {"spacing graphics", "\xa1\xb2\xc3\xc6", chars({0x0141, 0x00F8, 0x00A9, 0x00A1})},
        {"diacritic as last byte", "a\xe2", chars({'a', 0x0301})},
        {"escape at the end", "\x1bga\x1b", chars({0x03B1, 0x001B})},
        {"escape of no known set", "\x1b(Zx", chars({0x001B, '(', 'Z', 'x'})},
        {"plain ASCII", "Title / by", u("Title / by")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marc8(c.bytes), c.expected) << c.name;
}

// MARC-8 writes a mark before its letter, Unicode after it: a mark the table
// does not compose with its letter must follow that letter, not the one before.
TEST(Marc8, UncomposedMarksFollowTheirLetter)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // Marks that compose with the letter are taken into it and the rest are put behind. In the
    // last case E6 E3 E2 before "a" is breve, circumflex, acute: the last two compose to U+1EA5
    // and the breve U+0306 follows. A mark does not cross a subfield delimiter, and one with no
    // letter after it stays where it is.
    const Case cases[] = {
        {"diaeresis q", "\xe8q", chars({'q', 0x0308})},
        {"x and y underlined", "\xf6x\xf6y", chars({'x', 0x0332, 'y', 0x0332})},
        {"two acutes",
         "\xe2\xe2"
         "a",
         chars({0x00E1, 0x0301})},
        {"dot below and circumflex",
         "\xf2\xe3"
         "a",
         chars({0x00E2, 0x0323})},
        {"mark after a letter", "p\xe8q", chars({'p', 'q', 0x0308})},
        {"ligature halves", "\xebt\xecs", chars({'t', 0xFE20, 's', 0xFE21})},
        {"double tilde halves", "\xfan\xfbg", chars({'n', 0xFE22, 'g', 0xFE23})},
        {"mark on a spacing graphic", "\xe8\xb5", chars({0x00E6, 0x0308})},
        {"mark on an escaped alpha", "\xe2\x1bga\x1bs", chars({0x03B1, 0x0301})},
        {"mark on a blank", "\xe5 ", chars({' ', 0x0304})},
        {"mark before a delimiter stays",
         "\xe8\x1f"
         "b",
         chars({0x0308, 0x001F, 'b'})},
        {"mark at the end stays", "q\xe8", chars({'q', 0x0308})},
        {"composed pairs unchanged",
         "\xe8o\xe4n\xf0"
         "c",
         chars({0x00F6, 0x00F1, 0x00E7})},
        {"three marks, two composed",
         "\xe6\xe3\xe2"
         "a",
         chars({0x1EA5, 0x0306})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marc8(c.bytes), c.expected) << c.name;
}

// Every graphic set an escape designates, into G0 or G1, until the next
// escape; "ESC ( B" and "ESC s" return to Basic Latin.
TEST(Marc8, DesignatedGraphicSets)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // "ESC (" changes G0 and "ESC )" changes G1, each without touching the other, so E1 is still
    // the Latin grave while G0 is Cyrillic. In the EACC set three bytes make one character: 21 30
    // 21 is U+4E00, and two left over at the end come through as plain characters. A blank or
    // delimiter keeps its byte but does not end the designation: the "a" after 1F is still
    // Cyrillic.
    const Case cases[] = {
        {"Cyrillic in G0", "\x1b(NKNIGA\x1b(B.", chars({0x043A, 0x043D, 0x0438, 0x0433, 0x0430, '.'})},
        {"Cyrillic by the second final", "\x1b,Nmir\x1bs!", chars({0x041C, 0x0418, 0x0420, '!'})},
        {"extended Cyrillic in G1",
         "\x1b)Q\xc0\x1b)E\xe2"
         "a",
         chars({0x0491, 0x00E1})},
        {"basic Greek", "\x1b(SAB\x1b(B", chars({0x0391, 0x0392})},
        {"Hebrew", "\x1b(2`ab\x1b(B", chars({0x05D0, 0x05D1, 0x05D2})},
        {"Arabic", "\x1b(3GH\x1b(B", chars({0x0627, 0x0628})},
        {"EACC in G0", "\x1b$1\x21\x30\x21\x21\x30\x64\x1b(B", chars({0x4E00, 0x4EBA})},
        {"EACC by the second form", "\x1b$,1\x21\x30\x21\x1b(B", chars({0x4E00})},
        {"EACC beyond the basic plane", "\x1b$1\x21\x75\x59\x1b(B", QString::fromUcs4(U"\U000212C4")},
        {"EACC cut short", "\x1b$1\x21\x30", chars({0x21, 0x30})},
        {"subscript run",
         "H\x1b"
         "b2\x1bsO\x1b"
         "b12\x1bs",
         chars({'H', 0x2082, 'O', 0x2081, 0x2082})},
        {"superscript run", "x\x1bp(n+1)\x1bs", chars({'x', 0x207D, 'n', 0x207A, 0x00B9, 0x207E})},
        {"Greek symbols run", "\x1bgabc\x1bs", chars({0x03B1, 0x03B2, 0x03B3})},
        {"Latin back in G1 after Cyrillic", "\x1b(N\xe1\x1b(B", chars({0x0300})},
        {"combining mark of another set follows its letter", "\x1b(2\x40`\x1b(B", chars({0x05D0, 0x05B7})},
        {"blank and delimiter keep their bytes",
         "\x1b(NA \x1f"
         "a\x1b(B",
         chars({0x0430, ' ', 0x001F, 0x0410})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marc8(c.bytes), c.expected) << c.name;
}

// Each code of every set, designated as records designate it, decodes as the
// code tables say (MARC::Charset carries them). Four Extended Latin codes keep
// the program's own table: alif and ayn as the modifier half rings U+02BE and
// U+02BF, and the first halves of the double diacritics as U+FE20 and U+FE22.
TEST(Marc8Oracle, EveryCodeOfTheCodeTables)
{
    // One line for each code, with four parts: the set's final byte, the code and the code point
    // in hexadecimal, and 1 for a combining mark.
    const QString dump = perlOutput(kDumpCodes);
    if (dump.isEmpty())
        GTEST_SKIP() << "perl with MARC::Charset (libmarc-charset-perl) is not installed";
    const QHash<unsigned, unsigned> own = {{0x2E, 0x02BE}, {0x30, 0x02BF}, {0x6B, 0xFE20}, {0x7A, 0xFE22}};
    int checked = 0;
    int cjk = 0;
    for (const QString& line : dump.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 4) << line.toStdString();
        const unsigned final = parts[0].toUInt(nullptr, 16);
        const unsigned code = parts[1].toUInt(nullptr, 16);
        unsigned point = parts[2].toUInt(nullptr, 16);
        const bool combining = parts[3] == QLatin1String("1");
        // The set is compared as well, since the same code numbers occur in other sets with other
        // meanings.
        if (final == 0x45 && own.contains(code))
            point = own.value(code);
        QString expected = QString::fromUcs4(reinterpret_cast<const char32_t*>(&point), 1);
        // A mark is tested on the letter "a". The decoder may return it composed or as letter and
        // mark, so both sides are brought to the composed normal form before they are compared.
        if (combining)
            expected = (QStringLiteral("a") + expected).normalized(QString::NormalizationForm_C);
        // Goes back to Basic Latin and, for a mark, adds the letter it belongs to, because MARC-8
        // writes the mark first.
        const QByteArray letter = combining ? "\x1b(Ba" : "\x1b(B";
        QList<QByteArray> forms;
        // Must be asked before the test for 0x80: EACC codes are three bytes long and so lie far
        // above it.
        if (final == 0x31) {
            forms << "\x1b$1" + QByteArray::fromHex(parts[1].toLatin1()) + letter;
            ++cjk;
        } else if (code >= 0x80) {
            forms << QByteArray(1, char(code)) + (combining ? "a" : ""); // the C1 codes
        } else if (code >= 0x21 && code <= 0x7E) {
            const char f = char(final);
            // The explicit QByteArray is needed: a bare literal plus a char would move the pointer
            // instead of appending.
            forms << QByteArray("\x1b(") + f + char(code) + letter;
            // In G1 the same code is sent with its high bit set, so 41 becomes C1.
            forms << QByteArray("\x1b)") + f + char(code | 0x80) + letter;
            // These three sets, b, g and p, can also be designated by ESC and the letter alone,
            // and are left again with ESC s.
            if (final == 0x62 || final == 0x67 || final == 0x70)
                forms << QByteArray("\x1b") + f + char(code) + (combining ? "\x1bsa" : "\x1bs");
        }
        for (const QByteArray& bytes : forms) {
            const QString decoded = marc8(bytes);
            const QString got = combining ? decoded.normalized(QString::NormalizationForm_C) : decoded;
            EXPECT_EQ(got, expected) << line.toStdString() << " as " << bytes.toHex().toStdString();
        }
        // Codes outside the ranges above have no form to test and are not counted.
        checked += forms.isEmpty() ? 0 : 1;
    }
    // The counts guard against a dump that was read but came out short, which would otherwise pass
    // with few checks made.
    EXPECT_EQ(cjk, 15745);
    EXPECT_GT(checked, 16300);
    EXPECT_FALSE(isG1Set(0x4E));
}

// Text mixing the sets decodes as MARC::Charset decodes it (composed alike).
TEST(Marc8Oracle, MixedTextAsMarcCharset)
{
    const QList<QByteArray> texts = {
        "Tolsto\xe2i, L. \x1b(NVOJNA I MIR\x1b(B / \x1b(N\xe2mir\x1b(B",
        "\x1b$1\x21\x30\x21\x21\x30\x64\x1b(B (Chinese) \x1b$1\x21\x75\x59\x1b(B",
        "H\x1b"
        "b2\x1bsO, x\x1bp(2+1)\x1bs, \x1bgabc\x1bs",
        "\x1b(2\x40`\x62\x1b(B \x1b(3GH\x1b(B \x1b(SAB\x1b(B",
        "Stra\xc7"
        "e, 5 \xc8, \xe8uber, \x1b)Q\xc0\x1b)E",
    };
    // One text to a line in hexadecimal, so that escapes and high bytes reach the script
    // unchanged; it packs them back into bytes.
    QByteArray hex;
    for (const QByteArray& text : texts)
        hex += text.toHex() + '\n';
    const QString out = perlOutput(R"(
use MARC::Charset qw(marc8_to_utf8); use Unicode::Normalize;
while (my $line = <STDIN>) { chomp $line; print NFC(marc8_to_utf8(pack("H*", $line))), "\n"; })",
                                   hex);
    if (out.isEmpty())
        GTEST_SKIP() << "perl with MARC::Charset (libmarc-charset-perl) is not installed";
    const QStringList lines = out.split(QLatin1Char('\n'));
    // The final newline leaves an empty last element, hence at least as many lines as texts. Fewer
    // would make the loop read past the list.
    ASSERT_GE(lines.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        EXPECT_EQ(marc8(texts[i]).normalized(QString::NormalizationForm_C), lines[i])
            << texts[i].toHex().toStdString();
}

TEST(Marc8, PatternEndingAtTheLastByteMatches)
{
    // The byte in front and the letter behind test both limits. Offset 1 and count 3 cover E2 E4
    // 4F, which compose to U+1E4C. With count 2 the O is in the array but outside the span, so it
    // must not be used and the two marks come out alone.
    const QByteArray bytes = "x\xe2\xe4O";
    EXPECT_EQ(decodeBytes("MARC-8", 1, 3, bytes), chars({0x1E4C}));
    EXPECT_EQ(decodeBytes("MARC-8", 1, 2, bytes), chars({0x0301, 0x0303}));
}

// The reader decodes a record's fields into its one text buffer: the same
// text as the decoder gives, refused when the room left is too small, and
// plain ASCII passed through only where no escape or mapped pair is in it.
TEST(Marc8, DecodedIntoABuffer)
{
    const QByteArray texts[] = {
        "Ladies' lives",
        "\x1b(NKNIGA\x1b(B.",
        "\xe8q",
        "p\xe8q\x1f"
        "b",
        "\x1b$1\x21\x75\x59\x1b(B",
        "L\xa8ulia",
        "\xe2\xe2"
        "a",
        "q\xe8",
        "H\x1b"
        "b2\x1bsO",
    };
    for (const QByteArray& bytes : texts) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
        const QString expected = decodeMarc8(data, bytes.size());
        // Two units for each input byte is more than any of these texts needs.
        std::vector<char16_t> out(size_t(2 * bytes.size()));
        const qsizetype n = decodeMarc8Into(data, bytes.size(), out.data(), qsizetype(out.size()));
        // The return value is the number of units written; the buffer behind them is not part of
        // the text.
        EXPECT_EQ(QStringView(out.data(), n), expected) << bytes.toHex().toStdString();
        // One unit less than the text needs must give -1, not a shortened text.
        EXPECT_EQ(decodeMarc8Into(data, bytes.size(), out.data(), expected.size() - 1), -1)
            << bytes.toHex().toStdString();
    }
    EXPECT_TRUE(marc8PassesAscii("Ladies' lives", 13));
    // Each byte here is below 0x80, so a test of the high bit would not be enough: the escapes
    // change what the "2" between them means.
    EXPECT_FALSE(marc8PassesAscii("H\x1b"
                                  "b2\x1bsO",
                                  8));
}

TEST(Marc8, LookupResultText)
{
    const QByteArray alpha = "\x1bga\x1bs";
    // The result is the code point in decimal, a comma and the number of bytes used: 945 is
    // U+03B1, and the 5 bytes include the closing escape. Likewise 193 is U+00C1 from 2 bytes.
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 0, 5, alpha), "945,5");
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 0, 2,
                          "\xe2"
                          "A"),
              "193,2");
    // Without a match the code is 0 and the second number is the one passed in as second argument,
    // as the null trie shows: 3 gives "0,3".
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 0, 1, "A"), "0,1");
    EXPECT_EQ(marc8Lookup(nullptr, 3, 0, 1, "A"), "0,3");
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 1, 1, "AB"), "0,1");
}

TEST(Marc8, TrieShape)
{
    buildMarc8Trie();
    buildMarc8Trie(); // built once, kept
    const yaz_trie* root = marc8Root();
    // A node has either a directory or a flat list; the other pointer is null.
    ASSERT_NE(root->trie_coldir(), nullptr);
    EXPECT_EQ(root->trie_colflat(), nullptr);
    EXPECT_EQ(root->trie_coldir()->count(), 256);
    // Slots count from 1, so byte E2 is in slot E3.
    const yaz_trie* acute = root->trie_coldir()->Item(0xE2 + 1).dir_ptr.get();
    ASSERT_NE(acute, nullptr);
    EXPECT_EQ(acute->trie_coldir()->count(), 256);
    // A slot can hold both a child and a code of its own. Its code is the bare mark, which serves
    // when nothing longer matches.
    EXPECT_EQ(root->trie_coldir()->Item(0xE2 + 1).dir_to, 0x0301u);

    int letters = 0;
    for (int i = 1; i <= 256; ++i)
        letters += acute->trie_coldir()->Item(i).dir_to > 0 ? 1 : 0;
    // The letters that have a single code point with the acute.
    EXPECT_EQ(letters, 42);

    Flat flat;
    int directories = 0;
    countNodes(root, &flat, &directories);
    // The root and the node for the acute; the other nodes below them are flat.
    EXPECT_EQ(directories, 2);
    EXPECT_EQ(flat.nodes, 30);
    // 317 letters after a diacritic other than acute, 94 sequences of two
    // diacritics and a letter, 2 for L/l with the middle dot, 31 escapes.
    EXPECT_EQ(flat.entries, 317 + 94 + 2 + 31);
    EXPECT_LE(flat.largest, 50);

    // The directory has already used up the byte 4C, an L, so the entry holds just the rest of the
    // pattern, written as text: A8, the middle dot, leading to U+013F.
    const yaz_flat& entry = root->trie_coldir()->Item(0x4C + 1).dir_ptr->trie_colflat()->Item(1);
    EXPECT_EQ(entry.flat_from(), "\\0xA8");
    EXPECT_EQ(entry.flat_to(), 0x013Fu);
}

// The trie decodes Extended Latin where no escape is in force, the generated
// set where one designated it: both give each code the same code point.
TEST(Marc8, TrieAndExtendedLatinSetAgree)
{
    const marc8sets::SingleByteSet* latin = marc8sets::singleByteSet(marc8sets::kExtendedLatin);
    ASSERT_NE(latin, nullptr);
    const yaz_coldir& root = *marc8Root()->trie_coldir();
    int codes = 0;
    for (int g0 = 0x21; g0 <= 0x7E; ++g0) {
        // The array starts at code 21, and the flag for combining marks is masked off because the
        // trie stores the bare code point. For g0 = 62 that is element 41, compared with the
        // trie's byte E2. A code the set lacks is 0 and must be 0 in the trie as well.
        const unsigned code = latin->codes[g0 - 0x21] & ~marc8sets::kCombining;
        EXPECT_EQ(root.Item(g0 + 0x80 + 1).dir_to, code) << std::hex << g0 + 0x80;
        codes += code ? 1 : 0;
    }
    // These codes lie outside the 94 positions of the set and have a table of their own, which
    // starts at 88.
    for (int c1 = 0x88; c1 <= 0x8E; ++c1)
        EXPECT_EQ(root.Item(c1 + 1).dir_to, marc8sets::kExtendedLatinC1[c1 - 0x88]) << std::hex << c1;
    EXPECT_EQ(codes, 65);
    EXPECT_EQ(marc8sets::singleByteSet(0x4E)->codes[0x41 - 0x21], 0x0430u);
    // The three bytes of an EACC character are packed into one number, the first byte highest. A
    // code without a character gives 0.
    EXPECT_EQ(marc8sets::eaccCode(0x213021), 0x4E00u);
    EXPECT_EQ(marc8sets::eaccCode(0x212121), 0u);
}

TEST(Marc8, HexDigits)
{
    EXPECT_EQ(hexDigitValue("A"), 10);
    EXPECT_EQ(hexDigitValue("F"), 15);
    EXPECT_EQ(hexDigitValue("7"), 7);
    // Text made of decimal digits is read as a whole number, not as hexadecimal. Letters count
    // from A to F in upper case; lower case raises an error just as G does.
    EXPECT_EQ(hexDigitValue("12"), 12);
    EXPECT_THROW(hexDigitValue("a"), vb::RuntimeError);
    EXPECT_THROW(hexDigitValue("G"), vb::RuntimeError);
    // The first digit counts sixteen times: 4 * 16 + 15 = 79, 14 * 16 + 2 = 226 and 1 * 16 + 13 =
    // 29.
    EXPECT_EQ(hexPairValue("4F"), 79);
    EXPECT_EQ(hexPairValue("E2"), 226);
    EXPECT_EQ(hexPairValue("1D"), 29);
}
