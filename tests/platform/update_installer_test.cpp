// Installing update files: the names a list may use, links on the way, the
// all-or-nothing install with put-back, and removing a folder tree without
// following links.

#include "platform/net/UpdateInstaller.h"

#include "tests/support/FileTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testfiles::readFile;
using testfiles::snapshot;
using testfiles::writeFile;

using platform::UpdateInstaller;


TEST(UpdateInstaller, NamesStayBelowTheProgramFolder)
{
    struct Case
    {
        const char* name;
        // The path expected back, with forward slashes; empty means the name is refused.
        const char* relative;
    };
    // Dot parts are refused, not resolved: ".\a.dll" would stay inside the folder and still gives
    // an empty path. A colon is refused both after a drive letter and inside a file name.
    const Case cases[] = {
        {"a.dll", "a.dll"},
        {"sub\\deeper\\a.dll", "sub/deeper/a.dll"},
        {"sub/a.dll", "sub/a.dll"},
        {"..\\outside.txt", ""},
        {"sub\\..\\..\\outside.txt", ""},
        {"..", ""},
        {".\\a.dll", ""},
        {"\\etc\\passwd", ""},
        {"/etc/passwd", ""},
        {"C:\\Windows\\x.dll", ""},
        {"c:x.dll", ""},
        {"a.dll:stream", ""},
        {"sub\\\\a.dll", ""},
        {"sub\\", ""},
        {"", ""},
        {"a\x01.dll", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateInstaller::relativePath(QString::fromLatin1(c.name)), QLatin1String(c.relative)) << c.name;
}

// Gives each test its own temporary folder holding two siblings: program, where files are
// installed, and outside, which must stay untouched.
class InstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        program = m_dir.filePath(QStringLiteral("program"));
        outside = m_dir.filePath(QStringLiteral("outside"));
        QDir().mkpath(program);
        QDir().mkpath(outside);
        // Later tests read this text back to show that nothing was written or deleted through a
        // link.
        writeFile(outside + QStringLiteral("/victim.dll"), "outside");
    }

    // Puts a file where the installer will look for it, standing in for a download. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    void stage(UpdateInstaller& installer, const QString& relative, const QByteArray& bytes)
    {
        const QString path = installer.stagedPath(relative);
        ASSERT_FALSE(path.isEmpty());
        writeFile(path, bytes);
    }

    QTemporaryDir m_dir;
    QString program;
    QString outside;
};

TEST_F(InstallerTest, LinksOnTheWayAreRefused)
{
    // QFile::link takes the target first and the link's name second.
    ASSERT_TRUE(QFile::link(outside, program + QStringLiteral("/plugins")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/victim.dll"), program + QStringLiteral("/a.dll")));
    UpdateInstaller installer(program);
    EXPECT_FALSE(installer.isSafeTarget(QStringLiteral("plugins/victim.dll")));
    // Neither new nor x.dll exists, so the refusal must come from the linked parent folder, not
    // from looking at the file itself.
    EXPECT_FALSE(installer.isSafeTarget(QStringLiteral("plugins/new/x.dll")));
    EXPECT_FALSE(installer.isSafeTarget(QStringLiteral("a.dll")));
    EXPECT_TRUE(installer.isSafeTarget(QStringLiteral("fresh/x.dll")));

    // Staging works even for an unsafe target; it is install that refuses the name.
    stage(installer, QStringLiteral("plugins/victim.dll"), "evil");
    EXPECT_FALSE(installer.install({QStringLiteral("plugins/victim.dll")}));
    EXPECT_EQ(installer.failure(), UpdateInstaller::Failure::UnsafeName);
    EXPECT_EQ(readFile(outside + QStringLiteral("/victim.dll")), QByteArray("outside"));
}

TEST_F(InstallerTest, AFailedFileTakesBackEverythingInstalledBeforeIt)
{
    writeFile(program + QStringLiteral("/one.dll"), "old one");
    // The execute bit serves as a marker: it is checked again once the file has been replaced.
    QFile::setPermissions(program + QStringLiteral("/one.dll"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(program + QStringLiteral("/three.dll")); // a folder where a file should go
    // Taken before anything is staged. The list then replaces one.dll, adds sub/two.dll and fails
    // at three.dll, so the first two steps have to be undone to match this again.
    const auto before = snapshot(program);

    UpdateInstaller installer(program);
    stage(installer, QStringLiteral("one.dll"), "new one");
    stage(installer, QStringLiteral("sub/two.dll"), "new two");
    stage(installer, QStringLiteral("three.dll"), "new three");
    EXPECT_FALSE(installer.install(
        {QStringLiteral("one.dll"), QStringLiteral("sub/two.dll"), QStringLiteral("three.dll")}));
    EXPECT_EQ(snapshot(program), before) << installer.failureText().toStdString();

    // Without the obstacle every file goes in, the replaced one keeps its permissions.
    QDir().rmdir(program + QStringLiteral("/three.dll"));
    // Nothing is staged again, so the failed install must have left the staged files usable for a
    // second try.
    ASSERT_TRUE(installer.install(
        {QStringLiteral("one.dll"), QStringLiteral("sub/two.dll"), QStringLiteral("three.dll")}));
    EXPECT_EQ(readFile(program + QStringLiteral("/one.dll")), QByteArray("new one"));
    EXPECT_TRUE(QFile::permissions(program + QStringLiteral("/one.dll")) & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFile::permissions(program + QStringLiteral("/three.dll")) & QFileDevice::ExeOwner)
        << "a new file is not made executable";
    EXPECT_EQ(readFile(program + QStringLiteral("/sub/two.dll")), QByteArray("new two"));
    // The listing does not descend, so the two are one.dll and three.dll, while sub/two.dll is not
    // counted. Hidden files are included so that a leftover dot file would show.
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no copies left behind";
}

TEST_F(InstallerTest, RemovingTheTemporaryFolderNeverFollowsALink)
{
    const QString temp = program + QStringLiteral("/baktemp");
    writeFile(temp + QStringLiteral("/deep/x.txt"), "x");
    ASSERT_TRUE(QFile::link(outside, temp + QStringLiteral("/out")));
    // On Unix an ordinary user cannot delete entries from a folder without write permission, so
    // the removal has to cope with x.txt inside a read-only folder.
    QFile::setPermissions(temp + QStringLiteral("/deep"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(UpdateInstaller::removeFolderTree(temp));
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(readFile(outside + QStringLiteral("/victim.dll")), QByteArray("outside"));

    // Now the folder to remove is itself a link, which can be created only because the first
    // removal freed the path.
    ASSERT_TRUE(QFile::link(outside, temp));
    EXPECT_TRUE(UpdateInstaller::removeFolderTree(temp));
    // Asks about the link itself, whereas exists() would follow it to its target.
    EXPECT_FALSE(QFileInfo(temp).isSymLink());
    EXPECT_EQ(readFile(outside + QStringLiteral("/victim.dll")), QByteArray("outside"));
}
