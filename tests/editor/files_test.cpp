// Record, template and export files: the kind a name gives, template paths,
// the title prefix, the bytes each extension writes, appends, the simple text
// form, round trips that an independent dump tool reads to the same lines,
// damaged input, reads that fail without changing the window's kind, the
// encoding a save dialog starts with, and writes that fail (a folder in the
// way, an injected failure at each step, a full disk) without touching the
// old file.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "FailingWriter.h"

#include "aids/CatalogAids.h"
#include "editor/RecordFiles.h"
#include "record/Iso2709Reader.h"
#include "record/MarcLines.h"
#include "record/RecordCharset.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

using namespace editor;
using editortest::EditorWorld;
using editortest::FailingWriter;
using editortest::makeRecord;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The lines the dump tool prints for a file, read as charset into UTF-8.
QString dumpedLines(const QString& path, const QString& charset)
{
    QProcess dump;
    dump.start(QStringLiteral("yaz-marcdump"),
               {QStringLiteral("-f"), charset, QStringLiteral("-t"), QStringLiteral("UTF-8"), path});
    if (!dump.waitForFinished(60000))
        return QStringLiteral("(dump tool did not finish)");
    return QString::fromUtf8(dump.readAllStandardOutput());
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct FilesWorld : EditorWorld
{
    RecordFiles files{ctx, dir.path() + QStringLiteral("/program/"), dir.path() + QStringLiteral("/data/")};
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void useBook()
    {
        state.marcformat = QStringLiteral("cnmarc");
        state.editrecord = makeRecord(QStringLiteral("cnmarc"),
                                      {{"000", "", "nam0 22"},
                                       {"001", "", "012000001"},
                                       {"200", "1 ", "|a中文书名|Azhong wen shu ming|f张三著"}});
    }
    void useMarc21()
    {
        state.marcformat = QStringLiteral("usmarc");
        state.editrecord = makeRecord(QStringLiteral("usmarc"), {{"000", "", "nam  a "},
                                                                 {"001", "", "ocm1"},
                                                                 {"245", "10", "|aCafé society /|cby Ann Ng."}});
    }
};

TEST(RecordFileKinds, KindFromNameAndTemplateKey)
{
    struct Case
    {
        const char* path;
        const char* format;
        long group;
        long doctype;
        int subtype;
    };
    const Case cases[] = {
        {"C:\\x\\module\\cnse1.cml", "cnmarc", 0, 1, 1}, {"/data/module/usmu2.umu", "usmarc", 1, 2, 2},
        {"/data/JPcf.CMF", "cnmarc", 2, 5, 0},           {"/tmp/record.usl", "usmarc", 1, 0, 0},
        {"/tmp/record.csf", "cnmarc", 0, 0, 0},          {"/tmp/rubkx.mml", "zvqmarc", 3, 0, 0},
    };
    for (const Case& c : cases) {
        FilesWorld w;
        w.files.recordkindfromname(QString::fromUtf8(c.path));
        EXPECT_EQ(w.state.marcformat, QString::fromUtf8(c.format)) << c.path;
        EXPECT_EQ(w.state.kind.langgroup, c.group) << c.path;
        EXPECT_EQ(w.state.kind.doctype, c.doctype) << c.path;
        EXPECT_EQ(w.state.kind.subtype, c.subtype) << c.path;
    }

    struct KeyCase
    {
        int database;
        int material;
        int subtype;
        const char* charset;
        const char* name;
    };
    const KeyCase keys[] = {
        {0, 0, 0, "unicode(UCS-2)", "cnbk0.cmu"}, {0, 0, 0, "", "cnbk0.cmg"},
        {1, 9, 1, "UTF-8", "usrdabk1.umu"},       {2, 11, 0, "GBK", "jpis0.cmg"},
        {3, 1, 2, "unicode", "ruse2.umu"},        {4, 7, -1, "", "cnbk-1.cmg"},
    };
    for (const KeyCase& k : keys) {
        FilesWorld w;
        aids::TemplateChoice choice;
        choice.database = k.database;
        choice.material = k.material;
        choice.subtype = k.subtype;
        choice.charsetText = QString::fromUtf8(k.charset);
        w.files.templatekey(choice);
        EXPECT_EQ(w.state.origin.templatefile,
                  w.path(QStringLiteral("program/module/")) + QString::fromUtf8(k.name));
    }
    // A template saved by the user is found before the shipped one.
    FilesWorld w;
    QDir().mkpath(w.files.userTemplateFolder());
    writeFile(w.files.userTemplateFolder() + QStringLiteral("cnbk0.cmu"), "x");
    aids::TemplateChoice choice;
    choice.database = 0;
    choice.material = 0;
    choice.subtype = 0;
    choice.charsetText = QStringLiteral("u");
    w.files.templatekey(choice);
    EXPECT_EQ(w.state.origin.templatefile, w.files.userTemplateFolder() + QStringLiteral("cnbk0.cmu"));

    EXPECT_EQ(baseNameOf(QStringLiteral("a\\b/c\\d.usl")), QStringLiteral("d.usl"));
    const QString once = titleWithType(QStringLiteral("编目窗体：3"), QStringLiteral("usmarc"),
                                       QStringLiteral("RDABK"));
    EXPECT_EQ(once, QStringLiteral("usmarc-RDABK 编目窗体：3"));
    EXPECT_EQ(titleWithType(once, QStringLiteral("usmarc"), QStringLiteral("BK")),
              QStringLiteral("usmarc-BK 编目窗体：3"));
}

TEST(RecordFileKinds, HandedOverRecordsByControlNumber)
{
    struct Case
    {
        const char* format;
        const char* number;
        long group;
    };
    const Case cases[] = {{"usmarc", "MRV 14000001", 3},
                          {"usmarc", "MRVB 2000001", 1},
                          {"cnmarc", "MRVS 3000001", 2},
                          {"cnmarc", "MRV 11000001", 0},
                          {"zvqmarc", "MRV 13000001", 0}};
    for (const Case& c : cases) {
        FilesWorld w;
        const QString format = QString::fromUtf8(c.format);
        w.state.editrecord = makeRecord(format, {{"000", "", "nam  a "}, {"001", "", c.number}});
        w.files.handedOverKind(format);
        EXPECT_EQ(w.state.kind.langgroup, c.group) << c.format << " " << c.number;
    }
}

TEST(RecordFileBytes, EachExtensionAndForm)
{
    FilesWorld w;
    w.useBook();
    ASSERT_TRUE(w.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\001]\ncaption=记录控制号码\n")));
    const QByteArray iso = w.files.recordBytes(QStringLiteral("utf-8"), false);
    ASSERT_FALSE(iso.isEmpty());

    ASSERT_TRUE(w.files.writerecordfile(w.path(QStringLiteral("b.csf")), false, false));
    EXPECT_EQ(fileBytes(w.path(QStringLiteral("b.csf"))), iso);
    ASSERT_TRUE(w.files.writerecordfile(w.path(QStringLiteral("b.csu")), false, false));
    const QByteArray ucs = fileBytes(w.path(QStringLiteral("b.csu")));
    EXPECT_TRUE(ucs.startsWith("\xFF\xFE"));
    const QByteArray body = ucs.mid(2);
    const QString decoded = QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()),
                                               body.size() / 2);
    EXPECT_TRUE(decoded.contains(QStringLiteral("中文书名")));
    EXPECT_EQ(ucs.at(3), '\0'); // little-endian: the high byte of a digit second
    ASSERT_TRUE(w.files.writerecordfile(w.path(QStringLiteral("b.csl")), false, false));
    EXPECT_TRUE(
        fileBytes(w.path(QStringLiteral("b.csl"))).contains(QByteArray("\xd6\xd0\xce\xc4"))); // 中文 in GBK

    ASSERT_TRUE(w.files.writerecordfile(w.path(QStringLiteral("b.csl.txt")), false, true));
    const QByteArray text = fileBytes(w.path(QStringLiteral("b.csl.txt")));
    // Two-character captions take two tabs, six-character ones one; LF then CR ends every line.
    QByteArray gbkLines;
    RecordCharset::forWriting(QStringLiteral("GBK"))
        .encode(QStringLiteral("\t\t000\t\tnam0 22\n\r记录控制号码\t001\t\t012000001\n\r"
                               "题名\t\t200\t1 \t|a中文书名|Azhong wen shu ming|f张三著\n\r"),
                &gbkLines);
    EXPECT_EQ(text, gbkLines);

    ASSERT_TRUE(w.files.writerecordfile(w.path(QStringLiteral("b.csu.txt")), false, true));
    EXPECT_TRUE(fileBytes(w.path(QStringLiteral("b.csu.txt"))).startsWith(QByteArray("\xFF\xFE\t\0\t\0", 6)));

    // Every write is the single recent-file entry.
    EXPECT_EQ(w.files.recentFile(), w.path(QStringLiteral("b.csu.txt")));
    EXPECT_EQ(w.state.origin.recordfile, w.path(QStringLiteral("b.csu.txt")));
    EXPECT_EQ(w.messages.texts().last(), QStringLiteral("保存到") + w.path(QStringLiteral("b.csu.txt")));
}

