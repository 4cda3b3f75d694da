#include "platform/core/SettingsStore.h"

#include "platform/core/OwnerOnlyFiles.h"
#include "platform/core/RegFile.h"
#include "platform/core/SqliteStatement.h"
#include "platform/core/TextProtector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <set>
#include <vector>

#include <sqlite3.h>

namespace platform {

namespace {

// Registry names compare without letter case; the folded form is the index key.
// Names are nearly always ASCII, folded here without a temporary string; any
// other text takes Qt's case folding.
void appendFolded(QString* out, QStringView text)
{
    const qsizetype start = out->size();
    out->resize(start + text.size());
    QChar* to = out->data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out->resize(start);
            out->append(text.toString().toCaseFolded());
            return;
        }
        to[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
}

QString foldName(QStringView name)
{
    QString folded;
    appendFolded(&folded, name);
    return folded;
}

// The folded form of a name, sharing the name itself when folding changes
// nothing (most stored names are lower-case ASCII already).
QString foldedName(const QString& name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0x80 || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
            return foldName(name);
    }
    return name;
}

// Appends the folded parts of path (empty parts skipped), each after a "\\"
// unless out is empty: the keys of the path index.
void appendFoldedPath(QString* out, QStringView path)
{
    qsizetype from = 0;
    while (from <= path.size()) {
        qsizetype to = path.indexOf(QLatin1Char('\\'), from);
        if (to < 0)
            to = path.size();
        if (to > from) {
            if (!out->isEmpty())
                out->append(QLatin1Char('\\'));
            appendFolded(out, path.mid(from, to - from));
        }
        from = to + 1;
    }
}

// The folded form of a key path or a value name for one lookup, the same text as
// appendFoldedPath and foldName give. Reads happen at every use of a setting, so
// short ASCII text (nearly every name) is folded into a buffer on the stack and
// a read allocates nothing; other text takes the general way.
class LookupKey
{
public:
    LookupKey(QStringView appKey, QStringView section)
    {
        bool ascii = appendAscii(appKey);
        if (ascii && !section.isEmpty() && m_size > 0)
            ascii = appendAscii(u"\\");
        if (ascii && appendAscii(section) && hasNoEmptyPart()) {
            m_text = QString::fromRawData(reinterpret_cast<const QChar*>(m_buffer), m_size);
            return;
        }
        appendFoldedPath(&m_text, appKey);
        appendFoldedPath(&m_text, section);
    }
    explicit LookupKey(QStringView name)
    {
        if (appendAscii(name))
            m_text = QString::fromRawData(reinterpret_cast<const QChar*>(m_buffer), m_size);
        else
            m_text = foldName(name);
    }
    LookupKey(const LookupKey&) = delete;
    LookupKey& operator=(const LookupKey&) = delete;

    // Refers to the buffer: valid while this object lives.
    const QString& text() const { return m_text; }

private:
    // Appends text folded; false when it is not ASCII or does not fit. The loops
    // have no early exit so that the compiler can vectorise them.
    bool appendAscii(QStringView text)
    {
        if (m_size + text.size() > kCapacity)
            return false;
        const char16_t* from = text.utf16();
        char16_t* to = m_buffer + m_size;
        char16_t seen = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = from[i];
            seen |= c;
            to[i] = char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
        }
        m_size += text.size();
        return seen < 0x80;
    }
    // True when the path has no empty part to skip: no "\\" at either end, none doubled.
    bool hasNoEmptyPart() const
    {
        if (m_size == 0)
            return true;
        if (m_buffer[0] == u'\\' || m_buffer[m_size - 1] == u'\\')
            return false;
        bool doubled = false;
        for (qsizetype i = 1; i < m_size; ++i)
            doubled |= (m_buffer[i] == u'\\') & (m_buffer[i - 1] == u'\\');
        return !doubled;
    }

    static constexpr qsizetype kCapacity = 256;
    char16_t m_buffer[kCapacity];
    qsizetype m_size = 0;
    QString m_text;
};

// SQLite stores a null QString as NULL; names and data are never NULL.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Another process's change shows at a read at most kRecheckInterval later; a
// change by another store of this process (g_writeGeneration) shows at once.
constexpr std::chrono::milliseconds kRecheckInterval{20};
std::atomic<quint64> g_writeGeneration{0};
// The numbers changeCount hands out, from one sequence for every store of the
// process: a number names one state of one store, even of a store made later
// at the address of a closed one.
std::atomic<quint64> g_changeStamps{0};
quint64 nextChangeStamp()
{
    return g_changeStamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The time reads compare against kRecheckInterval. The coarse clock costs a few
// nanoseconds where the precise one costs tens, a large part of a read; it lags
// by up to one tick, which the interval leaves room for.
class RecheckClock
{
public:
    using Nanoseconds = std::chrono::nanoseconds;

    RecheckClock()
    {
        timespec resolution{};
        const Nanoseconds tick = ::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0
                                     ? Nanoseconds(qint64(resolution.tv_sec) * 1000000000 + resolution.tv_nsec)
                                     : Nanoseconds(kRecheckInterval);
        m_coarse = tick * 4 <= kRecheckInterval;
        m_interval = m_coarse ? kRecheckInterval - tick : Nanoseconds(kRecheckInterval);
    }
    Nanoseconds now() const
    {
        timespec t{};
        ::clock_gettime(m_coarse ? CLOCK_MONOTONIC_COARSE : CLOCK_MONOTONIC, &t);
        return Nanoseconds(qint64(t.tv_sec) * 1000000000 + t.tv_nsec);
    }
    Nanoseconds interval() const { return m_interval; }

private:
    bool m_coarse = false;
    Nanoseconds m_interval{kRecheckInterval};
};

const RecheckClock& recheckClock()
{
    static const RecheckClock clock;
    return clock;
}

QStringList splitPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QStringList splitPath(const QString& appKey, const QString& section)
{
    QStringList parts = splitPath(appKey);
    parts += splitPath(section);
    return parts;
}

QString importError(const QString& file, const QString& reason)
{
    return QStringLiteral("导入注册表文件 %1 失败：%2").arg(file, reason);
}

} // namespace

