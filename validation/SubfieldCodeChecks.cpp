/*
 * Judges a record's fields on two points, subfield code letters and repeated tags, and appends
 * each finding to the list entry at the field's own index. The overloads taking a colfield build a
 * RecordSubfields and pass it on, so a caller with several checks to run can make one split and
 * reuse it. Both loops stop at the shorter of field list and finding list: fields beyond the end
 * of a short list are neither judged nor counted.
 */
#include "validation/SubfieldCodeChecks.h"

#include "platform/core/VbRuntime.h"
#include "validation/FieldFinder.h"
#include "validation/RecordSubfields.h"

namespace validation {

namespace {

bool allowedLetter(QChar c, int langgroup)
{
    // isDigit() also accepts digits of other scripts, such as full-width ones; the bound leaves 0
    // to 9.
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('|'))
        return true;
    return (langgroup == 0 || langgroup == 2) && (c == QLatin1Char('A') || c == QLatin1Char('B'));
}

} // namespace

bool hasContent(const field& f)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return !vb::trim(f.content()).isEmpty();
    for (const SubfieldPtr& s : subs->items()) {
        if (!vb::trim(s->subcontent).isEmpty())
            return true;
    }
    return false;
}

bool hasContent(const RecordSubfields& split, int index)
{
    if (!split.hasSubfields(index))
        return !isBlank(split.record().fields().at(index)->content());
    for (const SubfieldView& s : split.of(index)) {
        if (!isBlank(s.data))
            return true;
    }
    return false;
}

bool checksubfieldcodes(const colfield& record, const QString& format, int langgroup,
                        const platform::SettingsStore& settings, QStringList& warnings)
{
    return checksubfieldcodes(RecordSubfields(record), format, langgroup, settings, warnings);
}

bool checksubfieldcodes(const RecordSubfields& split, const QString& format, int langgroup,
                        const platform::SettingsStore& settings, QStringList& warnings)
{
    // Any other group, 3 included, passes unjudged.
    if (langgroup < 0 || langgroup > 2)
        return true;
    bool ok = true;
    const QList<FieldPtr>& fields = split.record().fields();
    for (int i = 0; i < fields.size() && i < warnings.size(); ++i) {
        if (!split.hasSubfields(i))
            continue;
        QString found;
        for (const SubfieldView& s : split.of(i)) {
            // The letter judged is the code's second character, so a shorter code is passed over.
            // In group 1 a field with codes |A and |B collects two phrases.
            if (s.code.size() >= 2 && !allowedLetter(s.code.at(1), langgroup))
                found += QStringLiteral("子字段名|") + s.code.at(1) + QStringLiteral("不正确;");
        }
        // Fields the union catalogue maintains itself are not judged; their
        // definition is read only when there is something to judge.
        if (found.isEmpty()
            || fieldConfig(settings, format, fields.at(i)->id(), QStringLiteral("update"))
                   == QLatin1String("True"))
            continue;
        warnings[i] += found;
        ok = false;
    }
    return ok;
}

int checkrepeatlimit(const colfield& record, const QString& tag, QStringList& errors)
{
    return checkrepeatlimit(RecordSubfields(record), tag, errors);
}

int checkrepeatlimit(const RecordSubfields& split, const QString& tag, QStringList& errors)
{
    if (!split.mayHold(tag))
        return 0;
    int count = 0;
    const QList<FieldPtr>& fields = split.record().fields();
    for (int i = 0; i < fields.size() && i < errors.size(); ++i) {
        if (!fields.at(i)->hasTag(tag) || !hasContent(split, i))
            continue;
        // Blank fields were skipped above, so with three filled fields the count runs 1, 2, 3: the
        // third gets the error and 3 is returned.
        if (++count > 2)
            errors[i] += QStringLiteral("只能重复2次;");
    }
    return count;
}

} // namespace validation
