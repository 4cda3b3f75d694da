/*
 * Holds the editing state of the customisation window between load and ok. load copies the stored
 * lists into members, the commands change those members and the button flags, and ok checks them
 * and writes the part that belongs to the page showing. Rules are the exception: adding, replacing
 * or deleting one goes to the rule store immediately. The sort list is derived from the display
 * list and the stored order, so changes to the columns reset it and page changes rebuild it.
 * Selections are indexes, with -1 for none, and are dropped when their list is rebuilt.
 */
#include "config/Customisation.h"

#include "config/ConfigTexts.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;
using platform::SettingList;

namespace {

// List 0 is stored under "cboCustomKey1", list 7 under "cboCustomKey8".
QString keyName(int list)
{
    return QStringLiteral("cboCustomKey") + QString::number(list + 1);
}

QStringList dataOf(const platform::SettingPairs& pairs)
{
    QStringList out;
    for (const auto& pair : pairs)
        out.append(pair.second);
    return out;
}

} // namespace

Customisation::Customisation(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages), m_ruleStore(settings, messages)
{
    // The array starts as zeros, which would mean the first item is chosen in every list.
    m_keys.fill(-1);
}


void Customisation::load()
{
    m_buttons = Buttons();
    const QStringList points = dataOf(platform::readList(m_settings, SettingList::QueryPoints));
    if (points.isEmpty()) {
        // Without query points nothing of the lists is shown, and OK keeps the
        // stored columns and sort keys it never showed.
        shell::tell(m_messages, configText(textid::kNoQueryPoints));
        loadPageSize();
        return;
    }
    m_keyItems = points;
    // The empty item lets the user clear a key.
    m_keyItems.append(QString());
    loadSearchKeys();
    m_display = dataOf(platform::readList(m_settings, SettingList::CustomDisplay));
    // Set only on this path; ok writes the display and sort lists only when it is set, so lists
    // that were never loaded cannot overwrite stored ones.
    m_showedStoredLists = true;
    loadRules();
    if (m_display.size() < 2)
        m_buttons.up = m_buttons.down = false;
    loadPageSize();
}

void Customisation::loadSearchKeys()
{
    for (int list = 0; list < kSearchKeys; ++list) {
        const QString stored = platform::readListEntry(m_settings, SettingList::SearchFields, keyName(list));
        // An empty value is handled apart because indexOf would find the empty item. A name no
        // longer among the query points gives -1.
        m_keys.at(list) = stored.isEmpty() ? -1 : int(m_keyItems.indexOf(stored));
    }
}

void Customisation::loadRules()
{
    const QStringList names = m_ruleStore.names();
    if (names.isEmpty()) {
        shell::tell(m_messages, configText(textid::kNoRules));
        // pickNode enables adding only on a rule node, and without rules there is none to pick.
        m_buttons.add = true;
        return;
    }
    for (const QString& name : names)
        m_rules.append({name, m_ruleStore.ruleText(name, QStringLiteral("usmarc")),
                        m_ruleStore.ruleText(name, QStringLiteral("cnmarc"))});
}

void Customisation::loadPageSize()
{
    // Filled on every path, so that OK is possible without stored rules.
    m_pageSizes = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")};
    const QString stored = platform::readValue(m_settings, Setting::PageSize);
    // Nothing stored selects "10". A stored "50" gives 2, while an unlisted "30" gives -1, which
    // ok refuses until a size is chosen.
    m_pageSize = stored.isEmpty() ? 0 : int(m_pageSizes.indexOf(stored));
    m_email = platform::readValue(m_settings, Setting::InstitutionEmail);
}

// Sorts the names by their stored position: ("a", "1"), ("b", "0") gives b, a. Only positions
// below the number of entries are looked for, so the stored numbers must run from 0 without a gap.
QStringList Customisation::storedSortOrder() const
{
    const platform::SettingPairs pairs = platform::readList(m_settings, SettingList::CustomOrder);
    QStringList arranged;
    for (int position = 0; position < pairs.size(); ++position) {
        QString name;
        for (const auto& pair : pairs) {
            bool number = false;
            // toInt returns 0 for text that is no number, so without the flag such an entry would
            // pass for position 0.
            if (pair.second.trimmed().toInt(&number) == position && number)
                name = pair.first; // of several, the one listed last
        }
        if (!name.isEmpty())
            arranged.append(name);
    }
    return arranged;
}

