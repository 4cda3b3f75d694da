/*
 * Prunes a record in place, in two passes. applyupdaterights() takes out the fields and subfields
 * that the field definitions in the settings do not let through; removeemptyfields() then takes
 * out what is blank, including the placeholders the first pass can leave, so it has to run second.
 * Both walk positions from 1 and stay on a position after a removal. Their result is true on every
 * path.
 */
#include "submit/UpdateRights.h"

#include "shell/FieldDefinitions.h"
#include "platform/core/VbRuntime.h"

namespace submit {

namespace {

const QString kTrue = QStringLiteral("True");

bool russianPasses(const platform::SettingsStore& settings, const QString& format, const QString& tag,
                   const QString& code)
{
    return shell::readDefinition(settings, format, tag, QStringLiteral("Rusupdate"), code) == kTrue
           || shell::readDefinition(settings, format, tag, QStringLiteral("Rusdefine"), code) == kTrue;
}

// Whether the definition of the tag (with code: of its subfield) lets it through.
bool passes(const platform::SettingsStore& settings, const QString& format, const QString& tag,
            const QString& code, bool russian)
{
    const QString own = code.isEmpty() ? QStringLiteral("field") : QStringLiteral("subfield");
    // Refused without a definition of its own, or with "update" at exactly "True"; any other value
    // of "update" lets it through. For Russian one of the two Russian entries must be "True" as
    // well.
    if (shell::readDefinition(settings, format, tag, own, code).isEmpty()
        || shell::readDefinition(settings, format, tag, QStringLiteral("update"), code) == kTrue)
        return false;
    return !russian || russianPasses(settings, format, tag, code);
}

} // namespace

bool applyupdaterights(colfield& record, const QString& format, int langgroup,
                       const platform::SettingsStore& settings)
{
    const bool russian = langgroup == 3;
    int i = 1;
    while (i <= record.count()) {
        const FieldPtr f = record.Item(i);
        const QString tag = f->id();
        // Field 000 is never removed as a whole, but its subfields are checked like the others.
        if (tag != QLatin1String("000") && !passes(settings, format, tag, QString(), russian)) {
            record.remove(i);
            continue; // the next field moved into this position
        }
        if (const ColsubfieldPtr subs = f->subfields()) {
            int j = 1;
            while (j <= subs->count()) {
                const QString code = subs->Item(j)->subid;
                // The placeholder has an empty code and must be stepped over: passes() would take
                // it as a question about the field, and a refusal would remove it and leave it
                // again without end.
                if (!code.isEmpty() && !passes(settings, format, tag, code, russian)) {
                    // Kept: the field's last subfield leaves an empty placeholder.
                    subs->remove(j, false);
                    // The field's text is rebuilt from its subfields after each change, so that
                    // the two agree.
                    f->setContent(f->contentrefresh());
                    continue; // examined again: the next subfield, or the placeholder
                }
                ++j;
            }
        }
        ++i;
    }
    return true;
}

bool removeemptyfields(colfield& record)
{
    int i = 1;
    while (i <= record.count()) {
        const FieldPtr f = record.Item(i);
        if (i >= 2 && vb::trim(f->content()).isEmpty()) {
            record.remove(i);
            continue;
        }
        if (const ColsubfieldPtr subs = f->subfields()) {
            int j = 1;
            while (j <= subs->count()) {
                const SubfieldPtr sub = subs->Item(j);
                if (sub->subid.isEmpty()) {
                    subs->remove(j, true);
                    if (!vb::trim(f->content()).isEmpty())
                        f->setContent(f->contentrefresh());
                    continue;
                }
                // Line ends go before the blank test, so that a subfield holding only "\r\n" comes
                // out empty and is removed.
                while (sub->subcontent.endsWith(QLatin1Char('\r'))
                       || sub->subcontent.endsWith(QLatin1Char('\n'))) {
                    sub->subcontent.chop(1);
                    f->setContent(f->contentrefresh());
                }
                if (vb::trim(sub->subcontent).isEmpty()) {
                    // Kept: an only subfield becomes the placeholder, removed next.
                    subs->remove(j, false);
                    f->setContent(f->contentrefresh());
                    // Examined again at the same position. A field with one blank subfield first
                    // gets the placeholder, loses it in the next round, and the loop ends with no
                    // subfields.
                    continue;
                }
                ++j;
            }
        }
        // Asked after the subfields because their removal may have emptied the field only now.
        if (vb::trim(f->content()).isEmpty()) {
            record.remove(i);
            continue;
        }
        ++i;
    }
    return true;
}

} // namespace submit
