// The BER codec: byte-exact encodings, decoding with every length checked against the
// octets received, the framing test and the readers.

#include "tests/z39_50_control/TarnicTestSupport.h"
#include "z39_50_control/ber/Ber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tarnictest::hex;
using tarnictest::toHex;

// Runs each test on a pool of its own. Every call of fresh() resets that pool, so nodes built
// before the call must not be used after it; a test that needs several nodes side by side calls
// fresh() once and keeps the root.
class BerTest : public ::testing::Test
{
protected:
    BerTree tree{berNewPool()};
    BerNode* root() { return tree.get(); }
    // A fresh root with a given tag; the encoding of its first child alone.
    BerNode* fresh(quint16 tag = 0, quint8 cls = BerContext) { return berResetNode(root(), tag, cls); }
    QByteArray encodeChild(BerNode* child)
    {
        // EXPECT_NE only records the failure, so the null check after it is what keeps a refused
        // builder call from crashing the test.
        EXPECT_NE(child, nullptr);
        if (!child)
            return {};
        // The lengths are computed first and size the buffer exactly; berWriteNode must then
        // report the same number, or the two passes disagree about the encoding.
        const qsizetype size = berComputeLengths(child);
        QByteArray out(size, '\0');
        EXPECT_EQ(berWriteNode(child, out.data()), size);
        return out;
    }
};

// ---- integers ----

struct IntegerCase
{
    qint32 value;
    // The value octets alone, in hex; the test adds identifier and length itself.
    const char* contents;
};

TEST_F(BerTest, IntegerBuilderUsesMinimalTwosComplement)
{
    // The values sit on both sides of each change of size: 127 fits one octet, while 128 needs a
    // leading 00 because 80 alone means -128. The lowest value is written as a subtraction since
    // 2147483648 does not fit an int literal.
    const IntegerCase cases[] = {
        {0, "00"},
        {127, "7F"},
        {128, "00 80"},
        {256, "01 00"},
        {-1, "FF"},
        {-128, "80"},
        {-129, "FF 7F"},
        {32767, "7F FF"},
        {49052, "00 BF 9C"},
        {-32768, "80 00"},
        {2147483647, "7F FF FF FF"},
        {-2147483647 - 1, "80 00 00 00"},
    };
    for (const auto& c : cases) {
        BerNode* n = berAddInteger(fresh(), BerTagInteger, BerUniversal, c.value);
        const QByteArray contents = hex(c.contents);
        // Tag 2, one length octet, then the contents: 49052 is expected as 02 03 00 BF 9C.
        EXPECT_EQ(toHex(encodeChild(n)), toHex(QByteArray("\x02", 1) + char(contents.size()) + contents))
            << c.value;
        EXPECT_EQ(berGetInteger(n), c.value);
    }
}

TEST_F(BerTest, IntegerReaderRejectsOverlongAndEmptyContents)
{
    // Five octets do not fit a qint32. The reader answers 0 for them, as it does for empty
    // contents and for a null node, so a caller cannot tell these cases from a real zero by the
    // value.
    const QByteArray five = hex("01 00 00 00 00");
    EXPECT_EQ(berGetInteger(berAddOctets(fresh(), 2, BerUniversal, five)), 0);
    EXPECT_EQ(berGetInteger(berAddOctets(fresh(), 2, BerUniversal, QByteArray())), 0);
    EXPECT_EQ(berGetInteger(berAddOctets(fresh(), 2, BerUniversal, hex("FF 7F"))), -129);
    EXPECT_EQ(berGetInteger(nullptr), 0);
}

// ---- identifiers and lengths ----

