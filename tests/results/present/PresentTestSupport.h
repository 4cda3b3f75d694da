#pragma once
// What the tests of the search window's batches and requests share: a
// settings store in a temporary folder filled from .reg text.

#include "platform/core/SettingsStore.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace presenttest {

// "[...\QuillcatClient\SECTION]" with its values, for .reg text.
inline QByteArray regKey(const QByteArray& section, const QList<std::pair<QByteArray, QByteArray>>& values)
{
    QByteArray text = "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient";
    if (!section.isEmpty())
        text += "\\" + section;
    text += "]\r\n";
    for (const auto& [name, data] : values)
        text += "\"" + name + "\"=\"" + data + "\"\r\n";
    return text + "\r\n";
}

// A new store in dir with the .reg body imported; null when the import failed.
inline std::unique_ptr<platform::SettingsStore> regStore(const QTemporaryDir& dir, const QByteArray& body)
{
    auto store = std::make_unique<platform::SettingsStore>(dir.filePath("settings.db"));
    QFile out(dir.filePath("fixture.reg"));
    if (!out.open(QIODevice::WriteOnly))
        return nullptr;
    out.write("Windows Registry Editor Version 5.00\r\n\r\n" + body);
    out.close();
    QString error;
    return store->importRegFile(out.fileName(), &error) ? std::move(store) : nullptr;
}

} // namespace presenttest
