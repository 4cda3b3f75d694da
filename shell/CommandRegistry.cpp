/*
 * Maps names to shared command records and decides whether a command may start. Two independent
 * conditions meet in isAvailable: the window's refusals in m_refused and the command's own test.
 * run adds a third, the nesting state in m_running and m_exclusive, then settles an open edit
 * before calling the handler. Changes to the map or the refusals go out through callbacks, which
 * may be unset.
 */
#include "shell/CommandRegistry.h"

#include "shell/UnexpectedError.h"

namespace shell {

void CommandRegistry::add(Command command)
{
    if (command.names.isEmpty())
        return;
    const auto shared = std::make_shared<const Command>(std::move(command));
    // All names share one record. Replacing a command under fewer names leaves the omitted ones on
    // the old record, and remove likewise drops a single name only.
    for (const QString& name : shared->names)
        m_commands.insert(name, shared);
    notifyChanged();
}

void CommandRegistry::add(const QString& name, Handler run, Availability available)
{
    Command command;
    command.names = QStringList{name};
    command.run = std::move(run);
    command.available = std::move(available);
    add(std::move(command));
}

void CommandRegistry::remove(const QString& name)
{
    if (m_commands.remove(name))
        notifyChanged();
}

bool CommandRegistry::has(const QString& name) const
{
    return m_commands.contains(name);
}

bool CommandRegistry::isAvailable(const QString& name) const
{
    return allowed(name) && isServed(name);
}

bool CommandRegistry::isServed(const QString& name) const
{
    const auto command = m_commands.constFind(name);
    if (command == m_commands.constEnd() || !(*command)->run)
        return false;
    return !(*command)->available || (*command)->available();
}

bool CommandRegistry::run(const QString& name)
{
    if (!isAvailable(name))
        return false;
    // Held: the handler may replace or remove its own entry while it runs.
    const std::shared_ptr<const Command> command = m_commands.value(name);
    // Ordinary commands may nest. A one-at-a-time command is refused while another runs, and while
    // it runs itself every further run returns false.
    if (m_exclusive || (command->oneAtATime && m_running > 0))
        return false;
    // However the command ends, the registry takes commands again after it.
    struct Running
    {
        CommandRegistry& registry;
        bool wasExclusive;
        ~Running()
        {
            --registry.m_running;
            registry.m_exclusive = wasExclusive;
        }
    } running{*this, m_exclusive};
    m_exclusive = command->oneAtATime;
    ++m_running;
    try {
        // The command already counts as running here, so whatever m_settle starts is nested inside
        // it. Without a settle function the edit passes as settled.
        const bool settled = command->pendingEdit != PendingEdit::Settle || !m_settle || m_settle();
        if (settled)
            command->run();
        return settled;
    } catch (...) {
        // A command that fails where nobody foresaw it ends alone: the
        // window and its record stay as the failure left them.
        if (!m_messages)
            throw;
        // The guard is destroyed only on return, so the command still counts as running during the
        // report.
        reportUnexpectedError(*m_messages);
        return false;
    }
}

QStringList CommandRegistry::names() const
{
    QStringList result = m_commands.keys();
    result.sort();
    return result;
}

void CommandRegistry::allow(const QString& name, bool allowed)
{
    // remove does the allowing itself and tells whether the name was refused, so only a new
    // refusal is left to insert. Refusals are kept by name, even for a name not registered, and
    // outlast remove and add.
    const bool changed = allowed ? m_refused.remove(name) : !m_refused.contains(name);
    if (!changed)
        return;
    if (!allowed)
        m_refused.insert(name);
    if (m_nameChanged)
        m_nameChanged(name);
    else
        notifyChanged();
}

void CommandRegistry::allowAll(const QStringList& names)
{
    for (const QString& name : names)
        allow(name, true);
}

void CommandRegistry::notifyChanged() const
{
    if (m_changed)
        m_changed();
}

} // namespace shell
