#include "validation/RuleReader.h"

#include <algorithm>

namespace validation {

QString RuleReader::path(const QString& section) const
{
    return section.isEmpty() ? m_format : m_format + QLatin1Char('\\') + section;
}

QString RuleReader::value(const QString& section, const QString& name) const
{
    return m_settings.readSetting(m_root, path(section), name);
}

QStringList RuleReader::members(const QString& section) const
{
    QStringList out;
    for (const auto& pair : m_settings.readSection(m_root, path(section)))
        out.append(pair.second);
    return out;
}

QList<int> RuleReader::numberedSections(const QString& section, int count) const
{
    QList<int> out;
    const QString key = m_root + QLatin1Char('\\') + path(section);
    for (const QString& name : m_settings.subkeys(key)) {
        const int n = digitsOnly(name) && name.size() <= 5 ? name.toInt() : -1;
        if (n >= 0 && n < count && QString::number(n) == name)
            out.append(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<int> RuleReader::numberedValues(const QString& section, const QString& prefix, int count) const
{
    QList<int> out;
    for (const auto& pair : m_settings.readSection(m_root, path(section))) {
        const QString& name = pair.first;
        if (pair.second.isEmpty() || !name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString digits = name.mid(prefix.size());
        const int n = digitsOnly(digits) && digits.size() <= 5 ? digits.toInt() : 0;
        if (n >= 1 && n <= count && QString::number(n) == digits)
            out.append(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool digitsOnly(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

int ruleNumber(const QString& text)
{
    if (!digitsOnly(text) || text.size() > 6)
        return 0;
    const int n = text.toInt();
    return n <= 32767 ? n : 0;
}

} // namespace validation