TEST_F(BerTest, HighTagNumbersAndLengthForms)
{
    // The nodes pile up under one root, yet each check sees its own node only, because encodeChild
    // encodes just the child it is given.
    BerNode* r = fresh();
    // 41 octets, the 29 in the expected header. Tag 111 is above 30 and so needs the marker octet,
    // but it still fits a single group, 6F.
    const QByteArray name(41, 'M');
    EXPECT_EQ(toHex(encodeChild(berAddOctets(r, 111, BerContext, name))), toHex(hex("9F 6F 29") + name));
    // From tag 128 on a second group is needed: 201 is 1 * 128 + 73, written 81 49.
    EXPECT_EQ(toHex(encodeChild(berAddConstructed(r, 201, BerContext))), "BF 81 49 00");
    EXPECT_EQ(toHex(encodeChild(berAddConstructed(r, 48, BerContext))), "BF 30 00");
    EXPECT_EQ(toHex(encodeChild(berAddInteger(r, 211, BerContext, 0))), "9F 81 53 01 00");
    EXPECT_EQ(toHex(encodeChild(berAddConstructed(r, 20, BerContext))), "B4 00");
    EXPECT_EQ(toHex(encodeChild(berAddConstructed(r, 16, BerUniversal))), "30 00");
    // Tag 30 is the highest that fits the identifier octet itself: 0x40 for the application class
    // plus 0x1E gives 5E.
    EXPECT_EQ(toHex(encodeChild(berAddOctets(r, 30, BerApplication, "x", 1))), "5E 01 78");
    // Beyond two base-128 groups the identifier takes four octets and still reads back.
    const QByteArray big = encodeChild(berAddOctets(r, 40000, BerPrivate, QByteArray()));
    // 40000 is 2 * 16384 + 56 * 128 + 64, so the groups are 82 B8 40 behind the marker DF.
    EXPECT_EQ(toHex(big), "DF 82 B8 40 00");
    int tag = 0;
    // The return value is the number of octets read, marker included; the tag comes back through
    // the pointer.
    EXPECT_EQ(berDecodeTag(big.constData(), big.size(), &tag), 4);
    EXPECT_EQ(tag, 40000);
}

TEST_F(BerTest, LengthOctetsShortAndLongForms)
{
    // Each pair of lengths lies on the two sides of a step: up to 127 the length is the octet
    // itself, from 128 on a first octet tells how many length octets follow, so 128 is 81 80 and
    // 256 is 82 01 00.
    const struct
    {
        int length;
        const char* octets;
    } cases[] = {
        {0, "00"},         {127, "7F"},         {128, "81 80"},         {255, "81 FF"},
        {256, "82 01 00"}, {65535, "82 FF FF"}, {65536, "83 01 00 00"}, {16777216, "84 01 00 00 00"},
    };
    for (const auto& c : cases) {
        BerNode* n = berAddOctets(fresh(), 4, BerUniversal, QByteArray(c.length, 'a'));
        const QByteArray encoded = encodeChild(n);
        const QByteArray expected = hex(c.octets);
        // One identifier octet, the length octets, the contents. The test stops here on a
        // mismatch, since the slices below rely on these positions.
        ASSERT_EQ(encoded.size(), 1 + expected.size() + c.length);
        EXPECT_EQ(toHex(encoded.mid(1, expected.size())), toHex(expected)) << c.length;
        qsizetype length = 0;
        // Decoding starts behind the identifier and returns how many octets the length field
        // itself takes, not the length.
        EXPECT_EQ(berDecodeLength(encoded.constData() + 1, encoded.size() - 1, &length), expected.size());
        EXPECT_EQ(length, c.length);
    }
}

TEST(BerHeader, IncompleteAndMalformedHeaders)
{
    int tag = 0;
    qsizetype length = 0;
    // Both header readers return the number of octets read, 0 when more octets are needed and -1
    // when no further octets could make the header valid.
    EXPECT_EQ(berDecodeTag("", 0, &tag), 0);
    EXPECT_EQ(tag, -1);
    // 81 has its high bit set, so another group must follow.
    EXPECT_EQ(berDecodeTag("\xBF\x81", 2, &tag), 0);              // group not finished
    EXPECT_EQ(berDecodeTag("\xBF\x84\x80\x80\x01", 5, &tag), -1); // more than 16 bits
    EXPECT_EQ(berDecodeLength("\x82\x01", 2, &length), 0);
    // Five length octets are refused for their number alone, although the value they spell is just
    // 1.
    EXPECT_EQ(berDecodeLength("\x85\x00\x00\x00\x00\x01", 6, &length), -1);
    EXPECT_EQ(berDecodeLength("\xFF", 1, &length), -1);
    // The four octets spell 0x80000000, one more than the largest length accepted.
    EXPECT_EQ(berDecodeLength("\x84\x80\x00\x00\x00", 5, &length), -1); // beyond 2^31 - 1
    // A lone 80 is the indefinite form: one octet is read and the length comes back as -1. The
    // return value tells it apart from a malformed length, where the -1 is returned.
    EXPECT_EQ(berDecodeLength("\x80", 1, &length), 1);
    EXPECT_EQ(length, -1);
}

