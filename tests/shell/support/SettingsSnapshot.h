#pragma once
// The settings a store holds at one moment, so that a test of many runs in one
// process (the random walks) can start each run from the same settings: a
// command that writes settings (a window's size, column widths, the last file,
// the template chosen) would otherwise change what the next run starts from,
// and a run found failing in a long series would not fail alone.
//
// Owns the .reg text the settings are kept as and the file it imports from;
// trusts the store to outlive it. The store is put back by one import, only
// when something was written since, in one transaction: the keys a run added
// go, the values of the keys it changed are written as kept. When a kept key
// went or moved among its siblings, every key goes and the kept ones come back.

#include "platform/core/SettingsStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell::testing {

class SettingsSnapshot
{
public:
    // Keeps what the store holds now; file is where the store is put back from.
    SettingsSnapshot(platform::SettingsStore& store, const QString& file);

    // Whether the settings were kept: false when the store could not export them.
    bool kept() const { return !m_kept.isEmpty(); }
    // Puts the store back as it was kept; false (with the store's message in
    // error) when the import failed.
    bool putBack(QString* error = nullptr);

    // One key of an export: its "[...]" line and its value lines, in order.
    struct Key
    {
        QString line;
        QStringList values;
        bool operator==(const Key&) const = default;
    };

private:
    // The export of the store now, below its header line; empty when it failed.
    QString exported() const;
    // The .reg lines that make the keys of now the kept ones without moving a
    // key, or nothing when a kept key went or moved.
    std::optional<QString> changes(const QList<Key>& now) const;
    bool import(const QString& body, QString* error);

    platform::SettingsStore& m_store;
    QString m_file;
    // The exported text below its header line, and its keys.
    QString m_kept;
    QList<Key> m_keptKeys;
    // The store's change count when it last held the kept settings.
    quint64 m_asKept = 0;
};

} // namespace shell::testing
