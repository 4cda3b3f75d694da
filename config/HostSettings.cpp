/*
 * Moves host data between a HostPage and the store, and assembles from the same stored values what
 * a connection needs. Changes to a host look up its listed spelling first, so a name typed in
 * another letter case reaches the existing host instead of creating a second one. show can write
 * while it reads, filling in missing flags, and addOrModify calls it after adding a host to bring
 * the page in line with the store. Passwords take two routes, the store or the process-wide
 * sessionLogins map; rememberLogin chooses between them, and connection looks in the store first.
 */
#include "config/HostSettings.h"

#include "config/ConfigTexts.h"
#include "config/StoreNames.h"
#include "platform/core/SettingKeys.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QHash>
#include <QPair>

namespace config {

using platform::Setting;
using platform::SettingList;

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kDefaultDatabase = QStringLiteral("default");

QString flag(bool on)
{
    return on ? kTrue : kFalse;
}

bool isTrue(const QString& text)
{
    // Any letter case of "True" counts; every other text, the empty one included, is false.
    return text.compare(kTrue, Qt::CaseInsensitive) == 0;
}

// Logins accepted in this run for hosts that do not remember their password,
// by host name without letter case (as the store compares them).
QHash<QString, QPair<QString, QString>>& sessionLogins()
{
    // Static, so separately built HostSettings objects share one set of logins: what one
    // remembers, another's connection() finds.
    static QHash<QString, QPair<QString, QString>> logins;
    return logins;
}

QStringList splitDatabases(const QString& stored)
{
    // Splitting an empty string would give a list with one empty name, hence the separate case.
    // Empty parts inside a longer text stay in the list; connection drops them itself.
    return stored.isEmpty() ? QStringList() : stored.split(QLatin1Char(','));
}

} // namespace

// The host name is left as it is too, so removeHost clears it separately.
void HostPage::clearHost()
{
    description.clear();
    port.clear();
    url.clear();
    // value(0) gives an empty string instead of failing if the list has no item.
    language = hostLanguages().value(0);
    databases.clear();
    selectedDatabase = -1;
    databaseText.clear();
    anonymous = false;
    remember = false;
    userName.clear();
    password.clear();
    multiDB = false;
    version3 = false;
}

