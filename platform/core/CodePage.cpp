/*
 * Converts between bytes in a numbered code page and UTF-16 text, and turns character-set names
 * and locale numbers into code page numbers. Each conversion first replaces CP_ACP by the
 * process-wide ANSI code page, then picks a route: own loops for UTF-16, Qt for UTF-8, a shared
 * table for decoding GBK, and iconv for the rest. Before iconv, pure ASCII is copied directly
 * where the code page allows it. The iconv descriptors are cached per thread, while the ANSI code
 * page and the GBK table are shared by all threads.
 */
#include "platform/core/CodePage.h"

#include "platform/core/CodePageTable.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The address of an entry in kCodePages also serves as the key of the descriptor cache, so entries
// are passed by reference or pointer and not copied.
struct CodePageInfo
{
    int codePage;
    const char* iconvName;
    // ISO-2022-JP is false because its escape sequences and two-byte characters consist of bytes
    // below 0x80, which the ASCII shortcut would take for plain text.
    bool asciiCompatible; // bytes 0x00-0x7F are ASCII and never part of a sequence
};

// The code pages the program may meet in records, settings files and targets.
constexpr CodePageInfo kCodePages[] = {
    {437, "CP437", true},          {850, "CP850", true},        {852, "CP852", true},
    {855, "CP855", true},          {857, "CP857", true},        {860, "CP860", true},
    {861, "CP861", true},          {862, "CP862", true},        {863, "CP863", true},
    {865, "CP865", true},          {866, "CP866", true},        {869, "CP869", true},
    {874, "CP874", true},          {932, "CP932", true},        {936, "GBK", true},
    {949, "CP949", true},          {950, "CP950", true},        {1250, "CP1250", true},
    {1251, "CP1251", true},        {1252, "CP1252", true},      {1253, "CP1253", true},
    {1254, "CP1254", true},        {1255, "CP1255", true},      {1256, "CP1256", true},
    {1257, "CP1257", true},        {1258, "CP1258", true},      {1361, "JOHAB", true},
    {10000, "MACINTOSH", true},    {20127, "ASCII", true},      {20866, "KOI8-R", true},
    {20932, "EUC-JP", true},       {21866, "KOI8-U", true},     {28591, "ISO-8859-1", true},
    {28592, "ISO-8859-2", true},   {28593, "ISO-8859-3", true}, {28594, "ISO-8859-4", true},
    {28595, "ISO-8859-5", true},   {28596, "ISO-8859-6", true}, {28597, "ISO-8859-7", true},
    {28598, "ISO-8859-8", true},   {28599, "ISO-8859-9", true}, {28605, "ISO-8859-15", true},
    {50220, "ISO-2022-JP", false}, {51932, "EUC-JP", true},     {51949, "EUC-KR", true},
    {54936, "GB18030", true},
};

// Windows locale numbers and the ANSI code page of each.
constexpr std::pair<int, int> kLocaleCodePages[] = {
    {1025, 1256}, {1026, 1251}, {1027, 1252}, {1028, 950},  {1029, 1250}, {1030, 1252}, {1031, 1252}, {1032, 1253},
    {1033, 1252}, {1034, 1252}, {1035, 1252}, {1036, 1252}, {1037, 1255}, {1038, 1250}, {1039, 1252}, {1040, 1252},
    {1041, 932},  {1042, 949},  {1043, 1252}, {1044, 1252}, {1045, 1250}, {1046, 1252}, {1048, 1250}, {1049, 1251},
    {1050, 1250}, {1051, 1250}, {1052, 1250}, {1053, 1252}, {1054, 874},  {1055, 1254}, {1056, 1256}, {1057, 1252},
    {1058, 1251}, {1059, 1251}, {1060, 1250}, {1061, 1257}, {1062, 1257}, {1063, 1257}, {1065, 1256}, {1066, 1258},
    {1068, 1254}, {1069, 1252}, {1071, 1251}, {1086, 1252}, {1087, 1251}, {1091, 1254}, {1092, 1251}, {1104, 1251},
    {2049, 1256}, {2052, 936},  {2055, 1252}, {2057, 1252}, {2058, 1252}, {2060, 1252}, {2064, 1252}, {2067, 1252},
    {2070, 1252}, {2074, 1250}, {3076, 950},  {3079, 1252}, {3081, 1252}, {3082, 1252}, {3084, 1252}, {3098, 1251},
    {4100, 936},  {4105, 1252}, {5124, 950},
};