// ---- bit strings ----

TEST_F(BerTest, BitStringBuilderAndReader)
{
    // The first octet of the contents counts the unused bits of the last one: "yyy" is 1110 0000
    // with five unused, so 05 E0. Y, t, T and 1 also set a bit, any other character in the table
    // leaves it clear, and the reader gives back plain y and n.
    const struct
    {
        const char* flags;
        const char* contents;
        const char* readBack;
    } cases[] = {
        {"yyy", "05 E0", "yyy"},
        {"yynnnnnnnnnnnny", "01 C0 02", "yynnnnnnnnnnnny"},
        {"yyyynnyyynnynny", "01 F3 92", "yyyynnyyynnynny"},
        {"nnnnnnnnnnynnnn", "01 00 20", "nnnnnnnnnnynnnn"},
        {"yyyynnyyynyynny", "01 F3 B2", "yyyynnyyynyynny"},
        {"", "00", ""},
        {"YtT1x0nnn", "07 F0 00", "yyyynnnnn"},
        {"yyyyyyyy", "00 FF", "yyyyyyyy"},
    };
    for (const auto& c : cases) {
        BerNode* n = berAddBitString(fresh(), 4, BerContext, c.flags);
        ASSERT_NE(n, nullptr);
        // berGetString returns the raw contents, count of unused bits included; berGetBitString
        // turns the same octets into flags.
        EXPECT_EQ(toHex(berGetString(n)), toHex(hex(c.contents))) << c.flags;
        EXPECT_EQ(berGetBitString(n), QByteArray(c.readBack));
    }
}

TEST_F(BerTest, BitStringReaderCopesWithBadUnusedCount)
{
    // Nine unused bits with no data octet behind them: there is nothing to read, so the result is
    // empty.
    EXPECT_EQ(berGetBitString(berAddOctets(fresh(), 3, BerUniversal, hex("09"))), "");
    // A count of 255 cannot be true for one data octet. One flag is read, the same as with seven
    // unused bits.
    EXPECT_EQ(berGetBitString(berAddOctets(fresh(), 3, BerUniversal, hex("FF 80"))), "y");
    EXPECT_EQ(berGetBitString(berAddOctets(fresh(), 3, BerUniversal, QByteArray())), "");
}

// ---- object identifiers ----

TEST_F(BerTest, OidBuilderAndReader)
{
    // The first octets join two arcs as 40 * first + second: 2.100 is 180, written 81 34, and 0.39
    // is 27 hex, the last value before 40, which stands for 1.0. The other arcs are base-128
    // groups: 10003 is 78 * 128 + 19, written CE 13. The largest arc, 4294967295, takes five
    // octets.
    const struct
    {
        const char* dotted;
        const char* contents;
        const char* readBack;
    } cases[] = {
        {"1.2.840.10003.5.10", "2A 86 48 CE 13 05 0A", "1.2.840.10003.5.10"},
        {"1.2.840.10003.15.3", "2A 86 48 CE 13 0F 03", "1.2.840.10003.15.3"},
        {"1.0.10646.1.0.8", "28 D3 16 01 00 08", "1.0.10646.1.0.8"},
        {"1.2.840.10003.10.1000.17.2", "2A 86 48 CE 13 0A 87 68 11 02", "1.2.840.10003.10.1000.17.2"},
        {"2.100.3", "81 34 03", "2.100.3"},
        {"1.2.840.abc", "2A 86 48", "1.2.840"}, // reading stops at a non-digit arc
        {"0.39", "27", "0.39"},
        {"1.2.4294967295", "2A 8F FF FF FF 7F", "1.2.4294967295"},
    };
    for (const auto& c : cases) {
        BerNode* n = berAddOid(fresh(), BerTagOid, BerUniversal, c.dotted);
        ASSERT_NE(n, nullptr) << c.dotted;
        EXPECT_EQ(toHex(berGetString(n)), toHex(hex(c.contents))) << c.dotted;
        EXPECT_EQ(berGetOid(n), QByteArray(c.readBack));
    }
}

