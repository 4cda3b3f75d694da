/*
 * Looks a library code up in an SQLite file over a connection of its own and remembers the last
 * answer. A cache miss goes through open, which makes a single attempt in the object's life; the
 * destructor drops the connection if that attempt was made.
 */
#include "editor/LibraryTip.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace editor {

namespace {
// Qt finds connections by name, so each object takes the next number.
QAtomicInt connectionCount;
}

LibraryTip::LibraryTip(QString databaseFile)
    : m_file(std::move(databaseFile)),
      m_connection(QStringLiteral("librarytip-%1").arg(connectionCount.fetchAndAddRelaxed(1)))
{
}

LibraryTip::~LibraryTip()
{
    if (m_tried) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool LibraryTip::open()
{
    if (m_tried)
        return m_open;
    // Set before the file check, so a missing file is not looked for again.
    m_tried = true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!QFileInfo(m_file).isFile())
        return false;
    db.setDatabaseName(m_file);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    m_open = db.open();
    return m_open;
}

QString LibraryTip::libraryname(const QString& code)
{
    if (m_cached && code == m_lastCode)
        return m_lastName;
    if (!open())
        return QString();
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral("SELECT libname FROM libcode WHERE numcode = ?"));
    query.addBindValue(code);
    QString name;
    if (query.exec() && query.next())
        name = query.value(0).toString();
    // An unknown code is cached too, with an empty name.
    m_lastCode = code;
    m_lastName = name;
    m_cached = true;
    return name;
}

} // namespace editor
