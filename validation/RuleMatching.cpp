#include "validation/RuleMatching.h"

#include "platform/core/VbRuntime.h"
#include "validation/RuleReader.h"

namespace validation {

namespace {

// Calls range(low, high) for each character range of the item ("a-c") and
// each single character (low == high), after its leading "!".
template <class Range>
void forEachRange(const QString& item, Range&& range)
{
    qsizetype i = item.startsWith(QLatin1Char('!')) ? 1 : 0;
    while (i < item.size()) {
        if (i + 2 < item.size() && item.at(i + 1) == QLatin1Char('-')) {
            range(item.at(i), item.at(i + 2));
            i += 3;
        } else {
            range(item.at(i), item.at(i));
            ++i;
        }
    }
}

bool setAccepts(const QString& item, QChar c)
{
    bool inSet = false;
    forEachRange(item, [&](QChar low, QChar high) { inSet = inSet || (c >= low && c <= high); });
    return inSet != item.startsWith(QLatin1Char('!'));
}

// The ASCII characters the item accepts.
std::bitset<128> asciiAccepted(const QString& item)
{
    std::bitset<128> inSet;
    forEachRange(item, [&](QChar low, QChar high) {
        for (char16_t c = low.unicode(); c <= high.unicode() && c < 128; ++c)
            inSet.set(c);
    });
    return item.startsWith(QLatin1Char('!')) ? ~inSet : inSet;
}

// Items such as a(3) carry a count the lists never honoured: they match nothing.
bool isCountedItem(const QString& item)
{
    if (!item.endsWith(QLatin1Char(')')))
        return false;
    return item.indexOf(QLatin1Char('(')) >= 0 && item.indexOf(QLatin1Char('(')) < item.size() - 1;
}

} // namespace

ValueList::ValueList(const QString& rule)
{
    for (const QString& item : rule.split(QLatin1Char(','))) {
        if (!isCountedItem(item)) {
            m_items.append(item);
            m_ascii |= asciiAccepted(item);
        }
    }
}

bool ValueList::acceptsByItems(QChar c) const
{
    for (const QString& item : m_items) {
        if (setAccepts(item, c))
            return true;
    }
    return false;
}

int matchIndicator(const IndicatorRule& rule, QStringView value)
{
    switch (rule.kind) {
    case IndicatorRule::None: return value.isEmpty() ? 1 : 2;
    case IndicatorRule::Blank: return value == QLatin1String(" ") ? 1 : 3;
    case IndicatorRule::List: break;
    }
    return rule.values.accepts(value) ? 1 : 4;
}

int matchIndicatorRule(const QString& rule, const QString& value)
{
    return matchIndicator(IndicatorRule(rule), value);
}

int matchValueRule(const QString& rule, const QString& value)
{
    return ValueList(rule).accepts(value) ? 1 : 4;
}

PositionRange parsePositionRange(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() == 1 && digitsOnly(text) && text.size() <= 5) {
        const int n = text.toInt();
        return n < 32767 ? PositionRange{n + 1, 1} : PositionRange{};
    }
    if (parts.size() != 2 || !digitsOnly(parts[0]) || !digitsOnly(parts[1]))
        return {};
    if (parts[0].size() > 5 || parts[1].size() > 5)
        return {};
    const int a = parts[0].toInt();
    const int b = parts[1].toInt();
    if (a >= 32767 || b > 32767 || b < a)
        return {};
    return {a + 1, b - a + 1};
}

bool subfieldPatternSelects(const QString& pattern, const QString& code)
{
    try {
        return vb::like(code + QLatin1Char(','), pattern) || vb::like(QLatin1Char(',') + code, pattern);
    } catch (const vb::RuntimeError&) {
        return false; // an unclosed "[" in an outside rule selects nothing
    }
}

int tagNumber(const QString& tag)
{
    if (tag.size() != 3)
        return -1;
    int n = 0;
    for (const QChar c : tag) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

} // namespace validation
