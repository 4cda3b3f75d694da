#include "platform/core/StringTable.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

QString unescape(QStringView text)
{
    // Most entries escape nothing: copied at once, not a character at a time.
    if (std::find(text.begin(), text.end(), QLatin1Char('\\')) == text.end())
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out.append(c);
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('n'))
            out.append(QLatin1Char('\n'));
        else if (next == QLatin1Char('t'))
            out.append(QLatin1Char('\t'));
        else
            out.append(next); // "\\" and anything else escaped stand for themselves
    }
    return out;
}

quint64 entryKey(int id, int language)
{
    return (quint64(quint32(id)) << 32) | quint32(language);
}

class StringTable
{
public:
    QString text(int id, int language)
    {
        std::lock_guard lock(m_mutex);
        load();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto it = m_entries.constFind(entryKey(id, language));
            if (it == m_entries.cend() && language != 2052)
                it = m_entries.constFind(entryKey(id, 2052));
            if (it != m_entries.cend())
                return *it;
            if (!reloadIfNewFiles())
                break;
        }
        return QString();
    }

    bool has(int id, int language)
    {
        std::lock_guard lock(m_mutex);
        load();
        return m_entries.contains(entryKey(id, language))
               || (reloadIfNewFiles() && m_entries.contains(entryKey(id, language)));
    }

    // Read again at the next lookup: every subsystem asks for a reload as it
    // registers its tables at start, and reading them all at each ask read the
    // files as many times as there are subsystems before the first window.
    void reload()
    {
        std::lock_guard lock(m_mutex);
        m_loaded = false;
    }

private:
    static QStringList tableFiles()
    {
        return QDir(QStringLiteral(":/strings")).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    }

    void load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        m_entries.clear();
        m_files = tableFiles();
        for (const QString& name : std::as_const(m_files))
            loadFile(QStringLiteral(":/strings/") + name);
    }

    // A library whose resources were registered after the first use brings its
    // entries in at the first miss.
    bool reloadIfNewFiles()
    {
        if (tableFiles() == m_files)
            return false;
        m_loaded = false;
        load();
        return true;
    }

    void loadFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("string table %s cannot be read", qPrintable(path));
            return;
        }
        const QString text = QString::fromUtf8(file.readAll());
        m_entries.reserve(m_entries.size() + text.size() / kTypicalLineLength);
        const QChar* const end = text.constData() + text.size();
        int lineNumber = 0;
        // The tables are read before the first window shows: one pass over each
        // line finds its two tabs, with no list of lines and no search calls.
        for (const QChar* line = text.constData(); line < end;) {
            const QChar* lineEnd = std::find(line, end, QLatin1Char('\n'));
            ++lineNumber;
            loadLine(path, lineNumber, QStringView(line, lineEnd));
            if (lineEnd == end)
                break; // no pointer past the text's end
            line = lineEnd + 1;
        }
    }

    void loadLine(const QString& path, int lineNumber, QStringView line)
    {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return;
        const QChar* const begin = line.begin();
        const QChar* const tab1 = std::find(begin, line.end(), QLatin1Char('\t'));
        const QChar* const tab2 = tab1 == line.end() ? tab1 : std::find(tab1 + 1, line.end(), QLatin1Char('\t'));
        bool idOk = false, langOk = false;
        int id = 0, language = 0;
        if (tab2 != line.end()) {
            id = number(QStringView(begin, tab1), &idOk);
            language = number(QStringView(tab1 + 1, tab2), &langOk);
        }
        if (!idOk || !langOk) {
            qWarning("string table %s line %d is not id<TAB>lang<TAB>text", qPrintable(path), lineNumber);
            return;
        }
        const quint64 key = entryKey(id, language);
        if (m_entries.contains(key))
            qWarning("string table %s line %d: id %d language %d given twice", qPrintable(path), lineNumber, id,
                     language);
        m_entries.insert(key, unescape(QStringView(tab2 + 1, line.end())));
    }

    // A short run of ASCII digits, as every entry has, is read here; anything else
    // (a sign, spaces) is read as toInt reads it.
    static int number(QStringView digits, bool* ok)
    {
        if (digits.isEmpty() || digits.size() > 9)
            return digits.toInt(ok);
        int value = 0;
        for (QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return digits.toInt(ok);
            value = value * 10 + (c.unicode() - '0');
        }
        *ok = true;
        return value;
    }

    // About the length of an entry's line: enough room is made for a file at once.
    static constexpr qsizetype kTypicalLineLength = 24;

    std::mutex m_mutex;
    bool m_loaded = false;
    QStringList m_files;
    QHash<quint64, QString> m_entries;
};

StringTable& table()
{
    static StringTable instance;
    return instance;
}

} // namespace

QString loadString(int id, int language)
{
    return table().text(id, language);
}

bool hasString(int id, int language)
{
    return table().has(id, language);
}

void reloadStringTable()
{
    table().reload();
}

} // namespace platform
