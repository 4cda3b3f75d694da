#include "record/Marc8.h"

#include "record/Marc8GraphicSets.h"
#include "record/Marc8Table.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace {

// The acute accent has a directory of its own below the root: it composes with
// more letters than any other diacritic.
constexpr unsigned char kAcute = 0xE2;

std::shared_ptr<yaz_trie> newDirectoryNode()
{
    auto node = std::make_shared<yaz_trie>();
    node->set_trie_colflat(nullptr);
    for (int byte = 0; byte < 256; ++byte)
        node->trie_coldir()->append(yaz_dir());
    return node;
}

std::shared_ptr<yaz_trie> newFlatNode()
{
    auto node = std::make_shared<yaz_trie>();
    node->set_trie_coldir(nullptr);
    return node;
}

QString patternText(const unsigned char* bytes, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QString::asprintf("\\0x%02X", bytes[i]);
    return text;
}

void addFlat(yaz_dir& entry, const unsigned char* pattern, int length, unsigned int codePoint)
{
    if (!entry.dir_ptr)
        entry.dir_ptr = newFlatNode();
    entry.dir_ptr->trie_colflat()->append(yaz_flat(patternText(pattern, length), codePoint));
}

std::shared_ptr<yaz_trie> buildTable()
{
    auto root = newDirectoryNode();
    auto acute = newDirectoryNode();
    yaz_coldir& rootDir = *root->trie_coldir();
    rootDir.Item(kAcute + 1).dir_ptr = acute;
    for (int i = 0; i < kMarc8TableSize; ++i) {
        const Marc8Mapping& m = kMarc8Table[i];
        const auto* bytes = reinterpret_cast<const unsigned char*>(m.bytes);
        yaz_dir& first = rootDir.Item(bytes[0] + 1);
        if (m.length == 1) {
            first.dir_to = m.codePoint;
        } else if (bytes[0] == kAcute) {
            yaz_dir& second = acute->trie_coldir()->Item(bytes[1] + 1);
            if (m.length == 2)
                second.dir_to = m.codePoint;
            else
                addFlat(second, bytes + 2, m.length - 2, m.codePoint);
        } else {
            addFlat(first, bytes + 1, m.length - 1, m.codePoint);
        }
    }
    return root;
}

std::shared_ptr<yaz_trie>& table()
{
    static std::shared_ptr<yaz_trie> root;
    return root;
}

} // namespace

void buildMarc8Trie()
{
    // The table is constant: built on first use and kept for the program's life.
    static std::once_flag built;
    std::call_once(built, [] { table() = buildTable(); });
}

const yaz_trie* marc8Root()
{
    buildMarc8Trie();
    return table().get();
}

Marc8Match marc8Match(const yaz_trie* node, const unsigned char* data, qsizetype pos, qsizetype length)
{
    if (!node || pos >= length)
        return {};
    if (const yaz_coldir* dir = node->dir()) {
        const yaz_dir& entry = dir->Item(data[pos] + 1);
        const Marc8Match below = marc8Match(entry.dir_ptr.get(), data, pos + 1, length);
        if (below.used > 0)
            return {below.codePoint, below.used + 1};
        if (entry.dir_to > 0)
            return {entry.dir_to, 1};
        return {};
    }
    for (const yaz_flat& entry : node->flat()->items()) {
        const QByteArray& pattern = entry.pattern();
        if (pos + pattern.size() > length)
            continue;
        if (std::equal(pattern.begin(), pattern.end(), reinterpret_cast<const char*>(data + pos)))
            return {entry.flat_to(), int(pattern.size())};
    }
    return {};
}

QString marc8Lookup(const yaz_trie* trie, int depth, int pos, int length, const QByteArray& bytes)
{
    const qsizetype end = std::min<qsizetype>(length, bytes.size());
    const Marc8Match m = marc8Match(trie, reinterpret_cast<const unsigned char*>(bytes.constData()), pos, end);
    if (m.used == 0)
        return QStringLiteral("0,") + QString::number(depth);
    return QString::number(m.codePoint) + QLatin1Char(',') + QString::number(m.used);
}

namespace {

// A node reached through a byte that starts no longer sequence.
bool isEmptyNode(const yaz_trie* node)
{
    if (!node)
        return true;
    if (const yaz_coldir* dir = node->dir())
        return dir->count() == 0;
    return !node->flat() || node->flat()->count() == 0;
}

// Bytes that the table passes through unchanged whatever follows them: most of a
// MARC-8 record is plain ASCII, which then needs no walk through the trie.
const std::array<bool, 256>& identityBytes()
{
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> identity{};
        const yaz_coldir* dir = marc8Root()->dir();
        for (int b = 0; b < 256; ++b) {
            const yaz_dir& entry = dir->Item(b + 1);
            identity[std::size_t(b)] = isEmptyNode(entry.dir_ptr.get())
                                       && (entry.dir_to == 0 || entry.dir_to == unsigned(b));
        }
        return identity;
    }();
    return table;
}

} // namespace

