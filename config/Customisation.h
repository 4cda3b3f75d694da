#pragma once
// The search and display customisation without its widgets: the eight search
// keys, the display columns with their rules, the sort keys, the page size and
// the e-mail address, loaded from the store, changed by the window's commands
// and stored by OK for the page showing. Rule changes (through the rule
// dialog) and rule deletes are stored at once.
//
// What the search window takes after the window closed is result():
//
//     config::Customisation custom(services.settings, services.messages);
//     ... the window runs ...
//     const config::CustomisationResult& r = custom.result();
//     if (!r.cancelled) { use r.displayColumns, r.sortFields, r.nsort, r.nCap; }
//
// The store's contents are trusted only as text: unknown keys and page sizes
// select nothing. The store and the sink are the caller's and must outlive
// this object.

#include "config/DisplayRule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace platform {
class MessageSink;
class SettingsStore;
enum class SettingList;
} // namespace platform

namespace config {

// What the window hands its opener when it closes.
struct CustomisationResult
{
    bool cancelled = true;      // Cancel, the close box, or not closed by OK
    QStringList displayColumns; // in display order
    QStringList sortFields;     // in sort order
    int nsort = 0;              // sort-order digit; no control sets it yet
    int nCap = 0;               // case digit; no control sets it yet
};

// A rule as the window's tree shows it.
struct RuleEntry
{
    QString name;
    QString usmarc;
    QString cnmarc;
};

class Customisation
{
public:
    enum Page { SearchPage = 0, DisplayPage = 1, SortPage = 2, PageSizePage = 3 };
    enum class List { Display, Sort };
    static constexpr int kSearchKeys = 8;

    // What is chosen in the rule tree: nothing, a rule node, or another node.
    struct TreePick
    {
        enum Kind { Nothing, Rule, Other } kind = Nothing;
        int rule = -1; // index into rules() for a rule node
    };

    struct Buttons
    {
        bool up = true, down = true, asc = true, dec = true;
        bool add = false, remove = false, modify = false;
        bool cancel = true;
    };

    Customisation(platform::SettingsStore& settings, platform::MessageSink& messages);

    // Fills everything from the store.
    void load();

    // The items of each search-key list: the query-point names and one empty entry.
    const QStringList& searchKeyItems() const { return m_keyItems; }
    int searchKey(int list) const { return m_keys.at(list); } // -1: nothing chosen
    void chooseSearchKey(int list, int item) { m_keys.at(list) = item; }

    const QStringList& displayList() const { return m_display; }
    const QStringList& sortList() const { return m_sort; }
    int selected(List list) const { return list == List::Display ? m_displaySelected : m_sortSelected; }
    const QList<RuleEntry>& rules() const { return m_rules; }
    const QStringList& pageSizes() const { return m_pageSizes; }
    int pageSize() const { return m_pageSize; }
    void choosePageSize(int item) { m_pageSize = item; }
    const QString& email() const { return m_email; }
    void setEmail(const QString& text) { m_email = text; }
    const Buttons& buttons() const { return m_buttons; }

    // The page shown before a change; the sort list is rebuilt unless it was
    // the sort page.
    void pageChanged(int previousPage);
    void include(const TreePick& pick);
    void exclude();
    // A click on an entry (its button pair follows).
    void select(List list, int entry);
    void moveUp(List list);
    void moveDown(List list);
    // A click on a tree node.
    void pickNode(const TreePick& pick);
    void deleteRule(const TreePick& pick);

    // The rule dialog's result: a new rule placed after rule `after` (-1: at
    // the end), or the rule at `index` replaced; both are stored.
    bool addRule(const RuleEntry& rule, int after);
    bool replaceRule(int index, const RuleEntry& rule);

    // OK on a page: true when the window closes.
    bool ok(int page);
    void cancel() { m_result.cancelled = true; }
    const CustomisationResult& result() const { return m_result; }

private:
    void loadSearchKeys();
    void loadRules();
    void loadPageSize();
    void rebuildSortList();
    QStringList storedSortOrder() const;
    void writeList(platform::SettingList list, const QStringList& entries, bool positions);
    void removeStoredSortKey(const QString& name);
    void updatePair(List list);
    void move(List list, int from, int to);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    DisplayRuleStore m_ruleStore;
    QStringList m_keyItems;
    std::array<int, kSearchKeys> m_keys{};
    QStringList m_display;
    QStringList m_sort;
    int m_displaySelected = -1;
    int m_sortSelected = -1;
    QList<RuleEntry> m_rules;
    QStringList m_pageSizes;
    int m_pageSize = -1;
    QString m_email;
    Buttons m_buttons;
    bool m_showedStoredLists = false; // the lists came from the store
    bool m_sortBuilt = false;
    CustomisationResult m_result;
};

// Messages of the window without a number of their own.
inline const QString kNoSearchKey = QStringLiteral("没有合法的检索点");
inline const QString kNoPageSize = QStringLiteral("请添入批量下载的参数");
inline const QString kChooseDisplayColumn = QStringLiteral("请选择显示字段");
inline const QString kColumnTwice = QStringLiteral("字段名重复");

} // namespace config
