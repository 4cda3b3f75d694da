/*
 * Derives grid texts from a MARC record. For a display column, headingText asks the rule for its
 * kind and hands over to one extraction helper per kind, then cleans the result; authorityRowTexts
 * instead walks lists of candidate tags and keeps the first that yields text. Both rest on the
 * record lookup functions and hold no state, so calls may come in any order. An empty string is
 * the common signal for "not found" that makes the loops try the next tag.
 */
#include "results/listing/HeadingText.h"

#include "record/RecordLookup.h"

#include <span>
#include <utility>

namespace results {

namespace {

struct NameTag
{
    const char* tag;
    const char* codes;
};

// In CNMARC 7X0 is the name of primary responsibility, 7X1 an alternative
// and 7X2 a secondary one: the primary name comes first, as 100 does in MARC 21.
const NameTag kCnNames[] = {{"700", "|a,|b,|c,|f,|g,|9"}, {"701", "|a,|b,|c,|f,|g,|9"},
                            {"702", "|a,|b,|c,|f,|g,|9"}, {"710", "|a,|b,|d,|e,|f,|9"},
                            {"711", "|a,|b,|d,|e,|f,|9"}, {"712", "|a,|b,|d,|e,|f,|9"},
                            {"720", "|a,|f,|9"},          {"721", "|a,|f,|9"},
                            {"722", "|a,|f,|9"}};
// Array order is priority: a 700 is tried before a 110, so a record holding both shows the
// personal name.
const NameTag kUsNames[] = {{"100", "|a,|b,|c,|d,|q,|9"}, {"700", "|a,|b,|c,|d,|q,|9"},
                            {"110", "|a,|b,|c,|d,|n,|9"}, {"710", "|a,|b,|c,|d,|n,|9"},
                            {"111", "|a,|b,|c,|d,|n,|9"}, {"711", "|a,|b,|d,|e,|f,|9"}};

bool absent(const QString& part)
{
    return part.isEmpty() || part == kNothing;
}

QString subfieldValue(const colfield& record, const QString& tag, const QString& code, const QString& format,
                      int occurrence = 1)
{
    return getMarcValue(record,
                        {.tag = tag, .format = format, .fieldOccurrence = occurrence, .subfieldCode = code});
}

QString indicatorText(const colfield& record, const HeadingRule& rule, const QString& format)
{
    const QString code = rule.codePart.left(2);
    const QString tag = rule.tagPart.left(3);
    // The middle of the code part, without its first two and last two characters, may name a
    // fallback tag. "|a 701 ind" leaves "701 i", whose first three characters give 701; "|a ind"
    // leaves just "i", too short, so no second try is made.
    const QString second = rule.codePart.mid(2, rule.codePart.size() - 4).trimmed();
    QString text = rule.tagPart == QLatin1String("260") ? subfieldValue(record, tag, code, format)
                                                        : getSubfieldByIndicator(record, tag, code);
    if (text.isEmpty() && second.size() >= 3)
        text = getSubfieldByIndicator(record, second.left(3), code);
    return text;
}

QString severalText(const colfield& record, const HeadingRule& rule, const QString& format)
{
    QString text;
    // Steps through the codes in pairs of characters, so "|a|b" reads |a and then |b, and an odd
    // last character is ignored. The blank left after the last value is trimmed by headingText.
    for (qsizetype j = 0; j + 1 < rule.codePart.size(); j += 2) {
        const QString value = subfieldValue(record, rule.tagPart, rule.codePart.mid(j, 2), format);
        if (!value.isEmpty())
            text += value + QLatin1Char(' ');
    }
    return text;
}

QString cleaned(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

HeadingRule HeadingRule::fromText(const QString& text)
{
    HeadingRule rule;
    if (text.isEmpty())
        return rule;
    // Later blanks stay in the code part: "700 |a 701 |a" splits into "700" and "|a 701 |a", and
    // that remaining blank is what lets kind() recognise a Name rule.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        rule.tagPart = text;
        return rule;
    }
    rule.tagPart = text.left(blank);
    rule.codePart = text.mid(blank + 1);
    return rule;
}

HeadingRule::Kind HeadingRule::kind() const
{
    // The order of the tests matters. A Name rule is also longer than two characters and would
    // pass as Several if tested later, and an indicator rule whose tag part is not three
    // characters long does fall through to the length tests.
    if (absent(tagPart) && absent(codePart))
        return Kind::Empty;
    const QString codes = codePart == kNothing ? QString() : codePart;
    const bool indicator = codes.contains(QLatin1String("ind"));
    const qsizetype blank = codes.indexOf(QLatin1Char(' '));
    if (!indicator && codes.size() >= 4 && blank >= 1)
        return Kind::Name;
    if (indicator && tagPart.size() == 3)
        return Kind::Indicator;
    if (codes.size() == 2)
        return Kind::One;
    if (codes.size() > 2)
        return Kind::Several;
    return Kind::None;
}

QString collectnamesubfields(const colfield& record, const QString& codeList, const QString& tag,
                             const QString& format)
{
    QString result;
    // Runs over the occurrences of the tag until the lookup finds no further one; a field without
    // subfields is skipped and does not end the loop.
    for (int o = 1;; ++o) {
        const int index = findFieldIndex(record, tag, format, o, false, TagMatch::Exact);
        if (index <= 0)
            break;
        const ColsubfieldPtr subs = record.Item(index)->subfields();
        if (!subs || subs->count() == 0)
            continue;
        QString part;
        for (int j = 1; j <= subs->count(); ++j) {
            const SubfieldPtr sub = subs->Item(j);
            // The empty test is needed because contains() is true for an empty string, which would
            // let a subfield without a code in. Values follow the order of the record, not that of
            // the code list.
            if (!sub->subid.isEmpty() && codeList.contains(sub->subid))
                part += sub->subcontent.trimmed();
        }
        if (!part.isEmpty())
            result += part + QLatin1Char(';');
    }
    // Removes the last separator: fields giving Smith and Jones become "Smith;Jones". Fields
    // without a matching value added none.
    result.chop(result.isEmpty() ? 0 : 1);
    return result;
}

QString nameHeadingText(const colfield& record, const QString& format)
{
    const std::span<const NameTag> names = format == QLatin1String("cnmarc") ? std::span<const NameTag>(kCnNames)
                                                                             : std::span<const NameTag>(kUsNames);
    // Stops at the first tag with text, so a record with both 700 and 701 shows its 700 names
    // alone.
    for (const NameTag& name : names) {
        const QString text = collectnamesubfields(record, QLatin1String(name.codes), QLatin1String(name.tag),
                                                  format);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString headingText(const colfield& record, const HeadingRule& rule, const QString& format)
{
    switch (rule.kind()) {
    case HeadingRule::Kind::Name: return cleaned(nameHeadingText(record, format));
    case HeadingRule::Kind::Indicator: return cleaned(indicatorText(record, rule, format));
    case HeadingRule::Kind::One: return cleaned(subfieldValue(record, rule.tagPart, rule.codePart, format));
    case HeadingRule::Kind::Several: return cleaned(severalText(record, rule, format));
    case HeadingRule::Kind::Empty:
    case HeadingRule::Kind::None: break;
    }
    return QString();
}

QString collecttracings(const colfield& record, const QString& tag, const QString& format)
{
    const QString code = QStringLiteral("|a");
    QString result = subfieldValue(record, tag, code, format, 1);
    if (result.isEmpty())
        return result;
    // An empty second occurrence leaves no gap: A, nothing, C gives "A,C".
    for (int o = 2; o <= 3; ++o) {
        const QString more = subfieldValue(record, tag, code, format, o);
        if (!more.isEmpty())
            result += QLatin1Char(',') + more;
    }
    return result;
}

AuthorityRowTexts authorityRowTexts(const colfield& record, const QString& format, const QStringList& headingTags,
                                    const QStringList& seeFromTags, const QStringList& seeAlsoTags)
{
    AuthorityRowTexts texts;
    for (const QString& tag : headingTags) {
        texts.heading = cleaned(getMarcValue(record, {.tag = tag, .format = format}));
        // Tested after cleaning, so a heading of blanks alone counts as missing and the next tag
        // is tried.
        if (!texts.heading.isEmpty()) {
            texts.headingTag = tag;
            break;
        }
    }
    // The text is overwritten on each try and the tag is set only on success, so when no tag
    // matches both stay empty together.
    auto firstTracing = [&](const QStringList& tags, QString& text, QString& from) {
        for (const QString& tag : tags) {
            text = cleaned(collecttracings(record, tag, format));
            if (!text.isEmpty()) {
                from = tag;
                return;
            }
        }
    };
    firstTracing(seeFromTags, texts.seeFrom, texts.seeFromTag);
    firstTracing(seeAlsoTags, texts.seeAlso, texts.seeAlsoTag);
    return texts;
}

} // namespace results