TEST_F(BerTest, OidBuilderRefusesTextsWithoutTwoArcs)
{
    BerNode* r = fresh();
    // An arc that does not fit 32 bits refuses the whole text, and so does a non-digit among the
    // first two arcs; a non-digit further on only ends the reading, as the table above shows.
    for (const char* text : {"1", "", "x.1", "1.x", "1.2.99999999999"})
        EXPECT_EQ(berAddOid(r, BerTagOid, BerUniversal, text), nullptr) << text;
    // A refused text must not leave a half-built node under the parent.
    EXPECT_EQ(r->count, 0);
}

TEST_F(BerTest, OidReaderRejectsTruncatedOrHugeSubidentifiers)
{
    // 86 has its high bit set, so the last subidentifier is unfinished.
    EXPECT_EQ(berGetOid(berAddOctets(fresh(), 6, BerUniversal, hex("2A 86"))), "");
    // The groups 90 80 80 80 00 spell 16 * 2^28 = 2^32, one above the largest arc.
    EXPECT_EQ(berGetOid(berAddOctets(fresh(), 6, BerUniversal, hex("2A 90 80 80 80 00"))), "");
    // Checked with isNull because a comparison with "" holds for a null array too. Null stands for
    // a node that has no contents to read, being missing or constructed.
    EXPECT_TRUE(berGetOid(nullptr).isNull());
    EXPECT_TRUE(berGetOid(fresh()).isNull()); // constructed
}

// ---- trees, builders and the encoder ----

TEST_F(BerTest, BuildersRefusePrimitiveOrMissingParents)
{
    BerNode* r = fresh(20);
    // A primitive node, which can hold contents but no children; it serves as the wrong parent in
    // the calls below.
    BerNode* leaf = berAddInteger(r, 5, BerContext, 1);
    EXPECT_EQ(berAddConstructed(leaf, 1, BerContext), nullptr);
    EXPECT_EQ(berAddOctets(nullptr, 1, BerContext, "a", 1), nullptr);
    EXPECT_EQ(berAddInteger(leaf, 1, BerContext, 1), nullptr);
    EXPECT_EQ(berAddBitString(leaf, 1, BerContext, "y"), nullptr);
    EXPECT_EQ(berAddOid(leaf, 6, BerUniversal, "1.2"), nullptr);
    EXPECT_EQ(berAppendNode(leaf, r), nullptr);
    // Only the leaf is there: none of the refused calls changed the tree.
    EXPECT_EQ(r->count, 1);
}

TEST_F(BerTest, AppendNodeMovesASubtreeAndRefusesCycles)
{
    BerNode* r = fresh(20);
    BerNode* a = berAddConstructed(r, 1, BerContext);
    BerNode* b = berAddConstructed(r, 2, BerContext);
    BerNode* inner = berAddInteger(a, 3, BerContext, 7);
    // The node already has a parent. Appending takes it out of the old one first, so both counts
    // change and the node never hangs in two places.
    EXPECT_EQ(berAppendNode(b, inner), inner);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(b->count, 1);
    // Linking an ancestor below its own descendant would make a loop, and the encoder would never
    // come to an end.
    EXPECT_EQ(berAppendNode(b, r), nullptr); // root below its own child
    EXPECT_EQ(berAppendNode(b, b), nullptr);
    // A1 00 is the parent that lost its child, A2 03 the one that now holds 83 01 07.
    EXPECT_EQ(toHex(berEncode(r)), "B4 07 A1 00 A2 03 83 01 07");
}

