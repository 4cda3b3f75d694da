#pragma once
// Finds the fields and subfields of records that the field definitions of a
// format do not let through an upload: a tag without a definition, or one
// whose definition reads `update` "True" (exactly, as the upload filter
// compares), and the same for each coded subfield of a defined field. The
// records are whatever the reader made of the files; the definitions are read
// from the store on first use of each tag and code.

#include "record/colfield.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

namespace quillseed {

class DefinitionCheck
{
public:
    DefinitionCheck(const platform::SettingsStore& settings, const QString& format);

    void check(const colfield& record);
    int records() const { return m_records; }
    // "TAG" and "TAG CODE" (the code without its delimiter), each once, in
    // tag order and, within a tag, code order.
    QStringList undefined() const;

    // The record character set a file name implies: the last letter of the
    // extension (l GBK, f UTF-8, u UCS-2), else UTF-8.
    static QString charsetOfFile(const QString& fileName);

private:
    // A tag's (or with a code, its subfield's) definition, known by section.
    bool passes(const QString& tag, const QString& code, const QString& ownValue);

    const platform::SettingsStore& m_settings;
    QString m_format;
    QHash<QString, bool> m_passes; // by section path
    QSet<QString> m_undefined;
    int m_records = 0;
};

} // namespace quillseed
