// marccheck's line writer encodes findings itself, eight ASCII characters at a
// time: every text must come out as the UTF-8 Qt's encoder gives, whatever
// character falls at whatever place of a block of eight.
#include "tools/marccheck/LineWriter.h"

#include <gtest/gtest.h>

namespace {

std::string written(const QString& text)
{
    OutputStream stream(stdout);
    std::string captured;
    stream.captureInto(&captured);
    LineWriter writer(stream);
    writer.begin("marccheck: ", 7, ": ");
    writer.text(text);
    writer.end(LineWriter::NulEnds::Text);
    return captured;
}

// What the line must be: the prefix, the text as Qt encodes it, the line's end.
std::string expectedLine(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string line = "marccheck: 7: ";
    line.append(utf8.constData(), size_t(utf8.size()));
    line.push_back('\n');
    return line;
}

TEST(MarccheckLineWriter, WritesEveryCharacterAtEveryPlaceAsUtf8)
{
    // The edges of each UTF-8 length, and characters at and above U+8000.
    const char16_t characters[] = {0x7F,   0x80,   0x7FF,  0x800,  0x4E2D, 0x7FFF,
                                   0x8000, 0x827A, 0x8457, 0xFF01, 0xFFFD, 0xFFFF};
    for (const char16_t c : characters) {
        for (int place = 0; place < 16; ++place) {
            QString text = QStringLiteral("ABCDEFGHIJKLMNOP");
            text[place] = QChar(c);
            EXPECT_EQ(written(text), expectedLine(text))
                << "U+" << std::hex << unsigned(c) << " at " << std::dec << place;
        }
    }
}

TEST(MarccheckLineWriter, AsciiRunsBetweenOtherCharactersAtEveryPlace)
{
    // A run of ASCII is copied up to the next other character, which may
    // follow at any distance, and the encoding one by one stops at the next
    // ASCII character or goes on to the end: two other characters at every
    // pair of places, and a run of them, cover each run's start and length.
    for (int first = 0; first < 20; ++first) {
        for (int second = first; second < 20; ++second) {
            QString text = QStringLiteral("abcdefghijklmnopqrst");
            text[first] = QChar(0x5B57);
            text[second] = QChar(second % 2 ? 0x00E9 : 0x8457);
            EXPECT_EQ(written(text), expectedLine(text)) << first << " " << second;
            for (int i = first; i <= second; ++i)
                text[i] = QChar(0x6BB5);
            EXPECT_EQ(written(text), expectedLine(text)) << first << "-" << second;
        }
    }
}

TEST(MarccheckLineWriter, FindingsOfMixedTextAndSurrogatesAsQtEncodesThem)
{
    const QString texts[] = {
        QStringLiteral("200 1#|a艺术|f张三著"),
        QStringLiteral("Wang Li 著 (ed.) 著"),
        QStringLiteral("ISBN 978-7-5322-1234-5 ＡＢＣ"),
        QStringLiteral("a😀bcdefghijklmnop"), // a surrogate pair, left to Qt's encoder
        QStringLiteral("丁一二三四五六七八九十百千万"),
        QString(),
    };
    for (const QString& text : texts)
        EXPECT_EQ(written(text), expectedLine(text)) << text.toStdString();
}

} // namespace
