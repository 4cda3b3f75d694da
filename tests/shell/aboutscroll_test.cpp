// The about box's logic: the credits scroll with its pause and restart, the
// counter kept between openings, the version line, and how the system
// information tool is found and started.

#include "support/ShellTestEnvironment.h"

#include "shell/AboutScroll.h"

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// The counter and the position part ways during the pause: tick returns the position, offset the
// count of ticks. Both loops use ASSERT, so the first wrong tick ends the test instead of
// repeating the failure hundreds of times.
TEST(AboutScroll, ScrollsPausesAndStartsAgainNearTheTop)
{
    AboutScroll s;
    int top = 0;
    // Each tick moves the text up by 2, so tick 1 gives -2 and tick 701 gives -1402, where the
    // pause begins.
    for (int i = 1; i <= 701; ++i) {
        top = s.tick();
        ASSERT_EQ(top, -2 * i) << i;
    }
    // During the pause the position stays at -1402 while the counter runs on, from 701 to 701 + 60
    // = 761.
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(s.tick(), top) << "pause " << i;
    EXPECT_EQ(s.offset(), 761);
    // The tick after 761 sets the counter to 16, not to 0, so the position is -2 * 16 = -32 and
    // the next tick gives -34.
    EXPECT_EQ(s.tick(), -32);
    EXPECT_EQ(s.offset(), 16);
    EXPECT_EQ(s.tick(), -34);
}

TEST(AboutScroll, TheProgramWideCounterGoesOnWhereItStopped)
{
    AboutScroll& first = aboutScroll();
    for (int i = 0; i < 5; ++i)
        first.tick();
    // The counter is shared by the whole process and other code may have moved it, so the test
    // compares with the value read here and not with a fixed number. The formula below holds only
    // while the counter is short of the pause.
    const int offset = first.offset();
    EXPECT_EQ(aboutScroll().offset(), offset);
    EXPECT_EQ(aboutScroll().tick(), -2 * (offset + 1));
}

TEST(AboutLogic, VersionLineAndCredits)
{
    EXPECT_EQ(AboutLogic::versionText(3, 3, 2), QStringLiteral("版本： 3.3.2"));
    const QString html = AboutLogic::creditsHtml();
    for (const char* heading : {"系统需求", "系统设计及运行", "程序"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_EQ(html.count(QStringLiteral("#0000ff")), 3);
}

class SysInfoTest : public ::testing::Test
{
protected:
    // The finder answers with the given path whatever name it is asked for, and the launcher
    // starts nothing: it notes the program and returns the wanted result. The launcher keeps a
    // pointer to the fixture, so the returned object must not outlive the test.
    AboutLogic logic(const QString& installed, bool starts)
    {
        AboutLogic a(env.settings(), env.messages());
        a.setFinder([installed](const QString&) { return installed; });
        a.setLauncher([this, starts](const QString& program) {
            started << program;
            return starts;
        });
        return a;
    }
    ShellTestEnvironment env;
    QStringList started;
};

TEST_F(SysInfoTest, TheConfiguredProgramComesFirstThenAnInstalledTool)
{
    const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");
    struct Case
    {
        // Null leaves the setting absent, while an empty string stores an empty value; both must
        // lead to the installed tool.
        const char* configured;
        const char* installed;
        bool starts;
        QStringList started;
        bool told;
    };
    const Case cases[] = {
        {nullptr, "", true, {}, true},
        {nullptr, "/usr/bin/hardinfo", true, {QStringLiteral("/usr/bin/hardinfo")}, false},
        {"/opt/info", "/usr/bin/hardinfo", true, {QStringLiteral("/opt/info")}, false},
        {"/opt/info", "", false, {QStringLiteral("/opt/info")}, true},
        // A stored but empty program is none.
        {"", "/usr/bin/hardinfo", true, {QStringLiteral("/usr/bin/hardinfo")}, false},
        {"", "", true, {}, true},
    };
    for (const Case& c : cases) {
        started.clear();
        env.messages().shown.clear();
        // All cases share one environment, so what the case before stored, started or said is
        // cleared first.
        env.settings().deleteSetting(platform::kClientKey, QStringLiteral("SysInfo"), QStringLiteral("PATH"));
        if (c.configured)
            env.settings().writeSetting(platform::kClientKey, QStringLiteral("SysInfo"), QStringLiteral("PATH"),
                                        QString::fromUtf8(c.configured));
        logic(QString::fromUtf8(c.installed), c.starts).StartSysInfo();
        EXPECT_EQ(started, c.started);
        EXPECT_EQ(env.messages().texts(), c.told ? QStringList{unavailable} : QStringList{});
    }
}

} // namespace
