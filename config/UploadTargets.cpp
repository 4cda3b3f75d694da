/*
 * Fills the two halves of the page from the stored settings, reacts to changed boxes and writes
 * the halves back. fill clears m_failed and choose raises it, so a whole fill ends in at most one
 * message. Within a half the order is fixed: the host comes first, because its databases decide
 * what the other boxes may hold and selecting it clears earlier choices. save works only from the
 * page it is given and treats each half on its own.
 */
#include "config/UploadTargets.h"

#include "config/ConfigTexts.h"
#include "config/HostSettings.h"
#include "platform/core/SettingKeys.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace config {

using platform::Setting;

namespace {

Setting hostKey(TargetKind kind)
{
    return kind == TargetKind::Upload ? Setting::UploadHost : Setting::LocalHost;
}

Setting databaseKey(TargetKind kind)
{
    return kind == TargetKind::Upload ? Setting::UploadDatabase : Setting::LocalDatabase;
}

Setting groupHostKey(TargetKind kind)
{
    return kind == TargetKind::Upload ? Setting::UploadGroupHost : Setting::LocalGroupHost;
}

} // namespace

UploadTargets::UploadTargets(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

QStringList UploadTargets::databasesOf(const QString& host) const
{
    if (host.isEmpty())
        return {};
    const QString list = platform::readValue(m_settings, Setting::HostDatabases, host);
    // Splitting an empty text would give a list with one empty item, so that case returns an empty
    // list instead.
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

QString UploadTargets::stored(Setting key, const char* group) const
{
    return platform::readValue(m_settings, key, group ? QLatin1String(group) : QString());
}

void UploadTargets::choose(const QStringList& items, QString& box, const QString& text)
{
    // The match is exact, case included: a stored "Main" is not found in a list that has "main".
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
    // A fresh half drops the old selections and has jpRowShown false, so the selectHost call below
    // also resets the Japanese list to the chosen host's databases.
    half = TargetHalf();
    const QStringList hosts = HostSettings(m_settings, m_messages).hostList();
    if (!hosts.isEmpty()) {
        // The extra empty item makes it possible to choose no host; the Japanese box does not get
        // one.
        half.hosts = hosts;
        half.hosts.append(QString());
        half.jpHosts = hosts;
    }
    const QString host = stored(hostKey(kind));
    if (!host.isEmpty()) {
        choose(half.hosts, half.host, host);
        // choose has emptied half.host if the stored host is no longer listed. selectHost then
        // leaves the half without databases, and the fill of this half ends just below.
        selectHost(half, kind, half.host);
    }
    if (half.host.isEmpty())
        return;
    const QString jp = stored(databaseKey(kind), "jpdatabase");
    const QString jh = stored(groupHostKey(kind), "jpdatabase");
    half.databases = databasesOf(half.host);
    // With a separate Japanese host stored, the main host's databases must not be offered here, so
    // the list starts empty and is filled from jh further down if jp is set too.
    half.jpDatabases = jh.isEmpty() ? half.databases : QStringList();
    const std::pair<const char*, QString*> groups[] = {{"cndatabase", &half.cn},
                                                       {"usdatabase", &half.us},
                                                       {"rudatabase", &half.ru}};
    for (const auto& [group, box] : groups) {
        const QString db = stored(databaseKey(kind), group);
        // An empty value means no choice; given to choose, it could raise the failure flag.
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
        // If jh is no longer listed, jpHost stays empty and selectJpHost is skipped, but
        // jpDatabases keeps what was read for jh.
        choose(half.jpHosts, half.jpHost, jh);
        if (!half.jpHost.isEmpty())
            selectJpHost(half, half.jpHost);
    }
    // This has to come last, since the branches above settle which list jp is looked up in.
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
    // The Japanese choice survives a change of host only in the upload half, with its row shown
    // and a Japanese host in the store. The test reads the stored host, not half.jpHost.
    const bool ownJpHost = kind == TargetKind::Upload && half.jpRowShown
                           && !stored(groupHostKey(kind), "jpdatabase").isEmpty();
    if (!ownJpHost) {
        half.jpDatabases = half.databases;
        half.jp.clear();
    }
}

void UploadTargets::selectJpHost(TargetHalf& half, const QString& host)
{
    half.jpHost = host;
    half.jpDatabases = databasesOf(host);
    // A database of the same name is kept: with "jpn" chosen, a host listing "jpn,eng" leaves it
    // selected.
    if (!half.jpDatabases.contains(half.jp))
        half.jp.clear();
}

void UploadTargets::showJpRow(TargetHalf& half, TargetKind kind)
{
    half.jpRowShown = true;
    half.addJpEnabled = false;
    // The local half keeps its Japanese list and choice here until a host is selected.
    if (kind == TargetKind::Upload) {
        half.jpDatabases = databasesOf(half.jpHost);
        half.jp.clear();
    }
}

void UploadTargets::hideJpRow(TargetHalf& half, TargetKind kind)
{
    half.jpRowShown = false;
    half.addJpEnabled = true;
    // The local half returns to the main host's databases only if a Japanese host had been picked.
    // jpHost itself is kept in both halves, and saveHalf ignores it while the row is hidden.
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
    // One database of the four is enough. Both refusals come before the first write, so a refused
    // half leaves its stored values alone.
    if (half.cn.isEmpty() && half.us.isEmpty() && half.ru.isEmpty() && half.jp.isEmpty()) {
        shell::tell(m_messages, upload ? QStringLiteral("上载主机1填写不完全，将视作作废处理！")
                                       : QStringLiteral("本地主机填写不完全，将视作作废处理！"));
        return false;
    }
    const Setting database = databaseKey(kind);
    const QString jp = QStringLiteral("jpdatabase");
    platform::writeValue(m_settings, hostKey(kind), half.host);
    // Empty choices are written too, so that they replace a database stored earlier.
    platform::writeValue(m_settings, database, half.cn, QStringLiteral("cndatabase"));
    platform::writeValue(m_settings, database, half.us, QStringLiteral("usdatabase"));
    platform::writeValue(m_settings, database, half.ru, QStringLiteral("rudatabase"));
    platform::writeValue(m_settings, database, half.jp, jp);
    const QString jpHost = half.jpHost.trimmed();
    // A separate host is stored only along with a Japanese database and a visible row. Otherwise
    // the old entry is deleted, so that the next fill takes Japanese databases from the main host
    // again.
    if (!half.jp.isEmpty() && half.jpRowShown && !jpHost.isEmpty())
        platform::writeValue(m_settings, groupHostKey(kind), jpHost, jp);
    else
        platform::deleteValue(m_settings, groupHostKey(kind), jp);
    if (upload) {
        // The language of the upload host sets the default encoding, the same setting that
        // UploadOptions writes, so the later of the two saves wins.
        const QString language = platform::readValue(m_settings, Setting::HostLanguage, half.host);
        platform::writeValue(m_settings, Setting::UploadLanguage, shell::charsetCode(language));
    }
    return true;
}

bool UploadTargets::save(const TargetsPage& page)
{
    // The result is held back so that the local half is still saved after the upload half was
    // refused. A refused local half shows only in its message, not in the return value.
    const bool uploadStored = saveHalf(page.upload, TargetKind::Upload);
    saveHalf(page.local, TargetKind::Local);
    return uploadStored;
}

} // namespace config
