#include "record/SharedText.h"

#include <array>

namespace sharedtext {

namespace {

int digitOrBlank(QChar c)
{
    if (c == QLatin1Char(' '))
        return 10;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    return -1;
}

} // namespace

QString tag(QStringView text)
{
    static const std::array<QString, 1000> tags = [] {
        std::array<QString, 1000> all;
        for (int i = 0; i < 1000; ++i)
            all[std::size_t(i)] = QString::number(i).rightJustified(3, QLatin1Char('0'));
        return all;
    }();
    if (text.size() == 3) {
        int number = 0;
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return text.toString();
            number = number * 10 + (c.unicode() - '0');
        }
        return tags[std::size_t(number)];
    }
    return text.toString();
}

QString indicator(QStringView text)
{
    static const std::array<QString, 121> pairs = [] {
        std::array<QString, 121> all;
        const QString chars = QStringLiteral("0123456789 ");
        for (int i = 0; i < 11; ++i)
            for (int j = 0; j < 11; ++j)
                all[std::size_t(i * 11 + j)] = QString(chars.at(i)) + chars.at(j);
        return all;
    }();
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
    static const std::array<QString, 96> codes = [] {
        std::array<QString, 96> all;
        for (int i = 0; i < 96; ++i)
            all[std::size_t(i)] = QLatin1Char('|') + QChar(char16_t(0x20 + i));
        return all;
    }();
    if (code.size() == 1 && code.at(0).unicode() >= 0x20 && code.at(0).unicode() < 0x80)
        return codes[std::size_t(code.at(0).unicode() - 0x20)];
    return QLatin1Char('|') + code.toString();
}

} // namespace sharedtext