bool SettingsStore::isProtectedName(const QString& name)
{
    return name.compare(QLatin1String("passwd"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("NewPasswd"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("NotifyPasswd"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("uploadpasswd"), Qt::CaseInsensitive) == 0;
}

class SettingsStore::Impl
{
public:
    struct Value
    {
        qint64 id;
        QString name;
        QString data; // as stored: protected values in their encrypted form
    };

    struct Node
    {
        qint64 id = 0;
        QString name;
        QString foldedPath; // from the root: the key of the path index
        Node* parent = nullptr;
        // A key's subkeys and values are read from the file at their first use
        // (Impl::readChildren, Impl::readValues): opening a store reads nothing of
        // it, and most keys of a large store (the field definitions) are not
        // looked at in a run. A key made in memory by a write has neither in the
        // file and starts read.
        bool childrenRead = true;
        bool valuesRead = true;
        std::vector<std::unique_ptr<Node>> children; // creation order
        QHash<QString, Node*> childIndex;
        std::vector<Value> values; // creation order
        QHash<QString, qsizetype> valueIndex;

        // Among the subkeys in memory: ask Impl::childOf, which reads them first.
        Node* child(const QString& childName) const
        {
            return childIndex.value(LookupKey(childName).text(), nullptr);
        }
        const Value* value(QStringView valueName) const
        {
            const LookupKey key(valueName);
            const auto it = valueIndex.constFind(key.text());
            return it == valueIndex.cend() ? nullptr : &values[size_t(*it)];
        }
        Node* addChild(qint64 childId, const QString& childName)
        {
            auto node = std::make_unique<Node>();
            node->id = childId;
            node->name = childName;
            node->foldedPath = foldedPath;
            appendFoldedPath(&node->foldedPath, childName);
            node->parent = this;
            Node* raw = node.get();
            children.push_back(std::move(node));
            childIndex.insert(foldName(childName), raw);
            return raw;
        }
        void removeChild(Node* node)
        {
            childIndex.remove(foldName(node->name));
            for (auto it = children.begin(); it != children.end(); ++it) {
                if (it->get() == node) {
                    children.erase(it);
                    return;
                }
            }
        }
        void setValue(qint64 valueId, const QString& valueName, const QString& data)
        {
            const QString folded = foldedName(valueName);
            const auto it = valueIndex.constFind(folded);
            if (it != valueIndex.cend()) {
                values[size_t(*it)].data = data;
                return;
            }
            valueIndex.insert(folded, qsizetype(values.size()));
            values.push_back(Value{valueId, valueName, data});
        }
        void removeValue(const QString& valueName)
        {
            const auto it = valueIndex.constFind(foldName(valueName));
            if (it == valueIndex.cend())
                return;
            values.erase(values.begin() + *it);
            valueIndex.clear();
            for (size_t i = 0; i < values.size(); ++i)
                valueIndex.insert(foldName(values[i].name), qsizetype(i));
        }
    };

    explicit Impl(const QString& file);
    ~Impl();

    bool open();
    // The connection: the file opened, its tables made when missing, the
    // statements prepared; false (with the error recorded) on a failure.
    bool connect();
    // Opens the file again after closeUntilNeeded; false when it was not so
    // closed or cannot be opened.
    bool reconnect();
    // Whether the file can be read now, opened again first when it was closed until needed.
    bool connected() const { return handle || const_cast<Impl*>(this)->reconnect(); }
    // Runs statements that return no rows; false (with the error recorded) on
    // a failure.
    bool exec(const char* sql);
    int userVersion();
    // Finalizes the statements and closes the file; the store is closed after it.
    void closeConnection();
    // Closes this store when the application object goes, if there is one.
    void closeWithApplication();
    static void closeOpenStoresWithApplication();
    static std::mutex openStoresMutex;
    static std::set<Impl*>& openStores();
    // Runs a statement that takes one row id.
    bool execForId(const char* sql, qint64 id, const QString& what);
    // The file's data version: it moves when another connection commits.
    bool readDataVersion(qint64* version);
    bool loadTree();
    // Brings the key's values into memory when they are not yet; false when the
    // file could not be read (the key then shows no values).
    bool readValues(const Node* node) const;
    // Brings the key's subkeys into memory (unread themselves) when they are not yet.
    bool readChildren(const Node* node) const;
    // The subkey named childName (any letter case), its siblings read first.
    Node* childOf(const Node* node, const QString& childName) const;
    // Reloads the in-memory copy when another connection changed the file.
    void refresh(bool force = false);
    Node* find(const QStringList& parts) const;
    // The key at appKey + section, found without splitting or copying either.
    const Node* findKey(QStringView appKey, QStringView section) const;
    // The key at a folded path (parts joined by "\\", none empty), reading the
    // subkeys of its parents from the file as needed.
    const Node* findFolded(const QString& path) const;
    // The value a read asks for: first by its spelling, then through the path index.
    const Value* findValue(const QString& appKey, const QString& section, const QString& name) const;
    // Called by every change that removes a key or a value or moves values.
    void forgetSpellings() { valueBySpelling.clear(); }
    // Every key added to or removed from the tree passes here, keeping the path
    // index in step.
    Node* addChild(Node* parent, qint64 id, const QString& name);
    void removeChild(Node* node);
    void unindex(const Node& node);

    // Each write runs as one immediate transaction. The in-memory copy follows
    // each statement; when a transaction fails it is reloaded from the file.
    bool begin();
    bool commit();
    void rollback();

    // Inside a transaction: the key of parts, created when missing.
    struct PendingKey
    {
        Node* existing = nullptr; // deepest existing node
        QStringList missing;      // names below it to create
        std::vector<qint64> newIds;
    };
    PendingKey planKey(const QStringList& parts) const;
    bool insertKeys(PendingKey* pending);
    Node* applyKeys(const PendingKey& pending);
    bool storeValue(const QStringList& parts, const QString& name, const QString& stored)
    {
        return storeValue(planKey(parts), name, stored) != nullptr;
    }
    // Writes the value into the key of pending, created when missing; the key, or
    // nullptr when the write failed.
    Node* storeValue(PendingKey pending, const QString& name, const QString& stored);
    bool removeSubtree(Node* node);

    QString protectForStore(const QString& name, const QString& value) const;
    QString clearText(const Value& value) const;
    // Records SQLite's last error on the connection under what.
    void fail(const QString& what);
    bool deleteValue(Node* node, const QString& name);
    bool exportNode(const Node& node, const QString& path, RegFileWriter* writer) const;

    QString fileName;
    QString lastError;
    bool isOpen = false;
    bool closedUntilNeeded = false; // closeUntilNeeded: the file opens again at a read
    bool scrubLog = false;
    qint64 dataVersion = -1;
    quint64 seenGeneration = 0;
    quint64 changeStamp = 0; // moves with every change of the in-memory copy
    std::chrono::nanoseconds lastCheck{0};
    Node root;
    QHash<QString, const Node*> keyByPath; // folded full path -> key
    // Values by the application key, section and name exactly as callers spelled
    // them, filled as reads find them: reads repeat a few spellings, and one found
    // here needs no folding. Only values that exist are kept; adding keys or values
    // leaves the entries true, removing either or reloading forgets them all.
    struct Spelling
    {
        QString appKey, section, name;
        bool operator==(const Spelling& other) const
        {
            return name == other.name && section == other.section && appKey == other.appKey;
        }
        friend size_t qHash(const Spelling& s, size_t seed)
        {
            return qHashMulti(seed, s.appKey, s.section, s.name);
        }
    };
    // A place, not a pointer: adding a value may move the others in memory but
    // keeps their places.
    struct Found
    {
        const Node* node;
        qsizetype index;
    };
    mutable QHash<Spelling, Found> valueBySpelling;
    TextProtector protector;
    mutable std::recursive_mutex mutex;
    // The file, opened on SQLite's own interface: the store needs nothing of
    // Qt SQL, whose driver plug-in would be loaded before the first window.
    // The statements every write and every first read of a key runs are
    // prepared once: a first-start import writes tens of thousands of values,
    // a check reads a whole format's field definitions.
    sqlite3* handle = nullptr;
    SqliteStatement versionQuery;
    SqliteStatement insertKeyQuery;
    SqliteStatement insertValueQuery;
    SqliteStatement updateValueQuery;
    mutable SqliteStatement keyValuesQuery;
    mutable SqliteStatement subkeysQuery;
    mutable SqliteStatement rootKeysQuery;
    // The names and short texts read from the file, one copy of each: a store
    // of field definitions holds some 85,000 values but fewer than 5,000
    // different names and texts, so a read of a key allocates next to nothing.
    mutable QHash<QByteArray, QString> internedTexts;
    QString textOf(QByteArrayView utf8) const;
    bool prepareStatements();
    // Records the statement's error under what; returns false.
    bool failed(const SqliteStatement& statement, const QString& what) const;
};

SettingsStore::Impl::Impl(const QString& file) : fileName(file), protector(SettingsStore::keyFileFor(file))
{
}

// The stores open in this process, closed when the application object goes,
// before the static state that holds a program-wide store is torn down: a
// connection that never closes never folds its log into the file, and the
// next start reads all of it again.
std::mutex SettingsStore::Impl::openStoresMutex;

std::set<SettingsStore::Impl*>& SettingsStore::Impl::openStores()
{
    static std::set<Impl*> stores;
    return stores;
}

void SettingsStore::Impl::closeOpenStoresWithApplication()
{
    std::lock_guard lock(openStoresMutex);
    for (Impl* impl : openStores())
        impl->closeConnection();
    openStores().clear();
}

void SettingsStore::Impl::closeWithApplication()
{
    static const QCoreApplication* registeredFor = nullptr;
    std::lock_guard lock(openStoresMutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (registeredFor != app) {
        qAddPostRoutine(&Impl::closeOpenStoresWithApplication);
        registeredFor = app;
    }
    openStores().insert(this);
}

SettingsStore::Impl::~Impl()
{
    {
        std::lock_guard lock(openStoresMutex);
        openStores().erase(this);
    }
    closeConnection();
}

void SettingsStore::Impl::closeConnection()
{
    std::lock_guard lock(mutex);
    // Finalized first: SQLite keeps a connection with prepared statements open.
    versionQuery.finalize();
    insertKeyQuery.finalize();
    insertValueQuery.finalize();
    updateValueQuery.finalize();
    keyValuesQuery.finalize();
    subkeysQuery.finalize();
    rootKeysQuery.finalize();
    if (handle)
        sqlite3_close(handle);
    handle = nullptr;
    isOpen = false;
}

void SettingsStore::Impl::fail(const QString& what)
{
    const QString message = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("out of memory");
    lastError = what + QLatin1String(": ") + message + QStringLiteral(" Unable to execute statement");
    qWarning("settings store %s: %s", qPrintable(fileName), qPrintable(lastError));
}

bool SettingsStore::Impl::exec(const char* sql)
{
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    fail(QString::fromUtf8(sql));
    return false;
}

int SettingsStore::Impl::userVersion()
{
    SqliteStatement query;
    return query.prepare(handle, "PRAGMA user_version") && query.next() ? int(query.intAt(0)) : -1;
}

bool SettingsStore::Impl::execForId(const char* sql, qint64 id, const QString& what)
{
    SqliteStatement query;
    if (!query.prepare(handle, sql))
        return failed(query, what);
    query.bindInt(1, id);
    return query.run() || failed(query, what);
}

bool SettingsStore::Impl::readDataVersion(qint64* version)
{
    const bool found = versionQuery.next();
    if (found)
        *version = versionQuery.intAt(0);
    versionQuery.reset();
    return found;
}

bool SettingsStore::Impl::open()
{
    owneronly::makeFolder(QFileInfo(fileName).absolutePath());
    // Made private before SQLite opens it: its log files take the same mode.
    // A store an earlier version left readable to others is narrowed.
    owneronly::createFile(fileName);
    owneronly::narrowFile(fileName);
    if (!connect())
        return false;
    isOpen = loadTree();
    if (isOpen)
        closeWithApplication();
    return isOpen;
}

bool SettingsStore::Impl::connect()
{
    // As Qt SQL's SQLite driver opened it: one connection per store, guarded
    // by the store's own lock.
    const int opened = sqlite3_open_v2(fileName.toUtf8().constData(), &handle,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE
                                           | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
    if (opened != SQLITE_OK) {
        fail(QStringLiteral("open"));
        closeConnection();
        return false;
    }
    sqlite3_busy_timeout(handle, 10000);
    // WAL with full sync: every committed write is on disk, and a writer killed in
    // the middle of a transaction leaves the previous state behind.
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL") || !exec("PRAGMA foreign_keys=ON")
        || !exec("PRAGMA secure_delete=ON"))
        return false;
    if (!exec("CREATE TABLE IF NOT EXISTS settings_key ("
              " id INTEGER PRIMARY KEY,"
              " parent INTEGER REFERENCES settings_key(id) ON DELETE CASCADE,"
              " name TEXT NOT NULL)")
        || !exec("CREATE TABLE IF NOT EXISTS settings_value ("
                 " id INTEGER PRIMARY KEY,"
                 " key INTEGER NOT NULL REFERENCES settings_key(id) ON DELETE CASCADE,"
                 " name TEXT NOT NULL,"
                 " data TEXT NOT NULL)")
        || !exec("CREATE INDEX IF NOT EXISTS settings_key_parent ON settings_key(parent)")
        || !exec("CREATE INDEX IF NOT EXISTS settings_value_key ON settings_value(key)"))
        return false;
    // The layout above, for later changes. Set once: writing it at every open
    // made each start commit (and sync) a write of its own.
    if (userVersion() != 1 && !exec("PRAGMA user_version=1"))
        return false;
    return prepareStatements();
}

bool SettingsStore::Impl::reconnect()
{
    if (!closedUntilNeeded)
        return false;
    closedUntilNeeded = false;
    if (!connect()) {
        closeConnection();
        return false;
    }
    // What was read before the close stays as read: this connection's
    // versions count from now.
    readDataVersion(&dataVersion);
    isOpen = true;
    return true;
}

bool SettingsStore::Impl::loadTree()
{
    // Everything is read again from the file as it is asked for.
    root.children.clear();
    root.childIndex.clear();
    root.childrenRead = false;
    keyByPath.clear();
    forgetSpellings();
    readDataVersion(&dataVersion);
    changeStamp = nextChangeStamp();
    return true;
}

bool SettingsStore::Impl::readChildren(const Node* node) const
{
    if (node->childrenRead)
        return true;
    if (!connected())
        return false;
    SqliteStatement& query = node == &root ? rootKeysQuery : subkeysQuery;
    if (node != &root)
        query.bindInt(1, node->id);
    // The in-memory copy is a cache of the file: filling it changes no key.
    auto* self = const_cast<Impl*>(this);
    Node* parent = const_cast<Node*>(node);
    while (query.next()) {
        Node* child = self->addChild(parent, query.intAt(0), query.textAt(1));
        child->childrenRead = false;
        child->valuesRead = false;
    }
    const bool ok = !query.failed() || failed(query, QStringLiteral("load keys"));
    query.reset();
    if (ok)
        parent->childrenRead = true;
    return ok;
}

SettingsStore::Impl::Node* SettingsStore::Impl::childOf(const Node* node, const QString& childName) const
{
    return readChildren(node) ? node->child(childName) : nullptr;
}

bool SettingsStore::Impl::readValues(const Node* node) const
{
    if (node->valuesRead)
        return true;
    if (!connected())
        return false;
    SqliteStatement& query = keyValuesQuery;
    query.bindInt(1, node->id);
    // The in-memory copy is a cache of the file: filling it changes no value.
    Node* filled = const_cast<Node*>(node);
    while (query.next())
        filled->setValue(query.intAt(0), textOf(query.bytesAt(1)), textOf(query.bytesAt(2)));
    const bool ok = !query.failed() || failed(query, QStringLiteral("load values"));
    query.reset();
    if (ok) {
        filled->valuesRead = true;
    } else {
        // Nothing half read stays behind: the key shows no values.
        filled->values.clear();
        filled->valueIndex.clear();
    }
    return ok;
}

void SettingsStore::Impl::refresh(bool force)
{
    if (!isOpen)
        return;
    // Asking the file costs more than a read from memory, so reads ask only now
    // and then, or at once when another store of this process has written.
    const RecheckClock& clock = recheckClock();
    const auto now = clock.now();
    const quint64 generation = g_writeGeneration.load(std::memory_order_acquire);
    if (!force && generation == seenGeneration && now - lastCheck < clock.interval())
        return;
    lastCheck = now;
    seenGeneration = generation;
    qint64 version = 0;
    if (!readDataVersion(&version))
        return;
    if (version != dataVersion)
        loadTree();
}

SettingsStore::Impl::Node* SettingsStore::Impl::find(const QStringList& parts) const
{
    const Node* node = &root;
    for (const QString& part : parts) {
        node = childOf(node, part);
        if (!node)
            return nullptr;
    }
    return const_cast<Node*>(node);
}

const SettingsStore::Impl::Node* SettingsStore::Impl::findKey(QStringView appKey, QStringView section) const
{
    const LookupKey path(appKey, section);
    return path.text().isEmpty() ? &root : findFolded(path.text());
}

const SettingsStore::Impl::Node* SettingsStore::Impl::findFolded(const QString& path) const
{
    if (const Node* node = keyByPath.value(path, nullptr))
        return node;
    // Not in memory: no such key, or its parent's subkeys were not read yet.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    const Node* parent = cut < 0 ? &root : findFolded(QString::fromRawData(path.constData(), cut));
    if (!parent || parent->childrenRead || !readChildren(parent))
        return nullptr;
    return keyByPath.value(path, nullptr);
}

const SettingsStore::Impl::Value* SettingsStore::Impl::findValue(const QString& appKey, const QString& section,
                                                                 const QString& name) const
{
    constexpr qsizetype kMaxSpellings = 4096; // callers may build spellings without end
    Spelling spelling{appKey, section, name};
    const auto it = valueBySpelling.constFind(spelling);
    if (it != valueBySpelling.cend())
        return &it->node->values[size_t(it->index)];
    const Node* node = findKey(appKey, section);
    const Value* value = node && readValues(node) ? node->value(name) : nullptr;
    if (value) {
        if (valueBySpelling.size() >= kMaxSpellings)
            valueBySpelling.clear();
        valueBySpelling.insert(std::move(spelling), Found{node, qsizetype(value - node->values.data())});
    }
    return value;
}

SettingsStore::Impl::Node* SettingsStore::Impl::addChild(Node* parent, qint64 id, const QString& name)
{
    Node* node = parent->addChild(id, name);
    keyByPath.insert(node->foldedPath, node);
    return node;
}

void SettingsStore::Impl::unindex(const Node& node)
{
    keyByPath.remove(node.foldedPath);
    forgetSpellings();
    for (const auto& child : node.children)
        unindex(*child);
}

void SettingsStore::Impl::removeChild(Node* node)
{
    unindex(*node);
    node->parent->removeChild(node);
}

bool SettingsStore::Impl::begin()
{
    if (!isOpen && !reconnect()) {
        lastError = QStringLiteral("store not open");
        return false;
    }
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // Another process may have written since our last look; plan on its state.
    refresh(true);
    return true;
}

bool SettingsStore::Impl::commit()
{
    if (!exec("COMMIT")) {
        rollback();
        scrubLog = false;
        return false;
    }
    // Deleted bytes are zeroed in the pages (secure_delete); copying the log into
    // the file and truncating it removes the old page images as well.
    if (scrubLog)
        exec("PRAGMA wal_checkpoint(TRUNCATE)");
    scrubLog = false;
    // Tells the other stores of this process to look at the file at their next read.
    g_writeGeneration.fetch_add(1, std::memory_order_acq_rel);
    changeStamp = nextChangeStamp();
    return true;
}

void SettingsStore::Impl::rollback()
{
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

SettingsStore::Impl::PendingKey SettingsStore::Impl::planKey(const QStringList& parts) const
{
    PendingKey pending;
    Node* node = const_cast<Node*>(&root);
    qsizetype i = 0;
    for (; i < parts.size(); ++i) {
        Node* next = childOf(node, parts[i]);
        if (!next)
            break;
        node = next;
    }
    pending.existing = node;
    pending.missing = parts.mid(i);
    return pending;
}

bool SettingsStore::Impl::prepareStatements()
{
    const struct
    {
        SqliteStatement* statement;
        const char* sql;
    } statements[] = {
        {&insertKeyQuery, "INSERT INTO settings_key (parent, name) VALUES (?, ?)"},
        {&insertValueQuery, "INSERT INTO settings_value (key, name, data) VALUES (?, ?, ?)"},
        {&updateValueQuery, "UPDATE settings_value SET data = ? WHERE id = ?"},
        {&keyValuesQuery, "SELECT id, name, data FROM settings_value WHERE key = ? ORDER BY id"},
        {&subkeysQuery, "SELECT id, name FROM settings_key WHERE parent = ? ORDER BY id"},
        {&rootKeysQuery, "SELECT id, name FROM settings_key WHERE parent IS NULL ORDER BY id"},
        {&versionQuery, "PRAGMA data_version"},
    };
    for (const auto& s : statements) {
        if (!s.statement->prepare(handle, s.sql))
            return failed(*s.statement, QStringLiteral("prepare"));
    }
    return true;
}

QString SettingsStore::Impl::textOf(QByteArrayView utf8) const
{
    constexpr qsizetype kLongText = 64;       // longer texts are seldom repeated
    constexpr qsizetype kMaxInterned = 65536; // a bound for stores of any content
    if (utf8.isEmpty())
        return QString(QLatin1String("")); // empty, not null, as Qt SQL reads it
    if (utf8.size() > kLongText)
        return QString::fromUtf8(utf8);
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto it = internedTexts.constFind(key);
    if (it != internedTexts.cend())
        return *it;
    if (internedTexts.size() >= kMaxInterned)
        internedTexts.clear();
    const QString text = QString::fromUtf8(utf8);
    internedTexts.insert(QByteArray(utf8.data(), utf8.size()), text);
    return text;
}

bool SettingsStore::Impl::failed(const SqliteStatement& statement, const QString& what) const
{
    auto* self = const_cast<Impl*>(this);
    self->lastError = what + QLatin1String(": ") + statement.error();
    qWarning("settings store %s: %s", qPrintable(fileName), qPrintable(lastError));
    return false;
}

bool SettingsStore::Impl::insertKeys(PendingKey* pending)
{
    SqliteStatement& insert = insertKeyQuery;
    bool atRoot = pending->existing == &root;
    qint64 parent = atRoot ? 0 : pending->existing->id;
    for (const QString& name : pending->missing) {
        if (atRoot)
            insert.bindNull(1);
        else
            insert.bindInt(1, parent);
        insert.bindText(2, notNull(name));
        const bool ok = insert.run() || failed(insert, QStringLiteral("insert key"));
        insert.reset();
        if (!ok)
            return false;
        parent = insert.lastInsertId();
        atRoot = false;
        pending->newIds.push_back(parent);
    }
    return true;
}

SettingsStore::Impl::Node* SettingsStore::Impl::applyKeys(const PendingKey& pending)
{
    Node* node = pending.existing;
    for (qsizetype i = 0; i < pending.missing.size(); ++i)
        node = addChild(node, pending.newIds[size_t(i)], pending.missing[i]);
    return node;
}

SettingsStore::Impl::Node* SettingsStore::Impl::storeValue(PendingKey pending, const QString& name,
                                                           const QString& stored)
{
    if (pending.missing.isEmpty() && !readValues(pending.existing))
        return nullptr;
    if (!insertKeys(&pending))
        return nullptr;
    const Value* existing = pending.missing.isEmpty() ? pending.existing->value(name) : nullptr;
    qint64 valueId = 0;
    SqliteStatement& query = existing ? updateValueQuery : insertValueQuery;
    if (existing) {
        // Rewriting keeps the value's place (and the name as first written).
        query.bindText(1, stored);
        query.bindInt(2, existing->id);
        valueId = existing->id;
    } else {
        query.bindInt(1, pending.newIds.empty() ? pending.existing->id : pending.newIds.back());
        query.bindText(2, name);
        query.bindText(3, stored);
    }
    const bool ok = query.run() || failed(query, QStringLiteral("write value"));
    query.reset();
    if (!ok)
        return nullptr;
    if (!existing)
        valueId = query.lastInsertId();
    // A password that stood in clear is overwritten now; its old bytes must not
    // linger in the log either at commit.
    if (existing && SettingsStore::isProtectedName(name) && !TextProtector::isProtected(existing->data))
        scrubLog = true;
    Node* node = applyKeys(pending);
    node->setValue(valueId, name, stored);
    return node;
}

bool SettingsStore::Impl::removeSubtree(Node* node)
{
    return execForId("DELETE FROM settings_key WHERE id = ?", node->id, QStringLiteral("delete key"));
}

bool SettingsStore::Impl::deleteValue(Node* node, const QString& name)
{
    if (!execForId("DELETE FROM settings_value WHERE id = ?", node->value(name)->id,
                   QStringLiteral("delete value")))
        return false;
    node->removeValue(name);
    forgetSpellings();
    return true;
}

QString SettingsStore::Impl::protectForStore(const QString& name, const QString& value) const
{
    if (!SettingsStore::isProtectedName(name))
        return value;
    return protector.protect(value);
}

QString SettingsStore::Impl::clearText(const Value& value) const
{
    if (!TextProtector::isProtected(value.data) || !SettingsStore::isProtectedName(value.name))
        return value.data;
    QString clear;
    if (protector.unprotect(value.data, &clear))
        return clear;
    return QString(); // another user's key or a damaged value: nothing usable
}

// ---------------------------------------------------------------------------

SettingsStore::SettingsStore(const QString& storeFile) : d(std::make_unique<Impl>(storeFile))
{
    d->open();
}

SettingsStore::~SettingsStore() = default;

bool SettingsStore::isOpen() const
{
    return d->isOpen || d->closedUntilNeeded;
}

void SettingsStore::closeUntilNeeded()
{
    std::lock_guard lock(d->mutex);
    if (!d->isOpen)
        return;
    d->closeConnection();
    d->closedUntilNeeded = true;
}

QString SettingsStore::fileName() const
{
    return d->fileName;
}

QString SettingsStore::lastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

const TextProtector& SettingsStore::protector() const
{
    return d->protector;
}

QString SettingsStore::keyFileFor(const QString& storeFile)
{
    // One key per user: every store of a folder shares it.
    return QFileInfo(storeFile).absoluteDir().filePath(QStringLiteral("settings.key"));
}

QString SettingsStore::defaultFileName()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/quillon/settings.db");
}

QString SettingsStore::readSetting(const QString& appKey, const QString& section, const QString& name,
                                   const QString& defaultValue) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    const Impl::Value* value = d->findValue(appKey, section, name);
    return value ? d->clearText(*value) : defaultValue;
}

quint64 SettingsStore::changeCount() const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    return d->changeStamp;
}

bool SettingsStore::hasSetting(const QString& appKey, const QString& section, const QString& name) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    return d->findValue(appKey, section, name) != nullptr;
}

bool SettingsStore::writeSetting(const QString& appKey, const QString& section, const QString& name,
                                 const QString& value)
{
    const QStringList parts = splitPath(appKey, section);
    if (parts.isEmpty())
        return false;
    const QString stored = d->protectForStore(name, value);
    if (isProtectedName(name) && stored.isEmpty()) {
        d->lastError = QStringLiteral("no key to protect a password");
        qWarning("settings store: a password was not stored, the key file %s is not usable",
                 qPrintable(d->protector.keyFile()));
        return false;
    }
    std::lock_guard lock(d->mutex);
    if (!d->begin())
        return false;
    if (!d->storeValue(parts, name, stored) || !d->commit()) {
        d->rollback();
        d->loadTree();
        return false;
    }
    return true;
}

SettingPairs SettingsStore::readSection(const QString& appKey, const QString& section) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    SettingPairs pairs;
    const Impl::Node* node = d->findKey(appKey, section);
    if (!node || !d->readValues(node))
        return pairs;
    pairs.reserve(qsizetype(node->values.size()));
    for (const Impl::Value& value : node->values)
        pairs.append({value.name, d->clearText(value)});
    return pairs;
}

