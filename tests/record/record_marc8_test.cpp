// MARC-8 input: the table's vectors, the trie's shape, the lookup's text
// result, and the hexadecimal digit helpers the table's patterns are read with.

#include "RecordTestSupport.h"

#include "record/HexValue.h"
#include "record/Marc8.h"
#include "record/RecordCharset.h"
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

using namespace recordtest;

namespace {

QString marc8(const QByteArray& bytes)
{
    return decodeBytes("MARC-8", 0, int(bytes.size()), bytes);
}

QString chars(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text += QChar(unit);
    return text;
}

struct Flat { int nodes = 0; int entries = 0; int largest = 0; };

void countNodes(const yaz_trie* node, Flat* flat, int* directories)
{
    if (!node)
        return;
    if (node->trie_coldir()) {
        ++*directories;
        for (int i = 1; i <= node->trie_coldir()->count(); ++i)
            countNodes(node->trie_coldir()->Item(i).dir_ptr.get(), flat, directories);
        return;
    }
    ++flat->nodes;
    flat->entries += node->trie_colflat()->count();
    flat->largest = std::max(flat->largest, node->trie_colflat()->count());
}

} // namespace

TEST(Marc8, Vectors)
{
    struct Case { const char* name; QByteArray bytes; QString expected; };
    const Case cases[] = {
        {"acute A", "\xe2" "A", chars({0x00C1})},
        {"acute without precomposed B", "\xe2" "B", chars({'B', 0x0301})},
        {"acute and tilde O", "\xe2\xe4" "O", chars({0x1E4C})},
        {"acute and tilde B", "\xe2\xe4" "B", chars({'B', 0x0301, 0x0303})},
        {"circumflex and acute A", "\xe3\xe2" "A", chars({0x1EA4})},
        {"diaeresis and tilde O", "\xe8\xe4" "O", chars({0x1E4E})},
        {"escaped alpha", "\x1bga\x1bs", chars({0x03B1})},
        {"Cyrillic designation passes", "\x1b(N", chars({0x001B, '(', 'N'})},
        {"subscript 2 and plus", "\x1b" "b2\x1bs\x1b" "b+\x1bs", chars({0x2082, 0x208A})},
        {"superscript 1, 2, 4", "\x1bp1\x1bs\x1bp2\x1bs\x1bp4\x1bs", chars({0x00B9, 0x00B2, 0x2074})},
        {"L with middle dot", "L\xa8", chars({0x013F})},
        {"l with middle dot", "l\xa8", chars({0x0140})},
        {"L and A", "LA", chars({'L', 'A'})},
        {"grave a", "\xe1" "a", chars({0x00E0})},
        {"caron S", "\xe9S", chars({0x0160})},
        {"caron t", "\xe9t", chars({0x0165})},
        {"dot above w", "\xe7w", chars({0x1E87})},
        {"circumflex K is K with caron", "\xe3K", chars({0x01E8})},
        {"underscore h", "\xf6h", chars({0x1E96})},
        {"double underscore G", "\xf5G", chars({0x01E4})},
        {"comma below D", "\xf7" "D", chars({0x1E10})},
        {"acute on own-byte O with horn", "\xe2\xac", chars({0x1EDA})},
        {"unmapped bytes", "\x80\xaf\xc7", chars({0x0080, 0x00AF, 0x00C7})},
        {"spacing graphics", "\xa1\xb2\xc3\xc6", chars({0x0141, 0x00F8, 0x00A9, 0x00A1})},
        {"diacritic as last byte", "a\xe2", chars({'a', 0x0301})},
        {"escape pattern cut short", "\x1bga\x1b", chars({0x001B, 'g', 'a', 0x001B})},
        {"plain ASCII", "Title / by", u("Title / by")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marc8(c.bytes), c.expected) << c.name;
}

// MARC-8 writes a mark before its letter, Unicode after it: a mark the table
// does not compose with its letter must follow that letter, not the one before.
TEST(Marc8, UncomposedMarksFollowTheirLetter)
{
    struct Case { const char* name; QByteArray bytes; QString expected; };
    const Case cases[] = {
        {"diaeresis q", "\xe8q", chars({'q', 0x0308})},
        {"x and y underlined", "\xf6x\xf6y", chars({'x', 0x0332, 'y', 0x0332})},
        {"two acutes", "\xe2\xe2" "a", chars({0x00E1, 0x0301})},
        {"dot below and circumflex", "\xf2\xe3" "a", chars({0x00E2, 0x0323})},
        {"mark after a letter", "p\xe8q", chars({'p', 'q', 0x0308})},
        {"ligature halves", "\xebt\xecs", chars({'t', 0xFE20, 's', 0xFE21})},
        {"double tilde halves", "\xfan\xfbg", chars({'n', 0xFE22, 'g', 0xFE23})},
        {"mark on a spacing graphic", "\xe8\xb5", chars({0x00E6, 0x0308})},
        {"mark on an escaped alpha", "\xe2\x1bga\x1bs", chars({0x03B1, 0x0301})},
        {"mark on a blank", "\xe5 ", chars({' ', 0x0304})},
        {"mark before a delimiter stays", "\xe8\x1f" "b", chars({0x0308, 0x001F, 'b'})},
        {"mark at the end stays", "q\xe8", chars({'q', 0x0308})},
        {"composed pairs unchanged", "\xe8o\xe4n\xf0" "c", chars({0x00F6, 0x00F1, 0x00E7})},
        {"three marks, two composed", "\xe6\xe3\xe2" "a", chars({0x1EA5, 0x0306})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marc8(c.bytes), c.expected) << c.name;
}

TEST(Marc8, PatternEndingAtTheLastByteMatches)
{
    const QByteArray bytes = "x\xe2\xe4O";
    EXPECT_EQ(decodeBytes("MARC-8", 1, 3, bytes), chars({0x1E4C}));
    EXPECT_EQ(decodeBytes("MARC-8", 1, 2, bytes), chars({0x0301, 0x0303}));
}

TEST(Marc8, LookupResultText)
{
    const QByteArray alpha = "\x1bga\x1bs";
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 0, 5, alpha), "945,5");
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 0, 2, "\xe2" "A"), "193,2");
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 0, 1, "A"), "0,1");
    EXPECT_EQ(marc8Lookup(nullptr, 3, 0, 1, "A"), "0,3");
    EXPECT_EQ(marc8Lookup(marc8Root(), 1, 1, 1, "AB"), "0,1");
}

