#include "SettingsSnapshot.h"

#include <QFile>
#include <QStringDecoder>

namespace shell::testing {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00\r\n");

// The .reg lines that remove one key with everything below it.
QString removal(const QString& keyPath)
{
    return QStringLiteral("\r\n[-HKEY_CURRENT_USER\\Software\\") + platform::kRegistryRoot + QLatin1Char('\\')
           + keyPath + QStringLiteral("]\r\n");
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
    QFile exported(m_file);
    if (!m_store.exportRegFile(m_file, QString()) || !exported.open(QIODevice::ReadOnly))
        return;
    QStringDecoder utf16(QStringDecoder::Utf16LE);
    const QString text = utf16(exported.readAll());
    m_kept = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    m_asKept = m_store.changeCount();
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
    // The keys of now go first, so a key or value a run added goes with them.
    QString text = kHeader;
    for (const QString& key : m_store.subkeys(QString()))
        text += removal(key);
    if (!writeUtf16(m_file, text + m_kept, error) || !m_store.importRegFile(m_file, error))
        return false;
    m_asKept = m_store.changeCount();
    return true;
}

} // namespace shell::testing