TEST(RecordFileBytes, AppendsShareOneByteOrderMark)
{
    FilesWorld w;
    w.useBook();
    const QString exportFile = w.path(QStringLiteral("out.cou"));
    ASSERT_TRUE(w.files.writerecordfile(exportFile, true, false));
    ASSERT_TRUE(w.files.writerecordfile(exportFile, true, false));
    const QByteArray bytes = fileBytes(exportFile);
    const QByteArray one = w.files.recordBytes(QStringLiteral("ucs-2"), false);
    EXPECT_EQ(bytes, QByteArray("\xFF\xFE") + one + one);
    // A plain write replaces the file.
    ASSERT_TRUE(w.files.writerecordfile(exportFile, false, false));
    EXPECT_EQ(fileBytes(exportFile), QByteArray("\xFF\xFE") + one);
}

TEST(RecordFileBytes, RoundTripsTheDumpToolReadsAlike)
{
    struct Case
    {
        const char* name;
        const char* dumpCharset;
        bool marc21;
    };
    const Case cases[] = {{"r.csl", "GBK", false},
                          {"r.csf", "UTF-8", false},
                          {"r.usl", "GBK", true},
                          {"r.usf", "UTF-8", true},
                          {"r.csu", nullptr, false}};
    for (const Case& c : cases) {
        FilesWorld w;
        c.marc21 ? w.useMarc21() : w.useBook();
        const QString path = w.path(QString::fromUtf8(c.name));
        ASSERT_TRUE(w.files.writerecordfile(path, false, false));
        const auto before = w.state.editrecord;
        ASSERT_TRUE(w.files.readrecordfile(path)) << c.name;
        ASSERT_EQ(w.state.editrecord->count(), before->count()) << c.name;
        for (int i = 1; i <= before->count(); ++i) {
            QString want = before->Item(i)->content();
            // A MARC 21 file says at leader/09 what it is written in: "a" Unicode, blank a code page.
            if (c.marc21 && i == 1)
                want[4] = QLatin1String(c.dumpCharset) == "GBK" ? QLatin1Char(' ') : QLatin1Char('a');
            EXPECT_EQ(w.state.editrecord->Item(i)->content(), want) << c.name << " field " << i;
        }
        EXPECT_NE(w.state.editrecord, w.state.restorecopy);
        EXPECT_NE(w.state.restorecopy, w.state.submitcopy);
        if (!c.dumpCharset)
            continue;
        // The tool reads our file to the lines our own dump gives for the UTF-8 form.
        // The leaders differ in their lengths only, which the encodings make differ.
        const QByteArray utf8 = w.files.recordBytes(QStringLiteral("utf-8"), false);
        auto afterLeader = [](const QString& lines) {
            return lines.mid(lines.indexOf(QLatin1Char('\n'))).trimmed();
        };
        EXPECT_EQ(afterLeader(dumpedLines(path, QString::fromUtf8(c.dumpCharset))),
                  afterLeader(marcLines(utf8, QStringLiteral("utf-8"), nullptr, w.state.marcformat)))
            << c.name;
    }
}

