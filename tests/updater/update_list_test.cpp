// The updater's reading of versions, of the server's list and of its
// settings: pure functions, tables of cases.

#include "platform/core/SettingsStore.h"
#include "updater/UpdateFileKind.h"
#include "updater/UpdateFileList.h"
#include "updater/UpdateServerSlots.h"
#include "updater/UpdateVersion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace updater;

// Tables of short inputs check how versions compare, how a list line is split, which verdict a
// whole list gets, what kind a file is, and which server slot the settings choose. The version
// rules come first since the list tests rest on them: a line counts when its version is above the
// installed one. Only the slot test needs a store on disk.
TEST(UpdateVersion, ComparesPartByPartAsNumbersOfAnyLength)
{
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    };
    // A missing, empty or non-numeric part counts as 0, so 2.1 equals 2.1.0 and 1.x.3 equals
    // 1.0.3. In 2.1000 against 2.999 the second parts compare as 1000 and 999, not as text. The
    // twenty-digit pair does not fit into 64 bits, so parts cannot simply be converted to an
    // integer.
    const Case cases[] = {
        {"2.0.5", "2.1", -1},
        {"2.1.015", "2.1.15", 0},
        {"2.1.15", "2.1.16", -1},
        {"3.0.0.0", "2.9.999", 1},
        {"2.1000", "2.999", 1},
        {"2.1", "2.1.0", 0},
        {"", "0", 0},
        {"abc", "0", 0},
        {"1.x.3", "1.0.3", 0},
        {"99999999999999999999", "99999999999999999998", 1},
        {" 3 ", "3", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.expected)
            << c.a << " vs " << c.b;
}

TEST(UpdateVersion, TheBuiltVersionHasThreeParts)
{
    EXPECT_EQ(builtVersion().split(QLatin1Char('.')).size(), 3);
    EXPECT_GT(compareVersions(builtVersion(), QStringLiteral("0")), 0);
}

TEST(UpdateFileList, SplitsLinesByTheTabRules)
{
    struct Case
    {
        const char* line;
        const char* name;
        const char* f2;
        const char* f3;
        const char* version;
    };
    // The last field is the version whatever the count, and each field is trimmed while inner
    // spaces stay, as in "y z". Three fields leave field3 empty; with two, the first is dropped
    // and the name stays empty.
    const Case cases[] = {
        {"a.dll\tx\ty\t2.1", "a.dll", "x", "y", "2.1"},
        {" sub\\b.txt \t x \t y z \t 3 ", "sub\\b.txt", "x", "y z", "3"},
        {"a.dll\tx\t2.1", "a.dll", "x", "", "2.1"},
        {"only\t2.1", "", "", "", "2.1"},
        {"2.1", "", "", "", "2.1"},
    };
    for (const Case& c : cases) {
        const UpdateFileEntry e = splitListLine(QString::fromLatin1(c.line));
        EXPECT_EQ(e.name, QLatin1String(c.name)) << c.line;
        EXPECT_EQ(e.field2, QLatin1String(c.f2)) << c.line;
        EXPECT_EQ(e.field3, QLatin1String(c.f3)) << c.line;
        EXPECT_EQ(e.version, QLatin1String(c.version)) << c.line;
    }
}

TEST(UpdateFileList, KeepsTheNewerFilesAndTheLaterLineOfAName)
{
    // With 2.1.15 installed, old.txt at the same version is left out. The second a.dll line
    // replaces the first but keeps its place, so two entries remain, and the newest version is 2.2
    // from b.mdb. The first line gives the minimum version and the blank last line is skipped.
    const QByteArray list = "minimum\t2.0\r\n"
                            "a.dll\t\t\t2.1.16\r\n"
                            "old.txt\t\t\t2.1.15\r\n"
                            "sub\\b.mdb\t\t\t2.2\r\n"
                            "a.dll\tsecond\t\t2.1.17\r\n"
                            "\r\n";
    const UpdateFileList parsed = parseUpdateList(list, QStringLiteral("2.1.15"));
    ASSERT_EQ(parsed.verdict, UpdateFileList::Verdict::Newer);
    ASSERT_EQ(parsed.entries.size(), 2);
    EXPECT_EQ(parsed.entries[0].name, QStringLiteral("a.dll"));
    EXPECT_EQ(parsed.entries[0].field2, QStringLiteral("second"));
    EXPECT_EQ(parsed.entries[1].relative, QStringLiteral("sub/b.mdb"));
    EXPECT_EQ(parsed.newestVersion, QStringLiteral("2.2"));
}

