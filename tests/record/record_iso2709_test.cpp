// The ISO 2709 reader and writer: byte layout in every character set, the
// leader pseudo-field, the MARC-8 choice, round trips, large records, and
// damaged input.

#include "RecordTestSupport.h"

#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordCharset.h"
#include "record/RecordTextBuffer.h"
#include "platform/core/CodePage.h"
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

using namespace recordtest;

namespace {

// The spelling matters: the Names test at the end shows that "UTF-8" in capitals is refused.
const QString kUtf8 = QStringLiteral("utf-8");
const QString kGbk = QStringLiteral("GBK");
const QString kUcs2 = QStringLiteral("ucs-2");

// Paths are relative to the test data directory, so names beginning with "../corpus/" reach its
// neighbour.
QByteArray readFixture(const char* name)
{
    return readFileBytes(QStringLiteral(RECORD_TEST_DATA "/") + name);
}

// A record built by hand, byte by byte, in single-byte text: leader, entries
// (tag, field text without terminator), terminators.
QByteArray handMade(const QByteArray& leaderStatus, const QList<std::pair<QByteArray, QByteArray>>& fields,
                    bool recordTerminator = true)
{
    // The directory and the field data grow side by side, because each entry needs the amount of
    // data already gathered.
    QByteArray directory;
    QByteArray data;
    for (const auto& [tag, text] : fields) {
        const QByteArray bytes = text + '\x1e';
        // An entry is tag, four digits of length and five of start. The length counts the field
        // terminator and the start counts from the base address: "id" as the first field 001 gives
        // "001000300000", and the next field starts at 00003.
        directory += tag + QByteArray::number(bytes.size()).rightJustified(4, '0')
                     + QByteArray::number(data.size()).rightJustified(5, '0');
        // Added after the entry is made; the other way round each start would point behind its own
        // field.
        data += bytes;
    }
    // The base address is the first byte behind the directory's terminator: one entry gives 24 +
    // 12 + 1 = 37.
    const int base = 24 + int(directory.size()) + 1;
    const int length = base + int(data.size()) + (recordTerminator ? 1 : 0);
    // leaderStatus must have five bytes, leader/05-09. Only then does the base address land at
    // 12-16, where the reader looks for it, and the leader come to 24 bytes.
    QByteArray record = QByteArray::number(length).rightJustified(5, '0') + leaderStatus + "22"
                        + QByteArray::number(base).rightJustified(5, '0') + " a 4500";
    record += directory + '\x1e' + data;
    if (recordTerminator)
        record += '\x1d';
    return record;
}

// A record with the parts that are hard to carry over: Chinese text, a fixed-length 100 with runs
// of blanks, and a 461 whose "|1" subfields embed whole fields, tag and indicators included.
ColfieldPtr cnmarcRecord()
{
    return makeRecord(kCnmarc, {{"000", "", "nam0 2 "},
                                {"001", "", "012024000001"},
                                {"010", "  ", "|a978-7-100-00000-1|dCNY38.00"},
                                {"100", "  ", "|a20240101d2024    em y0chiy50      ea"},
                                {"200", "1 ", "|a中文信息处理导论|f王小明著"},
                                {"461", " 0", "|12001 |a丛书名|1700 1|a编者"},
                                {"606", "0 ", "|a中文信息处理|x研究"},
                                {"701", " 0", "|a王小明|4著"}});
}

} // namespace

TEST(Iso2709Writer, LeaderAndDirectoryLayout)
{
    // Three fields stand behind the leader field, which gets no directory entry, so the directory
    // has 36 bytes.
    const auto record = makeRecord(
        kUsmarc, {{"000", "", "nam a4 "}, {"001", "", "123"}, {"245", "10", "|aT"}, {"650", " 0", "|aS"}});
    const QByteArray gbk = writeIso2709(kGbk, kUsmarc, *record);
    // 24 for the leader, 36 for the directory and 1 for its terminator.
    EXPECT_EQ(gbk.mid(12, 5), "00061");
    EXPECT_EQ(gbk.mid(5, 5), "nam  "); // leader/09 tells a code page: blank
    EXPECT_EQ(gbk.mid(10, 2), "22");
    // The last two characters of the leader field, "4" and a blank, go to leader/17 and 18; the
    // writer supplies leader/19 and the "4500".
    EXPECT_EQ(gbk.mid(17, 7), "4  4500");
    // The length counts every byte, its own five digits and the record terminator among them.
    EXPECT_EQ(gbk.left(5).toInt(), gbk.size());
    EXPECT_TRUE(gbk.endsWith("\x1e\x1d") || gbk.endsWith('\x1d'));
    // Field 001 is "123" and a terminator, so its length is 4, and its data come first, at 0.
    EXPECT_EQ(gbk.mid(24, 12), "001000400000");

    // The end of the leader depends on the format's name: "cnmarc" gets a blank at leader/23,
    // while "gfcnmarc" gets "4500" like MARC 21.
    EXPECT_EQ(writeIso2709(kGbk, kCnmarc, *record).mid(20, 4), "450 ");
    EXPECT_EQ(writeIso2709(kGbk, "gfcnmarc", *record).mid(20, 4), "4500");

    const QByteArray ucs = writeIso2709(kUcs2, kUsmarc, *record);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(ucs.constData()), ucs.size() / 2);
    // In UCS-2 the numbers still count bytes, not characters: the same 61 characters before the
    // data make 122.
    EXPECT_EQ(text.mid(12, 5), "00122");
    EXPECT_EQ(ucs.size() % 2, 0);
    EXPECT_EQ(text.left(5).toInt(), ucs.size());
    EXPECT_EQ(text.mid(24, 12), "001000800000"); // 4 characters, 8 bytes
}

