// marcmake and marcdump as a cataloguer runs them: the line text marcmake
// turns into a record file comes back from marcdump as it was written, in
// every character set the program's files use; a line it cannot read is named
// and leaves the output file alone; and the shipped templates are what
// marcmake makes of their line text.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Holds what one finished process left behind. exitCode starts at -1, so a run that never
// completes fails a comparison with 0 as well as with 1.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool without a shell, so paths and options need no quoting. The two output streams stay
// separate, which keeps error messages out of the dump text that the tests compare.
ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun result;
    // Taken when the program cannot start or is still running after two minutes: exitCode stays -1
    // and both streams stay empty. Destroying the QProcess kills a process that is still running.
    if (!process.waitForFinished(120000))
        return result;
    // exitCode() means something only after a normal exit, so a crash is turned into -1 as well.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// A file that cannot be opened reads as empty, the same as an empty file, so a comparison with
// non-empty content fails.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly truncates, so one name such as in.txt can serve case after case. The file
// is closed on return, before a tool is started on it.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The dump with the leader's computed numbers (length, base address) blanked,
// since the text given to marcmake may hold any.
QString withoutLeaderNumbers(QString text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList out;
    // True for the first line and for the line after each blank one, because a blank line ends a
    // record in this text.
    bool leader = true;
    for (QString line : lines) {
        // Shorter lines, such as the empty pieces after the last newline, pass through untouched.
        if (leader && line.size() >= 24) {
            // Each replacement swaps five characters for five, so the offset 12 below still holds:
            // "00000nam a2200000 a 4500" becomes "#####nam a22##### a 4500".
            line.replace(0, 5, QStringLiteral("#####"));
            line.replace(12, 5, QStringLiteral("#####"));
        }
        leader = line.isEmpty();
        out.append(line);
    }
    return out.join(QLatin1Char('\n'));
}

// Two records, so the blank line between them is tested too. Field 245 has a dollar sign inside
// its data, which must not start a subfield, and field 500 has an empty $a whose trailing space
// must come back.
const char kUsmarc[] = "00000nam a2200000 a 4500\n"
                       "001 ocm12345\n"
                       "008 240101s2024    xxu           000 0 eng d\n"
                       "020    $a 9787111111111 $q (pbk.)\n"
                       "245 10 $a Title with $ sign and, commas : $b subtitle / $c Author.\n"
                       "500    $a \n"
                       "650  0 $a Cataloging $x Data processing.\n"
                       "\n"
                       "00000cam a2200000 i 4500\n"
                       "001 second\n"
                       "245 00 $a 第二条记录\n"
                       "\n";

// The leader's trailing space brings it to 24 characters; without it withoutLeaderNumbers() would
// leave its numbers in place. Field 461 holds whole fields inside $1, with | marking the inner
// subfield. The characters must exist in GBK, since one case uses that charset.
const char kCnmarc[] = "00000nam0 2200000   450 \n"
                       "001 012345678\n"
                       "010    $a 978-7-111-11111-1 $d CNY25.00\n"
                       "100    $a 20240101d2024    em y0chiy50      ea\n"
                       "200 1  $a 数据处理 $A shu ju chu li $f 张三著\n"
                       "461  0 $1 2001 |a数据丛书 $1 001cn123\n"
                       "701  0 $a 张三 $A zhang san $4 著\n"
                       "\n";

// text is UTF-8 whatever the case; charset names the encoding of the record file between the two
// tools.
struct Case
{
    const char* text;
    const char* charset;
    const char* format;
};

const Case kCases[] = {
    {kUsmarc, "utf-8", "usmarc"}, {kUsmarc, "ucs-2", "usmarc"}, {kCnmarc, "utf-8", "cnmarc"},
    {kCnmarc, "ucs-2", "cnmarc"}, {kCnmarc, "GBK", "cnmarc"},
};

