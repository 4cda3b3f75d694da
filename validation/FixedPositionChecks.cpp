/*
 * Tests single characters at fixed positions of the fields 008, 100, 102, 106 and 121, and the
 * leading digits of the library codes in 920. The position checks look up the first field with the
 * tag, pass when there is none, and collect their complaints as text. The append helper adds that
 * text to the list element of the field, so the caller's list needs an element for each field. The
 * checks share no state and can run in any order.
 */
#include "validation/FixedPositionChecks.h"

#include "platform/core/VbRuntime.h"
#include "record/RecordLookup.h"

#include <algorithm>

namespace validation {

namespace {

// Accepts ASCII letters and also "|", the MARC fill character. An empty view is no letter, so a
// field too short to reach the position gets a finding.
bool isLetter(QStringView c)
{
    if (c.size() != 1)
        return false;
    const QChar ch = c.at(0);
    return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
           || ch == QLatin1Char('|');
}

bool isDigit(QStringView c)
{
    // Compares with the ASCII range because QChar::isDigit would also accept the digits of other
    // scripts.
    return c.size() == 1 && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('9');
}

// Six ASCII digits and nothing else, as the pattern "######" matches them,
// without compiling the pattern at every record.
bool isSixDigits(QStringView text)
{
    return text.size() == 6
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString label(int position)
{
    // Pads to two places, so position 7 appears as "07" in the finding.
    return QString::number(position).rightJustified(2, QLatin1Char('0'));
}

// The character at p as a text of its own (empty past the end), as s.mid(p, 1)
// gives it, without making one: the positions are read at every record.
QStringView charAt(QStringView s, int p)
{
    return p < s.size() ? s.mid(p, 1) : QStringView();
}

int firstField(const colfield& record, const QString& tag, const QString& format)
{
    // The result counts from 1, and callers take 0 or less as not found.
    return findFieldIndex(record, tag, format, 1, false, TagMatch::Exact);
}

// Date 1: digits until the filler, then only the filler.
void dateOne(QStringView s, int from, QChar filler, const QString& digitText, const QString& fillerText,
             QString& out)
{
    // Once a filler was seen, a digit is wrong too. With filler "u" and from = 7, "19uu" passes,
    // "19u5" reports position 10 with fillerText, and "1x99" reports position 8 with digitText and
    // goes on.
    bool fillerSeen = false;
    for (int p = from; p < from + 4; ++p) {
        const QStringView c = charAt(s, p);
        const bool isFiller = c.size() == 1 && c.at(0) == filler;
        if (!fillerSeen && isDigit(c))
            continue;
        if (isFiller) {
            fillerSeen = true;
            continue;
        }
        // A position past the end of the text lands here as well, since an empty view is neither
        // digit nor filler.
        out += label(p) + (fillerSeen ? fillerText : digitText);
    }
}

bool append(QStringList& list, int position, const QString& text)
{
    // True means there was nothing to add. Text for a position outside the list is dropped, but
    // the answer is still false, so the check counts as failed.
    if (text.isEmpty() || position < 1 || position > list.size())
        return text.isEmpty();
    list[position - 1] += text;
    return false;
}

} // namespace

bool check008positions(int langgroup, const colfield& record, const QString& format, QStringList& warnings)
{
    const int at = firstField(record, QStringLiteral("008"), format);
    if (at <= 0)
        return true;
    // Kept in a variable of its own because the views from charAt point into this text.
    const QString s = record.Item(at)->content();
    QString out;
    if (!isLetter(charAt(s, 6)))
        out += QStringLiteral("06位应为字母;");
    // Covers positions 07 to 10.
    dateOne(s, 7, QLatin1Char('u'), QStringLiteral("位应该是u或数字;"), QStringLiteral("位字符应该是u;"), out);
    if (!isLetter(charAt(s, 15)))
        out += QStringLiteral("008/15位应为字母;");
    if (!isLetter(charAt(s, 16)))
        out += QStringLiteral("008/16位应为字母;");
    if (!isLetter(charAt(s, 17)) && charAt(s, 17) != QLatin1String(" "))
        out += QStringLiteral("008/17位应为字母或空位;");
    // A field that ends before position 37 gives a shorter or empty code, which fails in both
    // branches below.
    const QString language = s.mid(35, 3);
    // Group 3 accepts only the listed codes, in either case, so "RUS" passes. For other groups any
    // three letters will do, and "|||" passes as well because isLetter accepts the fill character.
    if (langgroup == 3) {
        static const QStringList cyrillic = {QStringLiteral("ukr"), QStringLiteral("rus"), QStringLiteral("bel"),
                                             QStringLiteral("bul"), QStringLiteral("scc"), QStringLiteral("mul")};
        if (!cyrillic.contains(language.toLower()))
            out += QStringLiteral("008/35-37位应为mul或rus等西里尔文代码;");
    } else if (!isLetter(charAt(language, 0)) || !isLetter(charAt(language, 1))
               || !isLetter(charAt(language, 2))) {
        out += QStringLiteral("008/35-37位应为字母;");
    }
    return append(warnings, at, out);
}

bool check100positions(const colfield& record, const QString& format, QStringList& warnings)
{
    bool ok = true;
    const int at = firstField(record, QStringLiteral("100"), format);
    const QStringView s = at > 0 ? firstSubfieldView(*record.Item(at)) : QStringView();
    // A missing 100 or an empty first subfield skips these tests, but 102 is still judged.
    if (!s.isEmpty()) {
        QString out;
        if (!isLetter(charAt(s, 8)))
            out += QStringLiteral("08位应为字母;");
        // Covers positions 09 to 12 with a blank as filler: "198 " passes, while "19 8" reports
        // position 12.
        dateOne(s, 9, QLatin1Char(' '), QStringLiteral("位应该是数字;"), QStringLiteral("位应该是空格;"), out);
        ok = append(warnings, at, out);
    }
    const int at102 = firstField(record, QStringLiteral("102"), format);
    if (at102 <= 0)
        return ok;
    // The visitor answers true for a |b that is not exactly six digits. The result is one flag, so
    // the field gets one finding even if several |b are wrong.
    const bool badB = record.Item(at102)->visitSubfields(
        [](QStringView code, QStringView data) { return code == QLatin1String("|b") && !isSixDigits(data); });
    // The append call stands before ok so that short-circuiting cannot skip it when the 100 field
    // has already failed.
    if (badB)
        return append(warnings, at102, QStringLiteral("|b子字段应该是6位数字;")) && ok;
    return ok;
}

bool check106and121(const colfield& record, const QString& format, QStringList& warnings)
{
    bool ok = true;
    const int at106 = firstField(record, QStringLiteral("106"), format);
    if (at106 > 0 && firstSubfieldText(*record.Item(at106)) == QLatin1String("h"))
        ok = append(warnings, at106, QStringLiteral("不应为h;"));
    const int at121 = firstField(record, QStringLiteral("121"), format);
    if (at121 > 0) {
        const QString a = getMarcValue(
            record, {.tag = QStringLiteral("121"), .format = format, .subfieldCode = QStringLiteral("|a")});
        // Looks at the ninth character. A missing or empty |a passes, but one with fewer than nine
        // characters yields an empty text here and is reported.
        if (!a.isEmpty() && a.mid(8, 1) != QLatin1String("c"))
            ok = append(warnings, at121, QStringLiteral("|a/08位应为c;")) && ok;
    }
    return ok;
}

QStringList exemptLibraryCodes(const QString& stored)
{
    if (stored.isEmpty())
        return {QStringLiteral("SS01"), QStringLiteral("F44010")};
    // Empty entries are dropped, so "A,,B" gives two codes. Blanks around a code are kept and
    // would prevent a match, since exemption compares the whole value.
    return stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

bool checklibrarycode(const colfield& record, bool onlyOwn, const QString& ownCode, const QStringList& exemptCodes,
                      QStringList& errors)
{
    if (vb::trim(ownCode).isEmpty())
        return true;
    bool ok = true;
    // List elements count from 0 and append from 1, hence i + 1 below. Each wrong |a adds its own
    // text to the element of its field.
    const QList<FieldPtr>& fields = record.fields();
    for (int i = 0; i < fields.size(); ++i) {
        // Only the holdings field is split: the others' subfields stay unmade.
        if (fields.at(i)->id() != QLatin1String("920"))
            continue;
        const ColsubfieldPtr subs = fields.at(i)->subfields();
        if (!subs)
            continue;
        for (const SubfieldPtr& s : subs->items()) {
            const QString& v = s->subcontent;
            if (s->subid != QLatin1String("|a") || (onlyOwn && v != ownCode) || exemptCodes.contains(v))
                continue;
            // The code begins with the six digits of its region and kind.
            if (!isSixDigits(QStringView(v).left(6)))
                ok = append(errors, i + 1, QStringLiteral("|a子字段的前6位应为数字;")) && ok;
        }
    }
    return ok;
}

} // namespace validation
