/*
 * Compares the dates coded in field 008 or 100 with the years written in the publication
 * statement, 260 |c or 210 |d. readDates cuts the type letter, two dates and up to two years out
 * of the texts as views, so both texts must stay alive and unchanged until the rules have run. The
 * type letter then selects a rule, which appends its findings to one text and returns whether it
 * passed. finish adds that text to the field's warnings and gives the final answer.
 */
#include "validation/DateChecks.h"

#include "record/RecordLookup.h"

#include <tuple>
#include <utility>

namespace validation {

namespace {

// The first two runs of four digits in the text, as views of it.
std::pair<QStringView, QStringView> yearsIn(QStringView text)
{
    // The run starts again at a non-digit and after each year found. "c1998-2001" gives 1998 and
    // 2001, "19981999" gives 1998 and 1999, and "12345" gives 1234 alone. A year not found stays
    // an empty view, which the rules test for; a repeated year counts as a second one.
    QStringView y1, y2;
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        run = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? run + 1 : 0;
        if (run < 4)
            continue;
        (y1.isEmpty() ? y1 : y2) = text.sliced(i - 3, 4);
        if (!y2.isEmpty())
            break;
        run = 0;
    }
    return {y1, y2};
}

// Views of the coded field's text and of the statement, which outlive them:
// the dates are read for every record checked.
struct Dates
{
    // The type letter in lower case; a character other than ASCII as it is
    // (none lowers to one of the type letters).
    char16_t type = 0;
    // Coded dates and statement years. f1 and f2 tell that a date holds the filler, bad1 and bad2
    // that it holds a character that is neither digit nor filler.
    QStringView d1, d2, y1, y2;
    bool f1 = false, bad1 = false, f2 = false, bad2 = false;
};

// Only raises flags, so they must start as false. With filler u, "19uu" sets hasFiller and "19 5"
// sets bad; a capital U is bad too.
void flags(QStringView d, QChar filler, bool* hasFiller, bool* bad)
{
    for (const QChar c : d) {
        if (c == filler)
            *hasFiller = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            *bad = true;
    }
}

// s holds at least typeAt + 9 characters.
Dates readDates(QStringView s, const QString& statement, int typeAt, QChar filler)
{
    // The type letter is followed directly by two dates of four characters. With typeAt 6 they lie
    // at 7-10 and 11-14, with typeAt 8 at 9-12 and 13-16, which is why callers demand 15 and 17
    // characters.
    Dates d;
    const char16_t type = s.at(typeAt).unicode();
    d.type = type >= u'A' && type <= u'Z' ? char16_t(type + (u'a' - u'A')) : type;
    d.d1 = s.sliced(typeAt + 1, 4);
    d.d2 = s.sliced(typeAt + 5, 4);
    flags(d.d1, filler, &d.f1, &d.bad1);
    flags(d.d2, filler, &d.f2, &d.bad2);
    std::tie(d.y1, d.y2) = yearsIn(statement);
    return d;
}

// The steps of a single date: two years in the statement, then date 1
// against the first year. False also where it fails without a text (a bad
// date 1 character, which the position checks report).
bool singleDate(const Dates& d, const QString& twoYears, const QString& date1, QString& out)
{
    if (!d.y2.isEmpty()) {
        out += twoYears;
        return false;
    }
    if (d.bad1)
        return false;
    // An incomplete date agrees only with a statement that has no year: "199u" passes without one
    // and fails against 1998.
    if (d.f1) {
        if (!d.y1.isEmpty())
            out += date1;
        return d.y1.isEmpty();
    }
    if (d.y1.isEmpty() || d.y1 != d.d1) {
        out += date1;
        return false;
    }
    return true;
}

// Both years found: the dates in either order.
bool bothYears(const Dates& d, const QString& date1, const QString& date2, QString& out)
{
    // Needs both years. For 1998 and 2001, the dates 2001 and 1998 pass, 1998 and 1999 report date
    // 2, and 1997 and 2001 report only date 1.
    if (d.d1 == d.y1 || d.d1 == d.y2) {
        if (d.d2 == (d.d1 == d.y1 ? d.y2 : d.y1))
            return true;
        out += date2;
        return false;
    }
    out += date1;
    return false;
}

// A date with a filler cannot match two full years, so it passes only when the statement has fewer
// than two.
bool rangeWithFiller(const Dates& d, const QString& both, QString& out)
{
    if (!d.y2.isEmpty())
        out += both;
    return d.y2.isEmpty();
}

// A type letter without a rule here passes. Texts added before singleDate do not end the check,
// but they fail it in finish even if singleDate returns true.
bool marc21Dates(const Dates& d, QString& out)
{
    const QString type = QStringLiteral("008/06与260不对应;");
    const QString date1 = QStringLiteral("008/07-10与260不对应;");
    const QString both = QStringLiteral("008/07-10,11-14与260不对应;");
    const QString digits = QStringLiteral("008/11-14应为数字或u;");
    const char16_t t = d.type;
    if (t == u's' || t == u'r') {
        if (t == u's' && d.d2 != QLatin1String("    "))
            out += QStringLiteral("008/11-14应为空位;");
        if (t == u'r' && d.bad2)
            out += digits;
        return singleDate(d, type, date1, out);
    }
    if (t == u'd' || t == u'm' || t == u't') {
        if (d.bad1)
            return false;
        if (d.bad2) {
            out += digits;
            return false;
        }
        if (d.f1 || d.f2)
            return rangeWithFiller(d, both, out);
        if (!d.y2.isEmpty())
            return bothYears(d, date1, QStringLiteral("008/11-14与260不对应;"), out);
        // One year in the statement is enough for type d when both dates repeat it, as with 1998,
        // 1998 and "1998".
        if (t == u'd' && d.d1 == d.d2 && d.d1 == d.y1)
            return true;
        if (t == u'm' && d.d1 == d.y1 && d.d2 == QLatin1String("9999"))
            out += QStringLiteral("正在陆续出版的多卷书008/11-14用uuuu;");
        else
            out += both;
        return false;
    }
    if (t == u'c') {
        if (!d.y2.isEmpty()) {
            out += type;
            return false;
        }
        if (d.d2 != QLatin1String("9999"))
            out += QStringLiteral("008/11-14应为9999;");
        return singleDate(d, type, date1, out);
    }
    return true;
}

bool cnmarcDates(const Dates& d, QString& out)
{
    const QString date1 = QStringLiteral("100/09-12与210不对应;");
    const QString both = QStringLiteral("100/09-12,13-16与210不对应;");
    const char16_t t = d.type;
    if (t == u'd') {
        if (d.d2 != QLatin1String("    "))
            out += QStringLiteral("100/13-16应为空位;");
        return singleDate(d, date1, date1, out);
    }
    if (t == u'g') {
        if (d.bad2)
            out += QStringLiteral("100/13-16应为数字或空格;");
        // An open end of 9999 is judged as a single date. This has to come before the test for a
        // missing second year, which would otherwise reject 1998, 9999 against "1998-".
        if (d.d2 == QLatin1String("9999"))
            return singleDate(d, date1, date1, out);
        if (d.bad1)
            return false;
        if (d.f1 || d.f2)
            return rangeWithFiller(d, both, out);
        if (d.y2.isEmpty()) {
            out += both;
            return false;
        }
        return bothYears(d, date1, QStringLiteral("100/13-16与210不对应;"), out);
    }
    if (t == u'a') {
        if (!d.y2.isEmpty()) {
            out += QStringLiteral("100/08与210不对应;");
            return false;
        }
        if (d.d2 != QLatin1String("9999"))
            out += QStringLiteral("100/13-16应为9999;");
        return singleDate(d, date1, date1, out);
    }
    return true;
}

// at counts from 1. Any text fails the check even when passed is true, and a false without text
// fails it with no finding added here.
bool finish(QStringList& warnings, int at, const QString& out, bool passed)
{
    if (!out.isEmpty() && at >= 1 && at <= warnings.size())
        warnings[at - 1] += out;
    return passed && out.isEmpty();
}

} // namespace