struct NamedCodePage
{
    const char* name;
    int codePage;
};

// Names must be in lower case here, because codePageForName lowers its key and then compares
// exactly. "default" is absent since its answer changes with the setting.
constexpr NamedCodePage kNames[] = {
    {"gbk", 936},
    {"gb2312", 936},
    {"cp936", 936},
    {"gb18030", 54936},
    {"utf-8", 65001},
    {"utf8", 65001},
    {"unicode(utf-8)", 65001},
    {"ucs-2", 1200},
    {"unicode", 1200},
    {"unicode(ucs-2)", 1200},
    {"utf-16", 1200},
    {"utf-16le", 1200},
    {"utf-16be", 1201},
    {"big5", 950},
    {"cp950", 950},
    {"shift_jis", 932},
    {"shift-jis", 932},
    {"sjis", 932},
    {"cp932", 932},
    {"euc-kr", 949},
    {"cp949", 949},
    {"euc-jp", 51932},
    {"iso-2022-jp", 50220},
    {"koi8-r", 20866},
    {"koi8-u", 21866},
    {"iso-8859-1", 28591},
    {"latin1", 28591},
    {"iso-8859-2", 28592},
    {"iso-8859-5", 28595},
    {"iso-8859-15", 28605},
    {"us-ascii", 20127},
    {"ascii", 20127},
    {"cp866", 866},
};

// Relaxed access is enough, as no other data is published through this number. It never holds
// CP_ACP, so resolve needs a single step.
std::atomic<int> g_ansiCodePage{936};

// Returns nullptr for UTF-8 and UTF-16 too, which have no entry in the table; callers handle those
// before or apart from this lookup.
const CodePageInfo* findCodePage(int codePage)
{
    for (const CodePageInfo& info : kCodePages) {
        if (info.codePage == codePage)
            return &info;
    }
    return nullptr;
}

int resolve(int codePage)
{
    return codePage == CP_ACP ? ansiCodePage() : codePage;
}

// iconv descriptors are opened once per code page and thread, and reset before use.
struct IconvPair
{
    const CodePageInfo* info;
    iconv_t decoder;
    iconv_t encoder;
};

// A descriptor carries conversion state, so two threads must not use one at the same time; each
// thread has its own cache and closes its descriptors when it ends.
class IconvCache
{
public:
    ~IconvCache()
    {
        for (const IconvPair& pair : m_pairs) {
            if (pair.decoder != iconv_t(-1))
                iconv_close(pair.decoder);
            if (pair.encoder != iconv_t(-1))
                iconv_close(pair.encoder);
        }
    }
    // A failed iconv_open is stored as well, so it is not tried again on this thread. The
    // reference lasts only until a later call adds a pair, because the vector may then move its
    // elements.
    const IconvPair& get(const CodePageInfo& info)
    {
        for (const IconvPair& pair : m_pairs) {
            if (pair.info == &info)
                return pair;
        }
        m_pairs.push_back({&info, iconv_open(kHostUtf16, info.iconvName), iconv_open(info.iconvName, kHostUtf16)});
        return m_pairs.back();
    }

private:
    std::vector<IconvPair> m_pairs;
};

IconvCache& iconvCache()
{
    thread_local IconvCache cache;
    return cache;
}

// This thread's converters of a code page iconv handles; nullptr when the code
// page is unknown or iconv lacks it.
const IconvPair* iconvFor(int codePage)
{
    const CodePageInfo* info = findCodePage(codePage);
    if (!info)
        return nullptr;
    // Both directions must have opened: a code page that iconv can only decode or only encode
    // counts as unavailable.
    const IconvPair& pair = iconvCache().get(*info);
    return pair.decoder == iconv_t(-1) || pair.encoder == iconv_t(-1) ? nullptr : &pair;
}

