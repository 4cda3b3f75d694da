/*
 * Keeps a record of each command's state in step with the view, as the paired setters all go
 * through set().
 */
#include "results/CommandStates.h"

namespace results {

void CommandStates::set(Command command, bool enabled)
{
    m_states[int(command)] = enabled;
    m_view.setCommandEnabled(command, enabled);
}

void CommandStates::setQuery(bool enabled)
{
    set(Command::QueryBuilder, enabled);
    set(Command::Search, enabled);
}

// The flags are negated: setPage(true, false) turns PreviousBatch off and NextBatch on.
void CommandStates::setPage(bool noPrevious, bool noNext)
{
    set(Command::NextBatch, !noNext);
    set(Command::PreviousBatch, !noPrevious);
}

void CommandStates::setConnected(bool connected)
{
    set(Command::Disconnect, connected);
    set(Command::Connect, !connected);
}

} // namespace results
