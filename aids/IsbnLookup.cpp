/*
 * Cuts the publisher prefix out of an ISBN and turns it into place, publisher and place code
 * joined by "||". prefixOf works on the text alone and yields one or two candidates;
 * lookupisbnpublisher tries them in order against the database, falls back on the entry dialog,
 * then fetches the place code. The failure flag is read after a query and before its rows are
 * used, because a failed query and an unknown prefix could otherwise look alike.
 */
#include "aids/IsbnLookup.h"

#include "aids/ReferenceDatabase.h"
#include "platform/core/MessageSink.h"
#include "shell/SinkMessages.h"

namespace aids {

namespace {

using platform::Buttons;

// Prefix length by the first digit of the publisher code when the group is one
// digit long, as rows have long been stored.
int storedPrefixLength(QChar digit)
{
    static const int lengths[10] = {3, 4, 4, 4, 5, 5, 5, 5, 6, 6};
    return lengths[digit.digitValue()];
}

// Group 7's registrant ranges: 00-09, 100-499, 5000-7999, 80000-89999, 900000-999999.
int groupSevenPrefixLength(QChar digit)
{
    // The lengths include the group digit itself: second digit 0 gives 1 + 2 = 3, second digit 9
    // gives 1 + 6 = 7.
    static const int lengths[10] = {3, 4, 4, 4, 4, 5, 5, 5, 6, 7};
    return lengths[digit.digitValue()];
}

} // namespace

IsbnLookup::IsbnLookup(const ReferenceFiles& files, platform::MessageSink& sink, EntryDialog entryDialog)
    : m_files(files), m_sink(sink), m_entryDialog(std::move(entryDialog))
{
}

IsbnPrefix IsbnLookup::prefixOf(const QString& isbn)
{
    IsbnPrefix out;
    QString digits = isbn;
    digits.remove(QLatin1Char('-'));
    if (digits.size() < 10)
        return out;
    // A 979 number has no ISBN-10 form: its three digits stay part of the prefix.
    QString lead;
    if (digits.startsWith(QLatin1String("978")))
        digits = digits.mid(3);
    else if (digits.startsWith(QLatin1String("979"))) {
        lead = digits.left(3);
        digits = digits.mid(3);
    }
    // isDigit also accepts digits of other scripts, such as full-width ones, so the upper bound
    // narrows this to ASCII 0 to 9. The length tables are indexed by this digit, and a non-digit
    // would give the index -1.
    if (digits.size() < 2 || !digits.at(1).isDigit() || digits.at(1).unicode() > '9')
        return out;
    out.malformed = false;
    const QChar second = digits.at(1);
    const QString stored = lead + digits.left(storedPrefixLength(second));
    // The two tables disagree for group 7 when the second digit is 4 or 9. 7451234567 gives "7451"
    // first and then the stored form "74512"; 7901234567 gives "7901234" and then "790123". For
    // other digits both forms are equal and one candidate is enough.
    if (lead.isEmpty() && digits.at(0) == QLatin1Char('7')) {
        const QString real = digits.left(groupSevenPrefixLength(second));
        out.candidates.append(real);
        if (real != stored)
            out.candidates.append(stored);
    } else {
        out.candidates.append(stored);
    }
    return out;
}

QString IsbnLookup::lookupisbnpublisher(const QString& isbn)
{
    const IsbnPrefix prefix = prefixOf(isbn);
    if (prefix.malformed) {
        shell::tell(m_sink, kIsbnMalformedText);
        return QString();
    }
    ReferenceDatabase db(m_files, m_sink);
    if (!db.open())
        return QString();
    QString placeAndPublisher;
    QString place;
    for (const QString& candidate : prefix.candidates) {
        const QList<IsbnRow> rows = db.isbnRows(candidate);
        if (db.lastCallFailed())
            return QString();
        if (!rows.isEmpty()) {
            place = rows.first().cbd;
            placeAndPublisher = place + QStringLiteral("||") + rows.first().cbs;
            break;
        }
    }
    // A row that was found leaves at least the "||" here, even with blank columns, so an empty
    // string means that no candidate matched.
    if (placeAndPublisher.isEmpty()) {
        if (shell::tell(m_sink, QStringLiteral("没找到出版地和出版社,是否现在增加？"), Buttons::YesNo)
            != platform::Answer::Yes)
            return QString();
        // Without a dialog callback the entry stays empty, which ends the lookup just as a
        // cancelled dialog does.
        const IsbnEntry entry = m_entryDialog ? m_entryDialog(prefix.prefix()) : IsbnEntry{};
        if (entry.placeAndPublisher.isEmpty())
            return QString();
        placeAndPublisher = entry.placeAndPublisher;
        place = entry.place;
    }
    const QList<PlaceRow> places = db.placeRows(place);
    if (db.lastCallFailed())
        return QString();
    QString code;
    // A missing place code is reported but does not discard the result: the string then ends in
    // "||" with nothing after it.
    if (places.isEmpty())
        shell::tell(m_sink, QStringLiteral("没找到出版地代码"));
    else
        code = places.first().cbdcode;
    return placeAndPublisher + QStringLiteral("||") + code;
}

} // namespace aids
