/*
 * Answers whether a record's titles or names were already searched for in a given database.
 * titlesearched() and authorsearched() hand a pair of tag lists and a pair of member functions to
 * anyfieldsearched(), which walks the record's fields and passes those with a listed tag to the
 * function for the record's format. That function assembles forms from the subfields, from the
 * plainest to the more rearranged, and puts them to the history one at a time. A hit ends the
 * whole walk, and found() leaves its form in m_found, the one member that changes, for foundform()
 * to return.
 */
#include "submit/TitleAuthorKeys.h"

#include "query/SearchHistory.h"
#include "submit/HistoryLookup.h"

#include <QStringList>

namespace submit {

namespace {

const QStringList kCnmarcTitleTags =
    QStringLiteral("200,225,410,411,423,454,461,462,500,510,512,513,514,515,516,517,518,530,532")
        .split(QLatin1Char(','));
const QStringList kUsmarcTitleTags =
    QStringLiteral("130,210,222,240,245,246,440,490,830,730,740").split(QLatin1Char(','));
const QStringList kCnmarcAuthorTags = QStringLiteral("701,702,711,712,721,722,730").split(QLatin1Char(','));
const QStringList kUsmarcAuthorTags =
    QStringLiteral("100,110,111,700,710,711,720,800,810,811").split(QLatin1Char(','));

const QString kTitle = QStringLiteral("TITLE");
const QString kAuthor = QStringLiteral("AUTHOR");

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Punctuation blanked, blanks squeezed by mode, outer blanks removed.
QString cleaned(const QString& text, int mode)
{
    // Punctuation has to go first: the blanks it leaves are then squeezed and trimmed with the
    // others. Callers pass mode 1 for names and titles in Chinese script and for initials of
    // names, and mode 0 for pinyin and western forms.
    return query::squeezeSpaces(query::stripPunctuation(text, true), mode).trimmed();
}

// The position of the later of the two commas (or brackets), -1 when neither occurs.
qsizetype laterOf(const QString& text, QChar ascii, QChar fullWidth)
{
    return std::max(text.lastIndexOf(ascii), text.lastIndexOf(fullWidth));
}

bool isChinese(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x3800 && u <= 0x4DFF) || (u >= 0x4E00 && u <= 0x9FB5);
}

} // namespace

QString initialletters(const QString& text)
{
    const QString t = text.trimmed();
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Of two blanks in a row the second counts as a character after a blank and is copied too,
        // so "a  b" gives "A B" and not "AB". The pinyin title is therefore squeezed before it
        // comes here.
        if (i == 0 || t.at(i - 1) == QLatin1Char(' '))
            out += t.at(i).toUpper();
    }
    return out;
}

QString embeddedfieldtext(const QString& text, const QString& kind)
{
    QString out;
    bool excluded = false;
    // Text before the first mark is kept, since nothing is excluded yet; from then on each mark
    // decides for the data up to the next one. With kind "5", "|aTitle|zeng|hPart" gives
    // "TitlePart"; with kind "2", "|aBook|fAuthor|eMore" gives "BookMore".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('|')) {
            if (!excluded)
                out += c;
            continue;
        }
        // A mark at the very end has no code after it and is dropped.
        if (i + 1 >= text.size())
            break;
        // Steps over the code as well, so that it is not copied as data.
        const QChar code = text.at(++i);
        if (kind == QLatin1String("2"))
            excluded = code == QLatin1Char('f') || code == QLatin1Char('A') || code == QLatin1Char('g');
        else if (kind == QLatin1String("5"))
            excluded = code == QLatin1Char('z') || isCapital(code);
        else
            excluded = false;
    }
    return out;
}

QString blankcontrolchars(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // The hyphen is among them so that joined pinyin falls into words: "Zhong-guo" becomes
        // "Zhong guo", whose initials are "ZG" instead of "Z".
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('-'))
            c = QLatin1Char(' ');
    }
    return out;
}

// Hands the history's answer through, so that a question can stand directly in a condition. A miss
// leaves m_found as it was, possibly with the form of an earlier hit; foundform() belongs to the
// last question only when that one returned true.
bool TitleAuthorKeys::found(bool yes, const QString& form)
{
    if (yes)
        m_found = form;
    return yes;
}

bool TitleAuthorKeys::anyfieldsearched(const QStringList& cnmarcTags, const QStringList& usmarcTags,
                                       FieldQuestion cnmarc, FieldQuestion usmarc, const QString& database)
{
    const bool isCnmarc = m_format == QLatin1String("cnmarc");
    const bool isUsmarc = m_format == QLatin1String("usmarc");
    // The order is that of the record, not of the tag list, and a repeated tag is asked once per
    // field until one is found. With any other format both flags are false and the answer is
    // false.
    for (const FieldPtr& f : m_record.fields()) {
        if (isCnmarc && cnmarcTags.contains(f->id()) && (this->*cnmarc)(*f, database))
            return true;
        if (isUsmarc && usmarcTags.contains(f->id()) && (this->*usmarc)(*f, database))
            return true;
    }
    return false;
}

