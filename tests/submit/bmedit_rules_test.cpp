// The submit rules through bmedit: the proof of a union record, the field
// keys before and after an edit, the stamp with its views, and the cleaned
// upload copy.

#include <gtest/gtest.h>

#include "record/Iso2709Writer.h"
#include "RulesTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Drives the bmedit executable as a child process and judges it by its printed lines. SetUp writes
// a record and a settings file to a temporary folder, run() feeds a command script to the tool's
// standard input and returns its output, and the test looks for expected lines in it. The folder
// is all that passes between these steps, so its files must be complete before run() starts the
// process. A build without the tool skips the test.
class BmeditRules : public testing::Test
{
protected:
    void SetUp() override
    {
#ifndef QUILLON_BMEDIT
        // A skip in SetUp also keeps the test body from running, so the empty list that run()
        // returns in such a build is never judged.
        GTEST_SKIP() << "bmedit is not built";
#else
        auto record = std::make_shared<colfield>();
        record->submarclen = 1;
        record->marctype = QStringLiteral("usmarc");
        // The 000 content begins with the record status, so "nam a" is a new record (n). The 040
        // ends in $e, which makes the place of an added $d visible.
        const char* fields[][3] = {{"000", "", "nam a"},           {"001", "", "MRV 2000001"},
                                   {"040", "  ", "|aXX|cXX|erda"}, {"099", "  ", "|aMRV 2000001|bu"},
                                   {"245", "10", "|aOld title"},   {"999", "  ", "|aJunk"}};
        for (const auto& f : fields)
            record->append(QLatin1String(f[0]), QLatin1String(f[1]), QLatin1String(f[2]), record->marctype,
                           QStringLiteral("nothing"));
        QFile file(m_dir.filePath(QStringLiteral("book.usl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeIso2709(QStringLiteral("GBK"), QStringLiteral("usmarc"), *record));
        file.close();
        // The shipped MARC 21 definitions and the library's agency code.
        QFile definitions(QStringLiteral(QUILLON_SETTINGS_SEED "/fields-usmarc.reg"));
        ASSERT_TRUE(definitions.open(QIODevice::ReadOnly));
        QFile settings(m_dir.filePath(QStringLiteral("settings.reg")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(definitions.readAll());
        // The leading line break ends the last line of the definitions, so that the section
        // heading starts a line of its own. The code is in lower case here and must come out as
        // AB12 in the stamp.
        settings.write("\r\n[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\institution]\r\n"
                       "\"regioncode\"=\"ab12\"\r\n");
#endif
    }

    // A tool that doesn't start or finish in time gives a single line saying so; the expectations
    // then fail and print that line as the reason.
    QStringList run(const QString& script, bool headless)
    {
#ifdef QUILLON_BMEDIT
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The run with widgets needs a platform plugin that works without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(m_dir.path());
        // The fixed date keeps the output the same on whatever day the test runs.
        QStringList args{QStringLiteral("--settings"), m_dir.filePath(QStringLiteral("settings.reg")),
                         QStringLiteral("--today"), QStringLiteral("20260309")};
        if (headless)
            args.prepend(QStringLiteral("--headless"));
        tool.start(QStringLiteral(QUILLON_BMEDIT), args);
        if (!tool.waitForStarted(60000))
            return {QStringLiteral("not started")};
        tool.write(script.toUtf8());
        // The script has no quit command; the end of input tells the tool that no more commands
        // follow.
        tool.closeWriteChannel();
        if (!tool.waitForFinished(120000))
            return {QStringLiteral("not finished")};
        return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
#else
        Q_UNUSED(script);
        Q_UNUSED(headless);
        return {};
#endif
    }

    QTemporaryDir m_dir;
};

TEST_F(BmeditRules, ProofKeysStampAndRights)
{
    // Both modes must print the same results for the same script. Grid rows count from 2 (the
    // leader) and each subfield has a row, so 001 is 3, 040 is 4 to 7, 099 is 8 to 10, 245 is 11
    // and its $a is 12, the row selected for typing.
    for (const bool headless : {true, false}) {
        const QStringList lines = run(QStringLiteral(
                                          "open book.usl\n"
                                          "proof 1\nkeys\nrights\nstamp X\ndump\nselect 12\ntype 5 New title\n"
                                          "keys\nstamp X\ndump\ngrid\n"),
                                      headless);
        const QString printed = lines.join(QLatin1Char('\n'));
        // A union record needs no proof.
        EXPECT_TRUE(lines.contains(QStringLiteral("new no"))) << printed.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("checked yes none"))) << printed.toStdString();
        // The keys as opened, then after the title edit.
        EXPECT_EQ(lines.filter(QStringLiteral("changed no")).size(), 1) << printed.toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("changed yes")).size(), 1) << printed.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("title\tbaseline\tOld title")));
        EXPECT_TRUE(lines.contains(QStringLiteral("title\tcurrent\tNew title"))) << printed.toStdString();
        // The upload copy has no 999 (no definition); the record keeps it in both dumps.
        EXPECT_EQ(lines.filter(QStringLiteral("999    $a Junk")).size(), 2) << printed.toStdString();
        // Unchanged keys stamp nothing; changed keys add $d before $e and turn the status to "c".
        EXPECT_EQ(lines.filter(QStringLiteral("040    $a XX $c XX $e rda")).size(), 2) << printed.toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("040    $a XX $c XX $d AB12 $e rda")).size(), 1)
            << printed.toStdString();
        // The printed leader starts with the five digits of the record length, so the status is
        // its sixth character.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\d{5}cam"))).size(), 1)
            << printed.toStdString();
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("\\t\\|d\\tAB12\\tupdate\\t"))).size(), 1)
            << printed.toStdString();
    }
}

} // namespace
