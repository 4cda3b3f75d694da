#pragma once
// The per-user settings store that stands in for the registry subtree of the
// program: sections as "\"-joined paths under an application key, text values,
// names compared without letter case but kept as first written, values and
// subsections listed in creation order.

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace platform {

using SettingPairs = QList<QPair<QString, QString>>;

class SettingsStore
{
public:
    // Opens (creating when missing) the store file; the key file for protected
    // values lives beside it.
    explicit SettingsStore(const QString& storeFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool isOpen() const;
    QString fileName() const;

    // The five operations every subsystem uses. appKey is "QuillcatClient" or
    // "QuillcatClient\myapp" (any letter case); section may be nested with "\".
    QString readSetting(const QString& appKey, const QString& section, const QString& name,
                        const QString& defaultValue = QString()) const;
    void writeSetting(const QString& appKey, const QString& section, const QString& name,
                      const QString& value);
    SettingPairs readSection(const QString& appKey, const QString& section) const;
    bool deleteSetting(const QString& appKey, const QString& section, const QString& name);
    bool deleteSection(const QString& appKey, const QString& section);

    // Key-level access by full path below the per-user root ("QuillcatClient\Hosts\x").
    bool keyExists(const QString& keyPath) const;
    QStringList subkeys(const QString& keyPath) const;
    // Deletes one key only when it has no subkeys, as the registry call does.
    bool deleteKeyIfLeaf(const QString& keyPath);

    // .reg text files (REGEDIT4, or "Windows Registry Editor Version 5.00" in UTF-16LE).
    bool importRegFile(const QString& file, QString* error = nullptr);
    bool exportRegFile(const QString& file, const QString& keyPath, bool unicode = true,
                       QString* error = nullptr) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// The process-wide store: by default the file under $XDG_CONFIG_HOME/quillon/.
// Tests install a store of their own.
SettingsStore& settings();
void setSettings(SettingsStore* store);   // nullptr restores the default

// The five operations on the process-wide store, named as the program calls them.
QString readSetting(const QString& appKey, const QString& section, const QString& name,
                    const QString& defaultValue = QString());
void writeSetting(const QString& appKey, const QString& section, const QString& name,
                  const QString& value);
SettingPairs readSection(const QString& appKey, const QString& section);
bool deleteSetting(const QString& appKey, const QString& section, const QString& name);
bool deleteSection(const QString& appKey, const QString& section);

inline const QString kClientKey = QStringLiteral("QuillcatClient");
inline const QString kInstallKey = QStringLiteral("QuillcatClient\\myapp");

} // namespace platform
