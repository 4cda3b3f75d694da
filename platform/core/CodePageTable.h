#pragma once
// Decoding of a double-byte code page (GBK) by table lookup, with the answers of
// iconv itself: the table is filled once by asking the iconv converter for every
// byte alone and every pair of a lead byte and a second byte, so the text decoded
// is the converter's, U+FFFD and the failure included, without the converter's
// cost per call (which was most of a GBK field's decoding).
//
// What it relies on, and checks while it is built: bytes 0x00-0x7F decode as the
// same ASCII characters; every other byte is a character alone, the lead byte of a
// two-byte character, or invalid; a pair decodes to one UTF-16 unit, or is refused
// with the converter pointing at its lead byte. When the converter answers
// otherwise the table is not built and callers keep converting with iconv.
//
// The decoding then does what the iconv loop of CodePage.cpp does: a byte the
// converter refuses, or a lead byte whose pair it refuses, becomes U+FFFD and the
// next byte is read afresh; a lead byte at the end becomes U+FFFD.
//
// The bytes alone are asked for when the table is made, the pairs of a lead byte
// the first time one of them is decoded (all pairs at once cost a few milliseconds,
// which a program that decodes a few Chinese texts need not pay). A table is
// shared by all threads.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// The UTF-16 iconv name in this machine's byte order, which QString holds.
inline constexpr const char* kHostUtf16 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-16LE" : "UTF-16BE";

class CodePageTable
{
public:
    // The table of an iconv code-page name, or nullptr when iconv lacks it or
    // answers in a way the table cannot hold.
    static std::unique_ptr<CodePageTable> build(const char* iconvName);

    ~CodePageTable();
    CodePageTable(const CodePageTable&) = delete;
    CodePageTable& operator=(const CodePageTable&) = delete;

    // Decodes bytes into out: true when every byte was valid, false when U+FFFD
    // stands for a byte or pair that was not; nothing when the converter answered
    // a lead byte's pairs in a way the table cannot hold (the caller converts with
    // iconv, now and from then on).
    std::optional<bool> decode(const QByteArray& bytes, QString* out) const;
    // The same into out, which has room for size units (never more are made);
    // the units written, or -1 where decode gives nothing. *ok as decode's answer.
    qsizetype decodeInto(const char* bytes, qsizetype size, char16_t* out, bool* ok) const;

private:
    explicit CodePageTable(iconv_t cd);
    bool fillSingles();
    bool fillPairs(unsigned char lead) const;
    const char16_t* pairsOf(unsigned char lead) const;

    static constexpr char16_t kNone = 0; // no character (no pair decodes to U+0000)

    iconv_t m_cd;           // guarded by m_fill
    char16_t m_single[256]; // a byte 0x80-0xFF alone; kNone when it is none
    bool m_lead[256];
    mutable std::vector<char16_t> m_pairs;   // (lead - 0x80) * 256 + second byte; kNone when refused
    mutable std::atomic<bool> m_filled[128]; // a lead byte's pairs are in m_pairs
    mutable std::atomic<bool> m_broken{false};
    mutable std::mutex m_fill;
};

} // namespace platform
