/*
 * Serves short texts from tables that are each built once, on the first call that needs them, and
 * kept as function-local statics. A lookup turns its input into a table index and returns a copy
 * of the QString there, whose characters lie in the same table. Input with no place in a table
 * comes back as a newly built QString instead.
 */
#include "record/SharedText.h"

#include <algorithm>
#include <array>

namespace sharedtext {

namespace {

// Gives the base-11 digit indicator() indexes with, a blank counting as 10; -1 sends the caller to
// its unshared path.
int digitOrBlank(QChar c)
{
    if (c == QLatin1Char(' '))
        return 10;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    return -1;
}

// The characters of N shared texts of up to three characters each. The texts
// handed out refer to them without a reference count, so that copying one
// (for every field read) costs no atomic operation.
template <std::size_t N>
struct StaticTexts
{
    // The zeroed fourth slot ends each text with a nul.
    std::array<std::array<char16_t, 4>, N> chars{};
    std::array<QString, N> texts;

    template <class Make>
    explicit StaticTexts(Make make)
    {
        for (std::size_t i = 0; i < N; ++i) {
            const QString text = make(int(i));
            for (qsizetype k = 0; k < text.size() && k < 3; ++k)
                chars[i][std::size_t(k)] = text.at(k).unicode();
            // fromRawData keeps only the address, so the object must not be copied or moved once
            // built.
            texts[i] = QString::fromRawData(reinterpret_cast<const QChar*>(chars[i].data()),
                                            std::min<qsizetype>(text.size(), 3));
        }
    }
};

const StaticTexts<1000>& tags()
{
    static const StaticTexts<1000> shared(
        [](int i) { return QString::number(i).rightJustified(3, QLatin1Char('0')); });
    return shared;
}

} // namespace

QString tag(int number)
{
    // Unchecked: the number must lie in 0 to 999.
    return tags().texts[std::size_t(number)];
}

const char16_t* tagCharacters()
{
    // Rows lie back to back, so tag 245 starts at character 4 * 245 = 980.
    return tags().chars.front().data();
}

QString tag(QStringView text)
{
    if (text.size() == 3) {
        int number = 0;
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return text.toString();
            number = number * 10 + (c.unicode() - '0');
        }
        return tag(number);
    }
    return text.toString();
}

QString indicator(QStringView text)
{
    // Entry i pairs i / 11 with i % 11: "1 " is found at 1 * 11 + 10 = 21.
    static const StaticTexts<121> shared([](int i) {
        const QString chars = QStringLiteral("0123456789 ");
        return QString(chars.at(i / 11)) + chars.at(i % 11);
    });
    const auto& pairs = shared.texts;
    if (text.size() == 2) {
        const int first = digitOrBlank(text.at(0));
        const int second = digitOrBlank(text.at(1));
        if (first >= 0 && second >= 0)
            return pairs[std::size_t(first * 11 + second)];
    }
    return text.toString();
}

QString subfieldCode(QStringView code)
{
    // The table covers 0x20 to 0x7F, so "a" (0x61) takes slot 0x41.
    static const StaticTexts<96> shared([](int i) { return QLatin1Char('|') + QChar(char16_t(0x20 + i)); });
    const auto& codes = shared.texts;
    if (code.size() == 1 && code.at(0).unicode() >= 0x20 && code.at(0).unicode() < 0x80)
        return codes[std::size_t(code.at(0).unicode() - 0x20)];
    return QLatin1Char('|') + code.toString();
}

} // namespace sharedtext
