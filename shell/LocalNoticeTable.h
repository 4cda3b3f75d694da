#pragma once
// table_Notify of the local store: the server notices already received and
// whether each was read. A notice is matched by its title and, only when the
// address given is not empty, by its address. Runs its statements on the
// store's connection and reports failures through it.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell {

class LocalStoreConnection;

struct NoticeRow
{
    QString newsName;
    QString url;       // empty text when the notice has none
    int newsState = 0; // 0 unread, 1 read
};

class LocalNoticeTable
{
public:
    static constexpr const char* kTableName = "table_Notify";
    // The statements that create the table in a new store.
    static QStringList schema();

    explicit LocalNoticeTable(LocalStoreConnection& connection) : m_db(connection) {}

    // Rows with the title and, only when url is not empty, the address.
    int count(const QString& newsName, const QString& url);
    // NewsState of the first such row, none when there is none.
    std::optional<int> state(const QString& newsName, const QString& url);
    bool add(const NoticeRow& row);
    // Sets NewsState 1 where title and address (even an empty one) match.
    bool markRead(const QString& newsName, const QString& url);
    QList<NoticeRow> all();

private:
    LocalStoreConnection& m_db;
};

} // namespace shell