// ASCII text converts unit for unit, into the caller's buffer (which a loop over
// records reuses); false at the first other byte, leaving out to be overwritten.
bool widenAscii(const QByteArray& bytes, QString* out)
{
    out->resize(bytes.size());
    char16_t* dst = reinterpret_cast<char16_t*>(out->data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (src[i] >= 0x80)
            return false;
        dst[i] = src[i];
    }
    return true;
}

// The reverse of widenAscii: false at the first unit of 0x80 or more, with out partly written,
// after which encodeIconv starts again from the beginning.
bool narrowAscii(const QString& text, QByteArray* out)
{
    out->resize(text.size());
    char* dst = out->data();
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (src[i] >= 0x80)
            return false;
        dst[i] = char(src[i]);
    }
    return true;
}

// Two bytes make one unit. Five bytes give two units and then U+FFFD for the odd byte, with false
// as the result.
bool decodeUtf16(const QByteArray& bytes, bool bigEndian, QString* out)
{
    const qsizetype units = bytes.size() / 2;
    out->resize(units);
    char16_t* dst = reinterpret_cast<char16_t*>(out->data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = src[2 * i], b = src[2 * i + 1];
        // Units are put together from single bytes, so the host's byte order does not matter: 2D
        // 4E in little-endian order gives 0x4E2D.
        dst[i] = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    }
    if (bytes.size() % 2 == 0)
        return true;
    out->append(QChar::ReplacementCharacter); // a lone byte at the end
    return false;
}

// Writes exactly two bytes a unit and adds no byte-order mark; 0x4E2D becomes 2D 4E, or 4E 2D when
// bigEndian is set.
void encodeUtf16(const QString& text, bool bigEndian, QByteArray* out)
{
    out->resize(text.size() * 2);
    auto* dst = reinterpret_cast<unsigned char*>(out->data());
    const char16_t* src = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const unsigned char high = src[i] >> 8, low = src[i] & 0xFF;
        dst[2 * i] = bigEndian ? high : low;
        dst[2 * i + 1] = bigEndian ? low : high;
    }
}

bool decodeIconv(iconv_t cd, const QByteArray& bytes, QString* out)
{
    // The descriptor is reused, so it is put back into its initial state; otherwise a shift state
    // left by the previous text would change how this one is read.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // No code page of the table makes more UTF-16 units than it has bytes, and an
    // invalid byte becomes one unit, so the text fits; the loop grows it anyway.
    out->resize(bytes.size() + 4);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outStart = reinterpret_cast<char*>(out->data());
    char* outPtr = outStart;
    size_t outLeft = size_t(out->size()) * 2;
    bool ok = true;
    auto grow = [&] {
        // The used length is taken before the resize, which may move the buffer and leave outStart
        // and outPtr pointing at the old one.
        const qsizetype used = (outPtr - outStart) / 2;
        out->resize(out->size() * 2 + 16);
        outStart = reinterpret_cast<char*>(out->data());
        outPtr = outStart + used * 2;
        outLeft = size_t(out->size() - used) * 2;
    };
    auto replace = [&] {
        if (outLeft < 2)
            grow();
        const char16_t replacement = QChar::ReplacementCharacter;
        std::memcpy(outPtr, &replacement, 2);
        outPtr += 2;
        outLeft -= 2;
        ok = false;
    };
    while (inLeft > 0) {
        // Success means that all the input was consumed, so inLeft is 0 and the loop ends.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            continue;
        // Saved at once, because the allocation in grow() may change errno.
        const int error = errno;
        if (error == E2BIG) {
            grow();
        } else if (error == EILSEQ) {
            replace();
            // Stateful decoders may report a bad sequence once all input is taken.
            if (inLeft > 0) {
                // Only one byte is passed over, so decoding resumes at the very next byte and a
                // valid character after a stray lead byte is kept.
                ++in;
                --inLeft;
            }
        } else { // EINVAL: the bytes end inside a sequence
            replace();
            inLeft = 0;
        }
    }
    // With no input, iconv hands over any character a stateful decoder still holds back. The call
    // is repeated as long as the buffer is too small for it.
    while (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1) && errno == E2BIG)
        grow();
    out->resize((outPtr - outStart) / 2);
    return ok;
}