TEST(RecordFileRead, UcsFileWithoutByteOrderMarkKeepsItsRecord)
{
    FilesWorld w;
    w.useBook();
    const QByteArray record = w.files.recordBytes(QStringLiteral("ucs-2"), false);
    writeFile(w.path(QStringLiteral("nobom.csu")), record);
    w.state.marcformat = QStringLiteral("cnmarc");
    ASSERT_TRUE(w.files.readrecordfile(w.path(QStringLiteral("nobom.csu"))));
    EXPECT_EQ(w.state.editrecord->count(), 3);
    EXPECT_EQ(w.state.filebytes, record);
    // Reading leaves the file as it was.
    EXPECT_EQ(fileBytes(w.path(QStringLiteral("nobom.csu"))), record);
}

TEST(RecordFileRead, DamagedAndUnreadableFiles)
{
    FilesWorld good;
    good.useBook();
    const QByteArray record = good.files.recordBytes(QStringLiteral("utf-8"), false);
    QByteArray outside = record;
    outside.replace(24 + 12 + 7, 5, "99999"); // the second entry starts beyond the data
    QByteArray badTag = record;
    badTag.replace(24 + 12, 3, "0X1");
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated", record.left(record.size() / 2)},
        {"non-digit length", QByteArray("x") + record.mid(1)},
        {"base address beyond the record", record.left(12) + QByteArray("99999") + record.mid(17)},
        {"entry outside", outside},
        {"bad tag", badTag},
        {"missing terminator", record.chopped(1)},
        {"not a record", QByteArray("hello, world")},
        {"empty", QByteArray()},
    };
    for (const Case& c : cases) {
        FilesWorld w;
        w.useBook();
        const ColfieldPtr previous = w.state.editrecord;
        writeFile(w.path(QStringLiteral("bad.csf")), c.bytes);
        const bool ok = w.files.readrecordfile(w.path(QStringLiteral("bad.csf")));
        if (!ok) {
            EXPECT_EQ(w.state.editrecord, previous) << c.name;
            EXPECT_FALSE(w.messages.shown.isEmpty()) << c.name;
            continue;
        }
        EXPECT_GT(w.state.editrecord->count(), 0) << c.name;
        if (QByteArray(c.name) != "missing terminator") {
            EXPECT_FALSE(w.messages.shown.isEmpty()) << c.name; // each problem named
        }
    }
    FilesWorld w;
    EXPECT_FALSE(w.files.readrecordfile(w.path(QStringLiteral("missing.csf"))));
    EXPECT_FALSE(w.files.readrecordfile(w.path(QStringLiteral("nodot"))));
    EXPECT_EQ(w.messages.texts().last(), QStringLiteral("文件格式不对"));
}