TEST(Iso2709Writer, LeaderPartsAndSubfieldRules)
{
    // Without a leader field the status positions are written as blanks, so the leader keeps its
    // 24 bytes and the addresses stay right.
    const auto noLeader = makeRecord(kUsmarc, {{"245", "10", "|aT"}});
    EXPECT_EQ(writeIso2709(kGbk, kUsmarc, *noLeader).mid(5, 5), "     ");
    // A leader field that is too short is filled up with blanks at both of its places,
    // leader/05-09 and 17-18.
    const auto shortLeader = makeRecord(kUsmarc, {{"000", "", "nam"}, {"245", "10", "|aT"}});
    const QByteArray shortBytes = writeIso2709(kGbk, kUsmarc, *shortLeader);
    EXPECT_EQ(shortBytes.mid(5, 5), "nam  ");
    EXPECT_EQ(shortBytes.mid(17, 2), "  ");

    auto record = makeRecord(kCnmarc, {{"000", "", "nam0 2 "}});
    auto empty = record->insert("300", "  ", "", -1); // one placeholder subfield
    auto twoLetters = record->insert("330", "  ", "", -1);
    // Of a subfield id only the first character behind the bar is written: "|ab" with "data" gives
    // the delimiter, "a" and "data", and the "b" is dropped.
    twoLetters->subfields()->Item(1)->subid = "|ab";
    twoLetters->subfields()->Item(1)->subcontent = "data";
    record->insert("461", " 0", "|1x|y", -1);
    // The text is set on the subfield itself, as inserting "|ax|y" would split it at the second
    // bar. It is a bar in the data of 245, and it must be written as a bar and not as a delimiter.
    record->insert("245", "10", "|ax", -1)->subfields()->Item(1)->subcontent = "x|y";
    const QByteArray bytes = writeIso2709(kUtf8, kCnmarc, *record);
    Q_UNUSED(empty);
    EXPECT_TRUE(bytes.contains("\x1e  \x1e")) << "placeholder only: indicators and terminator";
    EXPECT_TRUE(bytes.contains("  \x1f"
                               "adata\x1e"));
    // In a CNMARC 461 the bars do separate: "|1x|y" comes out with two delimiters.
    EXPECT_TRUE(bytes.contains(" 0\x1f"
                               "1x\x1fy\x1e"));
    EXPECT_TRUE(bytes.contains("10\x1f"
                               "ax|y\x1e"));

    // MARC 21 has no embedded fields: a "|" in a 4XX field is data.
    auto series = makeRecord(kUsmarc, {{"000", "", "nam a"}, {"490", "0 ", "|aSeries|x"}});
    series->Item(2)->subfields()->Item(1)->subcontent = "A | B";
    const QByteArray us = writeIso2709(kUtf8, kUsmarc, *series);
    EXPECT_TRUE(us.contains("A | B"));
    // Reading back gives one subfield "|a" that holds the bar, followed by an empty "|x", so the
    // text was not split on the way.
    EXPECT_EQ(readIso2709(kUtf8, kUsmarc, false, us)->Item(2)->content(), "|aA | B|x");
}

TEST(Iso2709Writer, Leader09TellsTheSetWritten)
{
    // MARC 21 leader/09: "a" for Unicode (UCS-2 is Unicode too), blank for a code
    // page, whatever the record held; CNMARC keeps what it holds.
    struct Case
    {
        const char* format;
        const char* charset;
        char held;
        char written;
    };
    // The three MARC 21 names follow the set written, both from blank to "a" and back. The two
    // CNMARC names show the held character unchanged, even an "a" in a GBK record.
    const Case cases[] = {
        {"usmarc", "utf-8", ' ', 'a'}, {"usmarc", "ucs-2", ' ', 'a'},     {"usmarc", "unicode", ' ', 'a'},
        {"usmarc", "GBK", 'a', ' '},   {"usmarc", "default", 'a', ' '},   {"usmarc", "2052", 'a', ' '},
        {"usmarc", "utf-8", 'a', 'a'}, {"usmarc", "GBK", ' ', ' '},       {"gfusmarc", "utf-8", ' ', 'a'},
        {"gfusmarc", "GBK", 'a', ' '}, {"usmarc-rus", "utf-8", ' ', 'a'}, {"cnmarc", "utf-8", ' ', ' '},
        {"cnmarc", "GBK", 'a', 'a'},   {"gfcnmarc", "utf-8", ' ', ' '},
    };
    for (const Case& c : cases) {
        // Four characters come first, so the held one stands at index 4 of the leader field, which
        // is leader/09.
        const QString leader = QStringLiteral("nam ") + QLatin1Char(c.held) + QStringLiteral("4 ");
        const auto record = makeRecord(c.format, {{"000", "", qPrintable(leader)}, {"245", "10", "|aT"}});
        const QByteArray bytes = writeIso2709(c.charset, c.format, *record);
        // The bytes taken by one character of the leader: 2 for "ucs-2" and "unicode", otherwise
        // 1. Leader/09 is then at byte 18 or 9; in UCS-2 the low byte comes first and holds the
        // ASCII value.
        const int w = QString::fromLatin1(c.charset).startsWith('u') && QLatin1String(c.charset) != "utf-8" ? 2
                                                                                                            : 1;
        ASSERT_GT(bytes.size(), 10 * w) << c.format << c.charset;
        EXPECT_EQ(bytes.at(9 * w), c.written) << c.format << " " << c.charset << " held " << c.held;
        EXPECT_EQ(record->Item(1)->content(), leader) << "the record is left as it was";
    }
}

TEST(Iso2709Writer, ByteLengthsPerCharacterSet)
{
    // One field beside the leader, so the first directory entry is the one measured below.
    const auto record = makeRecord(kCnmarc, {{"000", "", "nam0 2 "}, {"200", "1 ", "|a中文书"}});
    // indicators 2 + delimiter and code 2 + three Chinese characters + terminator
    struct Case
    {
        const char* charset;
        int length;
    };
    for (const Case& c :
         {Case{"GBK", 2 + 2 + 6 + 1}, Case{"utf-8", 2 + 2 + 9 + 1}, Case{"2052", 11}, Case{"default", 11}}) {
        const QByteArray bytes = writeIso2709(c.charset, kCnmarc, *record);
        // The directory begins at 24 and the tag takes three bytes, so the length is at 27: 11 in
        // the Chinese code pages, where a character has two bytes, and 14 in UTF-8, where it has
        // three.
        EXPECT_EQ(bytes.mid(27, 4).toInt(), c.length) << c.charset;
    }
    const QByteArray ucs = writeIso2709("unicode", kCnmarc, *record);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(ucs.constData()), ucs.size() / 2);
    // Eight characters of two bytes each, 16; here the indicators, the delimiter and the
    // terminator double as well.
    EXPECT_EQ(text.mid(27, 4).toInt(), 2 * (2 + 2 + 3 + 1));
}