void Customisation::rebuildSortList()
{
    m_sortBuilt = true;
    m_sort.clear();
    m_sortSelected = -1;
    const QStringList stored = storedSortOrder();
    if (stored.isEmpty()) {
        m_sort = m_display;
        return;
    }
    // Stored names that are no longer displayed are skipped. Displayed columns without a stored
    // position are not added.
    for (const QString& name : stored) {
        if (m_display.contains(name))
            m_sort.append(name);
    }
}

void Customisation::pageChanged(int previousPage)
{
    // Leaving the sort page keeps the order arranged there; a change from any other page builds it
    // anew from the store.
    if (previousPage != SortPage)
        rebuildSortList();
}

void Customisation::include(const TreePick& pick)
{
    if (pick.kind != TreePick::Rule || pick.rule < 0 || pick.rule >= m_rules.size()) {
        shell::tell(m_messages, kChooseDisplayColumn);
        return;
    }
    const QString name = m_rules.at(pick.rule).name;
    if (m_display.contains(name)) {
        shell::tell(m_messages, kColumnTwice);
        return;
    }
    m_display.append(name);
    m_sort = m_display;
    m_sortSelected = -1;
}

void Customisation::exclude()
{
    if (m_display.isEmpty()) {
        shell::tell(m_messages, configText(textid::kDisplayListEmpty));
        return;
    }
    if (m_displaySelected < 0 || m_displaySelected >= m_display.size()) {
        shell::tell(m_messages, configText(textid::kChooseEntryToRemove));
        return;
    }
    // Cancel stays possible: an emptied list is not stored before OK.
    m_display.removeAt(m_displaySelected);
    m_displaySelected = -1;
    m_sort = m_display;
    m_sortSelected = -1;
}

// The selection must be set first, as updatePair reads it back through selected.
void Customisation::select(List list, int entry)
{
    (list == List::Display ? m_displaySelected : m_sortSelected) = entry;
    updatePair(list);
}

// With three entries, entry 0 turns off up, entry 2 turns off down, and entry 1 or no selection
// leaves both on. Fewer than two entries turn off both.
void Customisation::updatePair(List list)
{
    const QStringList& entries = list == List::Display ? m_display : m_sort;
    const int entry = selected(list);
    bool& up = list == List::Display ? m_buttons.up : m_buttons.asc;
    bool& down = list == List::Display ? m_buttons.down : m_buttons.dec;
    up = down = true;
    if (entries.size() < 2)
        up = down = false;
    else if (entry == 0)
        up = false;
    else if (entry == entries.size() - 1)
        down = false;
}

void Customisation::move(List list, int from, int to)
{
    QStringList& entries = list == List::Display ? m_display : m_sort;
    entries.move(from, to);
}

void Customisation::moveUp(List list)
{
    const QStringList& entries = list == List::Display ? m_display : m_sort;
    int& entry = list == List::Display ? m_displaySelected : m_sortSelected;
    if (entry < 0 || entry >= entries.size()) {
        shell::tell(m_messages, configText(textid::kChooseEntry));
        return;
    }
    if (entry == 0)
        return;
    // Moves the neighbour across the selected entry, which swaps the two; the selection index then
    // follows its entry.
    move(list, entry - 1, entry);
    --entry;
    if (entry == 0)
        (list == List::Display ? m_buttons.up : m_buttons.asc) = false;
}

void Customisation::moveDown(List list)
{
    const QStringList& entries = list == List::Display ? m_display : m_sort;
    int& entry = list == List::Display ? m_displaySelected : m_sortSelected;
    if (entry < 0 || entry >= entries.size()) {
        shell::tell(m_messages, configText(textid::kChooseEntry));
        return;
    }
    if (entry == entries.size() - 1)
        return;
    move(list, entry + 1, entry);
    ++entry;
    if (entry == entries.size() - 1)
        (list == List::Display ? m_buttons.down : m_buttons.dec) = false;
}

void Customisation::pickNode(const TreePick& pick)
{
    // A click that hits no node leaves the buttons as they were, while a node that is not a rule
    // turns all three off.
    if (pick.kind == TreePick::Nothing)
        return;
    const bool rule = pick.kind == TreePick::Rule;
    m_buttons.add = m_buttons.remove = m_buttons.modify = rule;
}

