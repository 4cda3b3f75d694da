#pragma once
// One command that lets events run at a time per window: a guard over the
// window's "a command is running" flag. The first guard raises the flag and
// lowers it when it ends; a guard taken while the flag is up is inactive, so
// a key or a question's events cannot start a second command inside the
// first. Shared by the cataloguing and the authority windows; it holds only a
// reference to the window's flag.

namespace editor {

class CommandFlagGuard
{
public:
    explicit CommandFlagGuard(bool& running) : m_flag(running), m_active(!running) { m_flag = true; }
    ~CommandFlagGuard()
    {
        if (m_active)
            m_flag = false;
    }
    CommandFlagGuard(const CommandFlagGuard&) = delete;
    CommandFlagGuard& operator=(const CommandFlagGuard&) = delete;
    explicit operator bool() const { return m_active; }

private:
    bool& m_flag;
    bool m_active;
};

} // namespace editor
