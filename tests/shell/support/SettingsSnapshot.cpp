#include "SettingsSnapshot.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace shell::testing {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\r\n");

using Key = SettingsSnapshot::Key;

// The keys of an export's text, each with its value lines (a value is one line).
QList<Key> keysOf(const QString& text)
{
    QList<Key> keys;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1Char('[')))
            keys.append({line.toString(), {}});
        else if (!line.isEmpty() && !keys.isEmpty())
            keys.last().values.append(line.toString());
    }
    return keys;
}

// The name of a value line as the file spells it: "@" or the quoted name.
QString nameToken(const QString& valueLine)
{
    if (valueLine.startsWith(QLatin1Char('@')))
        return QStringLiteral("@");
    for (qsizetype i = 1; i < valueLine.size(); ++i) {
        if (valueLine.at(i) == QLatin1Char('\\'))
            ++i;
        else if (valueLine.at(i) == QLatin1Char('"'))
            return valueLine.left(i + 1);
    }
    return valueLine;
}

// The key line of the key above, empty for a key of the root
// ("[HKEY_CURRENT_USER\\Software\\<root>\\<key>]").
QString parentLine(const QString& line)
{
    if (line.count(QLatin1Char('\\')) <= 3)
        return QString();
    return line.left(line.lastIndexOf(QLatin1Char('\\'))) + QLatin1Char(']');
}

QString removal(const QString& keyLine)
{
    return QStringLiteral("\r\n[-") + keyLine.mid(1) + QStringLiteral("\r\n");
}

bool writeUtf16(const QString& file, const QString& text, QString* error)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    const QByteArray body(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out.write(QByteArray("\xFF\xFE", 2) + body) == body.size() + 2;
}

} // namespace

SettingsSnapshot::SettingsSnapshot(platform::SettingsStore& store, const QString& file)
    : m_store(store), m_file(file)
{
    m_kept = exported();
    m_keptKeys = keysOf(m_kept);
    m_asKept = m_store.changeCount();
}

QString SettingsSnapshot::exported() const
{
    QFile file(m_file);
    if (!m_store.exportRegFile(m_file, QString()) || !file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    const QString text = utf16(file.readAll());
    return text.mid(text.indexOf(QLatin1Char('\n')) + 1);
}

std::optional<QString> SettingsSnapshot::changes(const QList<Key>& now) const
{
    QHash<QString, const Key*> kept;
    for (const Key& key : m_keptKeys)
        kept.insert(key.line, &key);
    QString lines;
    qsizetype next = 0; // the kept key that must come next among the keys of now
    for (const Key& key : now) {
        const Key* was = kept.value(key.line);
        if (!was) {
            // A key the run made goes with the first of its parents the run made.
            const QString parent = parentLine(key.line);
            if (parent.isEmpty() || kept.contains(parent))
                lines += removal(key.line);
            continue;
        }
        if (was != &m_keptKeys.at(next))
            return std::nullopt;
        ++next;
        if (key.values == was->values)
            continue;
        // Every value of now goes, so the kept ones come back in their order.
        lines += QStringLiteral("\r\n") + key.line + QStringLiteral("\r\n");
        for (const QString& value : key.values)
            lines += nameToken(value) + QStringLiteral("=-\r\n");
        for (const QString& value : was->values)
            lines += value + QStringLiteral("\r\n");
    }
    if (next != m_keptKeys.size())
        return std::nullopt;
    return lines;
}

bool SettingsSnapshot::import(const QString& body, QString* error)
{
    return writeUtf16(m_file, kHeader + body, error) && m_store.importRegFile(m_file, error);
}

bool SettingsSnapshot::putBack(QString* error)
{
    if (!kept()) {
        if (error)
            *error = QStringLiteral("no settings kept");
        return false;
    }
    if (m_store.changeCount() == m_asKept)
        return true;
    const QString now = exported();
    const std::optional<QString> changed = now.isEmpty() ? std::nullopt : changes(keysOf(now));
    QString body;
    if (changed) {
        body = *changed;
    } else {
        // The keys of now go first, so a key or value a run added goes with them.
        for (const QString& key : m_store.subkeys(QString()))
            body += removal(QLatin1Char('[') + QStringLiteral("HKEY_CURRENT_USER\\Software\\")
                            + platform::kRegistryRoot + QLatin1Char('\\') + key + QLatin1Char(']'));
        body += m_kept;
    }
    if (!body.isEmpty() && !import(body, error))
        return false;
    m_asKept = m_store.changeCount();
    return true;
}

} // namespace shell::testing
