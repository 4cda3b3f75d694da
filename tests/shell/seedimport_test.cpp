// The first-start import of the shipped settings: a seed file with a line that
// cannot be read still gives every other line, as its message says, and a
// file that is no settings file at all leaves the other files to import.

#include "support/ShellTestEnvironment.h"

#include "shell/SeedImport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// Writes small settings files into the seed folder of a fresh environment, runs the first-start
// import and reads the settings back. The texts are pieced together from a header, a key prefix
// left open for the rest of the path, and value lines, with one damaged spot per scenario. Each
// scenario checks how many files count as imported, which values arrived, and that a single
// message was shown.
const QByteArray kHeader = "REGEDIT4\r\n\r\n";
const QByteArray kKey = "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\";

void writeSeed(const ShellTestEnvironment& env, const QString& name, const QByteArray& text)
{
    const QString folder = env.programFolder() + SeedImport::kFolder;
    // Succeeds when the folder already exists, so a test can write several files. A failed ASSERT
    // leaves only this helper; the test itself goes on.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile f(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QString value(ShellTestEnvironment& env, const QString& section, const QString& name)
{
    // The default tells a missing value from an empty one.
    return env.settings().readSetting(platform::kClientKey, section, name, QStringLiteral("<none>"));
}

struct BadLine
{
    // Becomes the last part of the test's name.
    const char* what;
    QByteArray line;
};

class SeedImportTest : public ::testing::TestWithParam<BadLine>
{
protected:
    ShellTestEnvironment env;
};

TEST_P(SeedImportTest, ABadLineCostsThatLineOnly)
{
    writeSeed(env, QStringLiteral("a.reg"),
              kHeader + kKey + "Hosts\\one]\r\n\"port\"=\"210\"\r\n" + GetParam().line + "\r\n"
                  + "\"language\"=\"GBK\"\r\n\r\n" + kKey + "Hosts\\two]\r\n\"port\"=\"211\"\r\n");
    writeSeed(env, QStringLiteral("b.reg"), kHeader + kKey + "proxy]\r\n\"Port\"=\"1080\"\r\n");

    // Both files count, the damaged one too.
    EXPECT_EQ(SeedImport(env.settings(), env.messages()).importWhenEmpty(env.programFolder()), 2);
    EXPECT_EQ(value(env, QStringLiteral("Hosts\\one"), QStringLiteral("port")), QStringLiteral("210"));
    EXPECT_EQ(value(env, QStringLiteral("Hosts\\one"), QStringLiteral("language")), QStringLiteral("GBK"));
    EXPECT_EQ(value(env, QStringLiteral("Hosts\\two"), QStringLiteral("port")), QStringLiteral("211"));
    EXPECT_EQ(value(env, QStringLiteral("proxy"), QStringLiteral("Port")), QStringLiteral("1080"));
    ASSERT_EQ(env.messages().shown.size(), 1);
    const QString text = env.messages().shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("a.reg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第 5 行"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("其余的设置照常导入。"))) << text.toStdString();
    EXPECT_EQ(env.messages().shown[0].title, QStringLiteral("Quillon"));
}

INSTANTIATE_TEST_SUITE_P(Lines, SeedImportTest,
                         ::testing::Values(BadLine{"unreadable", "this is no value"},
                                           BadLine{"no equals", "\"name\" \"x\""},
                                           BadLine{"open quote", "\"name\"=\"x"},
                                           BadLine{"unknown type", "\"name\"=zz:1"}),
                         [](const ::testing::TestParamInfo<BadLine>& info) {
                             std::string name = info.param.what;
                             // GoogleTest allows no spaces in a test name: "no equals" becomes
                             // "no_equals".
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// A broken key line: the values under it cannot say where they belong, so
// they go too; the keys before and after it are imported.
TEST(SeedImportKeys, ValuesUnderABrokenKeyLineArePassedOver)
{
    ShellTestEnvironment env;
    // The middle key line has no closing bracket.
    writeSeed(env, QStringLiteral("a.reg"),
              kHeader + kKey + "Hosts\\one]\r\n\"port\"=\"210\"\r\n" + kKey + "Hosts\\broken\r\n"
                  + "\"port\"=\"9\"\r\n" + kKey + "Hosts\\two]\r\n\"port\"=\"211\"\r\n");
    EXPECT_EQ(SeedImport(env.settings(), env.messages()).importWhenEmpty(env.programFolder()), 1);
    // Still 210: the 9 under the broken key did not fall to the key before it.
    EXPECT_EQ(value(env, QStringLiteral("Hosts\\one"), QStringLiteral("port")), QStringLiteral("210"));
    EXPECT_EQ(value(env, QStringLiteral("Hosts\\two"), QStringLiteral("port")), QStringLiteral("211"));
    EXPECT_EQ(value(env, QStringLiteral("Hosts\\broken"), QStringLiteral("port")), QStringLiteral("<none>"));
    // One message, though the broken key also costs the value line below it.
    ASSERT_EQ(env.messages().shown.size(), 1);
}

TEST(SeedImportFiles, AFileThatIsNoSettingsFileLeavesTheOthers)
{
    ShellTestEnvironment env;
    writeSeed(env, QStringLiteral("a.reg"), "not a registry file\r\n");
    writeSeed(env, QStringLiteral("b.reg"), kHeader + kKey + "proxy]\r\n\"Port\"=\"1080\"\r\n");
    // Only b.reg counts: a file without the header is left out of the number, unlike one with a
    // bad line.
    EXPECT_EQ(SeedImport(env.settings(), env.messages()).importWhenEmpty(env.programFolder()), 1);
    EXPECT_EQ(value(env, QStringLiteral("proxy"), QStringLiteral("Port")), QStringLiteral("1080"));
    ASSERT_EQ(env.messages().shown.size(), 1);
    EXPECT_TRUE(env.messages().shown[0].text.endsWith(QStringLiteral("其余的设置照常导入。")));
}

} // namespace
