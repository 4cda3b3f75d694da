#pragma once
// Which of a search window's commands are on, as the session last set them,
// and the rules that set them in pairs: the query commands, the page commands
// and the connect pair (connect off while the connections stand).
//
// It owns the states and tells the view each change; the view is trusted to
// outlive it.

#include "results/SessionView.h"

#include <QHash>

namespace results {

class CommandStates
{
public:
    explicit CommandStates(SessionView& view) : m_view(view) {}

    void set(Command command, bool enabled);
    // Unset commands are off.
    bool enabled(Command command) const { return m_states.value(int(command), false); }
    // The query and search commands (with their toolbar buttons).
    void setQuery(bool enabled);
    void setPage(bool noPrevious, bool noNext);
    // The connections stand (disconnect on, connect off), or are gone.
    void setConnected(bool connected);

private:
    SessionView& m_view;
    QHash<int, bool> m_states;
};

} // namespace results