TEST(Iso2709Writer, FailuresAreReportedAndGiveNothing)
{
    const auto good = makeRecord(kUsmarc, {{"000", "", "nam a"}, {"245", "10", "|aT"}});
    auto noSubfields = makeRecord(kUsmarc, {{"000", "", "nam a"}});
    noSubfields->insert("005", "10", "x", -1); // MARC 21 below 010: no subfields
    // Builds a good record and gives its 245 another tag. The error text is expected to quote that
    // tag as it was set.
    const auto withTag = [](const char* tag) {
        auto record = makeRecord(kUsmarc, {{"000", "", "nam a"}, {"100", "1 ", "|aA"}});
        // Set after the insert, which places fields by the number their tag reads as.
        record->insert("245", "10", "|aT", -1)->setId(QString::fromUtf8(tag));
        return record;
    };
    // Directory entries have a fixed 12 bytes, so a tag of two or four characters would shift
    // everything behind it. The full-width digit makes three characters, but not three bytes in
    // UTF-8 or GBK; it is refused in UCS-2 too.
    const auto badTag = withTag("24");
    const auto longTag = withTag("2450");
    const auto wideTag = withTag("2４5");
    // Two letters of this title are not in GBK; the message names the first one, "ế", with the
    // field's tag.
    const auto vietnamese = makeRecord(kUsmarc, {{"000", "", "nam a"}, {"245", "10", "|aTiếng Việt"}});
    // Leader/06 and leader/18 typed in CJK (the leader field holds 05-09, then 17-18):
    // one character each, but not one byte each.
    const auto wideType = makeRecord(kUsmarc, {{"000", "", "n文m a"}, {"245", "10", "|aT"}});
    // Index 6 of the leader field is leader/18, just as index 1 in the record above is leader/06.
    const auto wideForm = makeRecord(kUsmarc, {{"000", "", "nam a 中"}, {"245", "10", "|aT"}});
    struct Case
    {
        const char* name;
        const char* charset;
        // A reference, so the records must live as long as the table. That is why the empty record
        // is a named variable and not a temporary.
        const colfield& record;
        const char* shown; // what a save that fails says
    };
    const colfield empty;
    // The reader finds no directory in a leader alone: the writer makes none.
    const auto leaderAlone = makeRecord(kUsmarc, {{"000", "", "cz  a n "}});
    // Where the cause lies in a tag, a character or a lack of fields, the text names it; an
    // unusable character set or indicators without subfields give the general text alone.
    const Case cases[] = {
        {"empty record", "utf-8", empty, "marc记录出错：记录没有头标以外的字段"},
        {"leader alone", "utf-8", *leaderAlone, "marc记录出错：记录没有头标以外的字段"},
        {"leader alone in UCS-2", "ucs-2", *leaderAlone, "marc记录出错：记录没有头标以外的字段"},
        {"unknown character set", "big5", *good, "marc记录出错"},
        {"reader-only name", "unicode(utf-8)", *good, "marc记录出错"},
        {"indicators without subfields", "utf-8", *noSubfields, "marc记录出错"},
        {"tag of two characters", "utf-8", *badTag, "marc记录出错：字段号“24”不是3个ASCII字符"},
        {"tag of four characters", "GBK", *longTag, "marc记录出错：字段号“2450”不是3个ASCII字符"},
        {"tag with a wide digit", "ucs-2", *wideTag, "marc记录出错：字段号“2４5”不是3个ASCII字符"},
        {"text GBK cannot hold", "GBK", *vietnamese, "marc记录出错：字段245的字符“ế”不能以GBK编码保存"},
        {"CJK leader/06 in UTF-8", "utf-8", *wideType, "marc记录出错：头标/06位的字符“文”不是ASCII字符"},
        {"CJK leader/06 in GBK", "GBK", *wideType, "marc记录出错：头标/06位的字符“文”不是ASCII字符"},
        {"CJK leader/18 in UTF-8", "utf-8", *wideForm, "marc记录出错：头标/18位的字符“中”不是ASCII字符"},
    };
    for (const Case& c : cases) {
        int error = 0;
        // Failure shows twice, as an empty result and as an error number, so a caller can rely on
        // either.
        EXPECT_TRUE(writeIso2709(c.charset, kUsmarc, c.record, &error).isEmpty()) << c.name;
        EXPECT_NE(error, 0) << c.name;
        Iso2709WriteStatus status;
        // The second form fills a status in place of a bare number. Both forms must give the same
        // number, and only the status has the details for the text.
        writeIso2709(c.charset, kUsmarc, c.record, status);
        EXPECT_EQ(status.errorNumber, error) << c.name;
        EXPECT_EQ(recordErrorText(status).toStdString(), c.shown) << c.name;
    }
    // In UCS-2 every character takes two bytes, the leader's too: the leader is written as held.
    Iso2709WriteStatus status;
    // The record refused in UTF-8 and GBK above is written here without an error, and reads back
    // with the wide character still at leader/06.
    const QByteArray wide = writeIso2709(kUcs2, kUsmarc, *wideType, status);
    EXPECT_EQ(status.errorNumber, 0);
    EXPECT_EQ(readIso2709(kUcs2, kUsmarc, false, wide)->Item(1)->content().left(2), "n文");
}

TEST(Iso2709Reader, LeaderPseudoFieldAndFieldKinds)
{
    // Two fields go against their usual shape: 001 has a delimiter in its data, and 246 has
    // neither indicators nor subfields.
    const QByteArray bytes = handMade("cam a", {{"001", "12\x1f"
                                                        "3"},
                                                {"008", "fixed"},
                                                {"245", "10\x1f"
                                                        "aTitle\x1f"
                                                        "cWho"},
                                                {"246", "raw"}});
    // The third argument arrives in constraintflag; the separator values are those of the byte
    // 0x1F, which is 31 and one byte long.
    const auto record = readIso2709(kUtf8, kUsmarc, true, bytes);
    EXPECT_EQ(record->marctype, kUsmarc);
    EXPECT_EQ(record->subseparator, 31);
    EXPECT_EQ(record->submarclen, 1);
    EXPECT_TRUE(record->constraintflag);
    // The leader becomes a field 000 of seven characters, "cam a" from 05-09 and " a" from 17-18.
    // 001 keeps its delimiter as text in MARC 21, and 246 is read as a control field because no
    // delimiter follows two indicators.
    EXPECT_EQ(describe(*record),
              (QStringList{"000##cam a a#(control)",
                           "001##12\x1f"
                           "3#(control)",
                           "008##fixed#(control)", "245#10#|aTitle|cWho#|a=Title#|c=Who", "246##raw#(control)"}));

    // In other formats the third-character rule decides for every tag.
    const auto authority = readIso2709(kUtf8, "gfusmarc", false, bytes);
    // In "12", delimiter, "3" the third character is the delimiter, so the first two are taken as
    // indicators, although the tag is 001.
    EXPECT_EQ(authority->Item(2)->indicator(), "12");
    const auto cn = readIso2709(kUtf8, kCnmarc, false,
                                handMade("nam0 ", {{"001", "012024"},
                                                   {"200", "1 \x1f"
                                                           "aT"}}));
    // A control field has no subfield list at all, so subfields() gives null here and not an empty
    // list.
    EXPECT_EQ(cn->Item(2)->subfields(), nullptr);
    EXPECT_EQ(cn->Item(3)->subfields()->count(), 1);
}

TEST(Iso2709Reader, Marc8IsChosenOnlyForMarc21InUtf8WithBlankLeader09)
{
    const QByteArray text = "\xe2"
                            "A\xc3\xa9"; // MARC-8 acute A, or UTF-8 "é" after "\xe2A"
    struct Case
    {
        const char* name;
        QByteArray status;
        QString charset;
        QString format;
        QString expected;
    };
    // Each of the last three cases has a blank leader/09. Only "utf-8" with MARC 21 turns to
    // MARC-8; the name "unicode(utf-8)" and the CNMARC format keep UTF-8.
    const Case cases[] = {
        {"utf-8, leader/09 a", "nam a", kUtf8, kUsmarc,
         QString::fromUtf8("\xef\xbf\xbd"
                           "Aé")},
        {"utf-8, leader/09 blank: MARC-8", "nam  ", kUtf8, kUsmarc,
         QString(QChar(0xC1)) + QChar(0xA9) + QChar(0x266D)},
        {"unicode(utf-8) never MARC-8", "nam  ", "unicode(utf-8)", kUsmarc,
         QString::fromUtf8("\xef\xbf\xbd"
                           "Aé")},
        {"cnmarc never MARC-8", "nam  ", kUtf8, kCnmarc,
         QString::fromUtf8("\xef\xbf\xbd"
                           "Aé")},
    };
    for (const Case& c : cases) {
        const auto record = readIso2709(c.charset, c.format, false,
                                        handMade(c.status, {{"245", "10\x1f"
                                                                    "a" + text}}));
        ASSERT_EQ(record->count(), 2) << c.name;
        EXPECT_EQ(record->Item(2)->subfields()->Item(1)->subcontent, c.expected) << c.name;
    }
}

