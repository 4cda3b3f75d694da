#pragma once
// The page command (next, previous, refresh, jump) that found connections of
// its scope lost: it waits while they are opened again and runs once more
// when the last of them has answered, provided one of them came back. While it
// runs again it opens nothing: a connection still lost stays so, and the
// command goes on over the others. Which connections are on their way is the
// connection table's; this keeps only the command and whether one came back.
//
// Owns the waiting command; trusts whoever gives it to outlive its running.

#include <functional>

namespace results {

class PageReplay
{
public:
    using Command = std::function<void()>;

    // The command is running again.
    bool replaying() const { return m_replaying; }
    // A command waits for connections.
    bool waiting() const { return bool(m_command); }
    // A command waits from now on, for connections about to be opened again.
    void start(Command command);
    // Still waiting for the connections: the latest command runs then.
    void replace(Command command) { m_command = std::move(command); }
    // None of the connections could be opened: nothing waits.
    void cancel() { m_command = {}; }
    // One of the connections is back with the set searched again.
    void cameBack() { m_cameBack = true; }
    // The last of them has answered: the command runs once, if one came back.
    void run();

private:
    Command m_command;
    bool m_cameBack = false;
    bool m_replaying = false;
};

} // namespace results
