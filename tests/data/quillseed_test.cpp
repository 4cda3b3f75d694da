// quillseed run as the user runs it, on a store of its own and small seed and
// definition files: what it adds, keeps, resets and refuses, and what it finds
// undefined in records.

#include "tests/record/RecordTestSupport.h"

#include "platform/core/SettingsStore.h"
#include "record/Iso2709Writer.h"

#include <QFile>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::kClientKey;
using platform::kInstallKey;

// File names are appended to this folder, and to the program folder below, without a separator, so
// both macros must end with a slash.
const QString kFixtures = QStringLiteral(QUILLON_DATA_FIXTURES);
const QString kTool = QStringLiteral(QUILLON_PROGRAM_FOLDER "quillseed");
constexpr int kWaitMs = 120000;

// lines holds standard output alone, without empty lines. exitCode keeps -1 when the tool did not
// finish normally.
struct ToolRun
{
    int exitCode = -1;
    QStringList lines;
};

// Each test gets its own temporary folder and so its own settings.db. The tool and the helpers
// reach the same store through storeFile(), which is how a test prepares values and then inspects
// the result.
class Quillseed : public testing::Test
{
protected:
    QString storeFile() const { return m_dir.filePath(QStringLiteral("settings.db")); }
    QString fixture(const char* name) const { return kFixtures + QString::fromUtf8(name); }

    ToolRun run(QStringList arguments) const
    {
        // The path goes in first and the option is then put before it, giving --store, the path,
        // then the caller's arguments. The list is taken by value, so the caller's copy is
        // unchanged.
        arguments.prepend(storeFile());
        arguments.prepend(QStringLiteral("--store"));
        QProcess tool;
        tool.start(kTool, arguments);
        ToolRun result;
        if (!tool.waitForFinished(kWaitMs))
            return result;
        result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        // The output ends its last line with a newline; keeping empty parts would add an empty
        // string and break the comparisons of whole lists.
        result.lines =
            QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return result;
    }

    // The store as the tool leaves it, read afresh.
    QString read(const QString& key, const QString& section, const QString& name) const
    {
        // The store object is a temporary that is gone when the call returns, so the fixture does
        // not hold the store open while the tool runs.
        return platform::SettingsStore(storeFile()).readSetting(key, section, name);
    }
    void write(const QString& key, const QString& section, const QString& name, const QString& value) const
    {
        // A failed assertion here returns from this helper only; the calling test is marked as
        // failed but carries on.
        ASSERT_TRUE(platform::SettingsStore(storeFile()).writeSetting(key, section, name, value));
    }

    QTemporaryDir m_dir;
};

