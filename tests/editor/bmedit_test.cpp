// The scripting tool bmedit as a process, headless and on the real window: a
// record file opens in the kind its name gives (captions, a MARC 21 leader),
// several windows are told apart by "window N", "type" replaces a cell's
// text without adding a field, a page prints as a line and the answers of the
// submit dialogs are taken.

#include <gtest/gtest.h>

#include "BmeditProcess.h"
#include "EditorTestSupport.h"
#include "record/Iso2709Writer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

const auto* const kGuiEnvironment
    = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

class Bmedit : public testing::Test
{
protected:
    void SetUp() override
    {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/bmedit");
        if (!QFileInfo::exists(m_program))
            GTEST_SKIP() << "bmedit is not built";
        const auto record = editortest::makeRecord(QStringLiteral("usmarc"),
            {{"000", "", "nam a a"}, {"001", "", "bm1"}, {"245", "10", "|aOld title|cSomeone"}});
        QFile file(m_dir.filePath(QStringLiteral("book.usl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeIso2709(QStringLiteral("GBK"), QStringLiteral("usmarc"), *record));
    }

    // What bmedit prints for the script, run in the fixture's folder.
    QStringList run(const QString& script, bool headless)
    {
        QStringList args{QStringLiteral("--settings"), QStringLiteral(QUILLON_FIELD_DEFINITIONS)};
        if (headless)
            args.prepend(QStringLiteral("--headless"));
        return editortest::runBmedit(m_program, m_dir.path(), args, script);
    }

    QTemporaryDir m_dir;
    QString m_program;
};

TEST_F(Bmedit, HeadlessOpensARecordInTheKindItsNameGives)
{
    const QStringList lines = run(QStringLiteral("open book.usl\ngrid\ndump\n"), true);
    const QString printed = lines.join(QLatin1Char('\n'));
    // Captions and row states of MARC 21, and a MARC 21 leader written back.
    EXPECT_TRUE(printed.contains(QStringLiteral("题名说明\t245\t10")));
    EXPECT_TRUE(printed.contains(QStringLiteral("\tunmodify\t"))) << printed.toStdString();
    const QStringList leaders = lines.filter(QRegularExpression(QStringLiteral("^\\d{5}nam")));
    ASSERT_EQ(leaders.size(), 1) << printed.toStdString();
    EXPECT_TRUE(leaders.first().endsWith(QStringLiteral("4500"))) << leaders.first().toStdString();
}

TEST_F(Bmedit, HeadlessWindowsAreChosenByNumber)
{
    const QStringList lines = run(QStringLiteral("open book.usl\nopen book.usl\nwindow 1\nselect 5\n"
                                                 "type 5 New title\ndump\nwindow 2\ndump\nwindow 3\n"),
                                  true);
    EXPECT_EQ(lines.filter(QStringLiteral("245 10 $a New title $c Someone")).size(), 1)
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("245 10 $a Old title $c Someone")).size(), 1);
    EXPECT_TRUE(lines.contains(QStringLiteral("error no window 3")));
}

TEST_F(Bmedit, WindowTypeReplacesTheTextWithoutAddingAField)
{
    // In full-screen editing the cell editor takes the text, in the normal layout the content box.
    for (const char* layout : {"", "fullscreen\n"}) {
        const QStringList lines = run(QStringLiteral("file book.usl\nopen book.usl\n") + QLatin1String(layout)
                                          + QStringLiteral("select 5\ntype 5 New title\ngrid\ndump\n"),
                                      false);
        const QString printed = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("245 10 $a New title $c Someone"))) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("请选择插入字段位置"))) << printed.toStdString();
        // The grid still holds the record row, the leader, 001, 245 and its two subfields.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\d+\\t"))).size(), 6) << printed.toStdString();
    }
}

TEST_F(Bmedit, PagesPrintAndSubmitDialogAnswersQueue)
{
    // The 245 field node is u4: record u1, leader u2, 001 u3.
    const QStringList lines = run(QStringLiteral("open book.usl\nnode u4\nmenu pop_HelpMarc\n"
                                                 "dup 1\ndup 0 lib@example.cn\ndup 0\ndup cancel\ndup 2\n"
                                                 "report 245: x\\n700(2):\nreport cancel\n"),
                                  false);
    const QString printed = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("page MARC21 Format https://www.loc.gov/marc/bibliographic/bd245.html")))
        << printed.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("error")), QStringList{QStringLiteral("error dup 1|0 [EMAIL]|cancel")})
        << printed.toStdString();
}

} // namespace
