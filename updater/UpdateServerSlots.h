#pragma once
// The update servers the settings offer: slots ConOnline\Server0 to Server5,
// each with Host, Port (0 for FTP's own 21), User and Password (a protected
// value of the store). Slot 0 defaults to the account of ConOnline\Init; the
// others are empty until configured. FtpID of ConOnline picks the slot; a
// value that is no number from 0 to 5 picks slot 0.

#include "platform/net/FtpClient.h"

namespace platform {
class SettingsStore;
}

namespace updater {

struct UpdateServerSlots
{
    static constexpr int kSlots = 6;
    static int selectedSlot(const platform::SettingsStore& settings);
    // The slot's account; an empty host when the slot is not configured.
    static platform::FtpAccount account(const platform::SettingsStore& settings, int slot);
    static platform::FtpAccount selectedAccount(const platform::SettingsStore& settings);
};

} // namespace updater