TEST_F(BerTest, OctetsAreCopiedSoTemporariesAreSafe)
{
    BerNode* r = fresh(20);
    {
        // Overwritten and then destroyed before the tree is encoded, so a node that kept a pointer
        // to these octets would show up in the result.
        QByteArray temporary("abc");
        berAddOctets(r, 1, BerContext, temporary);
        temporary.fill('z');
    }
    EXPECT_EQ(toHex(berEncode(r)), "B4 05 81 03 61 62 63");
}

TEST_F(BerTest, InitRequestEncodesToTheKnown77Octets)
{
    BerNode* r = fresh(20);
    // The children go in by rising tag, and the encoder keeps the order in which they were added.
    // In a Z39.50 InitRequest these are the protocol version, the options, the two message sizes
    // and the implementation's id, name and version.
    berAddBitString(r, 3, BerContext, "yyy");
    berAddBitString(r, 4, BerContext, "yynnnnnnnnnnnny");
    berAddInteger(r, 5, BerContext, 32767);
    berAddInteger(r, 6, BerContext, 49052);
    berAddOctets(r, 110, BerContext, QByteArray("2006"));
    const QByteArray name("Mervo-client Project authority z39.50 API");
    // The expected header has the name's length written by hand as 29 hex, so a changed name has
    // to fail here first.
    ASSERT_EQ(name.size(), 41);
    berAddOctets(r, 111, BerContext, name);
    berAddOctets(r, 112, BerContext, QByteArray("2.0"));
    const QByteArray expected = hex("B4 4B 83 02 05 E0 84 03 01 C0 02 85 02 7F FF 86 03 00 BF 9C"
                                    " 9F 6E 04 32 30 30 36 9F 6F 29")
                                + name + hex("9F 70 03 32 2E 30");
    const QByteArray encoded = berEncode(r);
    // Two octets of header plus 4B hex, which is 75, octets of contents.
    EXPECT_EQ(encoded.size(), 77);
    EXPECT_EQ(toHex(encoded), toHex(expected));
}

TEST_F(BerTest, CharacterSetItemEncodesExactly)
{
    BerNode* r = fresh(201);
    // A SEQUENCE holding [4], whose contents are the fields of an EXTERNAL without a tag of their
    // own; its OID and its [0] are added directly below.
    BerNode* ext = berAddConstructed(berAddConstructed(r, 16, BerUniversal), 4, BerContext);
    berAddOid(ext, BerTagOid, BerUniversal, "1.2.840.10003.15.3");
    // Each inner call returns the node that the outer one builds under. proposal is the [1] inside
    // [0], and it gets two children: the nested [1] [2] with the OID, and the [3] string.
    BerNode* proposal = berAddConstructed(berAddConstructed(ext, 0, BerContext), 1, BerContext);
    BerNode* iso = berAddConstructed(berAddConstructed(proposal, 1, BerContext), 2, BerContext);
    // The context tag 2 replaces the usual OID tag, so the octets start with 82 instead of 06.
    berAddOid(iso, 2, BerContext, "1.0.10646.1.0.8");
    berAddOctets(proposal, 3, BerContext, "1", 1);
    // mid(4) drops the outer header: tag 201 takes the three octets BF 81 49, and the length of
    // the contents, 32, takes one.
    EXPECT_EQ(toHex(berEncode(r).mid(4)),
              toHex(hex("30 1E A4 1C 06 07 2A 86 48 CE 13 0F 03 A0 11 A1 0F A1 0A A2 08 82 06"
                        " 28 D3 16 01 00 08 83 01 31")));
}

