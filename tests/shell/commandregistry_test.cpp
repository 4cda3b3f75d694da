#include "shell/CommandRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandRegistry, ServesOnlyWhatIsRegisteredAndAvailable)
{
    shell::CommandRegistry commands;
    int runs = 0;
    bool ready = false;
    commands.add(QStringLiteral("always"), [&] { ++runs; });
    commands.add(QStringLiteral("later"), [&] { runs += 10; }, [&] { return ready; });

    EXPECT_TRUE(commands.isAvailable(QStringLiteral("always")));
    EXPECT_FALSE(commands.isAvailable(QStringLiteral("later")));
    EXPECT_FALSE(commands.isAvailable(QStringLiteral("unknown")));
    EXPECT_FALSE(commands.run(QStringLiteral("later")));
    EXPECT_FALSE(commands.run(QStringLiteral("unknown")));
    EXPECT_EQ(runs, 0);

    ready = true;
    EXPECT_TRUE(commands.run(QStringLiteral("later")));
    EXPECT_TRUE(commands.run(QStringLiteral("always")));
    EXPECT_EQ(runs, 11);
}

TEST(CommandRegistry, ReportsChangesAndSurvivesAHandlerRemovingItself)
{
    shell::CommandRegistry commands;
    int changes = 0;
    commands.setChanged([&] { ++changes; });
    commands.add(QStringLiteral("once"), [&] { commands.remove(QStringLiteral("once")); });
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(commands.run(QStringLiteral("once")));
    EXPECT_FALSE(commands.has(QStringLiteral("once")));
    EXPECT_EQ(changes, 2);
    commands.remove(QStringLiteral("absent"));
    EXPECT_EQ(changes, 2);
}

} // namespace
