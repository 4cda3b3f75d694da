#include "shell/CommandRegistry.h"

namespace shell {

void CommandRegistry::add(const QString& name, Handler run, Availability available)
{
    m_commands.insert(name, Command{std::move(run), std::move(available)});
    if (m_changed)
        m_changed();
}

void CommandRegistry::remove(const QString& name)
{
    if (m_commands.remove(name) && m_changed)
        m_changed();
}

bool CommandRegistry::has(const QString& name) const
{
    return m_commands.contains(name);
}

bool CommandRegistry::isAvailable(const QString& name) const
{
    const auto command = m_commands.constFind(name);
    if (command == m_commands.constEnd() || !command->run)
        return false;
    return !command->available || command->available();
}

bool CommandRegistry::run(const QString& name) const
{
    if (!isAvailable(name))
        return false;
    // A copy: the handler may replace or remove its own entry while it runs.
    const Handler handler = m_commands.value(name).run;
    handler();
    return true;
}

QStringList CommandRegistry::names() const
{
    QStringList result = m_commands.keys();
    result.sort();
    return result;
}

} // namespace shell
