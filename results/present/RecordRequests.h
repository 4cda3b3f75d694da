#pragma once
// The addresses of the union catalogue's record-request pages: merging or
// deleting the marked result records, identified by their control numbers,
// with the cataloguer's user name for the default host and the library's
// e-mail address; and the cataloguing window's deletion request and problem
// report for its one record. Every value is percent-encoded as UTF-8 through
// QUrlQuery (a character beyond U+FFFF as one four-byte sequence), so "&", "="
// and "#" stay inside their value; in the result window's lists the commas
// between the numbers stay. An e-mail address that is set must be
// a valid one, else "Email地址格式不正确" and no page opens. Owns nothing;
// reads the settings afresh; trusts no record (one without 001 adds nothing).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace results {

// The record-request service; tests give another base address.
inline constexpr const char* kRequestServiceBase = "http://ulc.quillon.cn:8012";
inline constexpr const char* kMergePage = "/human/jsp/MergeRecord.jsp";
inline constexpr const char* kDeletePage = "/human/jsp/DelRecord.jsp";
inline constexpr const char* kReportPage = "/human/jsp/ReportRecord.jsp";

// A marked result row as the requests read it.
struct RequestRow
{
    QString server;    // the Server of the row's connection
    QString database;  // the row's database name
    QByteArray record; // the record's bytes
    QString charset;   // the set readIso2709 reads them in
    QString format;    // "usmarc" or "cnmarc"
};

// What the page window is to open.
struct PageRequest
{
    QUrl url;
    QString caption;
};

// The two addresses in their key orders (ids, email, userid / ids, userid, email).
QUrl mergeRequestAddress(const QUrl& base, const QString& ids, const QString& email, const QString& userid);
QUrl deleteRequestAddress(const QUrl& base, const QString& ids, const QString& email, const QString& userid);
// The cataloguing window's two requests for one record, in their key orders
// (ids, email, userid / ids, userid, email, msg); every character but the
// unreserved ones is encoded.
QUrl recordDeletionAddress(const QUrl& base, const QString& ids, const QString& email, const QString& userid);
QUrl problemReportAddress(const QUrl& base, const QString& ids, const QString& userid, const QString& email,
                          const QString& msg);
bool isValidEmail(const QString& email);

class RecordRequests
{
public:
    RecordRequests(platform::SettingsStore& settings, platform::MessageSink& messages,
                   QUrl base = QUrl(QString::fromLatin1(kRequestServiceBase)));

    // The control numbers of the rows from the default host's configured
    // databases, each followed by a comma.
    QString getselectedcontrolnumbers(const QList<RequestRow>& marked) const;
    // The user name stored for the default host.
    QString requestuserid() const;

    // The page to open, or nothing (after a message) when no row counts or the
    // e-mail address is not valid. A local-store window passes no rows.
    std::optional<PageRequest> requestmergerecords(const QList<RequestRow>& marked);
    std::optional<PageRequest> requestdeleterecords(const QList<RequestRow>& marked);

private:
    std::optional<PageRequest> request(const QList<RequestRow>& marked, bool merge);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    QUrl m_base;
};

} // namespace results
