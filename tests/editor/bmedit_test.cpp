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
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

class Bmedit : public testing::Test
{
protected:
    void SetUp() override
    {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/bmedit");
        if (!QFileInfo::exists(m_program))
            GTEST_SKIP() << "bmedit is not built";
        const auto record = editortest::makeRecord(
            QStringLiteral("usmarc"),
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
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^-?\\d+\\t"))).size(), 6)
            << printed.toStdString();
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
    EXPECT_TRUE(
        lines.contains(QStringLiteral("page MARC21 Format https://www.loc.gov/marc/bibliographic/bd245.html")))
        << printed.toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("error")), QStringList{QStringLiteral("error dup 1|0 [EMAIL]|cancel")})
        << printed.toStdString();
}

} // namespace

// Replays of faults where the window showed one record and saved another, each
// the shortest script that showed it, run on the real window with the shipped
// definitions of its format. After the script the record (dump) must hold
// what the window showed.
TEST(BmeditReplays, WhatTheWindowShowsIsWhatItSaves)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/bmedit");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "bmedit is not built";
    struct Case
    {
        const char* name;
        const char* format;
        const char* script;           // after "open book.<ext>"
        const char* dumped;           // a line the dump prints after the save
        const char* absent = nullptr; // how no line of the saved file, reopened, begins
    };
    const Case cases[] = {
        // A row selected while the content box held typed text showed it in the grid
        // but left the record and the file with the old field.
        {"CNMARC text typed into the box, then another row selected", "cnmarc",
         "select 19\nkeys |a中文|9zhong wen\nselect 20\n", "700  0 $a 中文 $9 zhong wen"},
        // The leader copied and pasted on itself went into the record and the
        // file's directory as a field tagged 000.
        {"The leader copied and pasted", "cnmarc", "select 2\ncopy\npaste\n", "200 1  $a 中文书名 $f 张三著",
         "000 "},
        // A record laid out by the default template and saved wrote a 001 and a
        // 005 of no data, zero-length fields in the file's directory.
        {"The default template saved", "cnmarc", "menu mnudefault\nwindow 2\n", "101 0  $a chi", "001"},
        // A field text typed into 200 $a's cell: its subfields take $a's place, no empty
        // $a and no second copy of the typed $f.
        {"A field text typed into 200 $a", "cnmarc", "select 13\ntype 5 |a测试上载题名|f严蔚敏编著\n",
         "200 1  $a 测试上载题名 $f 严蔚敏编著 $f 张三著", "200 1  $a  "},
        // A "|" that ends typed data has no code: refused, the subfield keeps its data (the
        // record held "650|", the file "650").
        {"A | typed at the end of 263 $a", "cnmarc", "select 16\ntype 5 650|\n", "263    $a 650",
         "263    $a 650|"},
        {"A | typed into 200 $f after a code", "cnmarc", "select 14\ntype 5 |b|\n", "200 1  $a 中文书名 $f 张三著",
         "200 1  $a 中文书名 $f $b"},
        // An added subfield nothing was typed into is no empty $a of the file.
        {"An added subfield left untouched", "cnmarc", "select 12\nmenu pop_addsubzd\n",
         "200 1  $a 中文书名 $f 张三著", "200 1  $a 中文书名 $f 张三著 $"},
        // The only subfield of 300 cut: the field goes, it is not kept as tag and indicators.
        {"The only subfield of 300 cut", "cnmarc", "select 18\ncut\n", "701  0 $a 李四 $4 著", "300"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString format = QString::fromUtf8(c.format);
        const auto record = editortest::makeRecord(format,
                                                   {{"001", "", "012000001"},
                                                    {"005", "", "20260309101010.0"},
                                                    {"010", "  ", "|a978-7-01-000000-1|dCNY20.00"},
                                                    {"099", "  ", "|aCAL 012000001"},
                                                    {"100", "  ", "|a20260309d2026    em y0chiy50      ea"},
                                                    {"200", "1 ", "|a中文书名|f张三著"},
                                                    {"263", "  ", "|a650"},
                                                    {"300", "  ", "|a附注"},
                                                    {"700", " 0", "|a张三|4著"},
                                                    {"701", " 0", "|a李四|4著"},
                                                    {"920", "  ", "|aCAL01|z1"}});
        const QString name = format == QLatin1String("cnmarc") ? QStringLiteral("book.csl")
                                                               : QStringLiteral("book.usl");
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeIso2709(QStringLiteral("GBK"), format, *record));
        file.close();
        const QStringList args{QStringLiteral("--settings"),
                               QStringLiteral(QUILLON_SETTINGS_SEED "/fields-") + format + QStringLiteral(".reg"),
                               QStringLiteral("--settings"), QStringLiteral(QUILLON_SETTINGS_SEED "/myapp.reg")};
        // The default template, for the rows that lay a record out by it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("module")));
        QFile::copy(QStringLiteral(QUILLON_SETTINGS_SEED "/../module/cnbk0.cmu"),
                    dir.filePath(QStringLiteral("module/cnbk0.cmu")));
        const QString saved = dir.filePath(QStringLiteral("saved.csf"));
        QString script = QStringLiteral("open ") + name + QLatin1Char('\n') + QString::fromUtf8(c.script)
                         + QStringLiteral("file ") + saved + QStringLiteral("\nmenu mnusaveas1\ndump\n");
        if (c.absent)
            script += QStringLiteral("open ") + saved + QStringLiteral("\ndump\n");
        const QStringList lines = editortest::runBmedit(program, dir.path(), args, script);
        const std::string printed = lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.dumped))) << c.name << "\n" << printed;
        if (!c.absent)
            continue;
        // The reopened file's dump follows the last window bmedit opened.
        int reopened = lines.size() - 1;
        while (reopened > 0 && !lines.at(reopened).startsWith(QLatin1String("window ")))
            --reopened;
        const QRegularExpression begins(QLatin1Char('^')
                                        + QRegularExpression::escape(QString::fromUtf8(c.absent)));
        EXPECT_GT(reopened, 0) << c.name << "\n" << printed;
        EXPECT_TRUE(lines.mid(reopened).filter(begins).isEmpty()) << c.name << "\n" << printed;
    }
}