TEST_F(BerTest, PoolGrowsAcrossBlocksAndResets)
{
    BerNode* r = fresh(20);
    for (int i = 0; i < 100; ++i)
        ASSERT_NE(berAddInteger(r, 1, BerContext, i), nullptr);
    EXPECT_EQ(r->count, 100);
    // A lower bound only, so the pool may use smaller blocks without breaking the test; what
    // counts is that building went on across several of them.
    EXPECT_GE(r->pool->blocks.size(), 5u);
    // Gives the pool a separate buffer, so that the check for empty buffers below has something to
    // prove.
    ASSERT_NE(berAlloc(r, 10), nullptr);
    // Resetting gives up all nodes but the root and all buffers, and only one block remains.
    // Pointers to the earlier children are dead from here on.
    r = berResetNode(r, 21, BerContext);
    EXPECT_EQ(r->count, 0);
    EXPECT_EQ(r->child, nullptr);
    EXPECT_EQ(r->pool->blocks.size(), 1u);
    EXPECT_TRUE(r->pool->buffers.empty());
    EXPECT_EQ(toHex(berEncode(r)), "B5 00");
}

TEST(BerPoolLimit, NodeLimitStopsBuildingAndDecoding)
{
    BerTree tree(berNewTree(20, BerContext, 4));
    tree->pool->maxNodes = 10;
    int added = 0;
    while (berAddInteger(tree.get(), 1, BerContext, 0))
        ++added;
    // The limit counts every node of the pool, root included: the tenth call that would add a node
    // returns null and ends the loop.
    EXPECT_EQ(added, 9); // the root is the tenth
    // Twelve integers and a NULL make 13 children, 14 nodes with the outer one, which is over the
    // limit of 10. The 14 in the header is only a placeholder.
    QByteArray many = hex("30 14") + hex("02 01 00").repeated(12) + hex("05 00");
    // Writes the true length, 40 - 2 = 38, so that the node limit is the reason for the refusal
    // and not a wrong length.
    many[1] = char(many.size() - 2);
    EXPECT_FALSE(berParse(many, tree.get()));
}

TEST(BerPoolLifecycle, NewTreeAndFree)
{
    // Held by a plain pointer and not by a BerTree, because the test frees the pool itself.
    BerNode* root = berNewTree(48, BerContext);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag, 48);
    EXPECT_TRUE(root->constructed);
    berAddInteger(root, 211, BerContext, 7);
    EXPECT_EQ(toHex(berEncode(root)), "BF 30 05 9F 81 53 01 07");
    berFreePool(root);
    // Freeing null must do nothing.
    berFreePool(nullptr);
}

// ---- decoding ----

TEST_F(BerTest, DecodeRoundTripKeepsStructure)
{
    BerNode* r = fresh(28);
    berAddOctets(r, 2, BerContext, QByteArray("ref"));
    BerNode* seq = berAddConstructed(r, 16, BerUniversal);
    berAddInteger(seq, 2, BerUniversal, -5);
    berAddOid(seq, 6, BerUniversal, "1.2.840.10003.5.10");
    // Tag 300 needs two groups and 200 octets need the long length form, so the round trip covers
    // both.
    berAddOctets(r, 300, BerPrivate, QByteArray(200, 'x'));
    const QByteArray pdu = berEncode(r);

    // A pool of its own, so the decoded tree shares no nodes with the one it was encoded from.
    BerTree decoded(berNewPool());
    ASSERT_TRUE(berParse(pdu, decoded.get()));
    const BerNode* d = decoded.get();
    EXPECT_EQ(d->tag, 28);
    EXPECT_EQ(d->cls, BerContext);
    EXPECT_EQ(d->count, 3);
    EXPECT_EQ(berGetString(berFindChild(d, 2)), "ref");
    const BerNode* s = berFindChild(d, 16, BerUniversal);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(berGetInteger(berFirstChild(s)), -5);
    EXPECT_EQ(berGetOid(berNextSibling(berFirstChild(s))), "1.2.840.10003.5.10");
    // The path is given by tags alone, and here it finds nodes of the universal class.
    EXPECT_EQ(berFindPath(d, {16, 6}), berNextSibling(berFirstChild(s)));
    // The tag matches but the class does not: the node is private.
    EXPECT_EQ(berFindChild(d, 300, BerContext), nullptr);
    EXPECT_EQ(berGetString(berFindChild(d, 300, BerPrivate)).size(), 200);
    int seen = 0;
    for (const BerNode* c : berChildren(d)) {
        EXPECT_EQ(c->parent, d);
        ++seen;
    }
    EXPECT_EQ(seen, 3);
    // Follows the backward links: from the last of three children, two steps back must lead to the
    // first.
    EXPECT_EQ(d->lastChild->previous->previous, d->child);
    // The decoded tree encodes back to the same octets.
    EXPECT_EQ(toHex(berEncode(decoded.get())), toHex(pdu));
}