TEST(RecordFileWrite, FailedWritesKeepTheOldFile)
{
    FilesWorld w;
    w.useBook();
    const QString upper = w.path(QStringLiteral("old.CSL"));
    writeFile(upper, "old bytes");
    EXPECT_FALSE(w.files.writerecordfile(upper, false, false));
    EXPECT_EQ(fileBytes(upper), QByteArray("old bytes"));

    // Text GBK cannot hold: nothing is written over the old file.
    const QString gbk = w.path(QStringLiteral("old.csl"));
    writeFile(gbk, "old bytes");
    w.state.editrecord->Item(3)->setContent(QStringLiteral("|a\U0001F600"));
    EXPECT_FALSE(w.files.writerecordfile(gbk, false, false));
    // The refusal names the field and the character, so the cataloguer can mend it.
    const QString tag = w.state.editrecord->Item(3)->id();
    EXPECT_TRUE(
        w.messages.texts().last().endsWith(QStringLiteral("：字段%1的字符“\U0001F600”不能以GBK编码保存").arg(tag)))
        << w.messages.texts().last().toStdString();
    EXPECT_FALSE(w.files.writerecordfile(gbk, true, false));
    EXPECT_EQ(fileBytes(gbk), QByteArray("old bytes"));
    EXPECT_NE(w.files.recentFile(), gbk);

    // A leader position typed in CJK would shift the leader's layout in UTF-8: the
    // refusal names the position and the character.
    const QString utf8 = w.path(QStringLiteral("old.csf"));
    writeFile(utf8, "old bytes");
    ASSERT_EQ(w.state.editrecord->Item(1)->id(), QStringLiteral("000"));
    QString leader = w.state.editrecord->Item(1)->content();
    w.state.editrecord->Item(1)->setContent(leader.replace(1, 1, QStringLiteral("文")));
    EXPECT_FALSE(w.files.writerecordfile(utf8, false, false));
    EXPECT_EQ(w.messages.texts().last(),
              QStringLiteral("记录无法保存（错误5）：头标/06位的字符“文”不是ASCII字符"));
    EXPECT_EQ(fileBytes(utf8), QByteArray("old bytes"));

    // A folder in the way of the file.
    QDir().mkpath(w.path(QStringLiteral("dir.csf")));
    EXPECT_FALSE(w.files.writerecordfile(w.path(QStringLiteral("dir.csf")), false, false));
}

