// marcdump against an independent reader: yaz-marcdump, run as a separate
// process on the same files, must print the same records in the same line
// format. The tools among themselves too: what marcmake writes from marcdump's
// lines, marcdump reads back as it read the original. Our record keeps its fields in tag order (block tags by block digit)
// where yaz keeps the directory order, so both outputs are put in that order
// before they are compared.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kData = QStringLiteral(RECORD_TEST_DATA);

struct ProcessResult
{
    int exitCode = -1;
    bool crashed = true;
    QByteArray out;
    QByteArray err;
};

ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The bytes in a file of the folder named after name; empty when it cannot be written.
QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name).replace(' ', '-'));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

int orderKey(const QString& line)
{
    bool ok = false;
    const int tag = line.left(3).toInt(&ok);
    if (!ok)
        return 100000;
    return tag >= 100 ? (tag / 100) * 1000 : tag;
}

// Records (blocks separated by an empty line), each with its field lines in
// record order.
QList<QStringList> records(const QByteArray& output)
{
    QList<QStringList> out;
    QStringList current;
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            if (!current.isEmpty())
                out << current;
            current.clear();
            continue;
        }
        current << line;
    }
    if (!current.isEmpty())
        out << current;
    for (QStringList& record : out)
        std::stable_sort(record.begin() + 1, record.end(),
                         [](const QString& a, const QString& b) { return orderKey(a) < orderKey(b); });
    return out;
}

class MarcdumpOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_yaz = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
        if (m_yaz.isEmpty())
            GTEST_SKIP() << "yaz-marcdump is not installed (package yaz); oracle comparison skipped";
    }
    QString m_yaz;
};

} // namespace

TEST_F(MarcdumpOracle, SameRecordsAsYaz)
{
    struct Case
    {
        const char* file;
        const char* charset;
        QStringList yazArguments;
        int records;
    };
    const Case cases[] = {
        {"sample-utf8.mrc", "utf-8", {}, 24},
        {"sample-gbk.mrc", "GBK", {"-f", "GBK", "-t", "UTF-8"}, 24},
        {"chinese-utf8.mrc", "utf-8", {}, 2},
        {"chinese-gbk.mrc", "GBK", {"-f", "GBK", "-t", "UTF-8"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = kData + QLatin1Char('/') + QLatin1String(c.file);
        const ProcessResult ours = run(QStringLiteral(MARCDUMP_PATH), {"-f", c.charset, file});
        const ProcessResult yaz = run(m_yaz, c.yazArguments + QStringList{file});
        ASSERT_FALSE(ours.crashed);
        EXPECT_EQ(ours.exitCode, 0) << ours.err.toStdString();
        ASSERT_FALSE(yaz.crashed);
        const QList<QStringList> ourRecords = records(ours.out);
        const QList<QStringList> yazRecords = records(yaz.out);
        ASSERT_EQ(ourRecords.size(), c.records);
        ASSERT_EQ(yazRecords.size(), c.records);
        for (int i = 0; i < c.records; ++i)
            EXPECT_EQ(ourRecords.at(i).join('\n').toStdString(), yazRecords.at(i).join('\n').toStdString())
                << "record " << i + 1;
    }
}

// Marks the MARC-8 table does not compose with their letter: both readers must
// give the same text once it is put in canonical composed form. (yaz writes the
// ligature halves as one double mark and drops a mark without a letter after
// it, so those cases are left to the unit test.)
TEST_F(MarcdumpOracle, Marc8MarksAsYaz)
{
    const QList<QByteArray> texts = {
        "\xe8q",
        "\xf6x\xf6y",
        "\xe2\xe2"
        "a",
        "\xf2\xe3"
        "a",
        "p\xe8q",
        "\xe8\xb5",
        "\xe2\x1bga\x1bs",
        "\xe5 ",
        "\xe8o\xe4n\xf0"
        "c",
        "\xe2"
        "B",
        "\xe2\xe4"
        "B",
    };
    QByteArray directory, data;
    for (const QByteArray& text : texts) {
        const QByteArray field = "  \x1f"
                                 "a"
                                 + text + "\x1e";
        directory += "500" + QByteArray::number(field.size()).rightJustified(4, '0')
                     + QByteArray::number(data.size()).rightJustified(5, '0');
        data += field;
    }
    const int base = 24 + int(directory.size()) + 1;
    const QByteArray record = QByteArray::number(base + data.size() + 1).rightJustified(5, '0') + "nam  22"
                              + QByteArray::number(base).rightJustified(5, '0') + "   4500" + directory + "\x1e"
                              + data + "\x1d";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, "marks", record);
    ASSERT_FALSE(path.isEmpty());

    const ProcessResult ours = run(QStringLiteral(MARCDUMP_PATH), {path});
    const ProcessResult yaz = run(m_yaz, {"-f", "MARC-8", "-t", "UTF-8", path});
    ASSERT_FALSE(ours.crashed);
    ASSERT_FALSE(yaz.crashed);
    auto fields = [](const QByteArray& output) {
        QStringList lines;
        for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("500")))
                lines << line.normalized(QString::NormalizationForm_C);
        return lines;
    };
    const QStringList ourFields = fields(ours.out);
    const QStringList yazFields = fields(yaz.out);
    ASSERT_EQ(ourFields.size(), texts.size());
    ASSERT_EQ(yazFields.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(ourFields.at(i).toStdString(), yazFields.at(i).toStdString()) << "case " << i;
}

