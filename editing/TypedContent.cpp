/*
 * Decides whether the text typed over a whole field may be committed, and in what form, from the
 * tag and the format's field definitions.
 */
#include "editing/TypedContent.h"
#include "editing/FieldSettings.h"

#include "editing/Blanks.h"
#include "editing/ControlField.h"
#include "shell/FieldDefinitions.h"

namespace editing {

TypedContent typedfieldcontent(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                               const QString& typed)
{
    TypedContent entry;
    if (iscontrolfield(tag)) {
        entry.accepted = true;
        entry.text = typed;
        return entry;
    }
    const QString body = trimBlanks(typed, true, !keepstypedblanks(format, tag));
    entry.accepted = body.trimmed().isEmpty() || body.startsWith(QLatin1Char('|'))
                     || definedwithoutsubfields(settings, format, tag);
    // Blanks alone are accepted and commit as empty text, even where the field keeps its trailing
    // blanks.
    if (entry.accepted)
        entry.text = body.trimmed().isEmpty() ? QString() : body;
    return entry;
}

} // namespace editing
