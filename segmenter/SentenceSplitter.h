#pragma once
// Cuts a GBK text into sentences: at the full-width marks 。，；：！？, at the
// ASCII marks ; ! ? and at . , : unless digits stand on both sides; before a
// paragraph break (CR LF CR LF); and at 1000 bytes, always between two
// characters so that no byte is lost. White space is dropped, except that
// white space after an ASCII letter or digit becomes one blank. It owns
// nothing; the caller's cursor carries the position and the paragraph flag
// from one sentence to the next.

#include <cstddef>
#include <string_view>

namespace wordfen {

struct SentenceCursor
{
    std::size_t position = 0;
    bool paragraph = false;
};

class SentenceSplitter
{
public:
    static constexpr std::size_t kCapacity = 1000;

    // Fills buffer (kCapacity bytes) with the next sentence of text from the
    // cursor and returns its length (0 when it held only white space). full is
    // set when the sentence was cut at the capacity.
    static std::size_t next(std::string_view text, SentenceCursor& cursor, char* buffer, bool* full);
};

} // namespace wordfen