TEST(Marc8, TrieShape)
{
    buildMarc8Trie();
    buildMarc8Trie();                       // built once, kept
    const yaz_trie* root = marc8Root();
    ASSERT_NE(root->trie_coldir(), nullptr);
    EXPECT_EQ(root->trie_colflat(), nullptr);
    EXPECT_EQ(root->trie_coldir()->count(), 256);
    const yaz_trie* acute = root->trie_coldir()->Item(0xE2 + 1).dir_ptr.get();
    ASSERT_NE(acute, nullptr);
    EXPECT_EQ(acute->trie_coldir()->count(), 256);
    EXPECT_EQ(root->trie_coldir()->Item(0xE2 + 1).dir_to, 0x0301u);

    int letters = 0;
    for (int i = 1; i <= 256; ++i)
        letters += acute->trie_coldir()->Item(i).dir_to > 0 ? 1 : 0;
    EXPECT_EQ(letters, 42);

    Flat flat;
    int directories = 0;
    countNodes(root, &flat, &directories);
    EXPECT_EQ(directories, 2);
    EXPECT_EQ(flat.nodes, 30);
    // 317 letters after a diacritic other than acute, 94 sequences of two
    // diacritics and a letter, 2 for L/l with the middle dot, 31 escapes.
    EXPECT_EQ(flat.entries, 317 + 94 + 2 + 31);
    EXPECT_LE(flat.largest, 50);

    const yaz_flat& entry = root->trie_coldir()->Item(0x4C + 1).dir_ptr->trie_colflat()->Item(1);
    EXPECT_EQ(entry.flat_from(), "\\0xA8");
    EXPECT_EQ(entry.flat_to(), 0x013Fu);
}

TEST(Marc8, HexDigits)
{
    EXPECT_EQ(hexDigitValue("A"), 10);
    EXPECT_EQ(hexDigitValue("F"), 15);
    EXPECT_EQ(hexDigitValue("7"), 7);
    EXPECT_EQ(hexDigitValue("12"), 12);
    EXPECT_THROW(hexDigitValue("a"), vb::RuntimeError);
    EXPECT_THROW(hexDigitValue("G"), vb::RuntimeError);
    EXPECT_EQ(hexPairValue("4F"), 79);
    EXPECT_EQ(hexPairValue("E2"), 226);
    EXPECT_EQ(hexPairValue("1D"), 29);
}
