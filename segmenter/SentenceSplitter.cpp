/*
 * One forward scan in which the caller's cursor is the live read position, so each call resumes
 * exactly where the last one stopped. The kept bytes go to the buffer, and two separate flags
 * follow the GBK byte pairs: one finds full-width marks, the other keeps the capacity cut off the
 * middle of a character.
 */
#include "segmenter/SentenceSplitter.h"

#include "segmenter/GbkWords.h"

namespace wordfen {

namespace {

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isFullWidthMark(const char* pair)
{
    for (std::string_view mark : gbk::kSentenceMarks)
        if (mark[0] == pair[0] && mark[1] == pair[1])
            return true;
    return false;
}

} // namespace

std::size_t SentenceSplitter::next(std::string_view text, SentenceCursor& cursor, char* buffer, bool* full)
{
    std::size_t& pos = cursor.position;
    std::size_t length = 0;
    bool pendingHalf = false; // a byte of 0x80 or above waits for its pair (marks)
    bool openLead = false;    // the last byte kept opens a GBK character (the cut)
    *full = false;
    while (pos < text.size()) {
        // Only the first CR LF is consumed; the next call drops the second as white space. The
        // paragraph flag is set here and not cleared in this function.
        if (text.substr(pos, 4) == "\r\n\r\n") {
            cursor.paragraph = true;
            pos += 2;
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            const bool afterWord = pos > 0 && isAsciiAlnum(static_cast<unsigned char>(text[pos - 1]));
            // The blank stays unread, so the next call still sees the letter before it and writes
            // the blank first.
            if (afterWord && length == kCapacity) {
                *full = true;
                break;
            }
            ++pos;
            pendingHalf = false;
            openLead = false;
            if (afterWord)
                buffer[length++] = ' ';
            continue;
        }
        if (length == kCapacity) {
            // Cut between characters: a lead byte waiting for its second half
            // goes back to the text and starts the next sentence.
            if (openLead) {
                --length;
                --pos;
            }
            *full = true;
            break;
        }
        ++pos;
        buffer[length++] = static_cast<char>(c);
        // Any byte after a lead closes the character, even one below 0x80, whereas such a byte
        // makes pendingHalf start over.
        openLead = !openLead && c >= 0x80;
        if (c >= 0x80) {
            pendingHalf = !pendingHalf;
            if (!pendingHalf && isFullWidthMark(buffer + length - 2))
                break;
            continue;
        }
        pendingHalf = false;
        if (c == ';' || c == '!' || c == '?')
            break;
        if (c == '.' || c == ',' || c == ':') {
            // pos is already past the mark, so pos - 2 is the byte before it: "3.14" stays whole,
            // "3." at the end of the text is cut.
            const bool between = pos >= 2 && isDigit(static_cast<unsigned char>(text[pos - 2]))
                                 && pos < text.size() && isDigit(static_cast<unsigned char>(text[pos]));
            if (!between)
                break;
        }
    }
    return length;
}

} // namespace wordfen