TEST_F(MarcdumpOracle, DamagedFilesGiveMessagesNotCrashes)
{
    QFile sample(kData + QStringLiteral("/sample-utf8.mrc"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray good = sample.readAll();
    const int first = good.left(5).toInt();
    QByteArray badLength = good;
    badLength.replace(0, 5, "0x366");
    QByteArray badBase = good.left(first);
    badBase.replace(12, 5, "99999");
    QByteArray outOfBounds = good.left(first);
    outOfBounds.replace(31, 5, "90000");
    QByteArray noTerminator = good.left(first - 1);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated file", good.left(good.size() / 2)},
        {"non-digit length", badLength},
        {"bad base address", badBase},
        {"directory offset out of bounds", outOfBounds},
        {"missing terminator", noTerminator},
        {"garbage", QByteArray(5000, '\x9c')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, c.name, c.bytes);
        ASSERT_FALSE(path.isEmpty());
        for (const QStringList& arguments : {QStringList{path}, QStringList{"-n", path}}) {
            const ProcessResult ours = run(QStringLiteral(MARCDUMP_PATH), arguments);
            ASSERT_FALSE(ours.crashed);
            EXPECT_EQ(ours.exitCode, 1);
            EXPECT_TRUE(ours.err.contains("marcdump: ")) << ours.err.toStdString();
            const ProcessResult yaz = run(m_yaz, arguments);
            EXPECT_FALSE(yaz.crashed);
        }
    }
}

// After a damaged record the records that follow are all read: every control
// number yaz-marcdump finds, and every record of the file, is in our output.
TEST_F(MarcdumpOracle, DamagedFilesLoseNothingYazFinds)
{
    QFile sample(kData + QStringLiteral("/sample-utf8.mrc"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray good = sample.readAll();
    QList<QByteArray> parts;
    for (qsizetype p = 0; p + 5 <= good.size(); p += parts.back().size())
        parts << good.mid(p, good.mid(p, 5).toInt());
    ASSERT_GE(parts.size(), 4);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int records;
    };
    const Case cases[] = {
        {"cut in the middle", parts[0] + parts[1].left(parts[1].size() / 2) + parts[2] + parts[3], 4},
        {"junk between records", parts[0] + "\x9c\x9c garbage 12345 \x1d more" + parts[1] + parts[2], 3},
        {"last without terminator", parts[0] + parts[1].chopped(1), 2},
    };
    auto controlNumbers = [](const QByteArray& output) {
        QStringList out;
        for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("001 ")))
                out << line;
        return out;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, c.name, c.bytes);
        ASSERT_FALSE(path.isEmpty());
        const ProcessResult ours = run(QStringLiteral(MARCDUMP_PATH), {path});
        const ProcessResult yaz = run(m_yaz, {path});
        ASSERT_FALSE(ours.crashed);
        ASSERT_FALSE(yaz.crashed);
        EXPECT_EQ(ours.exitCode, 1);
        const QStringList ourNumbers = controlNumbers(ours.out);
        EXPECT_EQ(records(ours.out).size(), c.records);
        EXPECT_EQ(ourNumbers.size(), c.records);
        for (const QString& number : controlNumbers(yaz.out))
            EXPECT_TRUE(ourNumbers.contains(number)) << number.toStdString();
    }
}

