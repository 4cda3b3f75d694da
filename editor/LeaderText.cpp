/*
 * Passes the leader check and both refusal messages straight to the editing layer, adding no rule.
 */
#include "editor/LeaderText.h"

#include "editing/ControlField.h"

namespace editor {

bool leaderaccepts(const QString& text)
{
    return editing::leaderaccepts(text);
}

QString leaderrefusal()
{
    return editing::leaderrefusal();
}

QString leaderretagrefusal()
{
    return editing::leaderretagrefusal();
}

} // namespace editor