TEST(Iso2709Reader, Ucs2BaseAddressAndLayout)
{
    const auto record = makeRecord(kUsmarc, {{"000", "", "nam a  "}, {"245", "10", "|a中文"}});
    QByteArray bytes = writeIso2709(kUcs2, kUsmarc, *record);
    // One entry gives 37 characters, 74 bytes, written from character 12, byte 24. The zero bytes
    // are spelled with three octal digits because a digit follows each of them, and the size is
    // given because of the zeros.
    ASSERT_EQ(bytes.mid(24, 10), QByteArray("0\0000\0000\0007\0004\000", 10));
    // An odd base address is read as the next even one.
    bytes[2 * 16] = '3';
    // The last digit is now 3, so the address reads 73 and would split a character. Rounded up it
    // is 74 again, and the record reads as before.
    const auto back = readIso2709(kUcs2, kUsmarc, false, bytes);
    EXPECT_EQ(describe(*back), describe(*record));
}

TEST(Iso2709Reader, DirectoryOddities)
{
    // A partial entry at the end of the directory is ignored.
    QByteArray partial = handMade("nam a", {{"245", "10\x1f"
                                                    "aT"}});
    // Byte 36 is the end of the only entry, in front of the directory's terminator. The three
    // bytes added there move the data from 37 to 40, which the next line states.
    partial.insert(36, "650");
    partial.replace(12, 5, "00040");
    // The record has grown by three bytes, so the length is stated anew; the partial entry is then
    // the one thing wrong with it.
    const QByteArray fixedPartial = QByteArray::number(partial.size()).rightJustified(5, '0') + partial.mid(5);
    const auto p = readIso2709(kUtf8, kUsmarc, false, fixedPartial);
    EXPECT_EQ(tags(*p).join(' '), "000 245");

    // No record terminator: the last field stays whole.
    const auto open = readIso2709(kUtf8, kUsmarc, false,
                                  handMade("nam a",
                                           {{"245", "10\x1f"
                                                    "aTitle"}},
                                           false));
    // The data end with the field's own terminator here, so a reader that took off a last byte as
    // the record's would lose something of the field.
    EXPECT_EQ(open->Item(2)->content(), "|aTitle");

    // Fields come out in record order whatever the directory order.
    const auto shuffled = readIso2709(kUtf8, kUsmarc, false,
                                      handMade("nam a", {{"650", " 0\x1f"
                                                                 "aS"},
                                                         {"008", "x"},
                                                         {"245", "10\x1f"
                                                                 "aT"}}));
    EXPECT_EQ(tags(*shuffled).join(' '), "000 008 245 650");

    // Entries that all point at one long field read it every time, although
    // their texts add up to more than the record holds.
    QByteArray overlapping = handMade("nam a", {{"500", "  \x1f"
                                                        "a" + QByteArray(300, 'n')}});
    // The first entry starts at 24. Copies of it stay valid, since starts count from the base
    // address and not from the beginning of the record.
    const QByteArray entry = overlapping.mid(24, 12);
    overlapping.insert(36, entry + entry + entry);
    const int base = 24 + 4 * 12 + 1;
    overlapping.replace(12, 5, QByteArray::number(base).rightJustified(5, '0'));
    // The record has 73 + 305 + 1 = 379 bytes, while four readings of its field come to 1220. Room
    // set aside by the record's size would not be enough for them.
    overlapping.replace(0, 5, QByteArray::number(overlapping.size()).rightJustified(5, '0'));
    const auto repeated = readIso2709(kUtf8, kUsmarc, false, overlapping);
    // The leader field and the four readings of 500.
    ASSERT_EQ(repeated->count(), 5);
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(repeated->Item(i)->content(), "|a" + QString(300, u'n'));
}

TEST(Iso2709Reader, FieldsOutliveTheirRecord)
{
    // Holds on to one field after the record around it is gone. Its text and its subfields, first
    // asked for only then, must not depend on the record or its bytes.
    FieldPtr kept;
    {
        const auto record = readIso2709(kUtf8, kUsmarc, false,
                                        handMade("nam a", {{"001", "id"},
                                                           {"245", "10\x1f"
                                                                   "aT\xC3\xA9\x1f"
                                                                   "bS"}}));
        // Behind the leader field and 001, Item(3) is the 245.
        kept = record->Item(3);
    }
    EXPECT_EQ(kept->content(), u"|aTé|bS");
    ASSERT_EQ(kept->subfields()->count(), 2);
    EXPECT_EQ(kept->subfields()->Item(1)->subcontent, u"Té");
    kept->setContent("|anew");
    // The subfields were split before setContent was called and keep their text; contentrefresh
    // builds the content from them, so "|anew" is gone again.
    EXPECT_EQ(kept->contentrefresh(), u"|aTé|bS");
}

// A record read through keeps its bytes until a field is asked for: what the
// caller does meanwhile must not show in the fields made later.
TEST(Iso2709Reader, FieldsMadeLaterAreTheFieldsOfTheBytesRead)
{
    const QByteArray original = handMade("nam a", {{"001", "id"},
                                                   {"245", "10\x1f"
                                                           "aT\xC3\xA9\x1f"
                                                           "bS"}});
    // The leader, a control field and a field with an accented letter, in the form describe()
    // gives; every part of this test is measured against it.
    const QStringList expected{"000##nam a a#(control)", "001##id#(control)", "245#10#|aTé|bS#|a=Té#|b=S"};

    // Bytes over the caller's memory, changed before the fields are made.
    QByteArray memory(original.constData(), original.size());
    // fromRawData makes an array that only points at the caller's memory and copies nothing, so a
    // reader that merely kept this array would see the "x" written below.
    const auto overMemory = readIso2709(kUtf8, kUsmarc, false,
                                        QByteArray::fromRawData(memory.constData(), memory.size()));
    memory.fill('x');
    EXPECT_EQ(describe(*overMemory), expected);

    // The caller's array, written to again before the fields are made.
    QByteArray reused = original;
    // Assignment shares the data between the arrays, and fill() gives reused its own before
    // writing. The reader's array is expected to keep the old bytes.
    const auto overArray = readIso2709(kUtf8, kUsmarc, false, reused);
    reused.fill('x');
    EXPECT_EQ(describe(*overArray), expected);

    // Values set on the record before the fields are made stay set, and the
    // fields are read as the record was read.
    const auto restamped = readIso2709(kUtf8, kUsmarc, false, original);
    // Both values would change how the bytes are split if they were looked up when the fields are
    // made. The fields must follow the format given to the read, and the record must still show
    // the new values.
    restamped->marctype = kCnmarc;
    restamped->subseparator = '$';
    EXPECT_EQ(describe(*restamped), expected);
    EXPECT_EQ(restamped->marctype, kCnmarc);
    EXPECT_EQ(restamped->subseparator, '$');

    // A copy made before the fields makes its own.
    const auto first = readIso2709(kUtf8, kUsmarc, false, original);
    // Copied while the first record has no fields yet. Asking the first for its fields must not
    // use up what the copy needs to make its own.
    const colfield copy = *first;
    EXPECT_EQ(describe(*first), expected);
    EXPECT_EQ(describe(copy), expected);

    // Fields added before any was asked for go among the ones read.
    const auto added = readIso2709(kUtf8, kUsmarc, false, original);
    // The append has to make the waiting fields first; 100 then finds its place between 001 and
    // 245.
    added->append("100", "1 ", "|aName", kUsmarc, "nothing");
    EXPECT_EQ(tags(*added).join(' '), "000 001 100 245");
}