bool SettingsStore::deleteSetting(const QString& appKey, const QString& section, const QString& name)
{
    std::lock_guard lock(d->mutex);
    if (!d->begin())
        return false;
    Impl::Node* node = d->find(splitPath(appKey, section));
    const Impl::Value* value = node && d->readValues(node) ? node->value(name) : nullptr;
    if (!value) {
        d->rollback();
        return false;
    }
    if (!d->deleteValue(node, name) || !d->commit()) {
        d->rollback();
        d->loadTree();
        return false;
    }
    return true;
}

bool SettingsStore::deleteSection(const QString& appKey, const QString& section)
{
    // An empty part means a name the caller did not have (a blank host name):
    // deleting the key above it instead would take its neighbours along.
    const QStringList parts = section.split(QLatin1Char('\\'));
    if (section.isEmpty() || parts.contains(QString())) {
        d->lastError = QStringLiteral("section path with an empty part");
        return false;
    }
    return deleteKey(splitPath(appKey, section), true);
}

bool SettingsStore::keyExists(const QString& keyPath) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    const Impl::Node* node = d->findKey(keyPath, {});
    return node && node != &d->root;
}

QStringList SettingsStore::subkeys(const QString& keyPath) const
{
    std::lock_guard lock(d->mutex);
    d->refresh();
    QStringList names;
    const Impl::Node* node = d->findKey(keyPath, {});
    if (node && d->readChildren(node)) {
        for (const auto& child : node->children)
            names.append(child->name);
    }
    return names;
}

