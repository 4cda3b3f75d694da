/*
 * Moves the outcome of an authority lookup into the field that the requesting window picked. Both
 * entry points take that field from the receiver, change it in place and finish with
 * applyPickedField(). Taking a heading first looks up the configured tags and the matching field
 * in the authority record, and replaces the picked field only when both are found. Cancelling
 * touches only the "|=" and "|?" subfields.
 */
#include "results/actions/AuthorityHeading.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "record/RecordLookup.h"
#include "shell/InterfaceTexts.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"

namespace results {

namespace {

const QString kLink = QStringLiteral("|=");
const QString kNoHeading = QStringLiteral("|?");
constexpr int kNoHeadingTags = 5;  // no heading tags configured for the field
constexpr int kNoHeadingField = 4; // the record has none of them

// Positions count from 1, so 0 can mean that the code was not found or that the field has no
// subfields.
int subfieldIndex(const field& f, const QString& code)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return 0;
    for (int i = 1; i <= subs->count(); ++i) {
        if (subs->Item(i)->subid == code)
            return i;
    }
    return 0;
}

QString fieldText(const field& f)
{
    return f.content().isEmpty() ? f.contentrefresh() : f.content();
}

} // namespace

AuthorityHeading::AuthorityHeading(platform::SettingsStore& settings, platform::MessageSink& messages)
    : m_settings(settings), m_messages(messages)
{
}

// The number is an offset into the interface texts: 5 shows text 8105 and 4 shows text 8104.
void AuthorityHeading::configError(int n)
{
    shell::tell(m_messages, shell::uiString(8100 + n), platform::Buttons::Ok, platform::Icon::Warning);
}

QStringList AuthorityHeading::headingTags(const QString& windowformat, const QString& tag,
                                          const QString& windowKind) const
{
    const QString name = windowKind == QLatin1String("gf_default2") ? QStringLiteral("authority_title")
                                                                    : QStringLiteral("authority_name");
    const QString list = shell::readDefinition(m_settings, windowformat, tag, name);
    QStringList tags;
    // Empty and blank parts are dropped and the order is kept, because the first tag that matches
    // wins: "200, ,210" gives "200" and "210".
    for (const QString& t : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!t.trimmed().isEmpty())
            tags.append(t.trimmed());
    }
    return tags;
}

bool AuthorityHeading::sendauthorityheading(shell::HeadingReceiver& receiver, const colfield& authorityRecord,
                                            const QString& windowformat, const QString& windowKind)
{
    const ColfieldPtr picked = receiver.pickedField();
    // Item() counts from 1, so an empty collection must be turned away before Item(1) is read.
    if (!picked || picked->count() < 1)
        return false;
    const FieldPtr asked = picked->Item(1);
    const QString tag = asked->id();
    const QStringList tags = headingTags(windowformat, tag, windowKind);
    // Both error returns come before remove(1), so a failed lookup leaves the picked field as it
    // was.
    if (tags.isEmpty()) {
        configError(kNoHeadingTags);
        return false;
    }
    FieldPtr heading;
    for (const QString& t : tags) {
        const int index = authorityRecord.count() > 0
                              ? findFieldIndex(authorityRecord, t, windowformat, 1, false, TagMatch::Exact)
                              : 0;
        if (index > 0) {
            heading = authorityRecord.Item(index);
            // Stopping at the first match makes the order of the configured tags their priority.
            break;
        }
    }
    if (!heading) {
        configError(kNoHeadingField);
        return false;
    }
    const int control = authorityRecord.count() > 0 ? findFieldIndex(authorityRecord, QStringLiteral("001"),
                                                                     windowformat, 1, false, TagMatch::Exact)
                                                    : 0;
    // A record without a 001 field still gets a link subfield, with an empty number.
    const QString controlNumber = control > 0 ? fieldText(*authorityRecord.Item(control)) : QString();
    // Tag and indicators are copied before the removal below, since the new field takes them over;
    // only the content comes from the authority record.
    const QString indicator = asked->indicator();
    picked->remove(1);
    const FieldPtr taken = picked->append(tag, indicator, fieldText(*heading), windowformat,
                                          QStringLiteral("nothing"));
    if (!taken)
        return false;
    if (!taken->subfields())
        taken->setSubfields(std::make_shared<colsubfield>());
    taken->subfields()->append(kLink, controlNumber);
    // The link was added to the subfields after the content had been set, so the content is built
    // again before the receiver applies the field.
    taken->setContent(taken->contentrefresh());
    receiver.applyPickedField();
    return true;
}

void AuthorityHeading::authoritylinksubfields(shell::HeadingReceiver& receiver)
{
    const ColfieldPtr picked = receiver.pickedField();
    if (!picked || picked->count() < 1)
        return;
    const FieldPtr f = picked->Item(1);
    if (!f->subfields())
        f->setSubfields(std::make_shared<colsubfield>());
    const ColsubfieldPtr subs = f->subfields();
    // Both positions are read before anything changes. Renaming the link below moves no subfield,
    // so the position in none still holds when that one is removed.
    const int link = subfieldIndex(*f, kLink);
    const int none = subfieldIndex(*f, kNoHeading);
    // The link is turned into the mark where it stands. With "|a", "|=" and "|?", link is 2 and
    // none is 3: the second becomes an empty "|?" and the third goes.
    if (link > 0) {
        subs->Item(link)->subid = kNoHeading;
        subs->Item(link)->subcontent.clear();
        // One "|?" is enough: an empty one already there goes.
        if (none > 0)
            subs->remove(none, true);
    } else if (none == 0) {
        subs->append(kNoHeading, QString());
    } else {
        // The mark is already there without a link, so only its old text is emptied.
        subs->Item(none)->subcontent.clear();
    }
    f->setContent(f->contentrefresh());
    receiver.applyPickedField();
}

} // namespace results