// Chinese records are mostly GBK text: it is decoded by a table of iconv's own
// answers, built the first time, which gives the same text without iconv's cost
// per call.
const CodePageTable* gbkTable()
{
    // Built once, by whichever thread comes first. If the build fails, the null pointer stays and
    // GBK is decoded through iconv from then on.
    static const std::unique_ptr<CodePageTable> table = CodePageTable::build("GBK");
    return table.get();
}

// Input is counted in bytes, two for each UTF-16 unit. The first buffer size is only a guess, and
// E2BIG makes it grow, after which the loop goes on from where iconv stopped.
bool encodeIconv(iconv_t cd, const QString& text, QByteArray* out)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out->resize(text.size() * 2 + 16);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * 2;
    char* outStart = out->data();
    char* outPtr = outStart;
    size_t outLeft = size_t(out->size());
    bool ok = true;
    auto grow = [&] {
        const qsizetype used = outPtr - outStart;
        out->resize(out->size() * 2 + 16);
        outStart = out->data();
        outPtr = outStart + used;
        outLeft = size_t(out->size() - used);
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            continue;
        const int error = errno;
        if (error == E2BIG) {
            grow();
            continue;
        }
        // A character the code page lacks (or a lone surrogate): '?' in its place.
        if (inLeft < 2)
            break;
        if (outLeft < 1)
            grow();
        *outPtr++ = '?';
        --outLeft;
        ok = false;
        const char16_t unit = *reinterpret_cast<const char16_t*>(in);
        // A surrogate pair that the code page lacks is skipped as a whole and gives one '?': D83D
        // DE00 takes 4 bytes of input. A lone surrogate or any other refused unit takes 2.
        const bool pair = QChar::isHighSurrogate(unit) && inLeft >= 4
                          && QChar::isLowSurrogate(*reinterpret_cast<const char16_t*>(in + 2));
        const size_t skip = error == EILSEQ && pair ? 4 : 2;
        in += skip;
        inLeft = inLeft > skip ? inLeft - skip : 0;
    }
    // For a stateful code page this writes the closing sequence, such as the escape back to ASCII
    // in ISO-2022-JP. It must come before the final resize, which cuts the buffer to what was
    // written.
    while (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1) && errno == E2BIG)
        grow();
    out->resize(outPtr - outStart);
    return ok;
}

} // namespace

int ansiCodePage()
{
    return g_ansiCodePage.load(std::memory_order_relaxed);
}

// CP_ACP is refused separately because isKnownCodePage accepts it; stored here, it would make
// resolve return CP_ACP itself, for which no converter exists.
void setAnsiCodePage(int codePage)
{
    if (codePage != CP_ACP && isKnownCodePage(codePage))
        g_ansiCodePage.store(codePage, std::memory_order_relaxed);
}

// The 0 for an unknown locale has the same value as CP_ACP, so test it before passing the result
// to a conversion.
int codePageForLocale(int localeId)
{
    for (const auto& [locale, codePage] : kLocaleCodePages) {
        if (locale == localeId)
            return codePage;
    }
    return 0;
}

// UTF-8 and UTF-16 are named here because kCodePages lacks them. Known means listed: iconv may
// still be unable to open the code page, and the conversion then fails.
bool isKnownCodePage(int codePage)
{
    return codePage == CP_ACP || codePage == CP_UTF16LE || codePage == CP_UTF16BE || codePage == CP_UTF8
           || findCodePage(codePage) != nullptr;
}

// UTF-16 and unknown numbers give false because the lookup finds no entry for them.
bool keepsAscii(int codePage)
{
    codePage = resolve(codePage);
    if (codePage == CP_UTF8)
        return true;
    const CodePageInfo* info = findCodePage(codePage);
    return info && info->asciiCompatible;
}

