#pragma once
// The matchers that the configurable checks share: value lists (comma-joined
// character sets), indicator rules, position ranges and subfield patterns.
// Pure functions of their texts; malformed rules never throw, they match
// nothing (or give a zero length, which disables the rule).
#include <QString>
#include <QStringList>
#include <QStringView>

#include <bitset>

namespace validation {

// A value list split once: what matchValueRule tests, for rules kept between
// checks. The items that carry a count (a(3)) are left out, as they match nothing.
class ValueList
{
public:
    ValueList() = default;
    explicit ValueList(const QString& rule);
    // Whether an item accepts the one-character value.
    bool accepts(QStringView value) const
    {
        if (value.size() != 1)
            return false;
        const char16_t c = value.at(0).unicode();
        return c < 128 ? m_ascii[c] : acceptsByItems(value.at(0));
    }

private:
    bool acceptsByItems(QChar c) const;
    QStringList m_items;
    // The answer for each ASCII character, worked out once: indicators and
    // coded positions are looked up for every field of every record.
    std::bitset<128> m_ascii;
};

// An indicator rule with its value list split once.
struct IndicatorRule
{
    IndicatorRule() = default;
    explicit IndicatorRule(const QString& text)
        : text(text),
          values(text),
          kind(text.isEmpty()                ? None
               : text == QLatin1String("UN") ? Blank
                                             : List)
    {
    }
    QString text;
    ValueList values;
    // No rule, "UN" (a blank only), or a value list.
    enum Kind { None, Blank, List } kind = None;
};
// matchIndicatorRule for a rule split once.
int matchIndicator(const IndicatorRule& rule, QStringView value);

// 1 allowed; 2 no indicator defined but one given; 3 "UN" but not a blank;
// 4 not in the value list.
int matchIndicatorRule(const QString& rule, const QString& value);
// 1 when an item of the list accepts the one-character value, else 4.
int matchValueRule(const QString& rule, const QString& value);

struct PositionRange
{
    int start = 0;  // 1-based
    int length = 0; // 0: no usable range
};
// "n" or "a-b", 0-based and inclusive in the text.
PositionRange parsePositionRange(const QString& text);

// Whether the subfield code (without its delimiter) is selected by the pattern.
bool subfieldPatternSelects(const QString& pattern, const QString& code);

// A tag of three ASCII digits as its number (0 to 999), else -1: rules are
// looked up for every field of every record, by number where they can be.
int tagNumber(const QString& tag);

} // namespace validation
