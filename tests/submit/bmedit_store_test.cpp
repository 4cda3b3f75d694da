// bmedit as a process on a real store: a union record handed over as fetched
// from the union server becomes the replace source when its window is
// activated, the own record takes its identity fields, and the save stores
// that record under the signed-in user, read back from the store.

#include <gtest/gtest.h>

#include "BmeditProcess.h"
#include "EditorTestSupport.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/field.h"
#include "shell/LocalStore.h"

#include <QCoreApplication>

namespace {

// Lets bmedit save a record in a folder and then opens the same store from the test process to
// compare what was written. SetUp puts two exchange files and the host settings there, and run()
// starts the tool with the folder as both working directory and store. The test may open the store
// only after run() has returned, when the process has ended. SetUp asks Qt for the application's
// folder, so the environment registered here has to be in place before the first test.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// The keys lead from one to the next: defaulthost1 names the host "union", whose section under
// hosts holds the address, and usdatabase names the database. The handover command in the test
// uses the same address and database.
const char* const kHosts =
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\defaulthost1]\n\"hostname\"=\"union\"\n\n"
    "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\hosts\\union]\n\"url\"=\"union.example\"\n\n"
    "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\defaulthost1\\usdatabase]\n\"databasename\"=\"usbib\"\n\n"
    "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\myapp\\uploadtarget]\n\"localedb\"=\"True\"\n";

class BmeditStore : public testing::Test
{
protected:
    void SetUp() override
    {
        m_program = QCoreApplication::applicationDirPath() + QStringLiteral("/bmedit");
        // The tool is looked for beside the test program at run time, so a build without it skips
        // instead of failing.
        if (!QFileInfo::exists(m_program))
            GTEST_SKIP() << "bmedit is not built";
        write(QStringLiteral("union.usl"),
              editortest::makeRecord(QStringLiteral("usmarc"), {{"000", "", "nam  a "},
                                                                {"001", "", "ocmunion"},
                                                                {"005", "", "20250101"},
                                                                {"099", "  ", "|aMRV 200000001|bn"},
                                                                {"245", "10", "|aSame title"}}));
        // This record has its own 001 and neither 005 nor 099, so those fields can only come from
        // the union record. The titles differ in the closing full stop, which must not hold up the
        // replace.
        write(QStringLiteral("own.usl"),
              editortest::makeRecord(QStringLiteral("usmarc"), {{"000", "", "nam  a "},
                                                                {"001", "", "own1"},
                                                                {"245", "10", "|aSame title."}}));
        QFile hosts(m_dir.filePath(QStringLiteral("hosts.reg")));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        hosts.write(kHosts);
    }

    // A failed ASSERT here leaves only this helper and SetUp goes on, but a fatal failure in SetUp
    // still keeps the test body from running.
    void write(const QString& name, const ColfieldPtr& record)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeIso2709(QStringLiteral("GBK"), QStringLiteral("usmarc"), *record));
    }

    // The settings option is given twice because field definitions and hosts are in separate
    // files.
    QStringList run(const QString& script)
    {
        return editortest::runBmedit(m_program, m_dir.path(),
                                     {QStringLiteral("--settings"), QStringLiteral(QUILLON_FIELD_DEFINITIONS),
                                      QStringLiteral("--settings"), m_dir.filePath(QStringLiteral("hosts.reg")),
                                      QStringLiteral("--store"), m_dir.path(), QStringLiteral("--user"),
                                      QStringLiteral("admin")},
                                     script, {{"QUILLON_PASSWORD", "1"}});
    }

    QTemporaryDir m_dir;
    QString m_program;
};

TEST_F(BmeditStore, ReplaceFromTheActivatedUnionWindowThenSave)
{
    // Windows are numbered in handover order. Window 1 is activated to become the source, then
    // window 2 so that the replace works on the own record. The second save, scripted with a
    // cancel, must leave the store with one row.
    const QStringList lines = run(QStringLiteral("handover union.usl usmarc union.example usbib 2\n"
                                                 "handover own.usl usmarc\n"
                                                 "window 1\nwindow 2\n"
                                                 "menu mnu_replace\n"
                                                 "uploadstatus 0 1 2\nmenu savetodb\n"
                                                 "uploadstatus cancel\nmenu savetodb\n"));
    const QString text = lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("message: 保存到客户端临时库成功,记录号为1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("error"))) << text.toStdString();

    shell::LocalStore store(QStringLiteral("bmedit-store-test"));
    ASSERT_TRUE(store.open(m_dir.path()));
    const auto rows = store.records().rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].editid, QStringLiteral("1"));
    EXPECT_EQ(rows[0].language, QStringLiteral("utf-8"));
    // Decoding with the row's own language also checks that the stored bytes agree with it; the
    // input files were written in GBK.
    const ColfieldPtr stored = readIso2709(rows[0].language, QStringLiteral("usmarc"), false, rows[0].editmarc);
    ASSERT_TRUE(stored);
    QStringList fields;
    // Items count from 1 up to and including count().
    for (int i = 1; i <= stored->count(); ++i)
        fields << stored->Item(i)->id() + QLatin1Char(' ') + stored->Item(i)->content();
    EXPECT_TRUE(fields.contains(QStringLiteral("001 ocmunion"))) << fields.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(fields.contains(QStringLiteral("005 20250101"))) << fields.join(QLatin1Char('|')).toStdString();
    // The number is taken over as it is, while $b changes from "n" to "u".
    EXPECT_TRUE(fields.join(QLatin1Char('|')).contains(QLatin1String("099 |aMRV 200000001|bu")))
        << fields.join(QLatin1Char('|')).toStdString();
    // The content starts at leader/05, so index 4 is leader/09. It is blank in "nam  a " and must
    // be "a", the MARC 21 mark for Unicode, in a record stored as utf-8.
    EXPECT_EQ(stored->Item(1)->content().mid(4, 1), QStringLiteral("a")); // leader/09
}

} // namespace