// The field clipboard is the program's, shared by bmedit's windows: a field
// copied in one is pasted (here refused as a second 245) in another, headless
// as in the window.
TEST_F(Bmedit, AFieldCopiedInOneWindowPastesInAnother)
{
    for (const bool headless : {true, false}) {
        const QStringList lines = run(
            QStringLiteral("open book.usl\nselect 4\ncopy\nopen book.usl\nselect 4\npaste\ndump\n"), headless);
        const QString printed = lines.join(QLatin1Char('\n'));
        EXPECT_FALSE(printed.contains(QStringLiteral("not available"))) << headless << "\n"
                                                                        << printed.toStdString();
        // 245 may stand once: the copied field reached the other window and is refused there.
        EXPECT_TRUE(lines.contains(QStringLiteral("message: 不能添加重复字段"))) << headless << "\n"
                                                                                 << printed.toStdString();
    }
}

namespace {

// Each change of a status panel prints as it comes, not only the state after the line.
TEST_F(Bmedit, WindowPrintsEveryStatusPanelChange)
{
    // 245's indicators, then 001's panel, then 245's again.
    const QStringList lines = run(QStringLiteral("open book.usl\nselect 4\nselect 3\nselect 4\n"), false);
    const QStringList changes = lines.filter(QRegularExpression(QStringLiteral("^status2")));
    EXPECT_EQ(changes.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(changes.value(0), changes.value(2)) << lines.join(QLatin1Char('\n')).toStdString();
}

// The modal dialogs the commands open take the script's answers; one nobody
// answered is cancelled, so a script never waits for it.
TEST_F(Bmedit, DialogsTakeTheScriptsAnswersOrAreCancelled)
{
    // The real window: the headless one has no fixed-length editing command.
    const QStringList lines = run(QStringLiteral("open book.usl\nselect 2\nmenu pop_edit\ndump\n"
                                                 "dialog cam a a\nmenu pop_edit\ndump\n"),
                                  false);
    const std::string printed = lines.join(QLatin1Char('\n')).toStdString();
    // The GBK file says blank at leader/09 (a code page, no Unicode).
    EXPECT_EQ(lines.filter(QStringLiteral("dialog leader nam   a")).size(), 2) << printed;
    const QStringList leaders = lines.filter(QRegularExpression(QStringLiteral("^\\d{5}")));
    ASSERT_EQ(leaders.size(), 2) << printed;
    EXPECT_EQ(leaders.at(0).mid(5, 3), QStringLiteral("nam")) << printed;
    EXPECT_EQ(leaders.at(1).mid(5, 3), QStringLiteral("cam")) << printed;
}

} // namespace
