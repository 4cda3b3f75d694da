#include "config/UploadTargets.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "platform/core/SettingsStore.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace config {

namespace {


QString groupSection(TargetKind kind, const char* group)
{
    return UploadTargets::sectionOf(kind) + QLatin1Char('\\') + QLatin1String(group);
}

} // namespace

UploadTargets::UploadTargets(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QString UploadTargets::sectionOf(TargetKind kind)
{
    return kind == TargetKind::Upload ? QStringLiteral("defaulthost1") : QStringLiteral("localehost");
}

QStringList UploadTargets::databasesOf(const QString& host) const
{
    if (host.isEmpty())
        return {};
    const QString list = m_settings.readSetting(platform::kClientKey, HostSettings::section(host),
                                                QStringLiteral("database"));
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

QString UploadTargets::stored(TargetKind kind, const char* group, const char* name) const
{
    const QString section = group ? groupSection(kind, group) : sectionOf(kind);
    return m_settings.readSetting(platform::kClientKey, section, QLatin1String(name));
}

void UploadTargets::choose(const QStringList& items, QString& box, const QString& text)
{
    if (items.contains(text)) {
        box = text;
        return;
    }
    box.clear();
    m_failed = true;
}

bool UploadTargets::fill(TargetsPage& page)
{
    m_failed = false;
    fillHalf(page.upload, TargetKind::Upload);
    fillHalf(page.local, TargetKind::Local);
    if (m_failed)
        shell::tell(m_messages, kSettingsWrong);
    return !m_failed;
}

void UploadTargets::fillHalf(TargetHalf& half, TargetKind kind)
{
    half = TargetHalf();
    const QStringList hosts = HostSettings(m_settings, m_messages).hostList();
    if (!hosts.isEmpty()) {
        half.hosts = hosts;
        half.hosts.append(QString());
        half.jpHosts = hosts;
    }
    const QString host = stored(kind, nullptr, "hostname");
    if (!host.isEmpty()) {
        choose(half.hosts, half.host, host);
        selectHost(half, kind, half.host);
    }
    if (half.host.isEmpty())
        return;
    const QString jp = stored(kind, "jpdatabase", "databasename");
    const QString jh = stored(kind, "jpdatabase", "hostname");
    half.databases = databasesOf(half.host);
    half.jpDatabases = jh.isEmpty() ? half.databases : QStringList();
    const std::pair<const char*, QString*> groups[] = {
        {"cndatabase", &half.cn}, {"usdatabase", &half.us}, {"rudatabase", &half.ru}};
    for (const auto& [group, box] : groups) {
        const QString db = stored(kind, group, "databasename");
        if (!db.isEmpty())
            choose(half.databases, *box, db);
    }
    if (jp.isEmpty() || jh.isEmpty()) {
        half.jpRowShown = false;
        half.addJpEnabled = true;
    } else {
        half.jpDatabases = databasesOf(jh);
        half.jpRowShown = true;
        half.addJpEnabled = false;
        choose(half.jpHosts, half.jpHost, jh);
        if (!half.jpHost.isEmpty())
            selectJpHost(half, half.jpHost);
    }
    if (!jp.isEmpty())
        choose(half.jpDatabases, half.jp, jp);
}

void UploadTargets::selectHost(TargetHalf& half, TargetKind kind, const QString& host)
{
    half.host = host;
    half.databases = databasesOf(host);
    half.cn.clear();
    half.us.clear();
    half.ru.clear();
    const bool ownJpHost = kind == TargetKind::Upload && half.jpRowShown
                           && !stored(kind, "jpdatabase", "hostname").isEmpty();
    if (!ownJpHost) {
        half.jpDatabases = half.databases;
        half.jp.clear();
    }
}

void UploadTargets::selectJpHost(TargetHalf& half, const QString& host)
{
    half.jpHost = host;
    half.jpDatabases = databasesOf(host);
    if (!half.jpDatabases.contains(half.jp))
        half.jp.clear();
}

void UploadTargets::showJpRow(TargetHalf& half, TargetKind kind)
{
    half.jpRowShown = true;
    half.addJpEnabled = false;
    if (kind == TargetKind::Upload) {
        half.jpDatabases = databasesOf(half.jpHost);
        half.jp.clear();
    }
}

void UploadTargets::hideJpRow(TargetHalf& half, TargetKind kind)
{
    half.jpRowShown = false;
    half.addJpEnabled = true;
    if (kind == TargetKind::Upload || !half.jpHost.isEmpty()) {
        half.jpDatabases = databasesOf(half.host);
        half.jp.clear();
    }
}

bool UploadTargets::saveHalf(const TargetHalf& half, TargetKind kind)
{
    const bool upload = kind == TargetKind::Upload;
    if (half.host.isEmpty()) {
        shell::tell(m_messages, upload ? QStringLiteral("请选择上载主机!") : QStringLiteral("请选择本地主机!"));
        return false;
    }
    if (half.cn.isEmpty() && half.us.isEmpty() && half.ru.isEmpty() && half.jp.isEmpty()) {
        shell::tell(m_messages, upload ? QStringLiteral("上载主机1填写不完全，将视作作废处理！")
                                       : QStringLiteral("本地主机填写不完全，将视作作废处理！"));
        return false;
    }
    const QString name = QStringLiteral("databasename");
    m_settings.writeSetting(platform::kClientKey, sectionOf(kind), QStringLiteral("hostname"), half.host);
    m_settings.writeSetting(platform::kClientKey, groupSection(kind, "cndatabase"), name, half.cn);
    m_settings.writeSetting(platform::kClientKey, groupSection(kind, "usdatabase"), name, half.us);
    m_settings.writeSetting(platform::kClientKey, groupSection(kind, "rudatabase"), name, half.ru);
    m_settings.writeSetting(platform::kClientKey, groupSection(kind, "jpdatabase"), name, half.jp);
    const QString jpHost = half.jpHost.trimmed();
    if (!half.jp.isEmpty() && half.jpRowShown && !jpHost.isEmpty())
        m_settings.writeSetting(platform::kClientKey, groupSection(kind, "jpdatabase"), QStringLiteral("hostname"), jpHost);
    else
        m_settings.deleteSetting(platform::kClientKey, groupSection(kind, "jpdatabase"), QStringLiteral("hostname"));
    if (upload) {
        const QString language = m_settings.readSetting(platform::kClientKey, HostSettings::section(half.host),
                                                        QStringLiteral("language"));
        m_settings.writeSetting(platform::kInstallKey, QStringLiteral("uploadtarget"),
                                QStringLiteral("defaultlan"), shell::charsetCode(language));
    }
    return true;
}

bool UploadTargets::save(const TargetsPage& page)
{
    const bool uploadStored = saveHalf(page.upload, TargetKind::Upload);
    saveHalf(page.local, TargetKind::Local);
    return uploadStored;
}

} // namespace config
