#pragma once
// The version list "versionnum" that the update server publishes: one entry per
// line that holds a TAB, the file name before the first TAB, and a registration
// flag when the line ends in a blank and the digit 1.

#include <QByteArray>
#include <QList>
#include <QString>

namespace shell {

struct VersionEntry
{
    QString name; // relative to the program folder, "\" between folders
    bool registerFlag = false;

    bool operator==(const VersionEntry&) const = default;
};

class VersionList
{
public:
    // Reads the list from its bytes in the ANSI code page. False when the bytes
    // are no text of that code page; entries then stays empty.
    static bool parse(const QByteArray& bytes, QList<VersionEntry>* entries);
    // The same on text already decoded.
    static QList<VersionEntry> parseText(const QString& text);
    // True for names under the temporary folder ("baktemp\" in exactly that case).
    static bool isTemporary(const QString& name);
};

} // namespace shell