TEST_F(BerTest, IndefiniteLengthDecodesWithoutEndOfContentsChild)
{
    // The first 00 00 closes the inner A1 80, the second one the outer B5 80.
    const QByteArray pdu = hex("B5 80 83 02 05 E0 A1 80 02 01 07 00 00 00 00");
    qsizetype total = 0;
    // With no length in the header, the end is found only by going through the nested elements;
    // taking the first 00 00 for the end would give 13 and not 15.
    ASSERT_TRUE(berPduLength(pdu.constData(), pdu.size(), &total));
    EXPECT_EQ(total, pdu.size());
    ASSERT_TRUE(berParse(pdu, root()));
    EXPECT_EQ(root()->tag, 21);
    // The end-of-contents octets are not counted as a child, here or in the inner node.
    EXPECT_EQ(root()->count, 2);
    const BerNode* inner = berFindChild(root(), 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->count, 1);
    EXPECT_EQ(berGetInteger(berFirstChild(inner)), 7);
    EXPECT_EQ(berGetBitString(berFindChild(root(), 3)), "yyy");
    qsizetype consumed = 0;
    BerNode* r = fresh();
    ASSERT_TRUE(berDecodeNode(pdu.constData(), pdu.size(), r, &consumed, r));
    // The octets consumed include both end-of-contents pairs, so a caller can go on reading right
    // behind them.
    EXPECT_EQ(consumed, pdu.size());
}

TEST_F(BerTest, DecodeRejectsLengthsBeyondParentOrBuffer)
{
    // In the first case the parent's three octets leave one behind the child's header, while the
    // child claims five. A length is held against what is left of its parent, not only against the
    // buffer.
    const char* bad[] = {
        "30 03 02 05 01 02 03",    // child claims more than its parent holds
        "30 05 02 01 01 02",       // parent claims more than the buffer holds
        "30 80 02 01 01",          // indefinite without end
        "04 80 01 00 00",          // indefinite primitive
        "30 02 02 84 7F FF FF FF", // child length far beyond everything
        "30 03 02 01",             // header cut inside the child
        "9F",                      // identifier only
        "30 85 00 00 00 00 01 00", // five long-form length octets
        "",
    };
    for (const char* text : bad)
        EXPECT_FALSE(berParse(hex(text), root())) << text;
}

TEST_F(BerTest, DecodeStopsAtTheNestingLimit)
{
    auto nested = [](int depth, bool indefinite) {
        // Starts from a NULL element and wraps it once per level, so depth counts the constructed
        // levels around it. One definite wrap gives 30 81 02 05 00, and 60 of them come to 182
        // octets, which keeps the single length octet valid.
        QByteArray pdu = hex("05 00");
        for (int i = 0; i < depth; ++i) {
            if (indefinite)
                pdu = hex("30 80") + pdu + hex("00 00");
            else
                pdu = hex("30 81") + char(pdu.size()) + pdu; // stays below 256 for these
        }
        return pdu;
    };
    EXPECT_TRUE(berParse(nested(kBerMaxDepth, true), root()));
    // One level more than the limit fails, so the boundary is pinned from both sides.
    EXPECT_FALSE(berParse(nested(kBerMaxDepth + 1, true), root()));
    qsizetype total = 0;
    // The framing test has to call this malformed: if it said incomplete, a receiver would go on
    // waiting for octets that could never help.
    EXPECT_EQ(berCheckPdu(nested(kBerMaxDepth + 1, true).constData(), nested(kBerMaxDepth + 1, true).size(),
                          &total),
              BerFrame::Malformed);
    EXPECT_TRUE(berParse(nested(60, false), root()));
    // 1000 levels of definite lengths: refused without a deep recursion.
    QByteArray deep = hex("05 00");
    for (int i = 0; i < 1000; ++i) {
        // Taken before the header is put in front, since it is the length of what the new level
        // encloses. Each level adds six octets.
        const quint32 n = quint32(deep.size());
        deep = hex("30 84") + char(n >> 24) + char(n >> 16) + char(n >> 8) + char(n) + deep;
    }
    EXPECT_FALSE(berParse(deep, root()));
}

