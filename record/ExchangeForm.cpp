#include "record/ExchangeForm.h"
#include "record/Iso2709Format.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr char16_t kShown = u'|';
}

QString ExchangeForm::textForm() const
{
    QString out;
    out.reserve(text.size() + 1);
    walk([&](const QString& subid, QStringView data) {
        out += subid;
        const qsizetype from = out.size();
        out += data;
        if (embedded)
            std::replace(out.begin() + from, out.end(), QChar(iso2709::kSubfieldDelimiter), QChar(u'|'));
    });
    return out;
}

bool ExchangeForm::becomeTextForm()
{
    if (codeLength != 1 || embedded || text.size() < 2 || text.at(0) != QChar(separator))
        return false;
    if (!showDelimiters(reinterpret_cast<char16_t*>(text.data()), text.size(), separator))
        return false;
    separator = kShown;
    return true;
}

bool ExchangeForm::showDelimiters(char16_t* chars, qsizetype n, char16_t separator)
{
    if (separator == kShown || n < 2 || chars[0] != separator || chars[n - 1] == separator)
        return false;
    // One pass that shows each delimiter as "|"; on a text of another kind the
    // delimiters shown so far are put back (it held no "|" before them). A
    // delimiter at the end, or one that follows another, is no subfield.
    qsizetype i = 0;
    bool afterDelimiter = false;
#ifdef __SSE2__
    // Eight characters at a time: fields are read by the hundred thousand.
    const __m128i delimiter = _mm_set1_epi16(short(separator));
    const __m128i shown = _mm_set1_epi16(short(kShown));
    for (; i + 8 <= n; i += 8) {
        auto* at = reinterpret_cast<__m128i*>(chars + i);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i isDelimiter = _mm_cmpeq_epi16(v, delimiter);
        const __m128i isShown = _mm_cmpeq_epi16(v, shown);
        const unsigned bars = unsigned(_mm_movemask_epi8(isShown));
        const unsigned marks = unsigned(_mm_movemask_epi8(_mm_packs_epi16(isDelimiter, isDelimiter))) & 0xFFu;
        if (bars != 0 || (marks & (marks >> 1)) != 0 || (afterDelimiter && (marks & 1u)))
            break;
        _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(isDelimiter, v), _mm_and_si128(isDelimiter, shown)));
        afterDelimiter = (marks & 0x80u) != 0;
    }
    // A block that failed is walked again one character at a time, which finds
    // the same fault and stops there.
#endif
    for (; i < n; ++i) {
        const char16_t c = chars[i];
        if (c == kShown)
            break;
        const bool isDelimiter = c == separator;
        if (isDelimiter) {
            if (afterDelimiter)
                break;
            chars[i] = kShown;
        }
        afterDelimiter = isDelimiter;
    }
    if (i == n)
        return true;
    std::replace(chars, chars + i, kShown, separator);
    return false;
}

void ExchangeForm::fill(colsubfield& subs) const
{
    subs.reserve(subs.count() + std::count(text.begin(), text.end(), QChar(separator)) + 1);
    walk([&](const QString& subid, QStringView data) {
        QString content = data.toString();
        if (embedded)
            content.replace(QChar(iso2709::kSubfieldDelimiter), QChar(u'|'));
        subs.append_subfield(makeSubfield(subid, std::move(content)));
    });
}
