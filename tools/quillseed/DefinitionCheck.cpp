/*
 * Walks the fields and subfields of each record and collects those whose definition is empty or
 * flagged. Answers are kept per definition section, so the store is asked once however many
 * records repeat a tag. The findings gather in one set across all records and are sorted only when
 * asked for.
 */
#include "DefinitionCheck.h"

#include "platform/core/CharsetNames.h"
#include "platform/core/SettingsStore.h"
#include "shell/FieldDefinitions.h"

#include <QFileInfo>

#include <algorithm>

namespace quillseed {

DefinitionCheck::DefinitionCheck(const platform::SettingsStore& settings, const QString& format)
    : m_settings(settings), m_format(format)
{
}

bool DefinitionCheck::passes(const QString& tag, const QString& code, const QString& ownValue)
{
    const QString section = shell::definitionSection(m_format, tag, code);
    const auto known = m_passes.constFind(section);
    if (known != m_passes.constEnd())
        return *known;
    const bool ok = !shell::readDefinition(m_settings, m_format, tag, ownValue, code).isEmpty()
                    && !shell::readDefinitionFlag(m_settings, m_format, tag, QStringLiteral("update"), code);
    m_passes.insert(section, ok);
    return ok;
}

void DefinitionCheck::check(const colfield& record)
{
    ++m_records;
    for (const FieldPtr& f : record.fields()) {
        const QString tag = f->id();
        // A failing tag is reported alone: its subfields are not looked at.
        if (!passes(tag, QString(), QStringLiteral("field"))) {
            m_undefined.insert(tag);
            continue;
        }
        const ColsubfieldPtr subfields = f->subfields();
        if (!subfields)
            continue;
        // Item counts from 1, hence the bounds.
        for (int i = 1; i <= subfields->count(); ++i) {
            const QString code = subfields->Item(i)->subid;
            if (code.isEmpty())
                continue;
            // The first character of the code is its delimiter and is left out of the report.
            if (!passes(tag, code, QStringLiteral("subfield")))
                m_undefined.insert(tag + QLatin1Char(' ') + code.mid(1));
        }
    }
}

// A space sorts before digits and letters, so "200" and "200 a" stay together ahead of "2001".
QStringList DefinitionCheck::undefined() const
{
    QStringList list(m_undefined.begin(), m_undefined.end());
    // Case matters between codes ("a" and "A" are different subfields).
    std::sort(list.begin(), list.end());
    return list;
}

// Only the part after the last dot counts: "a.b.isoL" gives "isol" and so GBK. A name without an
// extension falls through to UTF-8, as does a final f.
QString DefinitionCheck::charsetOfFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix.endsWith(QLatin1Char('l')))
        return platform::charsets::kGbk;
    if (suffix.endsWith(QLatin1Char('u')))
        return platform::charsets::kUcs2;
    return platform::charsets::kUtf8;
}

} // namespace quillseed