void Customisation::removeStoredSortKey(const QString& name)
{
    if (!platform::hasListEntry(m_settings, SettingList::CustomOrder, name))
        return;
    // Renumbered, so that the positions stay 0, 1, 2 ... without a gap.
    QStringList arranged = storedSortOrder();
    // With positions 0, 1, 2 and the first removed, the rest would keep 1 and 2; storedSortOrder
    // would look only for 0 and 1 and lose the last name.
    arranged.removeIf([&](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
    writeList(SettingList::CustomOrder, arranged, true);
}

void Customisation::deleteRule(const TreePick& pick)
{
    if (pick.kind != TreePick::Rule || pick.rule < 0 || pick.rule >= m_rules.size())
        return;
    // A copy, since the name is still needed while the lists that hold it are changed.
    const QString name = m_rules.at(pick.rule).name;
    if (m_display.removeAll(name) > 0) {
        m_displaySelected = -1;
        platform::deleteListEntry(m_settings, SettingList::CustomDisplay, name);
    }
    if (m_sort.removeAll(name) > 0)
        m_sortSelected = -1;
    removeStoredSortKey(name);
    m_ruleStore.remove(name);
    m_rules.removeAt(pick.rule);
    if (m_rules.isEmpty())
        m_buttons.remove = m_buttons.modify = false;
}

bool Customisation::addRule(const RuleEntry& rule, int after)
{
    for (int i = 0; i < m_rules.size(); ++i) {
        // A name given twice changes the rule of that name, not a second one.
        if (m_rules.at(i).name.compare(rule.name, Qt::CaseInsensitive) == 0)
            return replaceRule(i, rule);
    }
    // Saved before the list is touched, so a failed save leaves the rules shown unchanged.
    if (!m_ruleStore.save(rule.name, rule.usmarc, rule.cnmarc))
        return false;
    // With three rules, after 0 inserts at 1, and after -1 or 3 appends at 3.
    const int at = after < 0 || after >= m_rules.size() ? int(m_rules.size()) : after + 1;
    m_rules.insert(at, rule);
    return true;
}

// The former name goes to the store along with the new one, so that a renamed rule can be told
// from an added one.
bool Customisation::replaceRule(int index, const RuleEntry& rule)
{
    if (index < 0 || index >= m_rules.size())
        return false;
    if (!m_ruleStore.save(rule.name, rule.usmarc, rule.cnmarc, m_rules.at(index).name))
        return false;
    m_rules[index] = rule;
    // Drops other rules that now share the name. Replacing C in A, B, C by a rule named A removes
    // the first entry and leaves B, A, with index corrected from 2 to 1. Running backwards keeps
    // the entries still to be visited in place.
    for (int i = int(m_rules.size()) - 1; i >= 0; --i) {
        if (i != index && m_rules.at(i).name.compare(rule.name, Qt::CaseInsensitive) == 0) {
            m_rules.removeAt(i);
            if (i < index)
                --index;
        }
    }
    return true;
}

// Deletes the whole list first, so entries taken out do not linger. With positions, Title, Author
// is stored as Title=0, Author=1, the form storedSortOrder reads; otherwise each name is its own
// value, as load expects.
void Customisation::writeList(platform::SettingList list, const QStringList& entries, bool positions)
{
    platform::deleteList(m_settings, list);
    for (int i = 0; i < entries.size(); ++i)
        platform::writeListEntry(m_settings, list, entries.at(i), positions ? QString::number(i) : entries.at(i));
}

bool Customisation::ok(int page)
{
    // Every check comes before the first write.
    if (page == SearchPage) {
        bool anyKey = false;
        // value returns an empty string for -1, so an unset key and the empty item count alike.
        for (int list = 0; list < kSearchKeys; ++list)
            anyKey = anyKey || !m_keyItems.value(m_keys.at(list)).isEmpty();
        if (!anyKey) {
            shell::tell(m_messages, kNoSearchKey);
            return false;
        }
    }
    if (m_pageSize < 0 || m_pageSize >= m_pageSizes.size()) {
        shell::tell(m_messages, kNoPageSize);
        return false;
    }
    // The result carries the sort fields even if no page was ever changed, so the list has to
    // exist by now.
    if (!m_sortBuilt)
        rebuildSortList();
    if (page == SearchPage) {
        for (int list = 0; list < kSearchKeys; ++list)
            platform::writeListEntry(m_settings, SettingList::SearchFields, keyName(list),
                                     m_keyItems.value(m_keys.at(list)));
    } else if (page == DisplayPage && m_showedStoredLists) {
        writeList(SettingList::CustomDisplay, m_display, false);
    } else if (page == SortPage && m_showedStoredLists) {
        writeList(SettingList::CustomOrder, m_sort, true);
    }
    platform::writeValue(m_settings, Setting::PageSize, m_pageSizes.at(m_pageSize));
    const QString email = m_email.trimmed();
    if (email != platform::readValue(m_settings, Setting::InstitutionEmail))
        platform::writeValue(m_settings, Setting::InstitutionEmail, email);
    m_result.cancelled = false;
    m_result.displayColumns = m_display;
    m_result.sortFields = m_sort;
    return true;
}

} // namespace config
