/*
 * Turns the stored host list into a tree with check boxes, and the ticked nodes back into a search
 * window's tree or the stored defaults. build reads the hosts through HostSettings and ticks what
 * defaultDatabases finds; rebuild and saveDefault walk the same two levels below the first
 * top-level node, so they depend on the shape build gives the tree. No tree is kept between calls:
 * the object holds just references to the settings and the sink, which must outlive it.
 */
#include "config/HostChooser.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "config/StoreNames.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;
using platform::SettingList;

using platform::KeyedTreeModel;
using platform::TreeNode;

const QString HostChooser::kRootText = QStringLiteral("host&database");
const QString HostChooser::kWindowRootText = QStringLiteral("host & database");

HostChooser::HostChooser(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

const TreeNode* HostChooser::rootOf(const KeyedTreeModel& tree)
{
    return tree.topLevelCount() > 0 ? tree.topLevelNode(0) : nullptr;
}

bool HostChooser::build(KeyedTreeModel& tree) const
{
    // Cleared before the host list is read, so a failed build leaves a tree for which rootOf gives
    // null, and rebuild and saveDefault refuse it.
    tree.clear();
    tree.setCheckBoxes(true);
    const QStringList hosts = HostSettings(m_settings, m_messages).hostList();
    if (hosts.isEmpty()) {
        shell::tell(m_messages, configText(textid::kNoHosts));
        return false;
    }
    TreeNode* root = tree.add(nullptr, KeyedTreeModel::Relation::Last, QString(), kRootText);
    for (const QString& host : hosts) {
        if (!isValidHostName(host))
            continue;
        const QString tag = shell::charsetCode(platform::readValue(m_settings, Setting::HostLanguage, host));
        TreeNode* hostNode = tree.add(root, KeyedTreeModel::Relation::Child, QString(), host);
        tree.setTag(hostNode, tag);
        // The default search hosts and databases come ticked.
        const QStringList defaults = defaultDatabases(host);
        // A SearchHosts entry without any stored default database leaves the host unticked.
        tree.setChecked(hostNode, !defaults.isEmpty());
        const QString list = platform::readValue(m_settings, Setting::HostDatabases, host);
        // Empty parts are skipped, so a stored "a,,b" gives the two nodes a and b.
        for (const QString& db : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            TreeNode* dbNode = tree.add(hostNode, KeyedTreeModel::Relation::Child, QString(), db);
            tree.setTag(dbNode, tag);
            tree.setChecked(dbNode, defaults.contains(db));
        }
    }
    tree.setExpanded(root, true);
    return true;
}

bool HostChooser::rebuild(const KeyedTreeModel& chooser, KeyedTreeModel& window) const
{
    const TreeNode* root = rootOf(chooser);
    if (!root) {
        shell::tell(m_messages, configText(textid::kNoHosts));
        return false;
    }
    window.clear();
    TreeNode* windowRoot = window.add(nullptr, KeyedTreeModel::Relation::Last, QString(), kWindowRootText);
    window.setChecked(windowRoot, true);
    for (int h = 0; h < root->childCount(); ++h) {
        const TreeNode* host = root->child(h);
        // An unticked host takes its databases with it, even those still ticked.
        if (!host->checked())
            continue;
        TreeNode* hostCopy = window.add(windowRoot, KeyedTreeModel::Relation::Child, QString(), host->text());
        window.setChecked(hostCopy, true);
        for (int d = 0; d < host->childCount(); ++d) {
            const TreeNode* db = host->child(d);
            if (!db->checked())
                continue;
            TreeNode* dbCopy = window.add(hostCopy, KeyedTreeModel::Relation::Child, QString(), db->text());
            window.setTag(dbCopy, db->tag());
            window.setChecked(dbCopy, true);
        }
    }
    window.setExpanded(windowRoot, true);
    return true;
}

void HostChooser::clearDefaults()
{
    // The whole section goes with everything below it: the start's connection,
    // the hosts and their databases.
    platform::deleteList(m_settings, SettingList::SearchHostSettings);
}

QStringList HostChooser::defaultDatabases(const QString& host) const
{
    // saveDefault stores the host name as the entry's own value, so an empty value means the host
    // is no default and its database list is not consulted.
    if (platform::readListEntry(m_settings, SettingList::SearchHosts, host).isEmpty())
        return {};
    QStringList names;
    for (const auto& [db, unused] : platform::readList(m_settings, SettingList::SearchHostDatabases, host))
        names.append(db);
    return names;
}

bool HostChooser::connectsAtStart(const platform::SettingsStore& settings)
{
    // The flag alone is not enough: saveDefault with nothing ticked still sets it but leaves the
    // host list empty, and the result is then false.
    return platform::readFlag(settings, Setting::ConnectAtStart)
           && !platform::readList(settings, SettingList::SearchHosts).isEmpty();
}

bool HostChooser::saveDefault(const KeyedTreeModel& chooser)
{
    const TreeNode* root = rootOf(chooser);
    if (!root || root->childCount() == 0) {
        shell::tell(m_messages, configText(textid::kNoHosts));
        return false;
    }
    // This also removes the start flag, so the flag has to be written after this call, further
    // down.
    clearDefaults();
    for (int h = 0; h < root->childCount(); ++h) {
        const TreeNode* host = root->child(h);
        if (!host->checked() || !isValidHostName(host->text()))
            continue;
        bool stored = false;
        for (int d = 0; d < host->childCount(); ++d) {
            const TreeNode* db = host->child(d);
            // The write stands left of ||, so it runs for each ticked database even after an
            // earlier one succeeded. With the operands swapped, short-circuiting would stop after
            // the first success.
            if (db->checked())
                stored = platform::writeListEntry(m_settings, SettingList::SearchHostDatabases, db->text(),
                                                  db->text(), host->text())
                         || stored;
        }
        // The host is entered once at least one of its databases was written; a ticked host with
        // no ticked database does not become a default.
        if (stored)
            platform::writeListEntry(m_settings, SettingList::SearchHosts, host->text(), host->text());
    }
    // Defaults the user set are connected when the program starts.
    platform::writeFlag(m_settings, Setting::ConnectAtStart, true);
    shell::tell(m_messages, QStringLiteral("设置已保存"));
    return true;
}

bool HostChooser::explainEnabled(const TreeNode* node)
{
    // A parent that has no parent itself marks the level where build puts hosts. The root fails
    // the second test, a database node the third, and a null node stops at the first.
    return node && node->parent() && !node->parent()->parent() && node->childCount() > 0;
}

} // namespace config
