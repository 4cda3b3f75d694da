#pragma once
// The hosts of the program: the page "主机和数据库" of the hosts dialog as
// logic (showing a host with the defaults it writes back, adding or modifying
// one in a fixed write order, deleting it, adding and deleting databases, the
// port and check-box rules), and the one place where every connecting window
// reads a host: connection() gives address, port, character set, version,
// databases and the credentials to send, and rememberLogin() keeps the
// credentials of an accepted Init.
//
// The page works on a HostPage, the state of the page's controls; the dialog
// copies its widgets into it, calls one operation and shows the result. Every
// operation writes straight to the store; refusals are messages through the
// sink and write nothing. Stored values are trusted only as text; a typed host
// name must be a valid section name (StoreNames.h).
//
// Passwords are written through the store, which keeps values named passwd
// protected. A password is stored only for a host that remembers it
// (mempasswd "True"); otherwise an accepted login is kept in this process for
// the rest of the run and connection() hands it out from there.
//
//     config::HostSettings hosts(services.settings, services.messages);
//     const config::HostConnection c = hosts.connection(hostName);
//     ctl.setServer(c.server); ctl.setPort(c.port);
//     if (c.needsLogin) { ...ask... }
//     ctl.Init(c.userName, c.password, c.charset, false, 3);
//     // accepted:
//     hosts.rememberLogin(hostName, ctl.UserName(), ctl.Password());

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
enum class Setting;
} // namespace platform

namespace config {

// What a window needs to connect to one host.
struct HostConnection
{
    bool listed = false; // the host is in Hosts\HostListing
    QString host;
    QString server;        // URL
    int port = 0;          // 0 when the stored port is no port number
    QString language;      // as stored ("unicode(UTF-8)")
    QString charset;       // shell::charsetCode(language): "GBK", "ucs-2", "utf-8" ...
    int version = 2;       // 3 only when stored as "3"
    QStringList databases; // never empty: "default" when none is stored
    bool multiDB = false;
    // The Extended Services update package object identifier an upload to this
    // host names (Zebra takes "1.2.840.10003.9.5.1.1"); empty keeps Tarnic's
    // default, the one the union server takes. Set in the store only.
    QString updatePackage;
    bool anonymous = true; // checkuser: send no credentials
    QString userName;
    QString password;
    bool passwordKnown = false; // stored and confirmed, or accepted earlier in this run
    bool needsLogin = false;    // not anonymous and no password known: ask the user
};

// The state of the page's controls.
struct HostPage
{
    QStringList hosts; // the host box's list
    QString host;      // the host box's text
    QString description;
    QString port;
    QString url;
    QString language;          // an item of hostLanguages(), or empty
    QStringList databases;     // the database list
    int selectedDatabase = -1; // in databases, -1 for none
    QString databaseText;      // the database box's text
    bool anonymous = false;    // "匿名"
    bool remember = false;     // "记住密码"
    QString userName;
    QString password;
    bool multiDB = false;  // "是" selected
    bool version3 = false; // "3版" selected

    // "匿名" disables the user name, the password and "记住密码".
    bool credentialsEnabled() const { return !anonymous; }
    // Back to the state of a freshly opened page, keeping the host list.
    void clearHost();
};

class HostSettings
{
public:
    HostSettings(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The listed hosts in the store's order.
    QStringList hostList() const;
    bool isListed(const QString& host) const;
    // The listed spelling of a host (names are compared without letter case), or empty.
    QString listedName(const QString& host) const;

    // Fills the host box's list (empty when no host is listed).
    void loadHostList(HostPage& page) const;
    // Shows the host named in page.host; writes back checkuser "True",
    // mempasswd "True", multiDB "False" and version "2" where missing. A
    // stored language outside the list leaves the language empty.
    void show(HostPage& page);
    // "添加/修改主机": refuses incomplete pages (3549), a bad host name and a
    // port outside 1-65535; asks before modifying. The databases stored are
    // the list plus a typed name not yet in it, "default" when both are empty.
    bool addOrModify(HostPage& page);
    // "删除主机": the host's section, its list entry and its default search
    // entries go; the page is reset.
    bool removeHost(HostPage& page);
    // "添加数据库": stored at once for a listed host; for a host not yet added
    // only the list grows (it is stored with the host).
    bool addDatabase(HostPage& page);
    // "删除数据库": the database box's text leaves the list and the store; an
    // emptied list falls back to "default".
    bool deleteDatabase(HostPage& page);

    // "记住密码" ticked or cleared (by the user or by show): ticking it without
    // a user name clears it again with a message.
    void setRemember(HostPage& page, bool checked) const;
    // Leaving an empty user-name box clears "记住密码" silently.
    void leaveUserName(HostPage& page) const;

    // Not empty and only the digits 0 to 9.
    static bool checkPortNumber(const QString& text);
    // A port number 1-65535 (digits only).
    static bool isValidPort(const QString& text);

    HostConnection connection(const QString& host) const;
    // After an accepted Init with these credentials: a host that remembers its
    // password stores username, passwd (protected) and checkpasswd "True";
    // any other keeps them for this run only. Anonymous hosts keep nothing.
    void rememberLogin(const QString& host, const QString& userName, const QString& password);
    // Drops the logins kept for this run (for tests and for a new login).
    static void forgetSessionLogins();

    static QString section(const QString& host);

private:
    QString read(const QString& host, platform::Setting key) const;
    QString readOrWriteBack(const QString& host, platform::Setting key, const QString& fallback);
    void write(const QString& host, platform::Setting key, const QString& value);
    bool checkPage(HostPage& page) const;
    QStringList databasesToStore(HostPage& page) const;
    void writeHost(const HostPage& page, const QString& host);
    void forgetDefaultSearchHost(const QString& host);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
