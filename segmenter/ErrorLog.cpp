#include "segmenter/ErrorLog.h"

namespace wordfen {

void ErrorLog::report(std::string_view text)
{
    ++m_count;
    if (!m_keep)
        return;
    // Stored without the line break that ends most of the texts.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    m_texts.emplace_back(text);
}

void ErrorLog::reset()
{
    m_count = 0;
    m_texts.clear();
}

} // namespace wordfen
