#include "shell/LocalStore.h"

#include "shell/LocalStoreValues.h"

#include "platform/core/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace shell {

const QString LocalStore::kFileName = QStringLiteral("mervobm.mdb");
const QString LocalStore::kDefaultConnection = QStringLiteral("localDb");

namespace {

const char* const kTables[] = {LocalRecordTable::kTableName, LocalUserTable::kTableName,
                               LocalStatisticsTable::kTableName, LocalSearchHistoryTable::kTableName,
                               LocalNoticeTable::kTableName};

QStringList fullSchema()
{
    return LocalUserTable::schema() + LocalRecordTable::schema() + LocalStatisticsTable::schema()
           + LocalSearchHistoryTable::schema() + LocalNoticeTable::schema();
}


// The files SQLite keeps beside a database while it writes to it.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Left beside a file they would be played back into whatever file next takes
// its name.
void removeCompanions(const QString& file)
{
    for (const char* suffix : kCompanionSuffixes)
        QFile::remove(file + QLatin1String(suffix));
}

void removeWithCompanions(const QString& file)
{
    QFile::remove(file);
    removeCompanions(file);
}

// A store an earlier version made readable to others becomes the user's
// alone; one of another account (a shared folder) is left as it is.
void narrowWithCompanions(const QString& file)
{
    platform::owneronly::narrowFile(file);
    for (const char* suffix : kCompanionSuffixes)
        platform::owneronly::narrowFile(file + QLatin1String(suffix));
}

// The number of tables in a database file; none when it is no database.
// Opening it plays back the journal of a write that was cut short, so the
// count is that of the file as it really stands.
std::optional<int> tableCount(const QString& file)
{
    LocalStoreConnection probe(QStringLiteral("localStoreProbe:") + file);
    if (!probe.openFile(file))
        return std::nullopt;
    return probe.selectFirst(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), {},
                             storevalues::readInt);
}

// Makes the five tables in a fresh file; counts each write as a creation step.
bool createTables(const QString& file, const std::function<void()>& stepDone, LocalStoreError* kind,
                  QString* message)
{
    LocalStoreConnection db(QStringLiteral("localStoreCreate:") + file);
    if (db.openFile(file)) {
        stepDone();
        db.transaction([&] {
            for (const QString& statement : fullSchema()) {
                if (!db.exec(statement))
                    return false;
                stepDone();
            }
            return true;
        });
    }
    *kind = db.error();
    *message = db.errorText();
    return *kind == LocalStoreError::None;
}

} // namespace

LocalStore::LocalStore(const QString& connectionName) : m_db(connectionName)
{
}

LocalStore::~LocalStore()
{
    close();
}

bool LocalStore::isCreated(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.isFile())
        return false;
    return tableCount(info.absoluteFilePath()).value_or(1) > 0;
}

bool LocalStore::createDatabase(const QString& filePath, LocalStoreError* error, QString* errorText,
                                const std::function<void(int step)>& afterStep)
{
    auto report = [&](LocalStoreError kind, const QString& message) {
        if (error)
            *error = kind;
        if (errorText)
            *errorText = message;
        return kind == LocalStoreError::None;
    };
    const QFileInfo info(filePath);
    if (!info.absoluteDir().exists())
        return report(LocalStoreError::BadPath, QStringLiteral("no folder ") + info.absolutePath());
    if (info.exists() && !info.isFile())
        return report(LocalStoreError::NotADatabase, QStringLiteral("not a file: ") + filePath);
    if (isCreated(filePath))
        return report(LocalStoreError::Failed, QStringLiteral("file exists: ") + filePath);

    const QString target = info.absoluteFilePath();
    const QString scratch = target + QStringLiteral(".creating");
    int step = 0;
    auto stepDone = [&step, &afterStep] {
        if (afterStep)
            afterStep(++step);
    };
    // Only one copy of the program runs, so a scratch file found here is the
    // leftover of a creation that was cut short.
    removeWithCompanions(scratch);
    LocalStoreError kind = LocalStoreError::None;
    QString message;
    // Users' password hashes live here: the file is the user's alone from
    // its first byte, and SQLite gives its journal the same mode. Should it
    // not be made here, SQLite's own attempt reports why.
    platform::owneronly::createFile(scratch);
    if (!createTables(scratch, stepDone, &kind, &message)) {
        removeWithCompanions(scratch);
        return report(kind, message);
    }
    stepDone();
    // A table-less file in the way holds nothing to keep.
    removeCompanions(target);
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        removeWithCompanions(scratch);
        return report(LocalStoreError::Failed, QStringLiteral("cannot put %1 in place: %2").arg(target, reason));
    }
    stepDone();
    return report(LocalStoreError::None, QString());
}

bool LocalStore::open(const QString& folder)
{
    close();
    m_db.clearError();
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isDir())
        return m_db.fail(LocalStoreError::BadPath, QStringLiteral("no folder ") + folder);
    const QString file = QDir(folder).filePath(kFileName);
    const QFileInfo info(file);
    if (!info.exists())
        return m_db.fail(LocalStoreError::MissingFile, QStringLiteral("no file ") + file);
    if (!info.isFile())
        return m_db.fail(LocalStoreError::NotADatabase, QStringLiteral("not a file: ") + file);

    m_folder = QDir(folder).absolutePath();
    m_file = info.absoluteFilePath();
    narrowWithCompanions(m_file);
    if (!m_db.openFile(m_file))
        return false;
    if (!checkTables()) {
        const LocalStoreError kind = m_db.error();
        const QString message = m_db.errorText();
        close();
        return m_db.fail(kind == LocalStoreError::Failed ? LocalStoreError::NotADatabase : kind, message);
    }
    addViewIndexes();
    return true;
}

// Without them the views are only slower: a store that cannot take them (a
// read-only file, a full disk) still opens.
void LocalStore::addViewIndexes()
{
    for (const QString& statement : LocalRecordTable::viewIndexes())
        QSqlQuery(m_db.db()).exec(statement);
}

// A file without any table is one that was never created; one that lacks some
// of the five tables is a damaged store.
bool LocalStore::checkTables()
{
    QSqlQuery q(m_db.db());
    if (!m_db.exec(q, QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'")))
        return false;
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    if (present.isEmpty())
        return m_db.fail(LocalStoreError::MissingFile, QStringLiteral("no tables in ") + m_file);
    for (const char* table : kTables) {
        if (!present.contains(QString::fromLatin1(table).toLower()))
            return m_db.fail(LocalStoreError::MissingTable,
                             QStringLiteral("table %1 is missing").arg(QLatin1String(table)));
    }
    return true;
}

void LocalStore::close()
{
    m_db.close();
}

bool LocalStore::isOpen() const
{
    return m_db.isOpen();
}

bool LocalStore::reopen()
{
    if (m_folder.isEmpty()) {
        m_db.clearError();
        return m_db.fail(LocalStoreError::BadPath, QStringLiteral("the local store was never opened"));
    }
    return open(m_folder);
}

QString LocalStore::folder() const
{
    return m_folder;
}
QString LocalStore::filePath() const
{
    return m_file;
}
QString LocalStore::connectionName() const
{
    return m_db.name();
}
QSqlDatabase LocalStore::database() const
{
    return m_db.db();
}
LocalStoreError LocalStore::lastError() const
{
    return m_db.error();
}
int LocalStore::lastErrorNumber() const
{
    return localStoreErrorNumber(m_db.error());
}
QString LocalStore::lastErrorText() const
{
    return m_db.errorText();
}

bool LocalStore::transaction(const std::function<bool()>& change)
{
    return m_db.transaction(change);
}

} // namespace shell
