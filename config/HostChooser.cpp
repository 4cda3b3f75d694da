#include "config/HostChooser.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "config/StoreNames.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ConfigAccess.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const QString kSearchHost = QStringLiteral("searchhost");
const QString kSearchHostMember = QStringLiteral("searchhost\\member");
const QString kAtStart = QStringLiteral("connectAtStart");

} // namespace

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
        const QString section = HostSettings::section(host);
        const QString tag = shell::charsetCode(m_settings.readSetting(platform::kClientKey, section, QStringLiteral("language")));
        TreeNode* hostNode = tree.add(root, KeyedTreeModel::Relation::Child, QString(), host);
        tree.setTag(hostNode, tag);
        // The default search hosts and databases come ticked.
        const QStringList defaults = defaultDatabases(host);
        tree.setChecked(hostNode, !defaults.isEmpty());
        const QString list = m_settings.readSetting(platform::kClientKey, section, QStringLiteral("database"));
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
    // The store loses the whole key in one call; the listed values go one by
    // one as well, so nothing of the old list remains in any store.
    shell::deleteRegKey(m_settings, platform::kClientKey + QLatin1Char('\\') + kSearchHost);
    for (const auto& member : m_settings.readSection(platform::kClientKey, kSearchHostMember)) {
        if (!isValidHostName(member.first))
            continue;
        const QString hostSection = kSearchHost + QLatin1Char('\\') + member.first;
        for (const auto& db : m_settings.readSection(platform::kClientKey, hostSection))
            m_settings.deleteSetting(platform::kClientKey, hostSection, db.first);
        m_settings.deleteSection(platform::kClientKey, hostSection);
    }
    m_settings.deleteSection(platform::kClientKey, kSearchHost);
}

QStringList HostChooser::defaultDatabases(const QString& host) const
{
    if (m_settings.readSetting(platform::kClientKey, kSearchHostMember, host).isEmpty())
        return {};
    QStringList names;
    for (const auto& [db, unused] : m_settings.readSection(platform::kClientKey, kSearchHost + QLatin1Char('\\') + host))
        names.append(db);
    return names;
}

bool HostChooser::connectsAtStart(const platform::SettingsStore& settings)
{
    return settings.readSetting(platform::kClientKey, kSearchHost, kAtStart) == QLatin1String("True")
        && !settings.readSection(platform::kClientKey, kSearchHostMember).isEmpty();
}

bool HostChooser::saveDefault(const KeyedTreeModel& chooser)
{
    const TreeNode* root = rootOf(chooser);
    if (!root || root->childCount() == 0) {
        shell::tell(m_messages, configText(textid::kNoHosts));
        return false;
    }
    clearDefaults();
    for (int h = 0; h < root->childCount(); ++h) {
        const TreeNode* host = root->child(h);
        if (!host->checked() || !isValidHostName(host->text()))
            continue;
        const QString hostSection = kSearchHost + QLatin1Char('\\') + host->text();
        bool stored = false;
        for (int d = 0; d < host->childCount(); ++d) {
            const TreeNode* db = host->child(d);
            if (db->checked())
                stored = m_settings.writeSetting(platform::kClientKey, hostSection, db->text(), db->text()) || stored;
        }
        if (stored)
            m_settings.writeSetting(platform::kClientKey, kSearchHostMember, host->text(), host->text());
    }
    // Defaults the user set are connected when the program starts.
    m_settings.writeSetting(platform::kClientKey, kSearchHost, kAtStart, QStringLiteral("True"));
    shell::tell(m_messages, QStringLiteral("设置已保存"));
    return true;
}

bool HostChooser::explainEnabled(const TreeNode* node)
{
    return node && node->parent() && !node->parent()->parent() && node->childCount() > 0;
}

} // namespace config
