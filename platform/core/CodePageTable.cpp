/*
 * Decodes a code page of one-byte and two-byte characters from tables filled with iconv's own
 * answers. Building asks about all 256 single bytes; the 256 pairs of a lead byte are asked for
 * when that lead byte is first met, under a lock. Decoding then only looks units up. If iconv ever
 * answers in a way the tables cannot hold, the whole table is marked broken and callers are told
 * to convert by other means.
 */
#include "platform/core/CodePageTable.h"

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Other covers whatever one table entry cannot express, such as a byte that makes two units, and
// it ends the build.
enum class Answer { Character, Incomplete, Refused, Other };

// What the converter makes of bytes that should be one character: the character,
// "the bytes end inside one", a refusal at the first byte, or anything else.
Answer askOne(iconv_t cd, const char* bytes, size_t length, char16_t* unit)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Room for more than one unit, so that a longer answer is seen and counted instead of passing
    // for a single character.
    char16_t out[4];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    const size_t units = (sizeof out - outLeft) / 2;
    if (result != size_t(-1))
        return inLeft == 0 && units == 1 && (*unit = out[0], true) ? Answer::Character : Answer::Other;
    // A refusal counts only if nothing was consumed or produced before it.
    if (units != 0 || in != bytes)
        return Answer::Other;
    return errno == EINVAL ? Answer::Incomplete : errno == EILSEQ ? Answer::Refused : Answer::Other;
}

} // namespace

// Takes over the descriptor, which the destructor closes. The pairs form 128 rows of 256 units,
// one row for each byte from 0x80, and start as kNone, meaning no character.
CodePageTable::CodePageTable(iconv_t cd) : m_cd(cd), m_pairs(128 * 256, kNone)
{
    std::memset(m_single, 0, sizeof m_single);
    std::memset(m_lead, 0, sizeof m_lead);
    for (std::atomic<bool>& filled : m_filled)
        filled.store(false, std::memory_order_relaxed);
}

CodePageTable::~CodePageTable()
{
    iconv_close(m_cd);
}

std::unique_ptr<CodePageTable> CodePageTable::build(const char* iconvName)
{
    const iconv_t cd = iconv_open(kHostUtf16, iconvName);
    if (cd == iconv_t(-1))
        return nullptr;
    std::unique_ptr<CodePageTable> table(new CodePageTable(cd));
    // On failure the table is destroyed here, which also closes the descriptor.
    return table->fillSingles() ? std::move(table) : nullptr;
}

// Each byte below 0x80 must decode to itself, because decodeInto copies such bytes without a
// lookup; any other answer rejects the code page.
bool CodePageTable::fillSingles()
{
    const iconv_t cd = m_cd;
    for (int byte = 0; byte < 0x100; ++byte) {
        const char c = char(byte);
        char16_t unit = kNone;
        switch (askOne(cd, &c, 1, &unit)) {
        case Answer::Character:
            if (byte < 0x80 ? unit != byte : unit == kNone)
                return false;
            m_single[byte] = unit;
            break;
        case Answer::Incomplete:
            if (byte < 0x80)
                return false;
            m_lead[byte] = true;
            break;
        case Answer::Refused:
            if (byte < 0x80)
                return false;
            break;
        case Answer::Other: return false;
        }
    }
    return true;
}