// Fields made when first asked for are the fields made at once, with the same
// status, for every sample and damaged record, whole and cut short.
TEST(Iso2709Reader, FieldsMadeLaterMatchFieldsMadeAtOnce)
{
    // The samples cover each way of decoding, UTF-8, MARC-8, GBK and UCS-2, and the corpus adds
    // records that are damaged already.
    const struct
    {
        const char* file;
        QString charset;
        QString format;
    } files[] = {
        {"sample-utf8.mrc", kUtf8, kUsmarc},
        {"sample-marc8.mrc", kUtf8, kUsmarc},
        {"sample-gbk.mrc", kGbk, kUsmarc},
        {"chinese-gbk.mrc", kGbk, kCnmarc},
        {"chinese-utf8.mrc", kUtf8, kCnmarc},
        {"../corpus/ucs2-cnmarc.mrc", kUcs2, kCnmarc},
        {"../corpus/bad-base.mrc", kUtf8, kUsmarc},
        {"../corpus/bad-tag.mrc", kUtf8, kUsmarc},
        {"../corpus/cut-and-junk.mrc", kUtf8, kUsmarc},
        {"../corpus/truncated.mrc", kUtf8, kUsmarc},
        {"../corpus/gbk-1.mrc", kGbk, kCnmarc},
        {"../corpus/marc8-20.mrc", kUtf8, kUsmarc},
    };
    for (const auto& f : files) {
        const QByteArray file = readFixture(f.file);
        ASSERT_FALSE(file.isEmpty()) << f.file;
        QList<QByteArray> inputs = splitRecords(file);
        // The file as a whole goes in too, as one input that runs on past the first record.
        inputs << file;
        // The loop walks over a copy because its body adds to inputs. Each input also comes at
        // half its length and at 30 bytes, which in single-byte text is behind the leader and
        // inside the directory.
        for (const QByteArray& whole : QList<QByteArray>(inputs))
            inputs << whole.left(whole.size() / 2) << whole.left(30);
        for (const QByteArray& bytes : inputs) {
            Iso2709ReadStatus later;
            Iso2709ReadStatus atOnce;
            const auto lazy = readIso2709(f.charset, f.format, true, bytes, &later);
            const auto eager = readIso2709Now(f.charset, f.format, true, bytes, &atOnce);
            // Compared before describe() asks for a field, so the status of the lazy read must be
            // complete by the time the read returns.
            EXPECT_EQ(later.messages(), atOnce.messages()) << f.file;
            EXPECT_EQ(later.taggedFields, atOnce.taggedFields) << f.file;
            EXPECT_EQ(lazy->marctype, eager->marctype) << f.file;
            // Only here does the lazy record make its fields.
            EXPECT_EQ(describe(*lazy), describe(*eager)) << f.file;
        }
    }
}

// GBK fields are decoded into the record's text buffer: each field reads as the
// code-page converter decodes its bytes, invalid ones included (the same record
// in UTF-8, written from the converter's text, reads the same), whole and cut.
TEST(Iso2709Reader, GbkFieldsReadAsTheConverterDecodesThem)
{
    const QList<std::pair<QByteArray, QByteArray>> fields = {
        {"001", "id"},
        {"200", "1 \x1f"
                "a\xD6\xD0\xCE\xC4 ABC\x1f"
                "f\xCD\xF5\xD0\xA1\xC3\xF7"}, // 中文, 王小明
        {"210", "  \x1f"
                "a\xB1\xB1\xBE\xA9\xD6"}, // 北京, then a lead byte at the end
        {"300", "  \x1f"
                "a\x81\x20x \x80 \xFF \xA1"}, // a refused pair, 0x80, 0xFF, a lone lead
        {"330", "  \x1f"
                "a\xFE\xFE\xA1\xA1|\xD6\xD0"}, // an unmapped pair, a full-width blank
    };
    // Each field's bytes go through the converter whole, indicators and delimiters included.
    // handMade then works out new lengths, since the UTF-8 text has other sizes.
    QList<std::pair<QByteArray, QByteArray>> asUtf8;
    for (const auto& [tag, text] : fields)
        asUtf8.append({tag, platform::toUnicode(platform::CP_GBK, text).toUtf8()});
    const QByteArray gbk = handMade("nam0 ", fields);
    const QByteArray utf8 = handMade("nam0 ", asUtf8);
    // The UTF-8 side acts as the measure: both records must have the same fields, replacement
    // characters included, so the buffer agrees with the converter on bad bytes too.
    EXPECT_EQ(describe(*readIso2709(kGbk, kCnmarc, false, gbk)),
              describe(*readIso2709(kUtf8, kCnmarc, false, utf8)));
    // Cut inside 330's last pair: the field keeps the lead byte it has.
    const QByteArray cut = gbk.left(gbk.size() - 3);
    // The three bytes taken off are the second byte of the last pair and the two terminators. The
    // field then ends in D6, a lead byte without its partner, which reads as U+FFFD.
    const QStringList read = describe(*readIso2709(kGbk, kCnmarc, false, cut));
    ASSERT_FALSE(read.isEmpty());
    // FE FE gives two replacement characters and A1 A1 the full-width blank; the bar is data, so
    // there is one subfield.
    EXPECT_EQ(read.last(), u("330#  #|a\uFFFD\uFFFD\u3000|\uFFFD#|a=\uFFFD\uFFFD\u3000|\uFFFD"));
}