TEST(UpdateFileList, VerdictsOfWholeLists)
{
    using V = UpdateFileList::Verdict;
    struct Case
    {
        const char* list;
        const char* installed;
        V verdict;
    };
    // The minimum is checked against the installed version: 3.0 is above 2.0, so that list is
    // TooOld. Names that climb out, are absolute or carry a drive letter spoil the whole list,
    // even after a good ok.txt line. The line with two fields has no name, which gets the same
    // verdict.
    const Case cases[] = {
        {"min\t1.0\r\n", "2.0", V::UpToDate},
        {"min\t1.0\r\na.txt\t\t\t1.5\r\n", "2.0", V::UpToDate},
        {"min\t3.0\r\na.txt\t\t\t4\r\n", "2.0", V::TooOld},
        {"min\t1\r\n..\\x\t\t\t3\r\n", "2.0", V::UnsafeName},
        {"min\t1\r\n/etc/x\t\t\t3\r\n", "2.0", V::UnsafeName},
        {"min\t1\r\nC:\\x\t\t\t3\r\n", "2.0", V::UnsafeName},
        {"min\t1\r\nok.txt\t\t\t3\r\nsub\\..\\..\\x\t\t\t3\r\n", "2.0", V::UnsafeName},
        {"min\t1\r\nonly\t3\r\n", "2.0", V::UnsafeName},
        {"min\t1\r\n..\\x\t\t\t1.5\r\n", "2.0", V::UpToDate}, // an old line is never used
        {"", "2.0", V::Unreadable},
    };
    for (const Case& c : cases) {
        const UpdateFileList parsed = parseUpdateList(QByteArray(c.list), QString::fromLatin1(c.installed));
        EXPECT_EQ(parsed.verdict, c.verdict) << c.list;
        EXPECT_TRUE(parsed.entries.isEmpty()) << c.list;
    }
}

TEST(UpdateFileKind, ClassifiesByNameAndFirstBytes)
{
    struct Case
    {
        const char* name;
        const char* head;
        UpdateFileKind kind;
        bool closed;
    };
    // The first bytes of a program are written as two literals because E is a hex digit and would
    // be read into the escape. The same bytes give different kinds by name: online is the Updater
    // at the top level, while sub/online is a ClosedFile.
    const Case cases[] = {
        {"online",
         "\x7F"
         "ELF",
         UpdateFileKind::Updater, false},
        {"run", "#!/b", UpdateFileKind::Runner, false},
        {"Quillcat",
         "\x7F"
         "ELF",
         UpdateFileKind::Component, true},
        {"libTarnic.so",
         "\x7F"
         "ELF",
         UpdateFileKind::Component, true},
        {"plugins/libx.so.1", "", UpdateFileKind::Component, true},
        {"settings/a.REG", "Wind", UpdateFileKind::ClosedFile, true},
        {"mervodata.mdb", "SQLi", UpdateFileKind::ClosedFile, true},
        {"marcdump",
         "\x7F"
         "ELF",
         UpdateFileKind::ClosedFile, true},
        {"tools/x.sh", "#!/b", UpdateFileKind::ClosedFile, true},
        {"help/index.html", "<htm", UpdateFileKind::OpenFile, false},
        {"sub/online",
         "\x7F"
         "ELF",
         UpdateFileKind::ClosedFile, true},
    };
    for (const Case& c : cases) {
        const UpdateFileKind kind = classifyUpdateFile(QString::fromLatin1(c.name), QByteArray(c.head));
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(needsClientClosed(kind), c.closed) << c.name;
    }
    EXPECT_EQ(installTarget(QStringLiteral("online"), UpdateFileKind::Updater), QStringLiteral("ontemp/online"));
    EXPECT_TRUE(installTarget(QStringLiteral("run"), UpdateFileKind::Runner).isEmpty());
}

TEST(UpdateServerSlots, FtpIdPicksTheSlot)
{
    QTemporaryDir dir;
    platform::SettingsStore settings(dir.filePath(QStringLiteral("settings.db")));
    auto write = [&](const QString& section, const char* name, const QString& value) {
        settings.writeSetting(platform::kClientKey, section, QString::fromLatin1(name), value);
    };
    write(QStringLiteral("ConOnline\\Init"), "Host", QStringLiteral("init.example"));
    write(QStringLiteral("ConOnline\\Server2"), "Host", QStringLiteral("two.example"));
    write(QStringLiteral("ConOnline\\Server2"), "Port", QStringLiteral("0"));
    struct Case
    {
        const char* id;
        int slot;
        const char* host;
    };
    // Id 2 is taken as given; an empty, non-numeric or negative id and 7 fall back to slot 0,
    // whose host here comes from the Init section since no Server0 is written. Slot 4 is valid but
    // unset, and its host stays empty instead of borrowing Init's.
    const Case cases[] = {{"", 0, "init.example"},   {"2", 2, "two.example"},    {"7", 0, "init.example"},
                          {"-1", 0, "init.example"}, {"abc", 0, "init.example"}, {"4", 4, ""}};
    for (const Case& c : cases) {
        write(QStringLiteral("ConOnline"), "FtpID", QString::fromLatin1(c.id));
        EXPECT_EQ(UpdateServerSlots::selectedSlot(settings), c.slot) << c.id;
        EXPECT_EQ(UpdateServerSlots::selectedAccount(settings).host, QLatin1String(c.host)) << c.id;
    }
    EXPECT_EQ(UpdateServerSlots::account(settings, 2).port, 21) << "port 0 is FTP's own";
}
