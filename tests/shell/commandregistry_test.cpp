/*
 * Runs a command registry with small handlers that count or trace their calls, and checks which
 * names it runs, in which order and with what answer. A command is added as a name with a handler,
 * or as a record that can also carry several names, a rule for the pending edit and a
 * one-at-a-time mark. A run can be stopped by the command's own condition, by an allowance kept
 * for each name, by a refused settle step or by another command still running. Every test builds
 * its own registry, so no state passes from one to the next.
 */
#include "shell/CommandRegistry.h"

#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(CommandRegistry, ServesOnlyWhatIsRegisteredAndAvailable)
{
    shell::CommandRegistry commands;
    int runs = 0;
    bool ready = false;
    commands.add(QStringLiteral("always"), [&] { ++runs; });
    // The last argument is a condition asked again at each query, so setting ready later makes the
    // command available without adding it anew.
    commands.add(
        QStringLiteral("later"), [&] { runs += 10; }, [&] { return ready; });

    EXPECT_TRUE(commands.isAvailable(QStringLiteral("always")));
    EXPECT_FALSE(commands.isAvailable(QStringLiteral("later")));
    // A command whose own condition fails is not served either, unlike one that only the window
    // refuses.
    EXPECT_FALSE(commands.isServed(QStringLiteral("later")));
    EXPECT_FALSE(commands.isAvailable(QStringLiteral("unknown")));
    EXPECT_FALSE(commands.run(QStringLiteral("later")));
    EXPECT_FALSE(commands.run(QStringLiteral("unknown")));
    EXPECT_EQ(runs, 0);

    ready = true;
    EXPECT_TRUE(commands.run(QStringLiteral("later")));
    EXPECT_TRUE(commands.run(QStringLiteral("always")));
    // Only the two accepted runs count: 10 from later and 1 from always.
    EXPECT_EQ(runs, 11);
}

TEST(CommandRegistry, ReportsChangesAndSurvivesAHandlerRemovingItself)
{
    shell::CommandRegistry commands;
    int changes = 0;
    commands.setChanged([&] { ++changes; });
    // The handler removes the record that holds it while it is still running. The registry must
    // keep the handler alive until it returns, and the run still counts as done.
    commands.add(QStringLiteral("once"), [&] { commands.remove(QStringLiteral("once")); });
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(commands.run(QStringLiteral("once")));
    EXPECT_FALSE(commands.has(QStringLiteral("once")));
    EXPECT_EQ(changes, 2);
    commands.remove(QStringLiteral("absent"));
    // Removing a name that was never added changes nothing and so is not reported.
    EXPECT_EQ(changes, 2);
}

} // namespace

namespace {

TEST(CommandRegistry, OneRecordAnswersToEveryAliasAndTheWindowsAllowance)
{
    shell::CommandRegistry commands;
    int runs = 0;
    shell::CommandRegistry::Command save;
    save.names = QStringList{QStringLiteral("mnuFileSave"), QStringLiteral("tool:save")};
    save.run = [&] { ++runs; };
    commands.add(save);

    EXPECT_TRUE(commands.run(QStringLiteral("tool:save")));
    EXPECT_TRUE(commands.run(QStringLiteral("mnuFileSave")));
    EXPECT_EQ(runs, 2);

    QStringList changedNames;
    commands.setNameChanged([&](const QString& name) { changedNames << name; });
    commands.allow(QStringLiteral("tool:save"), false);
    // The repeated refusal changes nothing, so it must not be reported a second time.
    commands.allow(QStringLiteral("tool:save"), false);
    EXPECT_FALSE(commands.isAvailable(QStringLiteral("tool:save")));
    // The allowance belongs to the name and not to the record: refusing the tool's name leaves the
    // menu's name usable.
    EXPECT_TRUE(commands.isAvailable(QStringLiteral("mnuFileSave")));
    // Refused by the window, the command is still served under that name.
    EXPECT_TRUE(commands.isServed(QStringLiteral("tool:save")));
    EXPECT_FALSE(commands.isServed(QStringLiteral("tool:reset")));
    EXPECT_FALSE(commands.run(QStringLiteral("tool:save")));
    commands.allowAll({QStringLiteral("tool:save")});
    EXPECT_TRUE(commands.isAvailable(QStringLiteral("tool:save")));
    // Two notices for three calls: one for the first refusal and one for the return to allowed.
    EXPECT_EQ(changedNames, (QStringList{QStringLiteral("tool:save"), QStringLiteral("tool:save")}));
    EXPECT_EQ(runs, 2);
}

TEST(CommandRegistry, SettlesThePendingEditFirstAndStopsWhenItIsRefused)
{
    shell::CommandRegistry commands;
    QStringList trace;
    bool accept = true;
    // The settle step's answer decides whether a command that asks for it goes on to its handler.
    commands.setSettle([&] {
        trace << QStringLiteral("settle");
        return accept;
    });
    shell::CommandRegistry::Command save;
    save.names = QStringList{QStringLiteral("save")};
    save.run = [&] { trace << QStringLiteral("save"); };
    save.pendingEdit = shell::PendingEdit::Settle;
    commands.add(save);
    // Added without a pending-edit rule, this command runs without settling, even while settling
    // would be refused.
    commands.add(QStringLiteral("reset"), [&] { trace << QStringLiteral("reset"); });

    EXPECT_TRUE(commands.run(QStringLiteral("save")));
    accept = false;
    EXPECT_FALSE(commands.run(QStringLiteral("save")));
    EXPECT_TRUE(commands.run(QStringLiteral("reset")));
    // The second settle has no save after it, because accept was false by then; reset follows with
    // no settle of its own.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("settle"), QStringLiteral("save"), QStringLiteral("settle"),
                                  QStringLiteral("reset")}));
}

