#pragma once
// The host and database chooser of a search window as logic, on two keyed
// tree models: the chooser's own tree (a root, one node per listed host with
// its character-set code as tag, one node per stored database with the same
// tag) and the search window's host tree, which OK rebuilds from the ticked
// nodes. The tick cascade is the model's own (KeyedTreeModel::tick), which
// knows the root by its place in the tree, never by its text.
//
// Default search hosts (section searchhost) are written only by saveDefault.
// Nothing is trusted of the store beyond text; a host name that is no valid
// section name is left out of the tree.

#include <QString>
#include <QStringList>

namespace platform {
class KeyedTreeModel;
class MessageSink;
class SettingsStore;
class TreeNode;
} // namespace platform

namespace config {

class HostChooser
{
public:
    static const QString kRootText;       // "host&database", the chooser's root
    static const QString kWindowRootText; // "host & database", the search window's root

    HostChooser(platform::SettingsStore& settings, platform::MessageSink& messages);

    // Builds the chooser's tree with the default search hosts and their
    // default databases ticked; without a host list it stays empty and 3563 is
    // shown (false).
    bool build(platform::KeyedTreeModel& tree) const;
    // "确定": clears the search window's tree and adds its root, the ticked
    // hosts as its children and the ticked databases of ticked hosts below
    // them (tag: the host's character-set code). The nodes added are ticked,
    // so the window connects exactly what it shows. False (3563) when the
    // chooser's tree is empty; the window's tree is then left alone.
    bool rebuild(const platform::KeyedTreeModel& chooser, platform::KeyedTreeModel& window) const;
    // "设为缺省值": replaces searchhost by the ticked databases of the ticked
    // hosts, to be connected at the next start. Without any host in the tree,
    // 3563 is shown and nothing changes.
    bool saveDefault(const platform::KeyedTreeModel& chooser);
    // The user set default search hosts with saveDefault (the shipped ones are
    // connected only on request).
    static bool connectsAtStart(const platform::SettingsStore& settings);
    // "主机信息" is offered for a host that has databases.
    static bool explainEnabled(const platform::TreeNode* node);

private:
    QStringList defaultDatabases(const QString& host) const;
    static const platform::TreeNode* rootOf(const platform::KeyedTreeModel& tree);
    void clearDefaults();

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
