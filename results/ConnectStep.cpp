/*
 * Walks the host tree and fills the connection table from it. For each listed host the settings
 * are read once, with a login prompt where needed, and the result is added as one or more
 * connections whose indexes are written back to the database nodes. The walk ends with false when
 * a host has no databases or no connection was added.
 */
#include "results/ConnectStep.h"

#include "config/HostSettings.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/KeyedTreeModel.h"
#include "results/HostTree.h"
#include "results/ResultsTexts.h"
#include "shell/SinkMessages.h"

#include <algorithm>

namespace results {

using platform::Setting;
using platform::TreeNode;

// A value is returned even when the login prompt is dismissed: cancelled is then set and the
// stored name and password stay in place. An anonymous host keeps the default login.
std::optional<SearchConnections::HostSetup> ConnectStep::readHost(const QString& hostName)
{
    config::HostSettings hosts(m_settings, m_messages);
    const config::HostConnection c = hosts.connection(hostName);
    SearchConnections::HostSetup setup;
    setup.hostName = c.host.isEmpty() ? hostName : c.host;
    setup.server = c.server;
    setup.port = c.port > 0 ? c.port : SearchConnections::kDefaultPort;
    setup.charset = c.charset;
    setup.version = platform::readValue(m_settings, Setting::HostVersion, hostName).toInt();
    setup.multiDB = c.multiDB;
    if (!c.anonymous) {
        setup.login = {c.userName, c.password};
        if (c.needsLogin) {
            const QString prompt = QStringLiteral("请输入") + hostName + QStringLiteral("的用户名和口令:");
            const std::optional<Login> typed = m_view.askLogin(prompt, c.userName);
            setup.cancelled = !typed;
            if (typed)
                setup.login = *typed;
        }
    }
    return setup;
}

bool ConnectStep::walkTree()
{
    m_table.beginStep();
    TreeNode* root = m_tree.root();
    if (!root || root->childCount() == 0) {
        shell::tell(m_messages, resultsText(texts::kChooseHosts));
        return false;
    }
    config::HostSettings hosts(m_settings, m_messages);
    int largest = 1;
    for (int h = 0; h < root->childCount(); ++h) {
        TreeNode* hostNode = root->child(h);
        if (hostNode->childCount() == 0) {
            shell::tell(m_messages,
                        QStringLiteral("The host:") + hostNode->text() + QStringLiteral(" has no database"));
            // Begun anew, since hosts earlier in the tree may already have added connections.
            m_table.beginStep();
            return false;
        }
        if (!hosts.isListed(hostNode->text())) {
            // Skipped: never connected with the previous host's address and login.
            shell::tell(m_messages,
                        QStringLiteral("主机") + hostNode->text() + QStringLiteral("不在主机列表中，不连接"));
            // An empty tag keeps these nodes from pointing at a connection of an earlier step.
            for (int d = 0; d < hostNode->childCount(); ++d)
                m_tree.model().setTag(hostNode->child(d), QVariant());
            continue;
        }
        const std::optional<SearchConnections::HostSetup> setup = readHost(hosts.listedName(hostNode->text()));
        const int first = m_table.addConnection(*setup);
        for (int d = 0; d < hostNode->childCount(); ++d) {
            // With three databases, a multiDB host shares one connection among them, while another
            // host gets three: the first child uses the one added above and each later child adds
            // its own. All share one setup, so the login is asked for once per host.
            const int i = setup->multiDB || d == 0 ? first : m_table.addConnection(*setup);
            m_tree.setConnection(hostNode->child(d), i);
        }
        if (setup->multiDB) {
            m_table.serveDatabases(first, hostNode->childCount());
            largest = std::max(largest, hostNode->childCount());
        }
    }
    // Reached with nothing used when each host was skipped as unlisted.
    if (m_table.used() == 0) {
        shell::tell(m_messages, resultsText(texts::kChooseHosts));
        return false;
    }
    return true;
}

} // namespace results
