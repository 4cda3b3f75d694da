#pragma once
// Feeds a stream of GBK text to the segmenter one sentence at a time, so that
// memory stays flat however long the input is: bytes are buffered only until
// the sentence they belong to is complete, with one byte kept before the
// current position because the splitter looks at it. The output is exactly
// what the library writes for the whole text at once. It owns the buffer;
// the segmenter is the caller's.

#include "segmenter/Segmenter.h"

#include <functional>
#include <string>
#include <string_view>

namespace wordfen {

class SentenceFeeder
{
public:
    using Sink = std::function<void(std::string_view)>;

    SentenceFeeder(Segmenter& segmenter, const OutputStyle& style, Sink sink);

    void feed(std::string_view bytes);
    // Segments what is buffered as if the text ended here; the paragraph flag
    // carries on to what is fed next.
    void finish();
    long long words() const { return m_words; }
    // Counts a word written by the caller itself.
    void countWord() { ++m_words; }

private:
    void run(bool final);

    Segmenter& m_segmenter;
    OutputStyle m_style;
    Sink m_sink;
    std::string m_buffer;
    std::string m_out;
    SentenceCursor m_cursor;
    long long m_words = 0;
};

} // namespace wordfen
