#pragma once
// The commands a window serves, by item name: one record per command with
// every name it answers to (menu item, context item, toolbar button), what it
// runs, when it can run, how it treats an edit the user has open, and whether
// it may start while another command runs. Menu items and toolbar buttons are
// enabled exactly where a command is registered and available, so a subsystem
// that lands turns on the items it serves and an item nobody serves stays
// disabled.
//
// Widget-free: the window owns one registry and applies its answers to its own
// actions whenever changed() fires. Names are trusted (they come from the
// window's own menu tables); an unknown name is simply not served.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class MessageSink;
}

namespace shell {

// How a command treats a cell or box edit the user has open when it starts.
enum class PendingEdit {
    Settle, // the edit is committed first; a refused commit stops the command
    Keep,   // the command handles it itself (its own question says changes are lost)
};

class CommandRegistry
{
public:
    using Handler = std::function<void()>;
    using Availability = std::function<bool()>;

    struct Command
    {
        QStringList names; // the first is the command's own name, the rest its aliases
        Handler run;
        Availability available; // what it needs beyond the window's allowances
        PendingEdit pendingEdit = PendingEdit::Keep;
        // A key or a question's events never start a second such command inside the first.
        bool oneAtATime = false;
    };

    // Registers (or replaces) a command under every one of its names.
    void add(Command command);
    // Registers (or replaces) a command with one name. Without an availability
    // test the command can always run.
    void add(const QString& name, Handler run, Availability available = {});
    void remove(const QString& name);

    bool has(const QString& name) const;
    // Registered, allowed by the window, and its availability test answers true.
    bool isAvailable(const QString& name) const;
    // Registered and its availability test answers true, whatever the window allows.
    bool isServed(const QString& name) const;
    // Runs the command when it is available, after settling a pending edit if
    // the command asks for it; false when it did not run. An exception out of
    // the command (or the settling) ends only the command: the registry runs
    // commands again after it, and with a sink set the error is said there
    // (UnexpectedError.h) and false returned; without one it goes on to the caller.
    bool run(const QString& name);
    QStringList names() const;
    bool running() const { return m_running > 0; }

    // What the window's state allows right now (the selected row, the record's
    // kind, the session); a name never set is allowed.
    void allow(const QString& name, bool allowed);
    bool allowed(const QString& name) const { return !m_refused.contains(name); }
    void allowAll(const QStringList& names);

    // Where a command's unforeseen failure is said (null: none, the failure
    // goes on); it must outlive the registry.
    void setMessages(platform::MessageSink* messages) { m_messages = messages; }

    // The window's way of committing an open edit: false when it was refused.
    void setSettle(std::function<bool()> settle) { m_settle = std::move(settle); }

    // Called after every add or remove, so the window can re-apply enables.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // Called when one name's allowance changes; without it changed() is called.
    void setNameChanged(std::function<void(const QString&)> changed) { m_nameChanged = std::move(changed); }

private:
    void notifyChanged() const;

    QHash<QString, std::shared_ptr<const Command>> m_commands;
    QSet<QString> m_refused;
    platform::MessageSink* m_messages = nullptr;
    std::function<bool()> m_settle;
    std::function<void()> m_changed;
    std::function<void(const QString&)> m_nameChanged;
    int m_running = 0;        // commands on the stack
    bool m_exclusive = false; // a one-at-a-time command is among them
};

} // namespace shell