namespace {

// A combining mark that MARC-8 writes before its letter and Unicode after it.
bool isLooseMark(const unsigned char* data, qsizetype pos, const Marc8Match& m)
{
    if (m.used != 1 || data[pos] < 0xE0)
        return false;
    return (m.codePoint >= 0x0300 && m.codePoint <= 0x036F) || (m.codePoint >= 0xFE20 && m.codePoint <= 0xFE2F);
}

// The graphic sets in use. Text starts in Basic Latin (G0) and Extended Latin
// (G1), which the trie decodes with its precomposed letters; an escape sequence
// designates another set into either half until the next one.
struct GraphicSets
{
    unsigned char g0 = marc8sets::kBasicLatin;
    unsigned char g1 = marc8sets::kExtendedLatin;
    bool isInitial() const { return g0 == marc8sets::kBasicLatin && g1 == marc8sets::kExtendedLatin; }
};

// Reads the escape sequence at data[p] into sets; the bytes it takes, or 0 when
// it designates no set this decoder knows (the escape is then a character).
int designate(const unsigned char* data, qsizetype p, qsizetype length, GraphicSets& sets)
{
    auto at = [&](qsizetype i) { return p + i < length ? data[p + i] : 0; };
    auto to = [](unsigned char& half, unsigned char final, int used) {
        if (!marc8sets::isKnownSet(final))
            return 0;
        half = final;
        return used;
    };
    switch (const unsigned char first = at(1)) {
    case 0x67:
    case 0x62:
    case 0x70: // Greek symbols, subscripts, superscripts
        return to(sets.g0, first, 2);
    case 0x73: // back to Basic Latin
        return to(sets.g0, marc8sets::kBasicLatin, 2);
    case 0x28:
    case 0x2C: return to(sets.g0, at(2), 3);
    case 0x29:
    case 0x2D: return to(sets.g1, at(2), 3);
    case 0x24: // a multibyte set
        switch (const unsigned char second = at(2)) {
        case 0x2C: return to(sets.g0, at(3), 4);
        case 0x29:
        case 0x2D: return to(sets.g1, at(3), 4);
        default: return to(sets.g0, second, 3);
        }
    default: return 0;
    }
}

struct SetCode
{
    unsigned value = 0; // code point with marc8sets::kCombining; 0 for none
    int used = 1;
};

// The code at data[p] in the designated sets (outside the trie's initial pair).
SetCode setCode(const unsigned char* data, qsizetype p, qsizetype length, const GraphicSets& sets)
{
    const unsigned char byte = data[p];
    if (byte >= 0x88 && byte <= 0x8E)
        return {marc8sets::kExtendedLatinC1[byte - 0x88]};
    // EACC codes are three bytes, the first of them up to 0x7F.
    const bool left = byte >= 0x21 && byte <= (sets.g0 == marc8sets::kEacc ? 0x7F : 0x7E);
    if (!left && !(byte >= 0xA1 && byte <= 0xFE))
        return {};
    const unsigned char set = left ? sets.g0 : sets.g1;
    if (set == marc8sets::kEacc) {
        if (p + 3 > length)
            return {};
        const unsigned code = (unsigned(data[p] & 0x7F) << 16) | (unsigned(data[p + 1] & 0x7F) << 8)
                              | unsigned(data[p + 2] & 0x7F);
        return {marc8sets::eaccCode(code), 3};
    }
    const marc8sets::SingleByteSet* table = marc8sets::singleByteSet(set);
    return {table ? table->codes[(byte & 0x7F) - 0x21] : 0u};
}

// Writes decoded characters into a caller's array of `room` characters; once
// it is full, nothing more is written and the decoding is reported as failed.
class Marc8Output
{
public:
    Marc8Output(char16_t* out, qsizetype room) : m_out(out), m_end(out + room), m_at(out) {}
    void codePoint(unsigned point)
    {
        if (point > 0xFFFF) {
            unit(QChar::highSurrogate(point));
            unit(QChar::lowSurrogate(point));
        } else {
            unit(char16_t(point));
        }
    }
    void latin1(const unsigned char* bytes, qsizetype n)
    {
        if (m_end - m_at < n) {
            m_full = true;
            return;
        }
        for (qsizetype i = 0; i < n; ++i)
            m_at[i] = bytes[i];
        m_at += n;
    }
    void units(const char16_t* units, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            unit(units[i]);
    }
    // The characters written; -1 when they did not fit.
    qsizetype written() const { return m_full ? -1 : m_at - m_out; }

private:
    void unit(char16_t c)
    {
        if (m_at == m_end)
            m_full = true;
        else
            *m_at++ = c;
    }
    char16_t* m_out;
    char16_t* m_end;
    char16_t* m_at;
    bool m_full = false;
};

// Marks waiting for their letter: few at a time, kept without allocating.
class PendingMarks
{
public:
    void add(unsigned point)
    {
        if (point > 0xFFFF) {
            m_units.append(QChar::highSurrogate(point));
            m_units.append(QChar::lowSurrogate(point));
        } else {
            m_units.append(char16_t(point));
        }
    }
    bool isEmpty() const { return m_units.isEmpty(); }
    void flushTo(Marc8Output& out)
    {
        out.units(m_units.constData(), m_units.size());
        m_units.clear();
    }

private:
    QVarLengthArray<char16_t, 16> m_units;
};

} // namespace

