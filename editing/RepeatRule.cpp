/*
 * Decides from a loaded definition and from what a record already holds whether a tag or code may
 * be added. addrefusal wants the definition found, then looks at its repeat value, and last calls
 * the caller's held test, for which holdsfield and holdssubfield supply the search. The
 * RepeatStyle passed along carries the differences in matching, and no state is kept between
 * calls.
 */
#include "editing/RepeatRule.h"

#include "editing/TextNumbers.h"

namespace editing {

RepeatStyle RepeatStyle::cataloguing()
{
    return {};
}

RepeatStyle RepeatStyle::authority()
{
    RepeatStyle style;
    style.names = Qt::CaseInsensitive;
    style.foldsLongCodes = false;
    style.countsShownSubfields = false;
    return style;
}

QString fieldsetting(const FieldSettings& loaded, const QString& name, const RepeatStyle& style)
{
    // The first match wins if a name occurs twice. A missing name looks like an empty value, so a
    // definition without "problem" counts as not found.
    for (const auto& value : loaded) {
        if (value.first.compare(name, style.names) == 0)
            return value.second;
    }
    return QString();
}

bool definitionfound(const FieldSettings& loaded, const RepeatStyle& style)
{
    return fieldsetting(loaded, QStringLiteral("problem"), style) == QLatin1String("0");
}

bool nonrepeatable(const QString& repeat)
{
    // Only this exact text forbids a second one; a missing or empty value counts as repeatable.
    return repeat == QLatin1String("NR");
}

int addrefusal(const FieldSettings& loaded, bool subfield, const RepeatStyle& style,
               const std::function<bool()>& held)
{
    if (!definitionfound(loaded, style))
        return texts::kNoFieldDefinition;
    if (nonrepeatable(fieldsetting(loaded, QStringLiteral("repeat"), style)) && held())
        return subfield ? texts::kRepeatedSubfield : texts::kRepeatedField;
    return 0;
}

bool holdsfield(const colfield& record, const QString& tag, const field* skipped)
{
    for (const FieldPtr& f : record.fields()) {
        // skipped is compared by address, so another field with the same tag still counts.
        if (f->id() == tag && f.get() != skipped)
            return true;
    }
    return false;
}

bool holdssubfield(const field& f, const QString& code, bool controlled, const RepeatStyle& style)
{
    if (!f.subfields())
        return false;
    for (const SubfieldPtr& sub : f.subfields()->items()) {
        const QString& held = sub->subid;
        if (style.countsShownSubfields && (held.isEmpty() || (controlled && held == QLatin1String("|7"))))
            continue;
        if (held == code || (style.foldsLongCodes && code.size() == 3 && held == code.left(2)))
            return true;
    }
    return false;
}

} // namespace editing
