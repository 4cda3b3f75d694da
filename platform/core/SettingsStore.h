#pragma once
// The per-user settings store that stands in for the registry subtree of the
// program: sections as "\"-joined paths under an application key, text values,
// names compared without letter case but kept as first written, values and
// subsections listed in creation order (rewriting a value keeps its place).
//
// Every write goes straight to an SQLite file in its own transaction; reads are
// served from an in-memory copy that is reloaded when another process changed
// the file, so callers read at every use and never cache. A store is used from
// the thread that opened it (the GUI thread for the process-wide one).
//
// Values named passwd, NewPasswd, Password or NotifyPasswd (any letter case, in
// any section) are kept encrypted with the user's key; they read back as clear
// text. A clear value found there (older or imported files) reads as it stands
// and is encrypted when next written.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

using SettingPairs = QList<QPair<QString, QString>>;

class TextProtector;

class SettingsStore
{
public:
    // Opens (creating when missing) the store file; the key file for protected
    // values lives beside it (keyFileFor).
    explicit SettingsStore(const QString& storeFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // False when the file could not be opened or is not a store; reads then give
    // defaults and writes fail.
    bool isOpen() const;
    QString fileName() const;
    QString lastError() const;

    // The five operations every subsystem uses. appKey is "QuillcatClient" or
    // "QuillcatClient\myapp" (any letter case); section may be nested with "\"
    // and may be empty for the application key itself. An empty value name is
    // the key's default value.
    QString readSetting(const QString& appKey, const QString& section, const QString& name,
                        const QString& defaultValue = QString()) const;
    // Whether the value exists (for readers that write a default back when it is missing).
    bool hasSetting(const QString& appKey, const QString& section, const QString& name) const;
    // False when nothing was stored (store not open, disk error).
    bool writeSetting(const QString& appKey, const QString& section, const QString& name, const QString& value);
    SettingPairs readSection(const QString& appKey, const QString& section) const;
    // A number that moves whenever a read may answer differently: at every
    // write through this store, and when a read or this call finds the file
    // changed by another process (within the same interval as reads). Never
    // the same for two states of any stores of the process, so what was
    // compiled from the settings stays right while the number stays.
    quint64 changeCount() const;
    // False when the value or section was missing (the caller absorbs it).
    bool deleteSetting(const QString& appKey, const QString& section, const QString& name);
    // Removes the section with its values and everything below it. Refuses an
    // empty section and a path with an empty part ("Hosts\" with a blank host
    // name), which would otherwise remove the keys above the one meant.
    bool deleteSection(const QString& appKey, const QString& section);

    // Closes the file, keeping what was read of it in memory: reads of that
    // are answered from memory, and the first read of anything else (or a
    // write) opens the file again, in whichever process asks. What was read
    // before stays as read, changes other processes made meanwhile unseen. For
    // a process that forks after reading: no SQLite connection crosses the
    // fork, and a child that needs nothing more never opens the file.
    void closeUntilNeeded();

    // Key-level access by full path below the per-user root ("QuillcatClient\Hosts\x").
    bool keyExists(const QString& keyPath) const;
    QStringList subkeys(const QString& keyPath) const; // in creation order
    // Deletes one key (with its values) only when it has no subkeys, as the
    // registry call does; false when it is missing or still has subkeys.
    bool deleteKeyIfLeaf(const QString& keyPath);

    // .reg text files: REGEDIT4 (8-bit, GBK) or "Windows Registry Editor Version
    // 5.00" (UTF-16LE with byte-order mark). Keys are written as
    // [HKEY_CURRENT_USER\Software\Quillon\<key path>]. An import applies all of a
    // file or, on an error, nothing. With skippedLines, a line that cannot be
    // read is passed over instead (its message is added there) and the rest of
    // the file is applied. An export of keyPath (empty: everything)
    // writes protected values in their encrypted form, never in clear.
    bool importRegFile(const QString& file, QString* error = nullptr, QStringList* skippedLines = nullptr);
    bool exportRegFile(const QString& file, const QString& keyPath, bool unicode = true,
                       QString* error = nullptr) const;

    // The protector of this store's key file, for other secrets of the program.
    const TextProtector& protector() const;

    static QString keyFileFor(const QString& storeFile);
    // $XDG_CONFIG_HOME/quillon/settings.db, or ~/.config/quillon/settings.db.
    static QString defaultFileName();
    // Whether a value of this name is kept encrypted.
    static bool isProtectedName(const QString& name);

private:
    class Impl;
    bool deleteKey(const QStringList& parts, bool withSubkeys);
    std::unique_ptr<Impl> d;
};

// The program's store: the file defaultFileName(), opened on first use. Only
// quillcat::Program and main() take it; everything else is handed a store.
SettingsStore& settings();

inline const QString kClientKey = QStringLiteral("QuillcatClient");
inline const QString kInstallKey = QStringLiteral("QuillcatClient\\myapp");
// The name that stands for HKEY_CURRENT_USER\Software\<root> in .reg files.
inline const QString kRegistryRoot = QStringLiteral("Quillon");

} // namespace platform