// Tries "default", the names, locale numbers and then code page numbers. " GBK " is trimmed and
// lowered to give 936, "2052" gives 936 as a locale, and "1252" is no listed locale and so stands
// for itself. For "default" the current number is returned, which does not follow a later
// setAnsiCodePage.
int codePageForName(const QString& name)
{
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("default"))
        return ansiCodePage();
    for (const NamedCodePage& entry : kNames) {
        if (key == QLatin1String(entry.name))
            return entry.codePage;
    }
    bool isNumber = false;
    const int number = key.toInt(&isNumber);
    if (!isNumber)
        return 0;
    if (const int codePage = codePageForLocale(number))
        return codePage;
    return number != CP_ACP && isKnownCodePage(number) ? number : 0;
}

// Replaces whatever out held. For a code page without a converter out becomes empty and the result
// is false, which differs from invalid bytes, where the text is kept with U+FFFD in it.
bool multiByteToWide(int codePage, const QByteArray& bytes, QString* out)
{
    codePage = resolve(codePage);
    switch (codePage) {
    case CP_UTF16LE: return decodeUtf16(bytes, false, out);
    case CP_UTF16BE: return decodeUtf16(bytes, true, out);
    case CP_UTF8: {
        // A byte-order mark stays in the text, as the Windows call leaves it.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        *out = decoder.decode(bytes);
        // Asked only after the assignment above, since the decoder does its work when the text is
        // made. Being stateless, it also counts a sequence cut off at the end as an error.
        return !decoder.hasError();
    }
    default: break;
    }
    if (codePage == CP_GBK) {
        // An empty answer from decode means the table cannot serve this code page; out is then
        // simply overwritten by the iconv route below.
        if (const CodePageTable* table = gbkTable()) {
            if (const std::optional<bool> ok = table->decode(bytes, out))
                return *ok;
        }
    }
    const IconvPair* pair = iconvFor(codePage);
    if (!pair) {
        out->clear();
        return false;
    }
    // The shortcut runs first and gives up at the first byte of 0x80 or more; decodeIconv then
    // converts everything again from the first byte.
    return (pair->info->asciiCompatible && widenAscii(bytes, out)) || decodeIconv(pair->decoder, bytes, out);
}

// Also gives -1 for GBK when its table could not be built or fails on the way, and out may then be
// partly written. Invalid bytes show only as U+FFFD in out, as the flag is not passed on.
qsizetype multiByteToWideInto(int codePage, const char* bytes, qsizetype size, char16_t* out)
{
    const CodePageTable* table = resolve(codePage) == CP_GBK ? gbkTable() : nullptr;
    bool ok = true;
    return table ? table->decodeInto(bytes, size, out, &ok) : -1;
}

// The table serves decoding only, so GBK is encoded through iconv like the other listed code
// pages. UTF-16 can hold every unit and always succeeds.
bool wideToMultiByte(int codePage, const QString& text, QByteArray* out)
{
    codePage = resolve(codePage);
    switch (codePage) {
    case CP_UTF16LE: encodeUtf16(text, false, out); return true;
    case CP_UTF16BE: encodeUtf16(text, true, out); return true;
    case CP_UTF8: {
        QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        *out = encoder.encode(text);
        return !encoder.hasError();
    }
    default: break;
    }
    const IconvPair* pair = iconvFor(codePage);
    if (!pair) {
        out->clear();
        return false;
    }
    return (pair->info->asciiCompatible && narrowAscii(text, out)) || encodeIconv(pair->encoder, text, out);
}

// Drops the success flag: invalid bytes show as U+FFFD, and a code page without a converter gives
// an empty text.
QString toUnicode(int codePage, const QByteArray& bytes)
{
    QString text;
    multiByteToWide(codePage, bytes, &text);
    return text;
}

// Here a character the code page lacks shows as '?'. Use wideToMultiByte where the loss must be
// noticed.
QByteArray fromUnicode(int codePage, const QString& text)
{
    QByteArray bytes;
    wideToMultiByte(codePage, text, &bytes);
    return bytes;
}

} // namespace platform
