#pragma once
// One connect step's reading of the host tree: a connection of the table for
// every listed host (or for each database of a host that serves one at a
// time), set up with its address, character set, version and login (asked
// for when the host wants it typed), and the tree's databases tagged with
// their connections. A host with no database stops the step; a host no longer
// in the host list is skipped, its databases untagged, and said so.
//
// It lives for one step and owns nothing: the settings, the sink, the view,
// the table and the tree are the session's.

#include "results/SearchConnections.h"

#include <optional>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace results {

class HostTree;
class SessionView;

class ConnectStep
{
public:
    ConnectStep(platform::SettingsStore& settings, platform::MessageSink& messages, SessionView& view,
                SearchConnections& table, HostTree& tree)
        : m_settings(settings), m_messages(messages), m_view(view), m_table(table), m_tree(tree)
    {
    }

    // The table for the tree's hosts; false when it has none to connect (said so).
    bool walkTree();
    // What the settings hold of one host, with the login typed when it wants one.
    std::optional<SearchConnections::HostSetup> readHost(const QString& hostName);

private:
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    SessionView& m_view;
    SearchConnections& m_table;
    HostTree& m_tree;
};

} // namespace results