// A record whose fields were all deleted but its leader (a template's empty
// control fields are no field of a file either) is refused by every save form:
// the reason is said, and the file there keeps its bytes.
TEST(RecordFileWrite, ALeaderAloneIsSavedInNoForm)
{
    struct Case
    {
        const char* name;
        const char* file;
        bool append;
        bool simpletext;
    };
    const Case cases[] = {
        {"2709, UTF-8", "old.csf", false, false},         {"2709, UCS-2", "old.csu", false, false},
        {"2709, GBK", "old.csl", false, false},           {"export appended", "old.cof", true, false},
        {"text form, UTF-8", "old.csf.txt", false, true}, {"text form, GBK", "old.csl.txt", false, true},
    };
    for (const Case& c : cases) {
        for (const bool emptyControls : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (emptyControls ? ", empty control fields" : ""));
            FilesWorld w;
            w.state.marcformat = QStringLiteral("cnmarc");
            w.state.editrecord = emptyControls
                                     ? makeRecord(QStringLiteral("cnmarc"),
                                                  {{"000", "", "nam0 22"}, {"001", "", ""}, {"005", "", ""}})
                                     : makeRecord(QStringLiteral("cnmarc"), {{"000", "", "nam0 22"}});
            const QString path = w.path(QString::fromUtf8(c.file));
            writeFile(path, "old bytes");
            const QString recent = w.files.recentFile();
            EXPECT_FALSE(w.files.writerecordfile(path, c.append, c.simpletext));
            EXPECT_EQ(fileBytes(path), QByteArray("old bytes"));
            ASSERT_EQ(w.messages.texts().size(), 1);
            EXPECT_EQ(w.messages.texts().first(), QStringLiteral("记录无法保存（错误5）：记录没有头标以外的字段"));
            EXPECT_EQ(w.files.recentFile(), recent);
            EXPECT_TRUE(w.state.origin.recordfile.isEmpty());
        }
    }
}

