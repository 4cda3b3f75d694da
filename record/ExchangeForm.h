#pragma once
// The exchange form of a data field's content: the data after the indicator
// pair, each subfield starting with the delimiter (code 31) and its one-
// character code. CNMARC linking fields split only where the delimiter is
// followed by "1", and the embedded field's own delimiters become "|".
// The text form and the subfields are both made by the one walk below, so that
// they always agree.

#include "record/colsubfield.h"
#include "record/Iso2709Format.h"
#include "record/SharedText.h"

#include <QString>
#include <QStringView>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct ExchangeForm
{
    QString text;
    char16_t separator = iso2709::kSubfieldDelimiter;
    int codeLength = 1;
    bool embedded = false;

    // sink(subid, data) for each subfield in order; a placeholder (empty subid
    // and data) when the text is shorter than two characters. The data of an
    // embedded field still holds its delimiters: the sink turns them into "|".
    template <class Sink>
    void walk(Sink&& sink) const
    {
        const qsizetype n = text.size();
        if (n < 2) {
            sink(QString(), QStringView());
            return;
        }
        const QStringView all(text);
        const qsizetype length = std::max(0, codeLength);
        qsizetype p = 1; // the leading delimiter is skipped
        while (p < n) {
            const QString subid = sharedtext::subfieldCode(all.mid(p, std::min(length, n - p)));
            p += length;
            qsizetype q = std::min(p, n);
            while (q < n
                   && !(all[q].unicode() == separator
                        && (!embedded || (q + 1 < n && all[q + 1] == QLatin1Char('1')))))
                ++q;
            sink(subid, p < q ? all.mid(p, q - p) : QStringView());
            p = q + 1;
        }
    }

    // The content in text form: each subfield as "|", code and data.
    QString textForm() const;
    // The usual content in one pass and without a copy: when every subfield is a
    // delimiter, a one-character code that is no delimiter, and data without "|"
    // (and the field embeds none), the text form is the text with each delimiter
    // shown as "|", and splitting that at "|" gives the same subfields. Then the
    // text becomes its text form, the separator "|", and the result is true;
    // otherwise nothing changes.
    bool becomeTextForm();
    // The same test and change on characters in place (the reader's buffer):
    // true when chars[0, n) is of that kind, and every separator is then "|".
    static bool showDelimiters(char16_t* chars, qsizetype n, char16_t separator);
    // Appends the subfields to subs.
    void fill(colsubfield& subs) const;
    // The position of the first "|" at or after from in a text form, or its
    // size when there is none: where a subfield's data ends. Inline and eight
    // characters at a time, as data runs are short and split by the million.
    static qsizetype nextShown(QStringView text, qsizetype from)
    {
        const qsizetype n = text.size();
        const char16_t* chars = text.utf16();
#ifdef __SSE2__
        const __m128i bar = _mm_set1_epi16(short(u'|'));
        for (; from + 8 <= n; from += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from));
            if (const unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(v, bar))))
                return from + qsizetype(__builtin_ctz(marks) / 2);
        }
#endif
        while (from < n && chars[from] != u'|')
            ++from;
        return from;
    }
};
