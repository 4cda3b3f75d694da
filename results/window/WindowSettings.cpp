/*
 * Reads and changes the settings the search window depends on and supplies its texts. Nothing is
 * cached: each settings function goes to the store it is given, so a change shows on the next
 * call.
 */
#include "results/window/WindowSettings.h"

#include "platform/core/SettingKeys.h"
#include "results/ResultsTexts.h"
#include "shell/HostSettings.h"

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initWindowStringsResource()
{
    Q_INIT_RESOURCE(results_window_strings);
}

namespace results {

// Takes the second part of each stored pair, in the order readList gives them.
QStringList displayFields(const platform::SettingsStore& store, bool authority)
{
    QStringList fields;
    for (const auto& entry : platform::readList(store, authority ? platform::SettingList::AuthorityDisplay
                                                                 : platform::SettingList::CustomDisplay))
        fields.append(entry.second);
    return fields;
}

// The store holds the opposite, a flag for dropping, hence the negation.
bool keeps920(const platform::SettingsStore& store)
{
    return !platform::readFlag(store, platform::Setting::Drop920);
}

// Returns the new keeps920 state: if the field was being dropped, the flag becomes false and the
// result is true.
bool toggle920(platform::SettingsStore& store)
{
    const bool dropping = !keeps920(store);
    platform::writeFlag(store, platform::Setting::Drop920, !dropping);
    return dropping;
}

// Clears just the checked flag, and only for hosts not set to remember their password; the
// password setting itself is not touched here.
void forgetUnrememberedPasswords(platform::SettingsStore& store)
{
    for (const auto& host : platform::readList(store, platform::SettingList::HostListing)) {
        if (!shell::readHostFlag(store, host.second, platform::Setting::HostRemembersPassword))
            platform::writeFlag(store, platform::Setting::HostPasswordChecked, false, host.second);
    }
}

bool scheduleOn(const platform::SettingsStore& store)
{
    return platform::readFlag(store, platform::Setting::UpdateOnTime);
}

bool notifyServerSet(const platform::SettingsStore& store)
{
    return !platform::readValue(store, platform::Setting::NotifyUrl).isEmpty();
}

QString colourLegend(bool editView)
{
    // Each colour, five blanks and what it means, run on without a separator.
    return editView ? QStringLiteral("白色     可以编辑兰色     正在编辑绿色     编辑完成红色     "
                                     "正在校对黄色     校对完成黑色     重新编辑")
                    : QStringLiteral("白色     可以校对兰色     正在校对绿色     校对完成");
}

QString windowText(int id)
{
    // The static initialiser runs once, on the first call, so the resource is registered before
    // any lookup made through here.
    static const bool registered = [] {
        initWindowStringsResource();
        return true;
    }();
    (void)registered;
    return resultsText(id);
}

} // namespace results