HostSettings::HostSettings(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QString HostSettings::section(const QString& host)
{
    // Any value is left unread here; the HostUrl setting serves just to name the host's section.
    return platform::settingSection(Setting::HostUrl, host);
}

QStringList HostSettings::hostList() const
{
    QStringList hosts;
    for (const auto& pair : platform::readList(m_settings, SettingList::HostListing))
        hosts.append(pair.first);
    return hosts;
}

QString HostSettings::listedName(const QString& host) const
{
    for (const QString& listed : hostList()) {
        if (listed.compare(host, Qt::CaseInsensitive) == 0)
            return listed;
    }
    return QString();
}

bool HostSettings::isListed(const QString& host) const
{
    return !host.isEmpty() && !listedName(host).isEmpty();
}

QString HostSettings::read(const QString& host, Setting key) const
{
    return platform::readValue(m_settings, key, host);
}

void HostSettings::write(const QString& host, Setting key, const QString& value)
{
    platform::writeValue(m_settings, key, value, host);
}

QString HostSettings::readOrWriteBack(const QString& host, Setting key, const QString& fallback)
{
    // A value that reads as empty is replaced in the store by the fallback, so merely showing a
    // host can change its section.
    const QString value = read(host, key);
    if (!value.isEmpty())
        return value;
    write(host, key, fallback);
    return fallback;
}

void HostSettings::loadHostList(HostPage& page) const
{
    // An empty list from the store leaves page.hosts unchanged.
    const QStringList hosts = hostList();
    if (!hosts.isEmpty())
        page.hosts = hosts;
}

void HostSettings::show(HostPage& page)
{
    const QString h = page.host;
    // An empty or invalid name leaves the page as it was, with nothing read or written back.
    if (h.isEmpty() || !isValidHostName(h))
        return;
    page.description = read(h, Setting::HostDescription);
    page.port = read(h, Setting::HostPort);
    page.url = read(h, Setting::HostUrl);
    const QString language = read(h, Setting::HostLanguage);
    page.language = hostLanguages().contains(language) ? language : QString();

    page.anonymous = isTrue(readOrWriteBack(h, Setting::HostAnonymous, kTrue));
    if (!page.anonymous) {
        page.userName = read(h, Setting::HostUser);
        page.password = read(h, Setting::HostPassword);
    }
    // This has to follow the loading of the user name: setRemember tests it, and with the name
    // still empty a stored "True" would be cleared with a message.
    setRemember(page, isTrue(readOrWriteBack(h, Setting::HostRemembersPassword, kTrue)));
    page.multiDB = isTrue(readOrWriteBack(h, Setting::HostMultiDatabase, kFalse));
    page.version3 = readOrWriteBack(h, Setting::HostVersion, QStringLiteral("2")).trimmed() != QLatin1String("2");
    page.databases = splitDatabases(read(h, Setting::HostDatabases));
    page.selectedDatabase = -1;
}

void HostSettings::setRemember(HostPage& page, bool checked) const
{
    page.remember = checked;
    if (checked && page.userName.isEmpty()) {
        page.remember = false;
        shell::tell(m_messages, QStringLiteral("对不起，请输入用户名和口令!"));
    }
}

void HostSettings::leaveUserName(HostPage& page) const
{
    if (page.userName.isEmpty())
        page.remember = false;
}

bool HostSettings::checkPortNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // The explicit range refuses signs, blanks and the digits of other scripts, which
        // QChar::isDigit would accept.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool HostSettings::isValidPort(const QString& text)
{
    // The length limit keeps toInt far from overflow. "99999" passes here and fails the range
    // below, while "100000" and also "000080" are refused for their six characters.
    if (!checkPortNumber(text) || text.size() > 5)
        return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

QStringList HostSettings::databasesToStore(HostPage& page) const
{
    // The page itself is changed, not just the result. With the list [a] and the text " b " the
    // list becomes [a, b]; with both empty it becomes [default]. Names are compared with letter
    // case.
    const QString typed = page.databaseText.trimmed();
    if (!typed.isEmpty() && !page.databases.contains(typed))
        page.databases.append(typed);
    if (page.databases.isEmpty())
        page.databases.append(kDefaultDatabase);
    return page.databases;
}

bool HostSettings::checkPage(HostPage& page) const
{
    // Completeness is tested first, so an empty port gets the general message and not the one
    // about a bad port number. Description and user name may stay empty.
    if (page.host.isEmpty() || page.url.isEmpty() || page.language.isEmpty() || page.port.isEmpty()) {
        shell::tell(m_messages, configText(textid::kFillEveryField));
        return false;
    }
    if (!isValidHostName(page.host)) {
        shell::tell(m_messages, QStringLiteral("主机名称不能含有\"\\\"或控制字符，请重新输入！"));
        return false;
    }
    if (!isValidPort(page.port)) {
        shell::tell(m_messages, kBadPort);
        return false;
    }
    return true;
}

void HostSettings::writeHost(const HostPage& page, const QString& host)
{
    // An anonymous host keeps no password, whatever the remember box says.
    const bool remember = !page.anonymous && page.remember;
    write(host, Setting::HostName, host);
    write(host, Setting::HostDescription, page.description);
    write(host, Setting::HostPort, page.port);
    write(host, Setting::HostUrl, page.url);
    write(host, Setting::HostLanguage, page.language);
    write(host, Setting::HostAnonymous, flag(page.anonymous));
    // The name is stored even when the password is not, so connection can hand it out while asking
    // for a login.
    write(host, Setting::HostUser, page.anonymous ? QString() : page.userName);
    write(host, Setting::HostPassword, remember ? page.password : QString());
    // A password entered on the page with the remember box ticked counts as confirmed, so
    // connection uses it without asking.
    write(host, Setting::HostPasswordChecked, flag(remember));
    write(host, Setting::HostRemembersPassword, flag(remember));
    write(host, Setting::HostMultiDatabase, flag(page.multiDB));
    write(host, Setting::HostVersion, page.version3 ? QStringLiteral("3") : QStringLiteral("2"));
    write(host, Setting::HostDatabases, page.databases.join(QLatin1Char(',')));
}

bool HostSettings::addOrModify(HostPage& page)
{
    // A typed database or the "default" stand-in joins the list before the checks
    // and stays there when they refuse, as the list shows it.
    HostPage checked = page;
    databasesToStore(checked);
    page.databases = checked.databases;
    if (!checkPage(page))
        return false;
    const QString listed = listedName(page.host);
    if (!listed.isEmpty()) {
        if (shell::tell(m_messages, QStringLiteral("是否修改主机?"), platform::Buttons::OkCancel)
            != platform::Answer::Ok)
            return false;
        // Writing under the listed spelling keeps one host in one section: "LIB" typed for a
        // listed "lib" modifies "lib".
        page.host = listed;
        writeHost(page, listed);
        page.databaseText.clear();
        return true;
    }
    page.hosts.append(page.host);
    platform::writeListEntry(m_settings, SettingList::HostListing, page.host, page.host);
    writeHost(page, page.host);
    page.databaseText.clear();
    // Reads the new host back and resets the database selection. writeHost has just stored the
    // flags and the version, so show finds no default to write.
    show(page);
    return true;
}

void HostSettings::forgetDefaultSearchHost(const QString& host)
{
    // Removes both halves of what HostChooser::saveDefault writes for a host: its entry and its
    // database list.
    if (platform::hasListEntry(m_settings, SettingList::SearchHosts, host)) {
        platform::deleteListEntry(m_settings, SettingList::SearchHosts, host);
        platform::deleteList(m_settings, SettingList::SearchHostDatabases, host);
    }
}

bool HostSettings::removeHost(HostPage& page)
{
    if (page.host.isEmpty()) {
        shell::tell(m_messages, configText(textid::kChooseHost));
        return false;
    }
    const QString listed = listedName(page.host);
    // An unlisted host is refused without a message, and the page stays as it is.
    if (listed.isEmpty() || !isValidHostName(listed))
        return false;
    platform::deleteListEntry(m_settings, SettingList::HostListing, listed);
    platform::deleteList(m_settings, SettingList::HostValues, listed);
    forgetDefaultSearchHost(listed);
    // The key is lower-cased as in rememberLogin. If the login stayed, a host added later under
    // the same name could be connected with the old credentials.
    sessionLogins().remove(listed.toLower());
    // removeAll compares with letter case, so it needs the listed spelling and not the typed one.
    page.hosts.removeAll(listed);
    page.host.clear();
    page.clearHost();
    return true;
}

bool HostSettings::addDatabase(HostPage& page)
{
    const QString d = page.databaseText.trimmed();
    if (page.host.isEmpty()) {
        shell::tell(m_messages, QStringLiteral("请选择主机名称"));
        return false;
    }
    if (d.isEmpty()) {
        shell::tell(m_messages, QStringLiteral("数据库域为空"));
        return false;
    }
    const QString listed = listedName(page.host);
    // For a listed host the store is the base, not the page, so names pending on the page are not
    // saved along. With [a] stored and [a, b] on the page, adding c stores [a, c] and shows [a, b,
    // c].
    const QStringList stored = listed.isEmpty() ? page.databases
                                                : splitDatabases(read(listed, Setting::HostDatabases));
    if (stored.contains(d) || page.databases.contains(d)) {
        shell::tell(m_messages, QStringLiteral("数据库名重复"));
        return false;
    }
    if (!listed.isEmpty())
        write(listed, Setting::HostDatabases, (QStringList(stored) << d).join(QLatin1Char(',')));
    page.databases.append(d);
    return true;
}

bool HostSettings::deleteDatabase(HostPage& page)
{
    // Taken untrimmed, because removal needs an exact match with a list entry.
    const QString d = page.databaseText;
    if (d.isEmpty()) {
        shell::tell(m_messages, configText(textid::kChooseDatabase));
        return false;
    }
    // Deleting a lone "default" would achieve nothing, as the fallback below would put it back.
    if (page.databases == QStringList{kDefaultDatabase} && d == kDefaultDatabase)
        return false;
    const QString listed = listedName(page.host);
    QStringList stored = listed.isEmpty() ? page.databases : splitDatabases(read(listed, Setting::HostDatabases));
    if (stored.isEmpty())
        return false;
    stored.removeAll(d);
    page.databases.removeAll(d);
    // The page and the stored list can differ, so each gets the fallback on its own. With [a, b]
    // stored and [a] shown, deleting a stores [b] and shows [default].
    if (page.databases.isEmpty())
        page.databases.append(kDefaultDatabase);
    if (stored.isEmpty())
        stored.append(kDefaultDatabase);
    if (!listed.isEmpty())
        write(listed, Setting::HostDatabases, stored.join(QLatin1Char(',')));
    page.selectedDatabase = -1;
    page.databaseText.clear();
    return true;
}

HostConnection HostSettings::connection(const QString& host) const
{
    HostConnection c;
    c.host = host;
    c.listed = isListed(host);
    // An invalid name is never used to read the store; the result then keeps the defaults of the
    // struct, with port 0 and no login needed.
    if (!isValidHostName(host))
        return c;
    c.server = read(host, Setting::HostUrl).trimmed();
    const QString port = read(host, Setting::HostPort).trimmed();
    c.port = isValidPort(port) ? port.toInt() : 0;
    c.language = read(host, Setting::HostLanguage);
    c.charset = shell::charsetCode(c.language);
    c.version = read(host, Setting::HostVersion).trimmed() == QLatin1String("3") ? 3 : 2;
    // Blanks around names and empty parts are dropped: "a, b," gives a and b.
    for (const QString& db : splitDatabases(read(host, Setting::HostDatabases))) {
        if (!db.trimmed().isEmpty())
            c.databases.append(db.trimmed());
    }
    if (c.databases.isEmpty())
        c.databases.append(kDefaultDatabase);
    c.multiDB = isTrue(read(host, Setting::HostMultiDatabase));
    c.updatePackage = read(host, Setting::HostUpdatePackage).trimmed();
    c.anonymous = isTrue(read(host, Setting::HostAnonymous));
    if (c.anonymous)
        return c;
    c.userName = read(host, Setting::HostUser);
    // The checked flag decides here, not the remember flag: a password is handed out from the
    // store only once it is confirmed. A confirmed stored password takes precedence over a login
    // of this run.
    if (isTrue(read(host, Setting::HostPasswordChecked))) {
        c.password = read(host, Setting::HostPassword);
        c.passwordKnown = true;
    } else if (const auto it = sessionLogins().constFind(host.toLower()); it != sessionLogins().constEnd()) {
        // The name comes from the same accepted login as the password and replaces the stored one,
        // so the two belong together.
        c.userName = it->first;
        c.password = it->second;
        c.passwordKnown = true;
    }
    // passwordKnown decides, not the password's text, so an accepted empty password is not asked
    // for again.
    c.needsLogin = !c.passwordKnown;
    return c;
}

void HostSettings::rememberLogin(const QString& host, const QString& userName, const QString& password)
{
    if (!isValidHostName(host) || !isListed(host) || isTrue(read(host, Setting::HostAnonymous)))
        return;
    if (!isTrue(read(host, Setting::HostRemembersPassword))) {
        // A later login for the same host replaces the earlier one. Nothing reaches the store on
        // this path.
        sessionLogins().insert(host.toLower(), {userName, password});
        return;
    }
    write(host, Setting::HostUser, userName);
    write(host, Setting::HostPassword, password);
    // Written after the name and password it vouches for, since connection uses the stored
    // password as soon as this reads "True".
    write(host, Setting::HostPasswordChecked, kTrue);
}

void HostSettings::forgetSessionLogins()
{
    // Affects every host and every HostSettings object in the process; stored passwords stay.
    sessionLogins().clear();
}

} // namespace config