// Copies the years into strings, so the result does not depend on the text passed in, as the views
// would.
QPair<QString, QString> statementYears(const QString& text)
{
    const auto [y1, y2] = yearsIn(text);
    return {y1.toString(), y2.toString()};
}

// Passes without judging when there is no 008, no 260 |c, or fewer than 15 characters to read.
bool check008dates(const colfield& record, const QString& format, QStringList& warnings)
{
    const int at = findFieldIndex(record, QStringLiteral("008"), format, 1, false, TagMatch::Exact);
    if (at <= 0)
        return true;
    const QString statement = getMarcValue(
        record, {.tag = QStringLiteral("260"), .format = format, .subfieldCode = QStringLiteral("|c")});
    // This string keeps the content alive for the views that readDates returns.
    const QString s = record.Item(at)->content();
    if (statement.isEmpty() || s.size() < 15)
        return true;
    QString out;
    const bool passed = marc21Dates(readDates(s, statement, 6, QLatin1Char('u')), out);
    return finish(warnings, at, out, passed);
}

bool check100dates(const colfield& record, const QString& format, QStringList& warnings)
{
    const int at = findFieldIndex(record, QStringLiteral("100"), format, 1, false, TagMatch::Exact);
    if (at <= 0)
        return true;
    const QString statement = getMarcValue(
        record, {.tag = QStringLiteral("210"), .format = format, .subfieldCode = QStringLiteral("|d")});
    // A view into the record's own field, so the field must not be changed before the rules have
    // run. Fewer than 17 characters are left unjudged.
    const QStringView s = firstSubfieldView(*record.Item(at));
    if (statement.isEmpty() || s.size() < 17)
        return true;
    QString out;
    const bool passed = cnmarcDates(readDates(s, statement, 8, QLatin1Char(' ')), out);
    return finish(warnings, at, out, passed);
}

} // namespace validation