// All 256 pairs of a lead byte in one stream, lead and second byte in turn: the
// converter decodes the valid ones one unit a pair and stops at each refused one,
// which is passed over as a whole.
bool CodePageTable::fillPairs(unsigned char lead) const
{
    const iconv_t cd = m_cd;
    char stream[512];
    for (int second = 0; second < 0x100; ++second) {
        stream[2 * second] = char(lead);
        stream[2 * second + 1] = char(second);
    }
    // The row of a lead byte: 0x80 starts at 0 and 0x81 at 256.
    char16_t* pairs = m_pairs.data() + (lead - 0x80) * 256;
    char16_t units[256];
    int second = 0;
    while (second < 0x100) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = stream + 2 * second;
        size_t inLeft = size_t(2 * (0x100 - second));
        char* outPtr = reinterpret_cast<char*>(units);
        size_t outLeft = sizeof units;
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        const size_t made = (sizeof units - outLeft) / 2;
        const size_t taken = size_t(in - (stream + 2 * second));
        // Each unit must have used exactly two bytes, or the units could not be matched to their
        // second bytes.
        if (taken != 2 * made)
            return false; // not one unit a pair
        for (size_t i = 0; i < made; ++i) {
            if (units[i] == kNone)
                return false;
            pairs[second + int(i)] = units[i];
        }
        second += int(made);
        if (result != size_t(-1))
            break;
        if (error != EILSEQ)
            return false;
        // The refused pair keeps kNone. If a run starts at 0x40 and makes 63 units, second becomes
        // 0x7F, the refused pair, and the next run starts at 0x80.
        ++second; // refused at its lead byte
    }
    return true;
}

// The pairs of a lead byte, asked for the first time they are needed; nullptr
// when the converter's answers do not fit the table.
const char16_t* CodePageTable::pairsOf(unsigned char lead) const
{
    const char16_t* pairs = m_pairs.data() + (lead - 0x80) * 256;
    // Acquire pairs with the release store below: a thread that sees the flag set also sees the
    // finished row, and needs no lock.
    if (m_filled[lead - 0x80].load(std::memory_order_acquire))
        return pairs;
    // The lock also protects m_cd, whose state would be spoilt by two threads filling rows
    // together.
    const std::lock_guard<std::mutex> lock(m_fill);
    if (m_broken.load(std::memory_order_relaxed))
        return nullptr;
    // Checked again because another thread may have filled the row while this one waited.
    if (!m_filled[lead - 0x80].load(std::memory_order_relaxed)) {
        if (!fillPairs(lead)) {
            m_broken.store(true, std::memory_order_relaxed);
            return nullptr;
        }
        m_filled[lead - 0x80].store(true, std::memory_order_release);
    }
    return pairs;
}

// An empty optional means that the table cannot be used and out holds nothing of use; false means
// that the text is complete but contains U+FFFD.
std::optional<bool> CodePageTable::decode(const QByteArray& bytes, QString* out) const
{
    // Never more units than bytes.
    out->resize(bytes.size());
    bool ok = true;
    const qsizetype made = decodeInto(bytes.constData(), bytes.size(), reinterpret_cast<char16_t*>(out->data()),
                                      &ok);
    if (made < 0)
        return std::nullopt;
    out->resize(made);
    return ok;
}

// The caller provides room for size units. That is enough, as each step writes one unit and
// consumes at least one byte.
qsizetype CodePageTable::decodeInto(const char* bytes, qsizetype size, char16_t* out, bool* ok) const
{
    if (m_broken.load(std::memory_order_relaxed))
        return -1;
    char16_t* dst = out;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = src + size;
    *ok = true;
    while (src < end) {
        const unsigned char byte = *src;
        if (byte < 0x80) {
            *dst++ = byte;
            ++src;
            continue;
        }
        char16_t unit = m_single[byte];
        qsizetype length = 1;
        // A lead byte that ends the input has no second byte to look up and falls through to
        // U+FFFD.
        if (unit == kNone && m_lead[byte] && src + 1 < end) {
            const char16_t* pairs = pairsOf(byte);
            if (!pairs)
                return -1;
            unit = pairs[src[1]];
            length = 2;
        }
        if (unit == kNone) {
            unit = u'\uFFFD';
            // After a bad pair only the lead byte is passed over, as in decodeIconv, so the second
            // byte is decoded on its own: in GBK, 81 20 gives U+FFFD and a space.
            length = 1;
            *ok = false;
        }
        *dst++ = unit;
        src += length;
    }
    return dst - out;
}

} // namespace platform