qsizetype decodeMarc8Into(const unsigned char* data, qsizetype length, char16_t* out, qsizetype room)
{
    const yaz_trie* root = marc8Root();
    const std::array<bool, 256>& identity = identityBytes();
    Marc8Output text(out, room);
    // Marks that the table could not compose with their letter wait for it and
    // follow it, in the order MARC-8 gave them. A control character (a
    // delimiter, a terminator) is no letter: marks before it stay where they are.
    PendingMarks marks;
    auto appendBase = [&](unsigned codePoint) {
        if (codePoint < 0x20) {
            marks.flushTo(text);
            text.codePoint(codePoint);
        } else {
            text.codePoint(codePoint);
            marks.flushTo(text);
        }
    };
    GraphicSets sets;
    bool initial = true;
    qsizetype p = 0;
    while (p < length) {
        if (initial && identity[data[p]] && marks.isEmpty()) {
            qsizetype end = p + 1;
            while (end < length && identity[data[end]])
                ++end;
            text.latin1(data + p, end - p);
            p = end;
            continue;
        }
        if (data[p] == 0x1B) {
            if (const int used = designate(data, p, length, sets)) {
                initial = sets.isInitial();
                p += used;
                continue;
            }
        }
        if (!initial) {
            const SetCode code = setCode(data, p, length, sets);
            if (code.value == 0) {
                appendBase(data[p]);
                ++p;
                continue;
            }
            const unsigned codePoint = code.value & ~marc8sets::kCombining;
            if (code.value & marc8sets::kCombining)
                marks.add(codePoint);
            else
                appendBase(codePoint);
            p += code.used;
            continue;
        }
        const Marc8Match m = marc8Match(root, data, p, length);
        if (m.used == 0) {
            appendBase(data[p]);
            ++p;
        } else if (isLooseMark(data, p, m)) {
            marks.add(m.codePoint);
            ++p;
        } else {
            appendBase(m.codePoint);
            p += m.used;
        }
    }
    marks.flushTo(text);
    return text.written();
}

QString decodeMarc8(const unsigned char* data, qsizetype length)
{
    // Text never has more characters than bytes but for code points above
    // U+FFFF, two characters each and never more.
    QString text(length, Qt::Uninitialized);
    qsizetype n = decodeMarc8Into(data, length, reinterpret_cast<char16_t*>(text.data()), text.size());
    if (n < 0) {
        text.resize(2 * length);
        n = decodeMarc8Into(data, length, reinterpret_cast<char16_t*>(text.data()), text.size());
    }
    text.truncate(n);
    return text;
}

bool marc8PassesAscii(const char* bytes, qsizetype length)
{
    // ASCII stands for itself unless an escape designates another set (the
    // table's sequences of ASCII bytes all hold one) or the table maps other
    // ASCII (it maps "L" only before a byte above 0x7F).
    static const bool onlyEscape = [] {
        for (int i = 0; i < kMarc8TableSize; ++i) {
            const Marc8Mapping& m = kMarc8Table[i];
            const auto* bytes = reinterpret_cast<const unsigned char*>(m.bytes);
            const auto* end = bytes + m.length;
            if (std::all_of(bytes, end, [](unsigned char b) { return b < 0x80; })
                && std::find(bytes, end, 0x1B) == end && !(m.length == 1 && m.codePoint == bytes[0]))
                return false;
        }
        return true;
    }();
    return onlyEscape && !std::memchr(bytes, 0x1B, size_t(length));
}