namespace {

// The lines of marcdump's output but each record's leader, which tells lengths.
QStringList fieldLines(const QByteArray& output)
{
    QStringList out;
    for (const QStringList& record : records(output))
        out += record.mid(1);
    return out;
}

} // namespace

// A MARC-8 file dumped and made again in UTF-8 reads back as the same text:
// the UTF-8 records say so in leader/09 (a blank there meant MARC-8 and
// garbled the next read). In UCS-2 the leader says Unicode too, in GBK blank.
TEST(MarcTools, Marc8DumpedAndMadeAgainReadsTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProcessResult dump = run(QStringLiteral(MARCDUMP_PATH), {kData + QStringLiteral("/sample-marc8.mrc")});
    ASSERT_FALSE(dump.crashed);
    const QString text = writeFile(dir, "sample.txt", dump.out);
    ASSERT_FALSE(text.isEmpty());
    const QStringList original = fieldLines(dump.out);
    ASSERT_GT(original.size(), 24 * 5);
    struct Case
    {
        const char* charset;
        char leader09;
        int width;
    };
    for (const Case& c : {Case{"utf-8", 'a', 1}, Case{"ucs-2", 'a', 2}}) {
        SCOPED_TRACE(c.charset);
        const QString made = dir.filePath(QStringLiteral("made-") + QLatin1String(c.charset));
        const ProcessResult make = run(QStringLiteral(MARCMAKE_PATH), {"-f", c.charset, "-o", made, text});
        ASSERT_EQ(make.exitCode, 0) << make.err.toStdString();
        QFile file(made);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.at(9 * c.width), c.leader09);
        const ProcessResult again = run(QStringLiteral(MARCDUMP_PATH), {"-f", c.charset, made});
        EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_EQ(fieldLines(again.out), original);
    }
}

// marcmake refuses a record of a leader alone, which marcdump could not read.
TEST(MarcTools, LeaderAloneIsNoRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = writeFile(dir, "leader.txt", "00026cz  a2200025n  4500\n\n");
    const QString made = dir.filePath(QStringLiteral("leader.mrc"));
    const ProcessResult make = run(QStringLiteral(MARCMAKE_PATH), {"-o", made, text});
    ASSERT_FALSE(make.crashed);
    EXPECT_EQ(make.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(make.err).contains(QStringLiteral("marc记录出错"))) << make.err.toStdString();
    EXPECT_FALSE(QFile::exists(made));
}

// A byte that is no UTF-8 is damage like any other: named, and the exit status
// says so, while the record is still printed (the byte as U+FFFD).
TEST(MarcTools, InvalidUtf8IsReported)
{
    QByteArray record = "00000nam a2200037   4500245001200000\x1e"
                        "10\x1f"
                        "aFed\xe9ral\x1e\x1d";
    record.replace(0, 5, QByteArray::number(record.size()).rightJustified(5, '0'));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = writeFile(dir, "invalid.mrc", record);
    for (const QStringList& arguments : {QStringList{path}, QStringList{"-n", path}}) {
        const ProcessResult dump = run(QStringLiteral(MARCDUMP_PATH), arguments);
        ASSERT_FALSE(dump.crashed);
        EXPECT_EQ(dump.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(dump.err).contains(QStringLiteral("UTF-8"))) << dump.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(dump.err).contains(QStringLiteral("245"))) << dump.err.toStdString();
        if (arguments.size() == 1) {
            EXPECT_TRUE(QString::fromUtf8(dump.out).contains(QStringLiteral("Fed\uFFFDral")))
                << dump.out.toStdString();
        }
    }
}
