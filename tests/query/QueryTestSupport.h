#pragma once
// What the query tests share: a settings store in a temporary folder loaded
// from a small .reg fixture (or left empty), and a scripted message sink.

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace querytest {

inline QString fixture(const char* name)
{
    return QStringLiteral(QUILLON_QUERY_FIXTURES "/") + QString::fromUtf8(name);
}

class TestSettings
{
public:
    // fixtureName null: an empty store.
    explicit TestSettings(const char* fixtureName = "query_settings.reg")
        : store(std::make_unique<platform::SettingsStore>(dir.filePath("settings.db")))
    {
        if (fixtureName)
            loaded = store->importRegFile(fixture(fixtureName), &error);
    }
    // Adds a .reg text written in the test.
    bool importText(const QByteArray& body)
    {
        const QString file = dir.filePath("extra.reg");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write("Windows Registry Editor Version 5.00\r\n\r\n" + body);
        out.close();
        return store->importRegFile(file, &error);
    }

    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    bool loaded = false;
    QString error;
};

inline QByteArray key(const char* section)
{
    return QByteArray("[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\") + section + "]\r\n";
}

} // namespace querytest
