/*
 * Turns the stored settings into one FTP account: the chosen slot number is brought into range
 * first, then that slot's values are read, with a fallback for those it does not hold.
 */
#include "updater/UpdateServerSlots.h"

#include "platform/core/SettingKeys.h"
#include "platform/net/UpdateServerSettings.h"

namespace updater {

int UpdateServerSlots::selectedSlot(const platform::SettingsStore& settings)
{
    const int slot = platform::readNumber(settings, platform::Setting::UpdateServerSlot).value_or(0);
    return slot >= 0 && slot < kSlots ? slot : 0;
}

// Takes the slot as given; the range check is in selectedSlot.
platform::FtpAccount UpdateServerSlots::account(const platform::SettingsStore& settings, int slot)
{
    using platform::Setting;
    const QString part = QString::number(slot);
    const platform::FtpAccount fallback = slot == 0 ? platform::UpdateServerSettings::account(settings)
                                                    : platform::FtpAccount{QString(), 0, {}, {}};
    // A value the slot does not hold is the fallback's; one stored empty stays empty.
    auto read = [&](Setting key, const QString& def) {
        return platform::hasValue(settings, key, part) ? platform::readValue(settings, key, part) : def;
    };
    platform::FtpAccount account;
    // Trimmed, so a host of blanks counts as not configured. User and password keep their blanks.
    account.host = read(Setting::UpdateSlotHost, fallback.host).trimmed();
    bool ok = false;
    const int port = read(Setting::UpdateSlotPort, QString::number(fallback.port)).trimmed().toInt(&ok);
    // Text that is no number leaves ok false, and the fallback port 0 fails the range test, so
    // both give 21. 2121 is kept, 70000 becomes 21.
    account.port = ok && port > 0 && port < 65536 ? port : 21;
    account.user = read(Setting::UpdateSlotUser, fallback.user);
    account.password = read(Setting::UpdateSlotPassword, fallback.password);
    return account;
}

platform::FtpAccount UpdateServerSlots::selectedAccount(const platform::SettingsStore& settings)
{
    return account(settings, selectedSlot(settings));
}

} // namespace updater