bool TitleAuthorKeys::titlesearched(const QString& database)
{
    return anyfieldsearched(kCnmarcTitleTags, kUsmarcTitleTags, &TitleAuthorKeys::cnmarctitlesearched,
                            &TitleAuthorKeys::usmarctitlesearched, database);
}

// Works along two routes. Pinyin in |A is asked at once, subfield by subfield, whatever the tag;
// the other wanted data is run together in title and asked as one term after the loop. A hit on
// the pinyin therefore returns before the title proper is asked.
bool TitleAuthorKeys::cnmarctitlesearched(const field& f, const QString& database)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return false;
    const QString& tag = f.id();
    QString title;
    for (const SubfieldPtr& sub : subs->items()) {
        // The code includes its mark, so it is compared as "|A" and its letter is at position 1.
        const QString& code = sub->subid;
        const QString& data = sub->subcontent;
        if (code == QLatin1String("|A")) {
            const QString pinyin = query::squeezeSpaces(blankcontrolchars(data), 0);
            if (pinyin.isEmpty())
                continue;
            if (found(m_history.historyhasprefix(kTitle, pinyin, database, 0), pinyin))
                return true;
            const QString initials = initialletters(pinyin);
            if (found(m_history.historyhasword(kTitle, initials, database), initials))
                return true;
        } else if (tag == QLatin1String("200") || tag == QLatin1String("225")) {
            // |f is left out of both tags, |g only out of 200; a 225 keeps its |g.
            if (code != QLatin1String("|f") && (tag == QLatin1String("225") || code != QLatin1String("|g")))
                title += data;
        } else if (tag.startsWith(QLatin1Char('5'))) {
            // The size test protects at(1) from a code that is empty or a bare mark.
            if (code != QLatin1String("|z") && !(code.size() > 1 && isCapital(code.at(1))))
                title += data;
        } else if (tag.startsWith(QLatin1Char('4'))) {
            // A 4XX subfield carries a whole field in its data: three characters of tag and two of
            // indicators, hence mid(5), then marked subfields. "2001 |aBook|fAuthor" has kind "2"
            // and adds "Book". Embedded fields other than 200 and 5XX add nothing.
            if (data.startsWith(QLatin1Char('5')) || data.startsWith(QLatin1String("200")))
                title += embeddedfieldtext(data.mid(5), data.left(1));
        }
    }
    // Empty when the field had only pinyin or excluded subfields; there is nothing left to ask.
    if (title.isEmpty())
        return false;
    const QString key = cleaned(title, 1);
    return found(m_history.historyhasterm(kTitle, key, database, 1, 1, 0), key);
}

bool TitleAuthorKeys::usmarctitlesearched(const field& f, const QString& database)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return false;
    QString title;
    for (const SubfieldPtr& sub : subs->items())
        title += sub->subcontent;
    if (title.isEmpty())
        return false;
    // The non-filing characters: an initial article the search may have left out.
    static const QStringList firstIndicator{QStringLiteral("130"), QStringLiteral("730"), QStringLiteral("740")};
    static const QStringList secondIndicator{QStringLiteral("222"), QStringLiteral("240"), QStringLiteral("245"),
                                             QStringLiteral("440"), QStringLiteral("830")};
    const QString& ind = f.indicator();
    // Stays a null character, which is no digit and so gives a skip of 0, when the indicator is
    // too short or the tag is in neither list, as with 210, 246 and 490.
    QChar digit;
    if (firstIndicator.contains(f.id()) && ind.size() > 0)
        digit = ind.at(0);
    else if (secondIndicator.contains(f.id()) && ind.size() > 1)
        digit = ind.at(1);
    const int skip = digit.isDigit() ? digit.digitValue() : 0;
    const QString key = cleaned(title, 0);
    if (found(m_history.historyhasterm(kTitle, key, database, 0, 1, 0), key))
        return true;
    if (skip <= 0)
        return false;
    // The count refers to the title as recorded, so the cut is made there and not in the cleaned
    // key, where positions may have shifted. A 245 with indicators "14" and "The art of war" skips
    // 4 and asks "art of war".
    const QString reduced = title.mid(skip);
    if (reduced.isEmpty())
        return false;
    const QString reducedKey = cleaned(reduced, 0);
    return found(m_history.historyhasterm(kTitle, reducedKey, database, 0, 1, 0), reducedKey);
}

bool TitleAuthorKeys::authorsearched(const QString& database)
{
    return anyfieldsearched(kCnmarcAuthorTags, kUsmarcAuthorTags, &TitleAuthorKeys::cnmarcnamesearched,
                            &TitleAuthorKeys::usmarcnamesearched, database);
}

// The parts are joined without a separator; a caller that wants a blank between them puts it into
// a part. A form that comes out empty after cleaning is never put to the history.
bool TitleAuthorKeys::nameformsearched(const QString& database, const QString& part1, const QString& part2,
                                       const QString& part3, int mode)
{
    const QString form = cleaned(part1 + part2 + part3, mode);
    return !form.isEmpty() && found(m_history.historyhasprefix(kAuthor, form, database, mode), form);
}