// googletest builds a new fixture for each test, so each starts with an empty folder. Within one
// test the files stay, and later cases overwrite them.
class Marcmake : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Marcmake, DumpGivesBackTheLinesInEveryCharset)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.charset) + " " + c.format);
        ASSERT_TRUE(writeAll(path("in.txt"), QByteArray(c.text)));
        const QString charset = QString::fromLatin1(c.charset);
        const QString format = QString::fromLatin1(c.format);
        const ToolRun made = run(QStringLiteral(MARCMAKE_PATH),
                                 {"-f", charset, "-F", format, "-o", path("out.mrc"), path("in.txt")});
        // Stops the test, because the steps below would otherwise read an out.mrc left by the
        // previous case.
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        const ToolRun dumped = run(QStringLiteral(MARCDUMP_PATH), {"-f", charset, "-F", format, path("out.mrc")});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.err.toStdString();
        EXPECT_EQ(withoutLeaderNumbers(QString::fromUtf8(dumped.out)).toStdString(),
                  withoutLeaderNumbers(QString::fromUtf8(c.text)).toStdString());
        // What marcdump printed makes the same bytes again.
        ASSERT_TRUE(writeAll(path("again.txt"), dumped.out));
        ASSERT_EQ(run(QStringLiteral(MARCMAKE_PATH),
                      {"-f", charset, "-F", format, "-o", path("again.mrc"), path("again.txt")})
                      .exitCode,
                  0);
        // No numbers are blanked here: both files come from marcmake, so its computed leader
        // values must agree too.
        EXPECT_EQ(readAll(path("again.mrc")), readAll(path("out.mrc")));
    }
}

TEST_F(Marcmake, ByteOrderMarkOnlyWhenAsked)
{
    ASSERT_TRUE(writeAll(path("in.txt"), QByteArray(kCnmarc)));
    ASSERT_EQ(run(QStringLiteral(MARCMAKE_PATH),
                  {"-f", "ucs-2", "-F", "cnmarc", "--bom", "-o", path("bom.cmu"), path("in.txt")})
                  .exitCode,
              0);
    ASSERT_EQ(run(QStringLiteral(MARCMAKE_PATH),
                  {"-f", "ucs-2", "-F", "cnmarc", "-o", path("plain.cmu"), path("in.txt")})
                  .exitCode,
              0);
    // The two runs differ in --bom alone, so the files may differ only by the two leading bytes FF
    // FE.
    EXPECT_EQ(readAll(path("bom.cmu")), QByteArray("\xFF\xFE", 2) + readAll(path("plain.cmu")));
}

TEST_F(Marcmake, UnreadableLineIsNamedAndOutputKept)
{
    // Put in place before the failing runs, so that a truncated, removed or partly written out.mrc
    // shows up as a difference.
    const QByteArray kept("earlier output");
    ASSERT_TRUE(writeAll(path("out.mrc"), kept));
    struct Bad
    {
        const char* text;
        const char* line;
    };
    const Bad bad[] = {
        {"00000nam a2200000 a 4500\n245 10 $a Title\nnot a field\n\n", "第 3 行"},
        {"short leader\n245 10 $a Title\n\n", "第 1 行"},
        {"00000nam a2200000 a 4500\n24X 10 $a Title\n\n", "第 2 行"},
    };
    for (const Bad& b : bad) {
        ASSERT_TRUE(writeAll(path("in.txt"), QByteArray(b.text)));
        const ToolRun made = run(QStringLiteral(MARCMAKE_PATH), {"-o", path("out.mrc"), path("in.txt")});
        EXPECT_EQ(made.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(made.err).contains(QString::fromUtf8(b.line))) << made.err.toStdString();
        EXPECT_EQ(readAll(path("out.mrc")), kept);
    }
}

// The shipped templates are what their line text makes, with the options the
// template generator gives for each name.
TEST_F(Marcmake, ShippedTemplatesMatchTheirLineText)
{
    const QDir sources(QStringLiteral(TEMPLATE_SOURCES_DIR));
    const QStringList texts = sources.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // With no sources found, the loop would check nothing and the test would pass.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Drops ".txt" to get the template's own name: "book.cmu.txt" gives "book.cmu", whose
        // extension "cmu" selects cnmarc, ucs-2 and a byte order mark.
        const QString name = text.chopped(4);
        const QString ext = name.section(QLatin1Char('.'), -1).toLower();
        const QString family = ext.startsWith(QLatin1Char('c')) ? QStringLiteral("cnmarc")
                                                                : QStringLiteral("usmarc");
        // An extension ending in "gl" selects the "gf" format of the same family, in GBK and with
        // --entries: "cgl" gives gfcnmarc.
        QStringList arguments = ext.endsWith(QLatin1String("gl"))
                                    ? QStringList{"-F", QStringLiteral("gf") + family, "-f", "GBK", "--entries"}
                                    : QStringList{"-F", family, "-f", "ucs-2", "--bom"};
        arguments << "-o" << path("made") << sources.filePath(text);
        const ToolRun made = run(QStringLiteral(MARCMAKE_PATH), arguments);
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
        // name keeps its original case here; the lowered extension serves only to choose the
        // options.
        EXPECT_EQ(readAll(path("made")), readAll(QStringLiteral(TEMPLATE_MODULE_DIR "/") + name));
    }
}

} // namespace