// The status tells at once how many fields the record holds besides the
// leader's, so that a caller that only asks that makes no field.
TEST(Iso2709Reader, StatusCountsTheFieldsFound)
{
    // Bad tags do not count, nor does an entry tagged 000, since that is the number of the
    // leader's own field. A record too short for its leader counts 0.
    const struct
    {
        const char* what;
        QByteArray bytes;
        int fields;
    } cases[] = {
        {"three fields",
         handMade("nam a", {{"001", "id"},
                            {"245", "10\x1f"
                                    "aT"},
                            {"500", "  \x1f"
                                    "aN"}}),
         3},
        {"a bad tag left out",
         handMade("nam a", {{"2a5", "10\x1f"
                                    "aT"},
                            {"260", "  \x1f"
                                    "aP"}}),
         1},
        {"an entry tagged 000", handMade("nam a", {{"000", "x"}}), 0},
        {"no field", handMade("nam a", {}), 0},
        {"leader only, cut short", QByteArray("00024nam a22000"), 0},
    };
    for (const auto& c : cases) {
        Iso2709ReadStatus status;
        const auto record = readIso2709(kUtf8, kUsmarc, false, c.bytes, &status);
        // Read before fields() is called, so the number has to come from the directory alone.
        EXPECT_EQ(status.taggedFields, c.fields) << c.what;
        // The same count taken from the fields themselves. It leaves out 000, as the status does,
        // so that the two can be compared.
        int besideLeader = 0;
        for (const FieldPtr& f : record->fields())
            besideLeader += f->id() != QLatin1String("000") ? 1 : 0;
        EXPECT_EQ(besideLeader, c.fields) << c.what;
    }
}

TEST(Iso2709Reader, BadTagsAreLeftOutAndNamed)
{
    const QByteArray bytes = handMade("nam a", {{"2a5", "10\x1f"
                                                        "aT"},
                                                {"260", "  \x1f"
                                                        "aP"},
                                                {"6x0", " 0\x1f"
                                                        "aS"}});
    // A bad tag costs its field and nothing more: 260 between the two is read, the reading is
    // complete, and no error number is given, only a message that names both tags.
    Iso2709ReadStatus status;
    const auto record = readIso2709(kUtf8, kUsmarc, false, bytes, &status);
    EXPECT_EQ(tags(*record).join(' '), "000 260");
    EXPECT_EQ(status.badTags, (QStringList{"2a5", "6x0"}));
    EXPECT_TRUE(status.complete);
    EXPECT_EQ(status.problems(), QList<Iso2709Problem>{Iso2709Problem::BadTag});
    EXPECT_EQ(status.messages(), QStringList{"字段号不是数字，已丢弃字段：2a5,6x0"});
    EXPECT_EQ(status.reportedErrorNumber(), 0);
    // A second wording of the same list, for callers that have just the tags and not the status.
    EXPECT_EQ(badTagsText(status.badTags), "该记录存在非法字段，相应字段号为2a5,6x0,系统将丢失该字段的信息");
}

namespace {

// The record with the terminators of its fields taken out, the directory's
// as it was: each field then runs into the next.
QByteArray withoutFieldTerminators(const QByteArray& record)
{
    // Leader/12-16 is the base address. What lies before it, the directory's terminator included,
    // is copied unchanged; the lengths and starts then no longer match the shortened data.
    const qsizetype base = record.mid(12, 5).toInt();
    return record.left(base) + QByteArray(record.mid(base)).replace('\x1e', QByteArray());
}

} // namespace

TEST(Iso2709Reader, DamagedRecordsKeepWhatWasRead)
{
    // Offsets used below: base address at 12, entries at 24, 36 and 48, data from 61. The fields
    // take 3, 10 and 12 bytes, so 245 starts at 3 and 650 at 13, and the record has 87 bytes.
    const QByteArray good = handMade("nam a", {{"001", "id"},
                                               {"245", "10\x1f"
                                                       "aTitle"},
                                               {"650", " 0\x1f"
                                                       "aSubject"}});
    // Overwrites as many bytes as it puts in, so the other offsets hold. 27 is the length of 001,
    // 43 the start of 245, 51 the length of 650, and 68 the "T" of "Title".
    auto with = [&](int at, const QByteArray& replacement) {
        QByteArray bytes = good;
        bytes.replace(at, replacement.size(), replacement);
        return bytes;
    };
    using P = Iso2709Problem;
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool complete;
        const char* tags;
        P problem;
        const char* message;
    };
    // Damage to the leader or the directory's extent gives no field at all; damage in one entry
    // costs or marks that field alone. With the terminators gone, 001 and 245 end in a byte of the
    // next field, and 650 ends at 25 where 23 bytes of data are left, so two problems are named.
    const Case cases[] = {
        {"intact", good, true, "000 001 245 650", P::None, ""},
        {"truncated in the last field", good.left(good.size() - 5), true, "000 001 245 650", P::FieldCut,
         "最后一个字段超出记录末尾，已截断"},
        {"truncated in the directory", good.left(40), false, "", P::DirectoryPastEnd,
         "数据基地址超出记录末尾，目次不完整"},
        {"too short for a leader", good.left(20), false, "", P::TooShortForLeader, "记录太短，没有完整的头标"},
        {"empty input", QByteArray(), false, "", P::TooShortForLeader, "记录太短，没有完整的头标"},
        {"base address not a number", with(12, "00x61"), false, "", P::BaseNotNumber, "数据基地址不是数字"},
        {"base address leaves no directory", with(12, "00025"), false, "", P::BaseTooSmall,
         "数据基地址太小，记录没有目次"},
        {"base address beyond the data", with(12, "99999"), false, "", P::DirectoryPastEnd,
         "数据基地址超出记录末尾，目次不完整"},
        {"field length not a number", with(27, "00x3"), true, "000 245 650", P::BadEntryNumber,
         "字段长度或起始位置不是数字，已丢弃字段：001"},
        {"zero field length", with(27, "0000"), true, "000 245 650", P::BadEntryNumber,
         "字段长度或起始位置不是数字，已丢弃字段：001"},
        {"start beyond the data", with(43, "9999"), true, "000 001 650", P::FieldOutside,
         "字段起始位置超出记录末尾，已丢弃字段：245"},
        {"field longer than the data", with(51, "9999"), true, "000 001 245 650", P::FieldCut,
         "最后一个字段超出记录末尾，已截断"},
        {"a field length one too long", with(27, "0004"), true, "000 001 245 650", P::FieldNotTerminated,
         "字段长度或起始位置与数据不符（缺少字段结束符），字段内容可能有误：001"},
        {"a field start one too far", with(43, "00004"), true, "000 001 245 650", P::FieldNotTerminated,
         "字段长度或起始位置与数据不符（缺少字段结束符），字段内容可能有误：245"},
        {"field terminators missing", withoutFieldTerminators(good), true, "000 001 245 650",
         P::FieldNotTerminated,
         "字段长度或起始位置与数据不符（缺少字段结束符），字段内容可能有误：001,245\n"
         "最后一个字段超出记录末尾，已截断"},
        {"garbage", QByteArray(300, '\xff'), false, "", P::BaseNotNumber, "数据基地址不是数字"},
        {"a byte that is no UTF-8", with(68, "\xe9"), true, "000 001 245 650", P::InvalidUtf8,
         "字段含有不是UTF-8的字节，已显示为“\uFFFD”，保存时原字节将丢失：245"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Iso2709ReadStatus status;
        const auto record = readIso2709(kUtf8, kUsmarc, false, c.bytes, &status);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(status.complete, c.complete);
        // An error number is given when the reading stopped early, and also for an entry with a
        // bad number, although the other fields were read. The remaining problems give a message
        // only.
        EXPECT_EQ(status.reportedErrorNumber() != 0, !c.complete || c.problem == P::BadEntryNumber);
        EXPECT_EQ(tags(*record).join(' ').toStdString(), c.tags);
        EXPECT_EQ(status.ok(), c.problem == P::None);
        // The list is empty for the intact record; value() then gives None in place of reading out
        // of range.
        EXPECT_EQ(status.problems().value(0, P::None), c.problem);
        EXPECT_EQ(status.messages().join('\n').toStdString(), c.message);
    }
}

// A UTF-8 field holding a byte that is no UTF-8 reads with U+FFFD in its place
// and is named, whether its fields are made at once or later; a MARC-8 or GBK
// record is no UTF-8 and is not asked.
TEST(Iso2709Reader, BytesThatAreNoUtf8AreNamed)
{
    // C3 B6 in the first field is a proper "ö". E9 in the second announces two more bytes, but "r"
    // follows, so this one byte becomes U+FFFD and "ral" is kept.
    const QByteArray bytes = handMade("nam a", {{"100", "1 \x1f"
                                                        "aM\xc3\xb6ller"},
                                                {"245", "10\x1f"
                                                        "aFed\xe9ral"}});
    // Both ways of reading must name the same field, so the lazy one has to check the bytes during
    // the read and not when the text is made.
    for (const bool now : {false, true}) {
        Iso2709ReadStatus status;
        const auto record = now ? readIso2709Now(kUtf8, kUsmarc, false, bytes, &status)
                                : readIso2709(kUtf8, kUsmarc, false, bytes, &status);
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.invalidUtf8Tags, QStringList{"245"});
        EXPECT_EQ(status.problems(), QList<Iso2709Problem>{Iso2709Problem::InvalidUtf8});
        EXPECT_EQ(status.reportedErrorNumber(), 0);
        ASSERT_EQ(record->count(), 3);
        EXPECT_EQ(record->Item(2)->content(), QString::fromUtf8("|aMöller"));
        EXPECT_EQ(record->Item(3)->content(), QString::fromUtf8("|aFed\uFFFDral"));
    }
    QByteArray marc8 = bytes;
    // Byte 9 is leader/09; blank makes this MARC 21 record MARC-8, where E9 is a mark for the
    // letter behind it.
    marc8[9] = ' ';
    Iso2709ReadStatus status;
    readIso2709(kUtf8, kUsmarc, false, marc8, &status);
    EXPECT_TRUE(status.ok());
    readIso2709(kGbk, kUsmarc, false, bytes, &status);
    EXPECT_TRUE(status.invalidUtf8Tags.isEmpty());

    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool valid;
    };
    // The invalid ones mark the edges of UTF-8: C0 80 spells U+0000 with a byte too many, ED A0 80
    // is the surrogate U+D800, and F4 90 80 80 is U+110000, one past the last valid F4 8F BF BF.
    // The last case has its bad byte behind 40 good ones, so a check that takes ASCII in blocks
    // must still reach it.
    const Case cases[] = {
        {"ASCII", "plain text of more than sixteen bytes", true},
        {"two, three and four bytes", "\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", true},
        {"last code point", "\xf4\x8f\xbf\xbf", true},
        {"Latin-1 byte", "Fed\xe9ral", false},
        {"stray continuation", "a\x80", false},
        {"cut short", "\xe4\xb8", false},
        {"overlong", "\xc0\x80", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"no lead byte", "\xf8\x88\x80\x80\x80", false},
        {"invalid after a long ASCII run", QByteArray(40, 'a') + "\xff", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordTextBuffer::isValidUtf8(c.bytes.constData(), c.bytes.size()), c.valid) << c.name;
}

TEST(Iso2709Reader, EmptyDirectoryAndUnknownCharsetStopReading)
{
    // The base address 25 is right behind the directory's terminator, so there is no entry. The
    // reader treats this as damage and gives no leader field either.
    const QByteArray emptyDirectory = QByteArray("00026nam a2200025 a 4500\x1e\x1d");
    Iso2709ReadStatus status;
    EXPECT_EQ(readIso2709(kUtf8, kUsmarc, false, emptyDirectory, &status)->count(), 0);
    EXPECT_EQ(status.failure, Iso2709Problem::BaseTooSmall);
    EXPECT_NE(status.reportedErrorNumber(), 0);
    // The record itself is good, so the name of the set is the one reason to stop. The status is
    // used again and must show the new failure in place of the old one.
    readIso2709("big5", kUsmarc, false,
                handMade("nam a", {{"245", "10\x1f"
                                           "aT"}}),
                &status);
    EXPECT_EQ(status.failure, Iso2709Problem::UnknownCharset);
    EXPECT_NE(status.reportedErrorNumber(), 0);
}

TEST(Iso2709RoundTrip, RealRecordsInEveryCharacterSet)
{
    struct Fixture
    {
        const char* file;
        const char* charset;
        int records;
    };
    for (const Fixture& fixture :
         {Fixture{"sample-utf8.mrc", "utf-8", 24}, Fixture{"sample-gbk.mrc", "GBK", 24},
          Fixture{"chinese-utf8.mrc", "utf-8", 2}, Fixture{"chinese-gbk.mrc", "GBK", 2}}) {
        SCOPED_TRACE(fixture.file);
        const QList<QByteArray> records = splitRecords(readFixture(fixture.file));
        ASSERT_EQ(records.size(), fixture.records);
        // Counts the records that come back byte for byte. Other writers may lay out the same
        // fields in another way, so at least one per file is asked for and not all of them.
        int written = 0;
        for (const QByteArray& original : records) {
            Iso2709ReadStatus status;
            const auto first = readIso2709(fixture.charset, kUsmarc, false, original, &status);
            // The later comparisons take this reading as the truth, so it must be free of
            // problems.
            ASSERT_TRUE(status.ok());
            // Records we write ourselves come back byte for byte (in GBK with
            // leader/09 blank, which the writer gives every code page).
            QByteArray ours = original;
            ours[9] = QLatin1String(fixture.charset) == "GBK" ? ' ' : ours.at(9);
            // Any difference in leader, directory or data makes the two arrays unequal and leaves
            // the record uncounted.
            if (writeIso2709(fixture.charset, kUsmarc, *first) == ours)
                ++written;
            // One reading of each record is written in every set, so the source's set and the
            // target's are crossed as well.
            for (const QString charset : {"utf-8", "ucs-2", "unicode", "GBK", "2052", "1031"}) {
                SCOPED_TRACE(charset.toStdString());
                const QByteArray bytes = writeIso2709(charset, kUsmarc, *first);
                if (bytes.isEmpty()) {
                    // Only text the character set cannot hold may refuse a record.
                    EXPECT_TRUE(charset == "GBK" || charset == "2052" || charset == "1031");
                    // A refused record has nothing to read back. The Unicode sets can hold all of
                    // the text, so for them an empty result fails above.
                    continue;
                }
                const auto second = readIso2709(charset, kUsmarc, false, bytes, &status);
                EXPECT_TRUE(status.ok());
                // Only leader/09 may change: it tells the set written.
                QStringList expected = describe(*first);
                // The description begins with "000##", five characters, so index 9 is the fifth
                // character of the leader field, which is leader/09.
                expected[0][9] = charset.startsWith("u") ? QLatin1Char('a') : QLatin1Char(' ');
                EXPECT_EQ(describe(*second), expected);
                // Writing what was read back must give the same bytes, so a record does not drift
                // when it is saved again and again.
                EXPECT_EQ(writeIso2709(charset, kUsmarc, *second), bytes);
            }
        }
        EXPECT_GT(written, 0);
    }
}

TEST(Iso2709RoundTrip, WritingBeforeAndAfterSubfieldsAreSplitGivesTheSameBytes)
{
    QList<QByteArray> records = splitRecords(readFixture("sample-utf8.mrc"));
    // The first indicator is a bar, the sign that marks subfields in a field's text. Writing must
    // keep it as an indicator and not turn it into a delimiter.
    records << handMade("nam a", {{"001", "x1"},
                                  {"245", "|0\x1f"
                                          "aA title of some length\x1f"
                                          "cBy someone"},
                                  {"500", "  \x1f"
                                          "aShort"}});
    for (const QByteArray& original : records) {
        const auto record = readIso2709(kUtf8, kUsmarc, false, original);
        // Written before anything asks for a subfield, so the writer works from the fields as they
        // were read; the loop below then has them split.
        const QByteArray before = writeIso2709(kUtf8, kUsmarc, *record);
        for (const FieldPtr& f : record->fields())
            f->subfields();
        EXPECT_EQ(writeIso2709(kUtf8, kUsmarc, *record), before);
    }
    // For this record the bytes are known to be laid out as the writer does it, so they must come
    // back unchanged, and not merely alike before and after the split.
    EXPECT_EQ(writeIso2709(kUtf8, kUsmarc, *readIso2709(kUtf8, kUsmarc, false, records.back())), records.back());
}

TEST(Iso2709RoundTrip, CnmarcWithEmbeddedFieldsAndChinese)
{
    const auto record = cnmarcRecord();
    // Three ways of storing the Chinese text, with the code page named once directly and once by
    // the number "2052". The embedded fields of 461 must come back whole each time.
    for (const QString charset : {"GBK", "utf-8", "ucs-2", "2052"}) {
        SCOPED_TRACE(charset.toStdString());
        const QByteArray bytes = writeIso2709(charset, kCnmarc, *record);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(describe(*readIso2709(charset, kCnmarc, false, bytes)), describe(*record));
    }
}

TEST(Iso2709RoundTrip, RecordsUpToTheFormatLimit)
{
    // 99,999 bytes is the largest record the five-digit length can state.
    auto record = makeRecord(kUsmarc, {{"000", "", "nam a  "}, {"001", "", "big"}});
    // With indicators, delimiter, code and terminator the field has 9995 bytes, just within the
    // 9999 that four digits can state. Nine of them and their entries bring the record above
    // 90,000.
    const QString chunk(9990, QLatin1Char('x'));
    for (int i = 0; i < 9; ++i)
        record->insert("500", "  ", "|a" + chunk, -1);
    const int used = int(writeIso2709(kUtf8, kUsmarc, *record).size());
    ASSERT_GT(used, 90000);
    // Fills the record to the last byte: 12 for the new directory entry and 5 for two indicators,
    // delimiter, code and terminator, the rest "y". The measured size already includes the record
    // terminator.
    record->insert("590", "  ", "|a" + QString(99999 - used - 12 - 5, QLatin1Char('y')), -1);
    const QByteArray bytes = writeIso2709(kUtf8, kUsmarc, *record);
    ASSERT_EQ(bytes.size(), 99999);
    EXPECT_EQ(bytes.left(5), "99999");
    EXPECT_EQ(describe(*readIso2709(kUtf8, kUsmarc, false, bytes)), describe(*record));

    // One short field adds an entry of 12 bytes and 6 bytes of data, which makes 100,017 and needs
    // six digits. The writer refuses the record and gives no part of it.
    record->insert("591", "  ", "|az", -1);
    int error = 0;
    EXPECT_TRUE(writeIso2709(kUtf8, kUsmarc, *record, &error).isEmpty());
    EXPECT_NE(error, 0);

    auto longField = makeRecord(kUsmarc, {{"000", "", "nam a"}});
    longField->insert("500", "  ", "|a" + QString(9995, QLatin1Char('x')), -1); // 10,000 bytes
    // The record as a whole is small here; the single field is one byte over the four digits of
    // its directory entry.
    EXPECT_TRUE(writeIso2709(kUtf8, kUsmarc, *longField).isEmpty());
}

TEST(RecordCharset, Names)
{
    // Reading and writing accept different names: "unicode(utf-8)" can be read but not written, so
    // a caller has to ask for the direction it needs.
    EXPECT_EQ(RecordCharset::forReading("unicode(utf-8)").kind(), RecordCharset::Utf8);
    EXPECT_FALSE(RecordCharset::forWriting("unicode(utf-8)").isValid());
    EXPECT_EQ(RecordCharset::forReading("gbk").kind(), RecordCharset::CodePage);
    // Case counts for this name, while "gbk" is accepted above in small letters.
    EXPECT_FALSE(RecordCharset::forReading("UTF-8").isValid());
    EXPECT_FALSE(RecordCharset::forReading("big5").isValid());
    // MARC-8 is no set a caller can name for a record; the reader chooses it by leader/09.
    // decodeBytes below does take the name.
    EXPECT_FALSE(RecordCharset::forReading("MARC-8").isValid());
    EXPECT_EQ(RecordCharset::forReading("ucs-2").width(), 2);
    EXPECT_EQ(decodeBytes("1036", 0, 1, QByteArray("\xe9")), QString(QChar(0xE9)));
    EXPECT_EQ(decodeBytes("2052", 0, 2, QByteArray("\xd6\xd0")), u("中"));
    // The two numbers are start and count in bytes: from offset 1, the two bytes E1 and "a" are a
    // grave accent and its letter, "à". The "x" in front is not decoded.
    EXPECT_EQ(decodeBytes("MARC-8", 1, 2,
                          QByteArray("x\xe1"
                                     "a")),
              QString(QChar(0xE0)));
    // Start 1 and count 2 reach one byte past the end of two. Such a range, a count of 0 and an
    // unknown name all throw, so a caller must check its range or catch the error.
    EXPECT_THROW(decodeBytes(kUtf8, 1, 2, QByteArray("ab")), vb::RuntimeError);
    EXPECT_THROW(decodeBytes(kUtf8, 0, 0, QByteArray("ab")), vb::RuntimeError);
    EXPECT_THROW(decodeBytes("nonsense", 0, 1, QByteArray("ab")), vb::RuntimeError);
}
