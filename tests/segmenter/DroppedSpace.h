#pragma once
// What the sentence splitter keeps of a text: everything but white space,
// except that white space after an ASCII letter or digit stays as one blank
// (the first CR LF of a paragraph break is dropped whole). The words the
// segmenter writes, joined, must equal this.

#include <cctype>
#include <string>
#include <string_view>

namespace wordfen::test {

inline std::string withoutDroppedSpace(std::string_view text)
{
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 4) == "\r\n\r\n") {
            ++i;
            continue;
        }
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))
                kept += ' ';
            continue;
        }
        kept += c;
    }
    return kept;
}

} // namespace wordfen::test
