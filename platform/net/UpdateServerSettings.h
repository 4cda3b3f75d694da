#pragma once
// The account of the update server and the address of the installer page, as
// the settings keep them, with their defaults. Shared by the client's
// completion of a pending update and by the updater program. The password is
// a protected value of the store, never kept in the clear.

#include "platform/net/FtpClient.h"

#include <QString>

namespace platform {

class SettingsStore;

// Where the update account and the installer page are kept, with their defaults.
struct UpdateServerSettings
{
    static const QString kSection; // "ConOnline\Init" under QuillcatClient
    static const QString kDefaultHost;
    static const int kDefaultPort = 10021;
    static const QString kDefaultUser; // the same word as the password
    static const QString kDefaultPassword;
    static const QString kDefaultDownloadPage;

    // Reads Host, Port, User, Password (kept protected by the store), DownloadPage.
    static FtpAccount account(const SettingsStore& settings);
    static QString downloadPage(const SettingsStore& settings);
};

} // namespace platform