bool SettingsStore::deleteKeyIfLeaf(const QString& keyPath)
{
    return deleteKey(splitPath(keyPath), false);
}

bool SettingsStore::deleteKey(const QStringList& parts, bool withSubkeys)
{
    if (parts.isEmpty())
        return false;
    std::lock_guard lock(d->mutex);
    if (!d->begin())
        return false;
    Impl::Node* node = d->find(parts);
    if (!node || !d->readChildren(node) || (!withSubkeys && !node->children.empty())) {
        d->rollback();
        return false;
    }
    if (!d->removeSubtree(node) || !d->commit()) {
        d->rollback();
        return false;
    }
    d->removeChild(node);
    return true;
}

bool SettingsStore::importRegFile(const QString& file, QString* error, QStringList* skippedLines)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = importError(file, in.errorString());
        return false;
    }
    QList<RegOperation> operations;
    QString parseError;
    if (!parseRegFile(in.readAll(), &operations, &parseError, skippedLines)) {
        if (error)
            *error = importError(file, parseError);
        return false;
    }
    std::lock_guard lock(d->mutex);
    if (!d->begin()) {
        if (error)
            *error = importError(file, d->lastError);
        return false;
    }
    bool ok = true;
    // A file sets the values of one key after another: the key an operation
    // found or made serves the ones after it on the same path, until a key is
    // removed.
    QString lastPath;
    QStringList parts;
    Impl::Node* lastKey = nullptr;
    for (const RegOperation& op : operations) {
        const bool samePath = !lastPath.isNull() && op.keyPath == lastPath;
        if (!samePath) {
            parts = splitPath(op.keyPath);
            lastPath = op.keyPath;
            lastKey = nullptr;
        }
        if (parts.isEmpty())
            continue;
        switch (op.kind) {
        case RegOperation::Kind::CreateKey: {
            Impl::PendingKey pending = d->planKey(parts);
            ok = d->insertKeys(&pending);
            if (ok)
                lastKey = d->applyKeys(pending);
            break;
        }
        case RegOperation::Kind::DeleteKey:
            lastKey = nullptr;
            if (Impl::Node* node = d->find(parts)) {
                ok = d->removeSubtree(node);
                if (ok)
                    d->removeChild(node);
            }
            break;
        case RegOperation::Kind::SetValue: {
            // A value already in the encrypted form (an export of a store) stays
            // as it is; a clear one is protected now.
            QString stored = op.data;
            if (isProtectedName(op.name) && !TextProtector::isProtected(op.data)) {
                stored = d->protectForStore(op.name, op.data);
                ok = !stored.isEmpty();
            }
            if (ok) {
                Impl::PendingKey pending;
                if (lastKey)
                    pending.existing = lastKey;
                else
                    pending = d->planKey(parts);
                lastKey = d->storeValue(std::move(pending), op.name, stored);
                ok = lastKey != nullptr;
            }
            break;
        }
        case RegOperation::Kind::DeleteValue:
            if (Impl::Node* node = d->find(parts)) {
                ok = d->readValues(node);
                if (ok && node->value(op.name))
                    ok = d->deleteValue(node, op.name);
            }
            break;
        }
        if (!ok)
            break;
    }
    if (!ok || !d->commit()) {
        d->rollback();
        d->loadTree();
        if (error)
            *error = importError(file, d->lastError);
        return false;
    }
    return true;
}

