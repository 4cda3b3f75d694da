#pragma once
// The segmenter's error counter. Loading keeps the text of every counted
// error so that a caller can show why a lexicon folder was refused; while
// segmenting only the count matters, and no text is kept (nothing allocates).

#include <string>
#include <string_view>
#include <vector>

namespace wordfen {

class ErrorLog
{
public:
    void report(std::string_view text);
    void reset();
    // Texts are kept from now until the next reset.
    void keepTexts(bool keep) { m_keep = keep; }

    int count() const { return m_count; }
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    int m_count = 0;
    bool m_keep = false;
    std::vector<std::string> m_texts;
};

} // namespace wordfen