TEST(RecordFileWrite, AFailedStepKeepsTheFileAsItWas)
{
    struct Case
    {
        const char* name;
        FailingWriter::Step step;
        qint64 room;
        bool append;
    };
    const Case cases[] = {
        {"save, disk full at once", FailingWriter::Write, 0, false},
        {"save, disk full mid-record", FailingWriter::Write, 40, false},
        {"save, flush refused", FailingWriter::Flush, 0, false},
        {"save, rename refused", FailingWriter::Commit, 0, false},
        {"append, disk full mid-record", FailingWriter::Write, 40, true},
        {"append, flush refused", FailingWriter::Flush, 0, true},
        {"append to a new file, disk full mid-record", FailingWriter::Write, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWorld w;
        w.useBook();
        const QString folder = w.path(QStringLiteral("out"));
        QDir().mkpath(folder);
        const QString path = folder + (c.append ? QStringLiteral("/export.cou") : QStringLiteral("/record.csu"));
        const bool existing = !QByteArray(c.name).contains("new file");
        if (existing) {
            ASSERT_TRUE(w.files.writerecordfile(path, c.append, false));
        }
        const QByteArray before = fileBytes(path);
        const QString recent = w.files.recentFile();
        w.messages.shown.clear();
        w.files.setFileWriter(std::make_unique<FailingWriter>(c.step, c.room));
        EXPECT_FALSE(w.files.writerecordfile(path, c.append, false));
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(QFileInfo::exists(path), existing);
        // No temporary file is left beside it.
        EXPECT_EQ(filesIn(folder), existing ? QStringList{QFileInfo(path).fileName()} : QStringList());
        ASSERT_EQ(w.messages.texts().size(), 1);
        EXPECT_TRUE(w.messages.texts().first().startsWith(QStringLiteral("无法写入文件")));
        EXPECT_EQ(w.files.recentFile(), recent);
    }
}

// On a small tmpfs (a mount namespace of its own, where the system allows one)
// the disk really fills: saving over a file and appending to one both fail
// and leave the files as they were.
TEST(RecordFileWrite, AFullDiskKeepsTheOldFiles)
{
    const QString mounted = qEnvironmentVariable("QUILLON_FULL_DISK");
    if (mounted.isEmpty()) {
        QTemporaryDir point;
        const QString mount = QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\"");
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                mount, QStringLiteral("sh"), point.path()});
        if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            GTEST_SKIP() << "no tmpfs in a mount namespace here";
        QProcess inner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLON_FULL_DISK"), point.path());
        inner.setProcessEnvironment(environment);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start(QStringLiteral("unshare"),
                    {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                     mount + QStringLiteral(" && shift && exec \"$@\""), QStringLiteral("sh"), point.path(),
                     QCoreApplication::applicationFilePath(),
                     QStringLiteral("--gtest_filter=RecordFileWrite.AFullDiskKeepsTheOldFiles")});
        ASSERT_TRUE(inner.waitForFinished(120000));
        EXPECT_EQ(inner.exitCode(), 0) << inner.readAll().toStdString();
        return;
    }
    FilesWorld w;
    w.useMarc21();
    const QString record = mounted + QStringLiteral("/old.usl");
    const QString exportFile = mounted + QStringLiteral("/out.uol");
    ASSERT_TRUE(w.files.writerecordfile(record, false, false));
    ASSERT_TRUE(w.files.writerecordfile(exportFile, true, false));
    const QByteArray oldRecord = fileBytes(record);
    const qint64 oldExport = QFileInfo(exportFile).size();
    {
        // Fill the disk to its last byte.
        QFile filler(mounted + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {}
        while (filler.write(block.left(1)) == 1) {}
    }
    // A record larger than the space left in the files' last pages, well within
    // one write buffer, so that the disk refuses it only when it is flushed.
    w.state.editrecord->append(QStringLiteral("505"), QStringLiteral("0 "),
                               QStringLiteral("|a") + QString(6000, QLatin1Char('x')), QStringLiteral("usmarc"),
                               QStringLiteral("nothing"));
    w.messages.shown.clear();
    EXPECT_FALSE(w.files.writerecordfile(record, false, false));
    EXPECT_EQ(fileBytes(record), oldRecord);
    EXPECT_FALSE(w.files.writerecordfile(exportFile, true, false));
    EXPECT_EQ(QFileInfo(exportFile).size(), oldExport);
    EXPECT_EQ(filesIn(mounted),
              (QStringList{QStringLiteral("filler"), QStringLiteral("old.usl"), QStringLiteral("out.uol")}));
    const QString full = QStringLiteral("无法写入文件%1：磁盘空间不足");
    EXPECT_EQ(w.messages.texts(), (QStringList{full.arg(record), full.arg(exportFile)}));
}

