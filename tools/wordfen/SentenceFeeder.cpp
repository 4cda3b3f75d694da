#include "SentenceFeeder.h"

namespace wordfen {

namespace {

// The splitter looks this many bytes ahead (a paragraph break).
constexpr std::size_t kLookAhead = 4;

} // namespace

SentenceFeeder::SentenceFeeder(Segmenter& segmenter, const OutputStyle& style, Sink sink)
    : m_segmenter(segmenter), m_style(style), m_sink(std::move(sink))
{
}

void SentenceFeeder::feed(std::string_view bytes)
{
    m_buffer.append(bytes);
    run(false);
}

void SentenceFeeder::finish()
{
    run(true);
    m_buffer.clear();
    m_cursor.position = 0;
}

void SentenceFeeder::run(bool final)
{
    while (m_cursor.position < m_buffer.size()) {
        const SentenceCursor before = m_cursor;
        const bool found = m_segmenter.nextSentence(m_buffer, m_cursor);
        // A sentence that reached the end of what is buffered may go on in the
        // bytes still to come.
        if (!final && m_cursor.position + kLookAhead > m_buffer.size()) {
            m_cursor = before;
            break;
        }
        if (!found)
            continue;
        if (const int n = m_segmenter.segmentSentence(); n > 0) {
            m_out.clear();
            m_segmenter.appendSentence(m_style, m_cursor, m_out);
            m_words += n;
            m_sink(m_out);
        }
    }
    if (m_cursor.position > 1) {
        m_buffer.erase(0, m_cursor.position - 1);
        m_cursor.position = 1;
    }
}

} // namespace wordfen
