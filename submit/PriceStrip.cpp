/*
 * Walks the 020 fields of the copy, deletes each $c with the colon before it, then rebuilds the
 * field's content from what is left.
 */
#include "submit/PriceStrip.h"

#include "record/colsubfield.h"
#include "record/field.h"

namespace submit {

namespace {

void chopBlanks(QString& text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
}

// The subfield before a deleted price keeps its text unless colons end it.
void dropTrailingColons(QString& before)
{
    // Trimmed apart, so "25 cm : " becomes "25 cm" but a text without a colon keeps its blanks.
    QString text = before;
    chopBlanks(text);
    bool colon = false;
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QStringLiteral("："))) {
        text.chop(1);
        chopBlanks(text);
        colon = true;
    }
    if (colon)
        before = text;
}

} // namespace

void stripprices(colfield& copy)
{
    for (int k = 1; k <= copy.count();) {
        const FieldPtr f = copy.Item(k);
        const ColsubfieldPtr subs = f->id() == QLatin1String("020") ? f->subfields() : ColsubfieldPtr();
        if (!subs) {
            ++k;
            continue;
        }
        for (int s = 1; s <= subs->count();) {
            if (subs->Item(s)->subid != QLatin1String("|c")) {
                ++s;
                continue;
            }
            // s stays put, since the next subfield moves into this place.
            subs->remove(s, true);
            if (s > 1)
                dropTrailingColons(subs->Item(s - 1)->subcontent);
        }
        // Refreshed before the test, which would otherwise see the old content. k advances only
        // when the field stays.
        f->setContent(f->contentrefresh());
        if (f->content().isEmpty() || subs->count() == 0)
            copy.remove(k);
        else
            ++k;
    }
}

} // namespace submit
