// Record and template files byte for byte: the encodings by the last letter,
// the template text and its reading, refused names and failed writes.
#include <gtest/gtest.h>

#include "AuthorityTestSupport.h"

#include "editor/RecordFileWriter.h"
#include "record/Iso2709Writer.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

using namespace authority;
using authoritytest::makeRecord;

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);
// This character closes every entry of a template text. As a QChar it can be appended to a QString
// with +.
const QChar kEnd(28);

// A file that can't be opened reads as empty, just like an empty file, so a comparison proves
// something only when the expected bytes are not empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and returns only from this helper: the failure is recorded,
// but the calling test goes on. The QFile destructor closes the file, so the bytes are written out
// by the time the helper returns.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The record mixes a leader with runs of blanks, a control field without indicators and two fields
// with Chinese text, so an encoding error shows up in the saved bytes.
ColfieldPtr authorityRecord()
{
    return makeRecord(QStringLiteral("usmarc"), {{"000", "", "     nz  a22     n  4500"},
                                                 {"001", "", "n0001"},
                                                 {"100", "1 ", "|a张三,|d1900-"},
                                                 {"400", "1 ", "|a张叁"}});
}

// A writer whose rename over the old file fails, as on a refused disk.
class RefusingWriter : public editor::RecordFileWriter
{
protected:
    // The QSaveFile is never committed. Its destructor then discards the temporary file, and the
    // target keeps its old content.
    bool commitFile(QSaveFile&) override { return false; }
};

} // namespace

TEST(TemplateText, FromTreeAndGridAndBack)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfcnmarc");
    w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"),
                                       {{"200", " 0", "|a张,三"}, {"400", " 0", "|a李"}}),
                           QStringLiteral("cnmarc"));
    // A field gives one entry of tag, indicators and content, followed by one entry for each
    // subfield with an empty tag, the code and the data.
    const QString text = templatetext(w.ctx);
    EXPECT_EQ(text, QStringLiteral("200, 0,|a张,三") + kEnd + QStringLiteral(",|a,张,三") + kEnd
                        + QStringLiteral("400, 0,|a李") + kEnd + QStringLiteral(",|a,李") + kEnd);
    const TemplateEntries parsed = parsetemplate(text);
    ASSERT_EQ(parsed.size(), 4);
    const QList<int> numbers{parsed[0].number, parsed[1].number, parsed[2].number, parsed[3].number};
    // Numbers start at 2 and follow the order of the entries, with fields and subfields sharing
    // one count.
    EXPECT_EQ(numbers, (QList<int>{2, 3, 4, 5}));
    EXPECT_EQ(parsed[1].value, QStringLiteral("张,三")); // commas stay in item 3
    EXPECT_TRUE(parsed[1].isSubfield());
    EXPECT_EQ(parsed[2].tag, QStringLiteral("400"));
}

