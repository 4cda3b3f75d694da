/*
 * Hands over the waiting command at most once.
 */
#include "results/PageReplay.h"

#include <utility>

namespace results {

void PageReplay::start(Command command)
{
    m_command = std::move(command);
    m_cameBack = false;
}

void PageReplay::run()
{
    // Emptied before the call, so a command started during the run is not lost.
    Command command = std::exchange(m_command, {});
    if (!command || !m_cameBack)
        return;
    m_replaying = true;
    command();
    m_replaying = false;
}

} // namespace results
