#pragma once
// The first-start import of the shipped settings: when the store holds no
// client key yet, every settings/*.reg of the program folder is imported, in
// name order, before anything reads a setting. The files are the program's own
// but are still only trusted as far as the .reg reader checks them: a file
// that cannot be read at all is reported and passed over, a line that cannot
// be read is reported and passed over while the rest of its file is imported,
// and the start goes on with the others.
// Owns nothing; works on the store and sink it is given.

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace shell {

class SeedImport
{
public:
    SeedImport(platform::SettingsStore& settings, platform::MessageSink& messages);

    // The folder of the seed files below the program folder.
    static const QString kFolder; // "settings"
    // The seed files of a program folder, sorted by name; none when it has no
    // seed folder.
    static QStringList seedFiles(const QString& programFolder);
    // Whether the store already holds the client key (seeded or used before).
    static bool isSeeded(const platform::SettingsStore& settings);

    // Imports the seed when the store is not seeded yet; returns the number of
    // files imported (0 when it was seeded or has no seed files).
    int importWhenEmpty(const QString& programFolder);

private:
    void warn(const QString& what);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace shell