TEST(TemplateText, ParsingTable)
{
    // An empty entry is skipped but still takes a number, so the entries around it get 2 and 4. An
    // entry with a four-character tag or with a single comma ends the reading: 200 or 300 after it
    // is not returned, while the entries before it are kept. A tail without the closing character
    // is dropped.
    struct Case
    {
        QString text;
        QStringList tags; // tag or code of each entry read
        QList<int> numbers;
    } cases[] = {
        {QString(), {}, {}},
        {QStringLiteral("100,1 ,|a") + kEnd + kEnd + QStringLiteral(",|a,x") + kEnd, {"100", "|a"}, {2, 4}},
        {QStringLiteral("100,1 ,|a") + kEnd + QStringLiteral("1000,,x") + kEnd + QStringLiteral("200,,") + kEnd,
         {"100"},
         {2}},
        {QStringLiteral("100,1 ,|a") + kEnd + QStringLiteral("200 only one comma,") + kEnd
             + QStringLiteral("300,,") + kEnd,
         {"100"},
         {2}},
        {QStringLiteral("100,1 ,|a") + kEnd + QStringLiteral("200,,tail without end"), {"100"}, {2}},
    };
    for (const Case& c : cases) {
        const TemplateEntries parsed = parsetemplate(c.text);
        QStringList tags;
        QList<int> numbers;
        for (const TemplateEntry& e : parsed) {
            // A subfield entry has an empty tag and holds its code in second, so the list shows
            // "|a" for it.
            tags << (e.tag.isEmpty() ? e.second : e.tag);
            numbers << e.number;
        }
        EXPECT_EQ(tags, c.tags) << c.text.toStdString();
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(TemplateFiles, LoadTable)
{
    authoritytest::Window w;
    const QString body = QStringLiteral("100,1 ,|a张") + kEnd;
    QByteArray gbk;
    // The name passed in only selects the encoding by its last letter; no file x.uml is written.
    ASSERT_TRUE(encodeForFile(QStringLiteral("x.uml"), body, &gbk));
    writeAll(w.path(QStringLiteral("t.UML")), gbk);
    writeAll(w.path(QStringLiteral("t.ugl")), gbk);
    writeAll(w.path(QStringLiteral("t.cmU")), authoritytest::utf16le(body));
    // The same bytes load as t.UML and t.ugl, since only the last letter picks the encoding, in
    // either case. For the name without an extension, dots are replaced in the whole path, because
    // a dot in a directory name could otherwise pass for the start of one. The path "null" gives
    // an empty list and no message.
    struct Case
    {
        QString path;
        QString message;
        int count;
    } cases[] = {
        {QStringLiteral("null"), QString(), 0},
        {w.path(QStringLiteral("nodot")).replace(QLatin1Char('.'), QLatin1Char('_')),
         QStringLiteral("文件格式不对"), 0},
        {w.path(QStringLiteral("missing.cml")), QStringLiteral("没有模板文件"), 0},
        {w.path(QStringLiteral("t.UML")), QString(), 1},
        {w.path(QStringLiteral("t.ugl")), QString(), 1},
        {w.path(QStringLiteral("t.cmU")), QString(), 1},
    };
    for (const Case& c : cases) {
        w.sink.shown.clear();
        // The stale entry shows that each load replaces the list: where the count is 0, a refused
        // or missing file must have emptied it.
        w.state.templateentries = authoritytest::entries({{"999", "", "stale"}});
        w.files.loadtemplate(c.path);
        EXPECT_EQ(w.sink.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.path.toStdString();
        // The size has to be asserted before entry 0 is read below.
        ASSERT_EQ(w.state.templateentries.size(), c.count) << c.path.toStdString();
        if (c.count) {
            EXPECT_EQ(w.state.templateentries[0].value, QStringLiteral("|a张"));
        }
    }
}

TEST(RecordFiles, BytesByLastLetter)
{
    authoritytest::Window w;
    w.opening.takehandover(*authorityRecord(), QStringLiteral("usmarc"));
    // The expected bytes come from the record the window holds after the handover, which is the
    // one being saved.
    const QByteArray unicode = writeIso2709(QStringLiteral("unicode"), QStringLiteral("gfusmarc"),
                                            *w.state.editrecord);
    const QByteArray local = writeIso2709(QStringLiteral("default"), QStringLiteral("gfusmarc"),
                                          *w.state.editrecord);
    // Since readAll gives empty bytes for a missing file, an empty expectation would match a save
    // that wrote nothing.
    ASSERT_FALSE(unicode.isEmpty());
    ASSERT_FALSE(local.isEmpty());
    ASSERT_TRUE(w.files.saverecordfile(w.path(QStringLiteral("r.usu"))));
    // The byte order mark FF FE stands in front of the writer's output in the "u" file; the "l"
    // file below is the writer's output alone.
    EXPECT_EQ(readAll(w.path(QStringLiteral("r.usu"))), QByteArray("\xFF\xFE", 2) + unicode);
    ASSERT_TRUE(w.files.saverecordfile(w.path(QStringLiteral("r.usl"))));
    EXPECT_EQ(readAll(w.path(QStringLiteral("r.usl"))), local);
    // The letter counts in any case.
    ASSERT_TRUE(w.files.saverecordfile(w.path(QStringLiteral("r2.USL"))));
    EXPECT_EQ(readAll(w.path(QStringLiteral("r2.USL"))), local);
}

TEST(RecordFiles, ShortSaveOverALongFileLeavesNothingBehind)
{
    authoritytest::Window w;
    const QString path = w.path(QStringLiteral("r.csl"));
    // 5000 bytes are far more than the two short fields need, so any rest of the old file would
    // make the comparison fail.
    writeAll(path, QByteArray(5000, 'x'));
    w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"), {{"001", "", "c1"}, {"200", " 0", "|a甲"}}),
                           QStringLiteral("cnmarc"));
    ASSERT_TRUE(w.files.saverecordfile(path));
    EXPECT_EQ(readAll(path),
              writeIso2709(QStringLiteral("default"), QStringLiteral("gfcnmarc"), *w.state.editrecord));
}

TEST(RecordFiles, RefusedNamesAndFailedWritesKeepTheOldFile)
{
    authoritytest::Window w;
    w.opening.takehandover(*authorityRecord(), QStringLiteral("usmarc"));
    // The last letter x names no encoding, so the save must be refused before a file is created.
    const QString wrong = w.path(QStringLiteral("r.usx"));
    EXPECT_FALSE(w.files.saverecordfile(wrong));
    EXPECT_FALSE(QFile::exists(wrong));
    EXPECT_EQ(w.sink.texts(), QStringList{QStringLiteral("文件格式不对")});
    EXPECT_FALSE(w.files.savetemplatefile(w.path(QStringLiteral("t.umx"))));
    EXPECT_FALSE(QFile::exists(w.path(QStringLiteral("t.umx"))));

    const QString path = w.path(QStringLiteral("old.usl"));
    writeAll(path, "old bytes");
    // The files object takes the writer over and uses it until the test ends, for records and
    // templates alike.
    w.files.setFileWriter(std::make_unique<RefusingWriter>());
    w.sink.shown.clear();
    EXPECT_FALSE(w.files.saverecordfile(path));
    EXPECT_EQ(readAll(path), QByteArray("old bytes"));
    EXPECT_EQ(w.sink.shown.size(), 1);
    EXPECT_FALSE(w.files.savetemplatefile(w.path(QStringLiteral("old.uml"))));

    // A record the writer refuses says which field stopped it, and the file stays.
    w.state.editrecord->Item(2)->setContent(QString(10000, QLatin1Char('z')));
    // Clearing drops the messages of the failed saves above, so the list compared below holds only
    // the one from this save.
    w.sink.shown.clear();
    // The content of 10000 letters is over the limit of 9999 bytes for a field. The message must
    // carry that field's id, which tells this refusal from a failed write.
    EXPECT_FALSE(w.files.saverecordfile(path));
    EXPECT_EQ(readAll(path), QByteArray("old bytes"));
    EXPECT_EQ(w.sink.texts(),
              QStringList{
                  QStringLiteral("marc记录出错：字段%1超过9999字节").arg(w.state.editrecord->Item(2)->id())});
}

TEST(TemplateFiles, SavedBytesAndReadBack)
{
    authoritytest::Window w;
    w.opening.takehandover(*authorityRecord(), QStringLiteral("usmarc"));
    const QString text = templatetext(w.ctx);
    ASSERT_TRUE(w.files.savetemplatefile(w.path(QStringLiteral("t.umu"))));
    EXPECT_EQ(readAll(w.path(QStringLiteral("t.umu"))), authoritytest::utf16le(text));
    ASSERT_TRUE(w.files.savetemplatefile(w.path(QStringLiteral("t.uml"))));
    QByteArray local;
    ASSERT_TRUE(encodeForFile(QStringLiteral("t.uml"), text, &local));
    EXPECT_EQ(readAll(w.path(QStringLiteral("t.uml"))), local);
    // Both encodings must load to the same entries as parsing the text directly, so neither file
    // may lose or change a character, the Chinese ones included.
    for (const char* name : {"t.umu", "t.uml"}) {
        w.files.loadtemplate(w.path(QString::fromLatin1(name)));
        EXPECT_EQ(w.state.templateentries, parsetemplate(text)) << name;
    }
}

TEST(RecordFiles, ReadByMarcdumpGivesTheRecordsLines)
{
    // The program is a separate installation, so the test is skipped where it isn't on the search
    // path.
    const QString marcdump = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (marcdump.isEmpty())
        GTEST_SKIP() << "yaz-marcdump is not installed";
    authoritytest::Window w;
    w.opening.takehandover(*authorityRecord(), QStringLiteral("usmarc"));
    const QString path = w.path(QStringLiteral("r.usl"));
    ASSERT_TRUE(w.files.saverecordfile(path));
    QProcess dump;
    // The "l" file holds GBK bytes, which -f declares; -t makes the output UTF-8, as the decoding
    // below expects.
    dump.start(marcdump,
               {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"), QStringLiteral("UTF-8"), path});
    // This is false if the program couldn't be started or runs longer than 30 seconds, and the
    // test then stops before reading its output.
    ASSERT_TRUE(dump.waitForFinished(30000));
    const QString lines = QString::fromUtf8(dump.readAllStandardOutput());
    EXPECT_TRUE(lines.contains(QStringLiteral("001 n0001"))) << lines.toStdString();
    // Two blanks follow the 1: the blank second indicator and the separator before $a.
    EXPECT_TRUE(lines.contains(QStringLiteral("100 1  $a 张三, $d 1900-"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("400 1  $a 张叁"))) << lines.toStdString();
}
