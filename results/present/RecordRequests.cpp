/*
 * Turns marked result rows, or one record's numbers, into the address of a request page. A merge
 * or delete request first filters the rows against the settings and joins their 001 values, then
 * checks the e-mail address, then reads the user name and builds the address. If no number is left
 * or the e-mail address fails, the user is told and the caller gets nothing. No page is opened
 * here; the result is a URL with a caption. The free address functions need no settings and share
 * one encoder.
 */
#include "results/present/RecordRequests.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "record/Iso2709Reader.h"
#include "record/RecordLookup.h"
#include "shell/SinkMessages.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace results {

using platform::Setting;

namespace {

// Each value percent-encoded as UTF-8 except the characters kept (the commas
// between control numbers of a list).
QUrl requestAddress(const QUrl& base, const char* page, const QList<std::pair<QString, QString>>& items,
                    const QByteArray& kept = ",")
{
    QUrlQuery query;
    for (const auto& [key, value] : items) {
        // An empty value still goes as "key=", never as a bare key.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(value, kept));
        query.addQueryItem(key, encoded.isEmpty() ? QStringLiteral("") : encoded);
    }
    QUrl url = base;
    // Path and query replace whatever base carries, so a path prefix in base is lost while its
    // scheme, host and port stay.
    url.setPath(QString::fromLatin1(page));
    url.setQuery(query);
    return url;
}

// Parses the record to get its 001. Trimming makes a number of blanks empty, which the caller then
// skips.
QString controlNumber(const RequestRow& row)
{
    const ColfieldPtr record = readIso2709(row.charset, row.format, false, row.record);
    return getMarcValue(*record, {.tag = QStringLiteral("001"), .format = row.format}).trimmed();
}

} // namespace

QUrl mergeRequestAddress(const QUrl& base, const QString& ids, const QString& email, const QString& userid)
{
    return requestAddress(
        base, kMergePage,
        {{QStringLiteral("ids"), ids}, {QStringLiteral("email"), email}, {QStringLiteral("userid"), userid}});
}

QUrl deleteRequestAddress(const QUrl& base, const QString& ids, const QString& email, const QString& userid)
{
    return requestAddress(
        base, kDeletePage,
        {{QStringLiteral("ids"), ids}, {QStringLiteral("userid"), userid}, {QStringLiteral("email"), email}});
}

// Opens the same page as deleteRequestAddress but with e-mail before user name and with nothing
// kept bare: ids "12,34" goes out as "12%2C34" here and as "12,34" there.
QUrl recordDeletionAddress(const QUrl& base, const QString& ids, const QString& email, const QString& userid)
{
    return requestAddress(
        base, kDeletePage,
        {{QStringLiteral("ids"), ids}, {QStringLiteral("email"), email}, {QStringLiteral("userid"), userid}},
        QByteArray());
}

QUrl problemReportAddress(const QUrl& base, const QString& ids, const QString& userid, const QString& email,
                          const QString& msg)
{
    return requestAddress(base, kReportPage,
                          {{QStringLiteral("ids"), ids},
                           {QStringLiteral("userid"), userid},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("msg"), msg}},
                          QByteArray());
}

bool isValidEmail(const QString& email)
{
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)+$"));
    return re.match(email).hasMatch();
}

// Keeps references to the store and the sink, so both must outlive this object.
RecordRequests::RecordRequests(platform::SettingsStore& settings, platform::MessageSink& messages, QUrl base)
    : m_settings(settings), m_messages(messages), m_base(std::move(base))
{
}

// A row counts only if both its server and its database match the upload host's settings; others
// are skipped without a message. Order and duplicates are kept: rows with 001 "12" and "34" give
// "12,34,".
QString RecordRequests::getselectedcontrolnumbers(const QList<RequestRow>& marked) const
{
    const QString host = platform::readValue(m_settings, Setting::UploadHost);
    QStringList databases;
    for (const char* kind : {"cndatabase", "usdatabase", "rudatabase", "jpdatabase"}) {
        const QString name = platform::readValue(m_settings, Setting::UploadDatabase, QLatin1String(kind));
        // An unset name stays out of the list, otherwise a row with an empty database name would
        // match it.
        if (!name.isEmpty())
            databases << name;
    }
    // The address is stored per host, so the upload host's name is the key to it.
    const QString url = platform::readValue(m_settings, Setting::HostUrl, host);
    QString ids;
    for (const RequestRow& row : marked) {
        // Both comparisons are exact and case-sensitive.
        if (row.server != url || !databases.contains(row.database))
            continue;
        const QString id = controlNumber(row);
        if (!id.isEmpty())
            ids += id + QLatin1Char(',');
    }
    return ids;
}

// Looks up the upload host first, then the user stored under that host.
QString RecordRequests::requestuserid() const
{
    return platform::readValue(m_settings, Setting::HostUser,
                               platform::readValue(m_settings, Setting::UploadHost));
}

std::optional<PageRequest> RecordRequests::requestmergerecords(const QList<RequestRow>& marked)
{
    return request(marked, true);
}

std::optional<PageRequest> RecordRequests::requestdeleterecords(const QList<RequestRow>& marked)
{
    return request(marked, false);
}

std::optional<PageRequest> RecordRequests::request(const QList<RequestRow>& marked, bool merge)
{
    QString ids = getselectedcontrolnumbers(marked);
    if (ids.isEmpty()) {
        // Reached when nothing is marked and also when rows are marked but none of them counts.
        shell::tell(m_messages,
                    merge ? QStringLiteral("请选择要合并的记录!") : QStringLiteral("请选择要删除的记录!"),
                    platform::Buttons::Ok, platform::Icon::None, QString());
        return std::nullopt;
    }
    // Drops the last comma, "12,34," becoming "12,34"; the check above guarantees there is one.
    ids.chop(1);
    // Trimmed before the test, so an address of blanks counts as not set and does not block the
    // request.
    const QString email = platform::readValue(m_settings, Setting::InstitutionEmail).trimmed();
    // An empty address still sends its key; a wrong one would reach the service.
    if (!email.isEmpty() && !isValidEmail(email)) {
        shell::tell(m_messages, QStringLiteral("Email地址格式不正确"), platform::Buttons::Ok,
                    platform::Icon::Warning, QString());
        return std::nullopt;
    }
    const QString user = requestuserid();
    if (merge)
        return PageRequest{mergeRequestAddress(m_base, ids, email, user), QStringLiteral("合并记录请求")};
    return PageRequest{deleteRequestAddress(m_base, ids, email, user), QStringLiteral("删除记录请求")};
}

} // namespace results
