#pragma once
// Brings a settings store up to the shipped seed without touching what the
// user set: every seeded key and value that the store lacks is added, values
// the store already holds are kept as they are, and one section tree may be
// reset (removed and written again from the seed). All additions go into the
// store in one import, so that a failure leaves the store as it was.
//
// The seed files are trusted only as far as the .reg reader checks them; a
// file that cannot be read stops the merge before anything is written.

#include "platform/core/RegFile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace quillseed {

class SeedMerge
{
public:
    struct SectionResult
    {
        QString section;      // the top-level key path, "QuillcatClient\Query_Points"
        int added = 0;        // values written
        bool changed = false; // values or keys written
    };

    explicit SeedMerge(platform::SettingsStore& settings);

    // Reads the seed files; on a file that cannot be read, false with
    // "FILE:LINE TEXT" in error (LINE 1 when the reader names no line).
    bool load(const QStringList& files, QString* error);

    // The top-level section of a key path: the first key below the client key
    // ("QuillcatClient\Hosts"), or below the installation key
    // ("QuillcatClient\myapp\configuration"). Any other path stands for itself
    // up to its second part.
    static QString topSection(const QString& keyPath);
    // The seed's spelling of a section given with or without the client key in
    // front and in any letter case; empty when the seed has no such section.
    QString seedSection(const QString& given) const;

    // Adds what is missing; resetSection (a seed section, or empty) is removed
    // from the store first and written whole. One result per seed section, in
    // the order of the seed files.
    bool apply(const QString& resetSection, QList<SectionResult>* results, QString* error);

private:
    struct SeedValue
    {
        QString keyPath;
        QString name;
        QString data;
        bool isKey = false; // a key line without a value
    };
    bool wanted(const SeedValue& item, const QString& section, const QString& resetSection) const;

    platform::SettingsStore& m_settings;
    QList<SeedValue> m_items;
    QStringList m_sections; // in seed order
};

} // namespace quillseed