bool SettingsStore::Impl::exportNode(const Node& node, const QString& path, RegFileWriter* writer) const
{
    if (!readValues(&node) || !readChildren(&node))
        return false;
    writer->key(path);
    for (const auto& value : node.values)
        writer->value(value.name, value.data);
    for (const auto& child : node.children) {
        if (!exportNode(*child, path + QLatin1Char('\\') + child->name, writer))
            return false;
    }
    return true;
}

bool SettingsStore::exportRegFile(const QString& file, const QString& keyPath, bool unicode, QString* error) const
{
    RegFileWriter writer(unicode);
    {
        std::lock_guard lock(d->mutex);
        d->refresh();
        const QStringList parts = splitPath(keyPath);
        const Impl::Node* node = d->find(parts);
        if (!node) {
            if (error)
                *error = QStringLiteral("没有这个键：%1").arg(keyPath);
            return false;
        }
        bool read = d->readChildren(node);
        if (parts.isEmpty()) {
            for (const auto& child : node->children)
                read = read && d->exportNode(*child, child->name, &writer);
        } else {
            // Name the key as it is stored, not as the caller spelled it.
            QStringList names;
            for (const Impl::Node* n = node; n != &d->root; n = n->parent)
                names.prepend(n->name);
            read = d->exportNode(*node, names.join(QLatin1Char('\\')), &writer);
        }
        if (!read) {
            if (error)
                *error = d->lastError;
            return false;
        }
    }
    QByteArray bytes;
    QString writeError;
    if (!writer.finish(&bytes, &writeError)) {
        if (error)
            *error = writeError;
        return false;
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件 %1：%2").arg(file, out.errorString());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

SettingsStore& settings()
{
    static SettingsStore store(SettingsStore::defaultFileName());
    return store;
}

} // namespace platform