// ---- the framing test ----

TEST(BerFraming, CompleteIncompleteAndMalformed)
{
    const QByteArray pdu = hex("BF 30 13 9F 81 53 01 00 83 0C") + QByteArray("not avaiable");
    // Three octets of header plus 13 hex, which is 19, octets of contents.
    ASSERT_EQ(pdu.size(), 22);
    qsizetype total = 0;
    EXPECT_TRUE(berPduLength(pdu.constData(), pdu.size(), &total));
    EXPECT_EQ(total, 22);
    // The first five octets of a following PDU are already in the buffer. The total still ends at
    // 22, which is where the next one starts.
    const QByteArray joined = pdu + pdu.left(5);
    EXPECT_TRUE(berPduLength(joined.constData(), joined.size(), &total));
    EXPECT_EQ(total, 22);
    EXPECT_FALSE(berPduLength(pdu.constData(), 1, &total));
    EXPECT_FALSE(berPduLength(pdu.constData(), 21, &total));
    EXPECT_EQ(berCheckPdu(pdu.constData(), 21, &total), BerFrame::Incomplete);
    EXPECT_EQ(total, 22); // the header already announces the size
    // Two octets are just the identifier BF 30. Without the length octet the size is unknown, so
    // the total is -1.
    EXPECT_EQ(berCheckPdu(pdu.constData(), 2, &total), BerFrame::Incomplete);
    EXPECT_EQ(total, -1);
    // Already malformed although the buffer is short: 85 announces five length octets, and more
    // input cannot mend that.
    EXPECT_EQ(berCheckPdu("\x30\x85", 2, &total), BerFrame::Malformed);
    EXPECT_EQ(berCheckPdu(nullptr, 0, &total), BerFrame::Incomplete);
    // Indefinite: incomplete until the end-of-contents octets are there.
    const QByteArray indefinite = hex("B7 80 02 01 05 00 00");
    // Tries every shorter prefix, including the one that ends between the two zero octets of the
    // end mark.
    for (qsizetype n = 0; n < indefinite.size(); ++n)
        EXPECT_FALSE(berPduLength(indefinite.constData(), n, &total)) << n;
    EXPECT_TRUE(berPduLength(indefinite.constData(), indefinite.size(), &total));
    EXPECT_EQ(total, 7);
}

TEST(BerReaders, StringCopies)
{
    BerTree tree(berNewPool());
    BerNode* n = berAddOctets(tree.get(), 1, BerContext, QByteArray("abcdef"));
    char small[4];
    // Returns the size the whole text needs with its terminator, 6 + 1, although only three
    // characters fit; a result larger than the buffer tells the caller that the text was cut.
    EXPECT_EQ(berCopyString(n, small, sizeof small), 7);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(berCopyString(nullptr, small, sizeof small), 0);
    EXPECT_TRUE(berGetString(nullptr).isNull());
    // The root is constructed and so has no string of its own.
    EXPECT_TRUE(berGetString(tree.get()).isNull());
    const QByteArray empty = berGetString(berAddOctets(tree.get(), 2, BerContext, QByteArray()));
    // A node that is there but empty gives an empty array that is not null, which lets a caller
    // tell an empty field from a missing one.
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace
