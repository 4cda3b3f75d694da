// The upload image of a written record and the record of a returned image:
// UTF-16 records travel big-endian behind FE FF, every other set as written.

#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/UploadImage.h"

#include <gtest/gtest.h>

namespace {

colfield sampleRecord()
{
    colfield record;
    record.append("000", "", "00000nam0 2200000   450 ", "cnmarc", "");
    record.append("001", "", "MRV 1234", "cnmarc", "");
    record.append("200", "1 ", QString::fromUtf8("|a中国图书"), "cnmarc", "");
    return record;
}

TEST(UploadImage, Utf16RecordsTravelBigEndianBehindFeFf)
{
    for (const char* charset : {"ucs-2", "unicode"}) {
        const QByteArray written = writeIso2709(charset, "cnmarc", sampleRecord());
        ASSERT_FALSE(written.isEmpty());
        const QByteArray image = record::uploadImage(charset, written);
        ASSERT_EQ(image.size(), written.size() + 2) << charset;
        EXPECT_EQ(image.left(2), QByteArray("\xFE\xFF", 2));
        // The last code unit is the record terminator 1D, high byte first.
        EXPECT_EQ(image.right(2), QByteArray("\x00\x1D", 2));
        EXPECT_EQ(record::recordFromImage(charset, image), written);
        const ColfieldPtr back = readIso2709Now(charset, "cnmarc", false, record::recordFromImage(charset, image));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->count(), 3);
    }
}

TEST(UploadImage, OtherSetsTravelAsWritten)
{
    for (const char* charset : {"GBK", "utf-8"}) {
        const QByteArray written = writeIso2709(charset, "cnmarc", sampleRecord());
        EXPECT_EQ(record::uploadImage(charset, written), written) << charset;
        EXPECT_EQ(record::recordFromImage(charset, written), written) << charset;
    }
}

// A MARC 21 upload says at leader/09 what it travels in: Unicode "a" (UTF-16
// too), a code page blank, whatever the record under edit held.
TEST(UploadImage, Marc21LeaderTellsTheSetItTravelsIn)
{
    struct Case
    {
        const char* charset;
        char held;
        int at;
        char leader09;
    };
    for (const Case& c : {Case{"ucs-2", ' ', 2 + 2 * 9 + 1, 'a'}, Case{"unicode", ' ', 2 + 2 * 9 + 1, 'a'},
                          Case{"utf-8", ' ', 9, 'a'}, Case{"GBK", 'a', 9, ' '}}) {
        colfield record;
        record.append("000", "", QStringLiteral("nam ") + QLatin1Char(c.held) + QStringLiteral("4 "), "usmarc",
                      "");
        record.append("245", "10", QStringLiteral("|aTitle"), "usmarc", "");
        const QByteArray image = record::uploadImage(c.charset, writeIso2709(c.charset, "usmarc", record));
        ASSERT_GT(image.size(), c.at) << c.charset;
        EXPECT_EQ(image.at(c.at), c.leader09) << c.charset;
    }
}

TEST(UploadImage, ReturnedImagesOfEitherOrderAndBrokenOnes)
{
    const QByteArray le("\x31\x00\x1D\x00", 4);
    EXPECT_EQ(record::recordFromImage("ucs-2", QByteArray("\xFE\xFF\x00\x31\x00\x1D", 6)), le);
    EXPECT_EQ(record::recordFromImage("ucs-2", QByteArray("\xFF\xFE\x31\x00\x1D\x00", 6)), le);
    EXPECT_EQ(record::recordFromImage("unicode", QByteArray("\x00\x31\x00\x1D", 4)), le);
    EXPECT_TRUE(record::recordFromImage("ucs-2", QByteArray("\xFE\xFF\x00", 3)).isEmpty());
    EXPECT_FALSE(record::isUtf16Upload("utf-8"));
    EXPECT_TRUE(record::isUtf16Upload("UCS-2"));
}

} // namespace