TEST(CommandRegistry, AOneAtATimeCommandNeverStartsInsideAnother)
{
    shell::CommandRegistry commands;
    QStringList trace;
    // Adds a one-at-a-time command that tries to run another from inside its handler and traces
    // the answer. The names are captured by value because the arguments are temporaries, gone by
    // the time the handler runs; the registry and the trace are captured by reference.
    const auto exclusive = [&](const QString& name, const QString& inner) {
        shell::CommandRegistry::Command command;
        command.names = QStringList{name};
        command.oneAtATime = true;
        command.run = [&, name, inner] {
            trace << name;
            if (!inner.isEmpty())
                trace << (commands.run(inner) ? QStringLiteral("ran ") : QStringLiteral("refused ")) + inner;
        };
        commands.add(command);
    };
    exclusive(QStringLiteral("paste"), QStringLiteral("cut"));
    exclusive(QStringLiteral("cut"), QString());
    // An ordinary command, yet paste is refused inside it: the mark on the inner command is
    // enough.
    commands.add(QStringLiteral("load"), [&] {
        trace << QStringLiteral("load");
        trace << (commands.run(QStringLiteral("paste")) ? QStringLiteral("ran paste")
                                                        : QStringLiteral("refused paste"));
    });

    EXPECT_TRUE(commands.run(QStringLiteral("paste")));
    EXPECT_TRUE(commands.run(QStringLiteral("load")));
    EXPECT_FALSE(commands.running());
    // Nothing starts inside a one-at-a-time command, and it starts inside nothing.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("paste"), QStringLiteral("refused cut"), QStringLiteral("load"),
                                  QStringLiteral("refused paste")}));
    commands.add(QStringLiteral("open"), [&] { trace << QStringLiteral("open"); });
    // Two commands without the mark may nest, so the refusals above come from the mark and not
    // from nesting itself.
    commands.add(QStringLiteral("reload"), [&] {
        trace << (commands.run(QStringLiteral("open")) ? QStringLiteral("ran open")
                                                       : QStringLiteral("refused open"));
    });
    trace.clear();
    EXPECT_TRUE(commands.run(QStringLiteral("reload")));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("open"), QStringLiteral("ran open")}));
}

// A command that throws, also inside another or while settling, ends alone:
// its error is said, and every command (one-at-a-time ones too) runs again.
TEST(CommandRegistry, ACommandThatThrowsIsReportedAndTheRegistryGoesOn)
{
    platform::ScriptedMessageSink sink;
    shell::CommandRegistry commands;
    commands.setMessages(&sink);
    int runs = 0;
    bool settleThrows = false;
    commands.setSettle([&] {
        if (settleThrows)
            throw std::runtime_error("settle failed");
        return true;
    });
    shell::CommandRegistry::Command failing;
    failing.names = QStringList{QStringLiteral("cancel")};
    failing.oneAtATime = true;
    failing.run = [] { throw vb::RuntimeError(vb::TypeMismatch); };
    commands.add(failing);
    shell::CommandRegistry::Command exclusive;
    exclusive.names = QStringList{QStringLiteral("paste")};
    exclusive.oneAtATime = true;
    exclusive.pendingEdit = shell::PendingEdit::Settle;
    exclusive.run = [&] { ++runs; };
    commands.add(exclusive);
    commands.add(QStringLiteral("inner"), [] { throw vb::RuntimeError(vb::TypeMismatch); });
    commands.add(QStringLiteral("outer"), [&] {
        // The false answer is ignored on purpose: the count after it goes up only if the inner
        // error does not pass through this handler.
        commands.run(QStringLiteral("inner"));
        ++runs;
    });

    EXPECT_FALSE(commands.run(QStringLiteral("cancel")));
    // The running state must be cleared on the way out of a throw too; otherwise paste, which is
    // one-at-a-time, would be refused next.
    EXPECT_FALSE(commands.running());
    EXPECT_TRUE(commands.run(QStringLiteral("paste")));
    // Inside another command: only the inner one ends.
    EXPECT_TRUE(commands.run(QStringLiteral("outer")));
    EXPECT_FALSE(commands.running());
    settleThrows = true;
    // An error while settling counts as a refusal: the handler is not reached and the count stays
    // as it was.
    EXPECT_FALSE(commands.run(QStringLiteral("paste")));
    settleThrows = false;
    EXPECT_TRUE(commands.run(QStringLiteral("paste")));
    // Two runs of paste and one of outer; the paste whose settle step threw adds nothing.
    EXPECT_EQ(runs, 3);
    // One message for each failure, in order: cancel, inner, then the settle step. The runtime
    // error is shown with its text and number, the standard exception with its own what text.
    EXPECT_EQ(sink.texts(), (QStringList{QStringLiteral("程序出错：类型不匹配（错误 13）"),
                                         QStringLiteral("程序出错：类型不匹配（错误 13）"),
                                         QStringLiteral("程序出错：settle failed")}));

    // Without a sink the failure goes on to the caller, and the registry still takes commands.
    commands.setMessages(nullptr);
    EXPECT_THROW(commands.run(QStringLiteral("cancel")), vb::RuntimeError);
    EXPECT_FALSE(commands.running());
    EXPECT_TRUE(commands.run(QStringLiteral("paste")));
}

} // namespace