// A reload that cannot read its file leaves the window's kind and record alone,
// so the record is shown and saved as before.
TEST(RecordFileRead, TheRecordDialogsStartInAFolderThatExists)
{
    // A dialog given a folder that is not there opens in the process's current folder.
    FilesWorld w;
    const QString folder = w.files.recordFolder();
    EXPECT_EQ(folder, w.path(QStringLiteral("data/temp/")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(RecordFileRead, AFailedReloadChangesNothing)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool folder;
    };
    const Case cases[] = {
        {"missing.csl", QByteArray(), false},
        {"garbage.csl", QByteArray("not a record"), true},
        {"dir.cnse1.cml", QByteArray(), true},
        {"nodot", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWorld w;
        w.useMarc21();
        w.state.kind.langgroup = 1;
        w.state.kind.formatindex = 0;
        w.state.kind.doctype = 4;
        const QString path = w.path(QString::fromUtf8(c.name));
        if (!c.bytes.isEmpty())
            writeFile(path, c.bytes);
        else if (c.folder)
            QDir().mkpath(path);
        const ColfieldPtr record = w.state.editrecord;
        EXPECT_FALSE(w.files.openrecordfile(path));
        EXPECT_EQ(w.state.marcformat, QStringLiteral("usmarc"));
        EXPECT_EQ(w.state.kind.formatindex, 0);
        EXPECT_EQ(w.state.kind.langgroup, 1);
        EXPECT_EQ(w.state.kind.doctype, 4);
        EXPECT_EQ(w.state.editrecord, record);
        EXPECT_FALSE(w.messages.shown.isEmpty());
    }
    // A readable file takes the kind its name gives.
    FilesWorld w;
    w.useBook();
    const QString path = w.path(QStringLiteral("cnse1.csf"));
    ASSERT_TRUE(w.files.writerecordfile(path, false, false));
    w.useMarc21();
    EXPECT_TRUE(w.files.openrecordfile(path));
    EXPECT_EQ(w.state.marcformat, QStringLiteral("cnmarc"));
}

TEST(RecordFileBytes, TheRecordsEncodingForTheSaveDialog)
{
    struct Case
    {
        const char* recordfile;
        const char* templatefile;
        bool marc21;
        const char* coded;
        const char* charset;
    };
    const Case cases[] = {
        {"/t/r.csu", "", false, "", "ucs-2"},
        {"/t/r.USF.txt", "/m/cnbk0.cmu", false, "", "utf-8"},
        {"", "/m/cnbk0.cmu", false, "", "ucs-2"},
        {"", "/m/usbk0.uml", true, "", "GBK"},
        {"", "", true, "a", "utf-8"},
        {"", "", true, " ", "GBK"},
        {"", "", false, "50", "utf-8"},
        {"", "", false, "01", "GBK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recordfile) + " " + c.templatefile + " " + c.coded);
        FilesWorld w;
        if (c.marc21) {
            w.useMarc21();
            QString leader = w.state.editrecord->Item(1)->content();
            if (*c.coded)
                leader[4] = QLatin1Char(*c.coded);
            w.state.editrecord->Item(1)->setContent(leader);
        } else {
            w.useBook();
            const QString coded = QStringLiteral("|a20260309d2026    em y0chiy") + QString::fromUtf8(c.coded)
                                  + QStringLiteral("      ea");
            w.state.editrecord->append(QStringLiteral("100"), QStringLiteral("  "), coded,
                                       QStringLiteral("cnmarc"), QStringLiteral("nothing"));
        }
        w.state.origin.recordfile = QString::fromUtf8(c.recordfile);
        w.state.origin.templatefile = QString::fromUtf8(c.templatefile);
        EXPECT_EQ(w.files.recordCharset(), QString::fromUtf8(c.charset));
    }
}

TEST(RecordFileWrite, LargeRecordsAndMarc21Leader)
{
    FilesWorld w;
    w.useMarc21();
    // Far beyond 32767 bytes in one file.
    w.state.editrecord->append(QStringLiteral("505"), QStringLiteral("0 "),
                               QStringLiteral("|a") + QString(9000, QLatin1Char('x')), QStringLiteral("usmarc"),
                               QStringLiteral("nothing"));
    const QString exportFile = w.path(QStringLiteral("many.uof"));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(w.files.writerecordfile(exportFile, true, false));
    const QByteArray bytes = fileBytes(exportFile);
    EXPECT_GT(bytes.size(), 32767);
    EXPECT_EQ(bytes.size() % w.files.recordBytes(QStringLiteral("utf-8"), false).size(), 0);
    // The record under edit keeps its leader; the file says "a".
    EXPECT_EQ(w.state.editrecord->Item(1)->content().at(4), QLatin1Char(' '));
    EXPECT_EQ(bytes.at(9), 'a');
}

} // namespace
