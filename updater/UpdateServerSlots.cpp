#include "updater/UpdateServerSlots.h"

#include "platform/core/SettingKeys.h"
#include "platform/net/UpdateServerSettings.h"

namespace updater {

int UpdateServerSlots::selectedSlot(const platform::SettingsStore& settings)
{
    const int slot = platform::readNumber(settings, platform::Setting::UpdateServerSlot).value_or(0);
    return slot >= 0 && slot < kSlots ? slot : 0;
}

platform::FtpAccount UpdateServerSlots::account(const platform::SettingsStore& settings, int slot)
{
    const QString section = QStringLiteral("ConOnline\\Server%1").arg(slot);
    const platform::FtpAccount fallback = slot == 0 ? platform::UpdateServerSettings::account(settings)
                                                    : platform::FtpAccount{QString(), 0, {}, {}};
    auto read = [&](const char* name, const QString& def) {
        return settings.readSetting(platform::kClientKey, section, QString::fromLatin1(name), def);
    };
    platform::FtpAccount account;
    account.host = read("Host", fallback.host).trimmed();
    bool ok = false;
    const int port = read("Port", QString::number(fallback.port)).trimmed().toInt(&ok);
    account.port = ok && port > 0 && port < 65536 ? port : 21;
    account.user = read("User", fallback.user);
    account.password = read("Password", fallback.password);
    return account;
}

platform::FtpAccount UpdateServerSlots::selectedAccount(const platform::SettingsStore& settings)
{
    return account(settings, selectedSlot(settings));
}

} // namespace updater
