#pragma once
// The commands a window serves, by item name: what each runs and whether it
// can run now. Menu items and toolbar buttons are enabled exactly where a
// command is registered and available, so a subsystem that lands turns on the
// items it serves and an item nobody serves stays disabled.
//
// Widget-free: the window owns one registry and applies its answers to its own
// actions whenever changed() fires. Names are trusted (they come from the
// window's own menu tables); an unknown name is simply not served.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

class CommandRegistry
{
public:
    using Handler = std::function<void()>;
    using Availability = std::function<bool()>;

    // Registers (or replaces) a command. Without an availability test the
    // command can always run.
    void add(const QString& name, Handler run, Availability available = {});
    void remove(const QString& name);

    bool has(const QString& name) const;
    // Registered and its availability test answers true.
    bool isAvailable(const QString& name) const;
    // Runs the command when it is available; false when it did not run.
    bool run(const QString& name) const;
    QStringList names() const;

    // Called after every add or remove, so the window can re-apply enables.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    struct Command
    {
        Handler run;
        Availability available;
    };
    QHash<QString, Command> m_commands;
    std::function<void()> m_changed;
};

} // namespace shell
