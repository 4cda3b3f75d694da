#include "config/HostSettings.h"

#include "config/ConfigTexts.h"
#include "config/StoreNames.h"
#include "platform/core/SettingsStore.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QHash>
#include <QPair>

namespace config {

namespace {

const QString kListing = QStringLiteral("Hosts\\HostListing");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
const QString kDefaultDatabase = QStringLiteral("default");

QString flag(bool on)
{
    return on ? kTrue : kFalse;
}

bool isTrue(const QString& text)
{
    return text.compare(kTrue, Qt::CaseInsensitive) == 0;
}

// Logins accepted in this run for hosts that do not remember their password,
// by host name without letter case (as the store compares them).
QHash<QString, QPair<QString, QString>>& sessionLogins()
{
    static QHash<QString, QPair<QString, QString>> logins;
    return logins;
}

QStringList splitDatabases(const QString& stored)
{
    return stored.isEmpty() ? QStringList() : stored.split(QLatin1Char(','));
}

} // namespace

void HostPage::clearHost()
{
    description.clear();
    port.clear();
    url.clear();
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
    return QStringLiteral("Hosts\\") + host;
}

QStringList HostSettings::hostList() const
{
    QStringList hosts;
    for (const auto& pair : m_settings.readSection(platform::kClientKey, kListing))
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

QString HostSettings::read(const QString& host, const QString& name) const
{
    return m_settings.readSetting(platform::kClientKey, section(host), name);
}

void HostSettings::write(const QString& host, const QString& name, const QString& value)
{
    m_settings.writeSetting(platform::kClientKey, section(host), name, value);
}

QString HostSettings::readOrWriteBack(const QString& host, const QString& name,
                                      const QString& fallback)
{
    const QString value = read(host, name);
    if (!value.isEmpty())
        return value;
    write(host, name, fallback);
    return fallback;
}

void HostSettings::loadHostList(HostPage& page) const
{
    const QStringList hosts = hostList();
    if (!hosts.isEmpty())
        page.hosts = hosts;
}

void HostSettings::show(HostPage& page)
{
    const QString h = page.host;
    if (h.isEmpty() || !isValidHostName(h))
        return;
    page.description = read(h, QStringLiteral("description"));
    page.port = read(h, QStringLiteral("port"));
    page.url = read(h, QStringLiteral("URL"));
    const QString language = read(h, QStringLiteral("language"));
    page.language = hostLanguages().contains(language) ? language : QString();

    page.anonymous = isTrue(readOrWriteBack(h, QStringLiteral("checkuser"), kTrue));
    if (!page.anonymous) {
        page.userName = read(h, QStringLiteral("username"));
        page.password = read(h, QStringLiteral("passwd"));
    }
    setRemember(page, isTrue(readOrWriteBack(h, QStringLiteral("mempasswd"), kTrue)));
    page.multiDB = isTrue(readOrWriteBack(h, QStringLiteral("multiDB"), kFalse));
    page.version3 = readOrWriteBack(h, QStringLiteral("version"), QStringLiteral("2")).trimmed()
                    != QLatin1String("2");
    page.databases = splitDatabases(read(h, QStringLiteral("database")));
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
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool HostSettings::isValidPort(const QString& text)
{
    if (!checkPortNumber(text) || text.size() > 5)
        return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

QStringList HostSettings::databasesToStore(HostPage& page) const
{
    const QString typed = page.databaseText.trimmed();
    if (!typed.isEmpty() && !page.databases.contains(typed))
        page.databases.append(typed);
    if (page.databases.isEmpty())
        page.databases.append(kDefaultDatabase);
    return page.databases;
}

bool HostSettings::checkPage(HostPage& page) const
{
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
    const bool remember = !page.anonymous && page.remember;
    write(host, QStringLiteral("name"), host);
    write(host, QStringLiteral("description"), page.description);
    write(host, QStringLiteral("port"), page.port);
    write(host, QStringLiteral("URL"), page.url);
    write(host, QStringLiteral("language"), page.language);
    write(host, QStringLiteral("checkuser"), flag(page.anonymous));
    write(host, QStringLiteral("username"), page.anonymous ? QString() : page.userName);
    write(host, QStringLiteral("passwd"), remember ? page.password : QString());
    write(host, QStringLiteral("checkpasswd"), flag(remember));
    write(host, QStringLiteral("mempasswd"), flag(remember));
    write(host, QStringLiteral("multiDB"), flag(page.multiDB));
    write(host, QStringLiteral("version"), page.version3 ? QStringLiteral("3") : QStringLiteral("2"));
    write(host, QStringLiteral("database"), page.databases.join(QLatin1Char(',')));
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
        page.host = listed;
        writeHost(page, listed);
        page.databaseText.clear();
        return true;
    }
    page.hosts.append(page.host);
    m_settings.writeSetting(platform::kClientKey, kListing, page.host, page.host);
    writeHost(page, page.host);
    page.databaseText.clear();
    show(page);
    return true;
}

void HostSettings::forgetDefaultSearchHost(const QString& host)
{
    const QString member = QStringLiteral("searchhost\\member");
    if (m_settings.hasSetting(platform::kClientKey, member, host)) {
        m_settings.deleteSetting(platform::kClientKey, member, host);
        m_settings.deleteSection(platform::kClientKey, QStringLiteral("searchhost\\") + host);
    }
}

bool HostSettings::removeHost(HostPage& page)
{
    if (page.host.isEmpty()) {
        shell::tell(m_messages, configText(textid::kChooseHost));
        return false;
    }
    const QString listed = listedName(page.host);
    if (listed.isEmpty() || !isValidHostName(listed))
        return false;
    m_settings.deleteSetting(platform::kClientKey, kListing, listed);
    m_settings.deleteSection(platform::kClientKey, section(listed));
    forgetDefaultSearchHost(listed);
    sessionLogins().remove(listed.toLower());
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
    const QStringList stored = listed.isEmpty() ? page.databases
                                                : splitDatabases(read(listed, QStringLiteral("database")));
    if (stored.contains(d) || page.databases.contains(d)) {
        shell::tell(m_messages, QStringLiteral("数据库名重复"));
        return false;
    }
    if (!listed.isEmpty())
        write(listed, QStringLiteral("database"), (QStringList(stored) << d).join(QLatin1Char(',')));
    page.databases.append(d);
    return true;
}

bool HostSettings::deleteDatabase(HostPage& page)
{
    const QString d = page.databaseText;
    if (d.isEmpty()) {
        shell::tell(m_messages, configText(textid::kChooseDatabase));
        return false;
    }
    if (page.databases == QStringList{kDefaultDatabase} && d == kDefaultDatabase)
        return false;
    const QString listed = listedName(page.host);
    QStringList stored = listed.isEmpty() ? page.databases
                                          : splitDatabases(read(listed, QStringLiteral("database")));
    if (stored.isEmpty())
        return false;
    stored.removeAll(d);
    page.databases.removeAll(d);
    if (page.databases.isEmpty())
        page.databases.append(kDefaultDatabase);
    if (stored.isEmpty())
        stored.append(kDefaultDatabase);
    if (!listed.isEmpty())
        write(listed, QStringLiteral("database"), stored.join(QLatin1Char(',')));
    page.selectedDatabase = -1;
    page.databaseText.clear();
    return true;
}

HostConnection HostSettings::connection(const QString& host) const
{
    HostConnection c;
    c.host = host;
    c.listed = isListed(host);
    if (!isValidHostName(host))
        return c;
    c.server = read(host, QStringLiteral("URL")).trimmed();
    const QString port = read(host, QStringLiteral("port")).trimmed();
    c.port = isValidPort(port) ? port.toInt() : 0;
    c.language = read(host, QStringLiteral("language"));
    c.charset = shell::charsetCode(c.language);
    c.version = read(host, QStringLiteral("version")).trimmed() == QLatin1String("3") ? 3 : 2;
    for (const QString& db : splitDatabases(read(host, QStringLiteral("database")))) {
        if (!db.trimmed().isEmpty())
            c.databases.append(db.trimmed());
    }
    if (c.databases.isEmpty())
        c.databases.append(kDefaultDatabase);
    c.multiDB = isTrue(read(host, QStringLiteral("multiDB")));
    c.updatePackage = read(host, QStringLiteral("updatepackage")).trimmed();
    c.anonymous = isTrue(read(host, QStringLiteral("checkuser")));
    if (c.anonymous)
        return c;
    c.userName = read(host, QStringLiteral("username"));
    if (isTrue(read(host, QStringLiteral("checkpasswd")))) {
        c.password = read(host, QStringLiteral("passwd"));
        c.passwordKnown = true;
    } else if (const auto it = sessionLogins().constFind(host.toLower()); it != sessionLogins().constEnd()) {
        c.userName = it->first;
        c.password = it->second;
        c.passwordKnown = true;
    }
    c.needsLogin = !c.passwordKnown;
    return c;
}

void HostSettings::rememberLogin(const QString& host, const QString& userName, const QString& password)
{
    if (!isValidHostName(host) || !isListed(host) || isTrue(read(host, QStringLiteral("checkuser"))))
        return;
    if (!isTrue(read(host, QStringLiteral("mempasswd")))) {
        sessionLogins().insert(host.toLower(), {userName, password});
        return;
    }
    write(host, QStringLiteral("username"), userName);
    write(host, QStringLiteral("passwd"), password);
    write(host, QStringLiteral("checkpasswd"), kTrue);
}

void HostSettings::forgetSessionLogins()
{
    sessionLogins().clear();
}

} // namespace config