TEST_F(Quillseed, AddsWhatIsMissingAndKeepsWhatTheUserSet)
{
    // Set before the first run to stand for the user's own value. The seed gives point 4 another
    // name, so a tool that overwrote it would be noticed.
    write(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4"), QStringLiteral("书名"));
    const ToolRun first = run({fixture("seed-client.reg")});
    EXPECT_EQ(first.exitCode, 0);
    // The number counts values added, not values in the seed. Query_Points has two in the seed, 4
    // and 1003; 4 is already in the store, so the line says 1.
    EXPECT_EQ(first.lines, (QStringList{QStringLiteral("added QuillcatClient\\Query_Points 1"),
                                        QStringLiteral("added QuillcatClient\\Hosts 4"),
                                        QStringLiteral("added QuillcatClient\\myapp\\colorset 1")}));
    EXPECT_EQ(read(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4")), QStringLiteral("书名"));
    EXPECT_EQ(read(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("1003")), QStringLiteral("责任者"));
    // The section reported as QuillcatClient\myapp\colorset is read through kInstallKey, not
    // kClientKey.
    EXPECT_EQ(read(kInstallKey, QStringLiteral("colorset"), QStringLiteral("addcolor")), QStringLiteral("255"));

    // Nothing is missing the second time; a changed colour stays changed.
    write(kInstallKey, QStringLiteral("colorset"), QStringLiteral("addcolor"), QStringLiteral("0"));
    const ToolRun second = run({fixture("seed-client.reg")});
    EXPECT_EQ(second.exitCode, 0);
    // A section with nothing to add is reported as kept, without a count.
    EXPECT_EQ(second.lines, (QStringList{QStringLiteral("kept QuillcatClient\\Query_Points"),
                                         QStringLiteral("kept QuillcatClient\\Hosts"),
                                         QStringLiteral("kept QuillcatClient\\myapp\\colorset")}));
    EXPECT_EQ(read(kInstallKey, QStringLiteral("colorset"), QStringLiteral("addcolor")), QStringLiteral("0"));
}

TEST_F(Quillseed, ResetReplacesOneSectionTreeOnly)
{
    // Three values with different fates: point 4 returns to the seed's name, point 9999 is not in
    // the seed and must go, and the host's port lies in another section and must stay.
    write(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4"), QStringLiteral("书名"));
    write(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("9999"), QStringLiteral("自建点"));
    write(kClientKey, QStringLiteral("Hosts\\示例主机"), QStringLiteral("port"), QStringLiteral("2100"));
    // The section is given in lower case although it is stored as Query_Points, so the name has to
    // match regardless of case.
    const ToolRun reset = run(
        {QStringLiteral("--reset"), QStringLiteral("query_points"), fixture("seed-client.reg")});
    EXPECT_EQ(reset.exitCode, 0);
    // Both seed values count as added, 2 against 1 in the test above, because the section is
    // emptied before it is filled. value(0) yields an empty string if the tool printed nothing, so
    // the check fails without an index error.
    EXPECT_EQ(reset.lines.value(0), QStringLiteral("added QuillcatClient\\Query_Points 2"));
    EXPECT_EQ(read(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4")), QStringLiteral("题名"));
    EXPECT_TRUE(read(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("9999")).isEmpty());
    EXPECT_EQ(read(kClientKey, QStringLiteral("Hosts\\示例主机"), QStringLiteral("port")), QStringLiteral("2100"));

    // A section the seed does not have is refused, and nothing changes.
    EXPECT_EQ(
        run({QStringLiteral("--reset"), QStringLiteral("nosuchsection"), fixture("seed-client.reg")}).exitCode, 1);
    EXPECT_EQ(read(kClientKey, QStringLiteral("Hosts\\示例主机"), QStringLiteral("port")), QStringLiteral("2100"));
}

TEST_F(Quillseed, ABrokenSeedFileIsNamedWithItsLineAndNothingIsWritten)
{
    // The sound file comes first on purpose: a tool that wrote each file as soon as it was read
    // would already have stored the first one when it met the error in the second.
    const ToolRun broken = run({fixture("seed-client.reg"), fixture("seed-broken.reg")});
    EXPECT_EQ(broken.exitCode, 1);
    // Must hold before lines[0] is used below.
    ASSERT_EQ(broken.lines.size(), 1);
    EXPECT_TRUE(
        broken.lines[0].startsWith(QStringLiteral("error ") + fixture("seed-broken.reg") + QStringLiteral(":4 ")))
        << qPrintable(broken.lines[0]);
    // Point 4 is in the sound file, so an empty value shows that this file was not written either.
    EXPECT_TRUE(read(kClientKey, QStringLiteral("Query_Points"), QStringLiteral("4")).isEmpty());
}

TEST_F(Quillseed, CheckListsWhatTheDefinitionsWouldStripFromAnUpload)
{
    // Imported directly rather than through the tool, so the store holds the definitions of this
    // small fixture and not the shipped ones.
    ASSERT_TRUE(platform::SettingsStore(storeFile()).importRegFile(fixture("definitions-usmarc.reg")));
    using recordtest::makeRecord;
    // Two records one after the other in one file. Between them they hold defined and undefined
    // fields, and a field 245 in which just some of the subfields are defined.
    const QByteArray records = writeIso2709(QStringLiteral("utf-8"), recordtest::kUsmarc,
                                            *makeRecord(recordtest::kUsmarc,
                                                        {{"000", "", "nam  a "},
                                                         {"001", "", "1"},
                                                         {"245", "10", "|aTitle|AUpper|bRest|cBy"}}))
                               + writeIso2709(QStringLiteral("utf-8"), recordtest::kUsmarc,
                                              *makeRecord(recordtest::kUsmarc, {{"000", "", "nam  a "},
                                                                                {"001", "", "2"},
                                                                                {"100", "1 ", "|aName"},
                                                                                {"245", "10", "|aOther"},
                                                                                {"650", " 0", "|aSubject"}}));
    const QString file = m_dir.filePath(QStringLiteral("records.mrc"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(records);
    // Closing flushes the buffered bytes, so the tool started next sees both records.
    out.close();

    const ToolRun check = run({QStringLiteral("--check"), QStringLiteral("usmarc"), file});
    // Finding undefined fields is a result, not a failure, so the exit code is still 0.
    EXPECT_EQ(check.exitCode, 0);
    // A field without a definition is listed by tag alone, a defined field by its undefined
    // subfield codes. The list covers both records in tag order: 100 from the second comes before
    // 245 b from the first. The subfield A of 245 is not listed.
    EXPECT_EQ(check.lines, (QStringList{QStringLiteral("undefined 100"), QStringLiteral("undefined 245 b"),
                                        QStringLiteral("undefined 245 c"), QStringLiteral("undefined 650"),
                                        QStringLiteral("checked 2 records")}));
    // Another format has no definitions here: every field is undefined.
    const ToolRun other = run({QStringLiteral("--check"), QStringLiteral("cnmarc"), file});
    EXPECT_TRUE(other.lines.contains(QStringLiteral("undefined 245")));
}

TEST_F(Quillseed, TheShippedDefinitionsCoverTheTemplatesAndTheSampleRecords)
{
    // Without seed files named, the tool reads the ones beside itself.
    ASSERT_EQ(run({}).exitCode, 0);
    const QDir modules(QStringLiteral(QUILLON_PROGRAM_FOLDER "module"));
    struct Templates
    {
        const char* format;
        const char* pattern;
    };
    // Each format is checked against the templates that carry its own extension.
    for (const Templates& t : {Templates{"cnmarc", "*.cmu"}, Templates{"usmarc", "*.umu"}}) {
        QStringList arguments{QStringLiteral("--check"), QString::fromLatin1(t.format)};
        for (const QString& name : modules.entryList({QString::fromLatin1(t.pattern)}, QDir::Files))
            arguments << modules.filePath(name);
        // The list starts with two entries, --check and the format, so more than two means at
        // least one template was found. Without this the check could run on no files.
        ASSERT_GT(arguments.size(), 2) << t.pattern;
        const ToolRun check = run(arguments);
        EXPECT_EQ(check.exitCode, 0) << t.format;
        ASSERT_FALSE(check.lines.isEmpty()) << t.format;
        // The summary is the one line expected; a second line would be an undefined field or code,
        // and the message prints them all.
        EXPECT_EQ(check.lines.size(), 1) << check.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(check.lines.last().startsWith(QStringLiteral("checked "))) << t.format;
    }

    // Debian's MARC 21 samples: only obsolete and local tags and codes are undefined.
    const ToolRun samples = run({QStringLiteral("--check"), QStringLiteral("usmarc"), QStringLiteral("-f"),
                                 QStringLiteral("utf-8"),
                                 kFixtures + QStringLiteral("../../record/data/sample-utf8.mrc")});
    // The findings are reduced to a sorted list without repeats, so the comparison does not depend
    // on the order or number of reports. "undefined 010 o" is one code in a defined field,
    // "undefined 012" a whole field.
    QStringList undefined = samples.lines.filter(QStringLiteral("undefined "));
    undefined.removeDuplicates();
    undefined.sort();
    const QStringList expected = {"undefined 004",   "undefined 010 o", "undefined 012",   "undefined 021",
                                  "undefined 035 i", "undefined 049",   "undefined 096",   "undefined 100 h",
                                  "undefined 212",   "undefined 241",   "undefined 261 c", "undefined 265",
                                  "undefined 350",   "undefined 652",   "undefined 936",   "undefined 970"};
    EXPECT_EQ(undefined, expected);
    // With no output the index is -1, for which value() returns an empty string, so the check
    // fails instead of reading outside the list.
    EXPECT_EQ(samples.lines.value(samples.lines.size() - 1), QStringLiteral("checked 24 records"));
}

// Authority records as the Library of Congress delivers them: every field is defined.
TEST_F(Quillseed, TheShippedAuthorityDefinitionsCoverSubjectRecords)
{
    // Fills this test's new store with the shipped definitions; the check below has nothing to
    // compare with until then.
    ASSERT_EQ(run({}).exitCode, 0);
    using recordtest::makeRecord;
    // Names the definitions to check against. The record itself is still built and written with
    // the plain kUsmarc format.
    const QString format = QStringLiteral("gfusmarc");
    const QByteArray subject = writeIso2709(
        QStringLiteral("utf-8"), recordtest::kUsmarc,
        *makeRecord(recordtest::kUsmarc, {{"000", "", "nz  a n"},
                                          {"001", "", "sh 99001234"},
                                          {"003", "", "DLC"},
                                          {"005", "", "20260309101010.0"},
                                          {"008", "", "990216|| anannbabn          |a ana     c"},
                                          {"010", "  ", "|ash 99001234"},
                                          {"040", "  ", "|aDLC|beng|cDLC"},
                                          {"073", "  ", "|aH 1095|zlcsh"},
                                          {"180", "  ", "|xBiography"},
                                          {"360", "  ", "|iSubdivision|aBiography|iunder individual persons"},
                                          {"670", "  ", "|aWork cat."}}));
    const QString file = m_dir.filePath(QStringLiteral("subjects.mrc"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(subject);
    out.close();
    const ToolRun check = run(
        {QStringLiteral("--check"), format, QStringLiteral("-f"), QStringLiteral("utf-8"), file});
    // The summary must be the whole output, so a single undefined tag or subfield code in the
    // record fails the test.
    EXPECT_EQ(check.lines, QStringList{QStringLiteral("checked 1 records")});
}

} // namespace
