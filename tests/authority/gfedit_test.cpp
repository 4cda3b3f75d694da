// The scripting tool gfedit as a process: a record file handed over in its
// format, its grid and tree lines, the boxes of a chosen row, a save and a
// load of the saved file, the close question and the commands still to come.
#include <gtest/gtest.h>

#include "AuthorityTestSupport.h"

#include "record/Iso2709Writer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

class Gfedit : public testing::Test
{
protected:
    void SetUp() override
    {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/gfedit");
        if (!QFileInfo::exists(m_program))
            GTEST_SKIP() << "gfedit is not built";
        const auto record = authoritytest::makeRecord(
            QStringLiteral("cnmarc"),
            {{"001", "", "A1"}, {"200", " 0", "|a鲁迅|Alu xun"}, {"400", " 0", "|a周树人|Azhou shu ren"}});
        QFile file(m_dir.filePath(QStringLiteral("luxun.csl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeIso2709(QStringLiteral("GBK"), QStringLiteral("cnmarc"), *record));
    }

    QStringList run(const QString& script, const QString& extraSettings = QString())
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        tool.setProcessEnvironment(env);
        tool.setWorkingDirectory(m_dir.path());
        QStringList args{QStringLiteral("--settings"), QStringLiteral(QUILLON_AUTHORITY_FIELDS)};
        if (!extraSettings.isEmpty())
            args << QStringLiteral("--settings") << extraSettings;
        tool.start(m_program, args);
        if (!tool.waitForStarted(60000))
            return {QStringLiteral("not started")};
        tool.write(script.toUtf8());
        tool.closeWriteChannel();
        if (!tool.waitForFinished(120000))
            return {QStringLiteral("not finished")};
        return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QString m_program;
};

} // namespace

TEST_F(Gfedit, HandedOverRecordShowsItsRowsAndNodes)
{
    const QStringList lines = run(QStringLiteral("handover luxun.csl cnmarc\ngrid\ntree\nrow 7\nboxes\n"));
    const QString printed = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("window 规范编目窗体：1"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("status1 浏览状态")));
    // id (the document's id of the item), caption, tag, indicators, code, content, status, height;
    // the file gave a leader row 2.
    EXPECT_TRUE(printed.contains(QStringLiteral("\t400\t 0\t\t|a 周树人 |A zhou shu ren\t\t")));
    EXPECT_TRUE(lines.contains(QStringLiteral("8\t款目要素汉语拼音\t\t\t|A\tzhou shu ren\t\t0")))
        << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("    u8\t|A\t|A1\tclosed")));
    EXPECT_TRUE(lines.contains(QStringLiteral("tag\t400\tenabled")));
}

TEST_F(Gfedit, SavedRecordLoadsAgain)
{
    const QStringList lines = run(QStringLiteral("handover luxun.csl cnmarc\nfile copy.csu\nmenu tool:save\n"
                                                 "open copy.csu\ndump\nanswer Cancel\nclose\nwindow 1\n"));
    const QString printed = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("window 规范编目窗体：2"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("400  0 $a 周树人 $A zhou shu ren"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 是否要关闭窗口?")));
    EXPECT_FALSE(lines.contains(QStringLiteral("error no window 1")));
}

// A cancelled options answer sends nothing; an unanswered upload ends at the watchdog's 11th tick.
TEST_F(Gfedit, UploadGivesUpAtTheEleventhTick)
{
    const QString reg = m_dir.filePath(QStringLiteral("host.reg"));
    QFile file(reg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\normhost]\r\n\"hostname\"=\"auth\"\r\n\r\n"
               "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\Hosts\\auth]\r\n"
               "\"URL\"=\"127.0.0.1\"\r\n\"port\"=\"1\"\r\n");
    file.close();
    const QStringList lines = run(QStringLiteral("handover luxun.csl cnmarc\nuploadstatus cancel\nmenu mnuSubmit\n"
                                                 "uploadstatus 0 0 2\nmenu tool:submit\ntick 10\ntick\n"),
                                  reg);
    const QString printed = lines.join(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("message: 是否提交记录?")).size(), 2) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("status1 正在上载"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 连接失败"))) << printed.toStdString();
    EXPECT_EQ(lines.last(), QStringLiteral("status1 浏览状态")) << printed.toStdString();
}

TEST_F(Gfedit, FieldTypedIntoTheTagBoxAndASubfieldPicked)
{
    const QStringList lines = run(QStringLiteral(
        "handover luxun.csl cnmarc\nfullscreen\nnode u6\nfocus tree\nkey Ctrl+A\nkeys 410\nkey Enter\n"
        "node u6\nfocus tree\nkey Ctrl+S\npick 3\nkey Enter\ntree\ndump\n"));
    const QString printed = lines.join(QLatin1Char('\n'));
    // The new field's node goes where the record holds the field, after the 400 of its block, marked added.
    const qsizetype at410 = printed.indexOf(QStringLiteral("\t410\t410\tadd"));
    const qsizetype at400 = printed.indexOf(QStringLiteral("u6\t400\t400"));
    EXPECT_TRUE(at400 > 0 && at400 < at410) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("400  0 $a 周树人 $A zhou shu ren $b "))) << printed.toStdString();
    // The dump is the window's record in its own order: the 410 after the 400.
    const qsizetype dumped400 = printed.indexOf(QStringLiteral("\n400  0 $a"));
    const qsizetype dumped410 = printed.indexOf(QStringLiteral("\n410   "));
    EXPECT_TRUE(dumped400 > 0 && dumped400 < dumped410) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("error"))) << printed.toStdString();
}

TEST_F(Gfedit, CellsEditedInPlace)
{
    // Rows: 2 the leader, 3 001, 4 200 (5 |a, 6 |A), 7 400 (8 |a, 9 |A).
    const QStringList lines = run(QStringLiteral(
        "handover luxun.csl cnmarc\ncell 7 5\nboxes\ntype 5 |aZhou\ndump\ncell 8 4\nboxes\npick 2\nkey Enter\n"
        "boxes\ndump\ncell 3 5\nkeys x\ncell 7 3\nkeys 1\nkey Enter\nanswer Cancel\nfullscreen\ntype 5 x\n"));
    const QString printed = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("cell\t7\t5\t|a 周树人 |A zhou shu ren"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("400  0 $a Zhou"))) << printed.toStdString();
    // The content's subfield rows were made again and shown: the code cell opens the picker.
    EXPECT_TRUE(printed.contains(QStringLiteral("picker\t8\t|a |A"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("400  0 $A Zhou"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("cell\t8\t5\tZhou"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 无权修改"))) << printed.toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("message: 400指示符输入有误\\n指示符1取值范围:UN\\n指示符2取值范围:0,1\\n")))
        << printed.toStdString();
    // The view switch asks about the refused pair first; Cancel gives it up.
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 是否保存已修改指示符"))) << printed.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("not available type outside full-screen editing")))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("error"))) << printed.toStdString();
}

// The coded-field editor that 编辑 > 修改 opens is answered from the script (cancelled
// when nothing is queued), and each status-panel change is printed as it comes.
TEST_F(Gfedit, ModalEditorsAreAnsweredFromTheScript)
{
    const QStringList lines = run(QStringLiteral("handover luxun.csl cnmarc\nnode u4\nmenu mnueditedit\n"
                                                 "dialog cancel\nmenu pop_edit\n"));
    const QString printed = lines.join(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("dialog coded 100a")).size(), 2) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("error"))) << printed.toStdString();
}