bool TitleAuthorKeys::cnmarcnamesearched(const field& f, const QString& database)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return false;
    // Each holds one value: when a subfield is repeated, the last one counts.
    QString a, b, A, B, fDates, g;
    for (const SubfieldPtr& sub : subs->items()) {
        const QString& code = sub->subid;
        if (code == QLatin1String("|a"))
            a = sub->subcontent;
        else if (code == QLatin1String("|b"))
            b = sub->subcontent;
        else if (code == QLatin1String("|A"))
            A = sub->subcontent;
        else if (code == QLatin1String("|B"))
            B = sub->subcontent;
        else if (code == QLatin1String("|f"))
            fDates = sub->subcontent;
        else if (code == QLatin1String("|g"))
            g = sub->subcontent;
    }
    const QString blank(QLatin1Char(' '));
    auto form = [&](const QString& p1, const QString& p2, const QString& p3, int mode) {
        return nameformsearched(database, p1, p2, p3, mode);
    };
    if (!a.isEmpty()) {
        // Without dates the first form is the bare name, so it needs no test for an empty fDates.
        if (form(a, fDates, QString(), 1) || (!b.isEmpty() && form(a, b, QString(), 1)))
            return true;
    }
    if (!A.isEmpty()) {
        // The blank form is asked only with dates, because without them trimming would turn it
        // into the form just asked.
        if (form(A, fDates, QString(), 0) || (!fDates.isEmpty() && form(A, blank, fDates, 0)))
            return true;
        if (!B.isEmpty() && (form(A, B, QString(), 0) || form(A, blank, B, 0)))
            return true;
        // For A "Wang" and B "Wei" the forms are "W" and then "WW".
        const QString iA = initialletters(A);
        if (form(iA, QString(), QString(), 1) || (!B.isEmpty() && form(iA, initialletters(B), QString(), 1)))
            return true;
    }
    if (!g.isEmpty()) {
        if (form(g, fDates, QString(), 0) || (!fDates.isEmpty() && form(g, blank, fDates, 0)))
            return true;
        // Turns an inverted name round at its last comma, western or full-width: "Smith, John"
        // splits into " John" and " Smith", asked as "John Smith". With the date 1950 the forms
        // are "John Smith1950" and "John Smith 1950".
        const qsizetype comma = laterOf(g, QLatin1Char(','), QChar(0xFF0C));
        if (comma >= 0) {
            const QString forename = g.mid(comma + 1);
            const QString surname = blank + g.left(comma);
            if (form(forename, surname, fDates, 0)
                || (!fDates.isEmpty() && form(forename, surname + blank, fDates, 0)))
                return true;
        }
    }
    return false;
}

bool TitleAuthorKeys::usmarcnamesearched(const field& f, const QString& database)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return false;
    QString a, fuller, dates, blankDates, numeration, blankNumeration;
    const QString blank(QLatin1Char(' '));
    for (const SubfieldPtr& sub : subs->items()) {
        const QString& code = sub->subid;
        if (code == QLatin1String("|a")) {
            a = sub->subcontent;
        } else if (code == QLatin1String("|d")) {
            // Unlike |a, repeated |d and |b add up, each in two versions: "1892" and "1973" give
            // "18921973" and " 1892 1973".
            dates += sub->subcontent;
            blankDates += blank + sub->subcontent;
        } else if (code == QLatin1String("|b")) {
            numeration += sub->subcontent;
            blankNumeration += blank + sub->subcontent;
        } else if (code == QLatin1String("|q")) {
            // Cleaned already here so that the test of its first character below meets the name
            // and not an opening bracket.
            fuller = query::stripPunctuation(sub->subcontent, true).trimmed();
        }
    }
    if (a.isEmpty())
        return false;
    // Every form with the dates run on and with a blank before each.
    auto withDates = [&](const QString& p1, const QString& p2) {
        return nameformsearched(database, p1, p2, dates, 0) || nameformsearched(database, p1, p2, blankDates, 0);
    };
    if (withDates(a, QString()))
        return true;
    if (!numeration.isEmpty()
        && (nameformsearched(database, a, numeration, QString(), 0)
            || nameformsearched(database, a, blankNumeration, QString(), 0)))
        return true;
    // The forms from here on need the surname apart from the forename, so a name without a comma
    // ends with those already asked.
    const qsizetype comma = laterOf(a, QLatin1Char(','), QChar(0xFF0C));
    if (comma < 0)
        return false;
    const QString surname = blank + a.left(comma);
    const QString forename = a.mid(comma + 1);
    if (withDates(forename, surname))
        return true;
    // For |a "Smith, J." and |q "(John)" this asks "John Smith", then "Smith J John". A fuller
    // form in Chinese script is left out.
    if (!fuller.isEmpty() && !isChinese(fuller.at(0))
        && (withDates(fuller, surname) || withDates(a + blank, fuller)))
        return true;
    // Looks for a second form of the name in brackets after the forename: "Wang, Wei (王伟)" asks
    // "王伟" by itself, the closing bracket going with the punctuation.
    const qsizetype bracket = laterOf(forename, QLatin1Char('('), QChar(0xFF08));
    return bracket >= 0 && withDates(forename.mid(bracket + 1), QString());
}

} // namespace submit
