/*
 * Reads the written form of a byte pattern into its bytes, group by group, whenever the pattern is
 * set.
 */
#include "record/yaz_flat.h"

#include "record/HexValue.h"

namespace {
const QString kGroupMarker = QStringLiteral("\\0x");
}

yaz_flat::yaz_flat(const QString& from, unsigned int to) : m_to(to)
{
    set_flat_from(from);
}

void yaz_flat::set_flat_from(const QString& from)
{
    m_from = from;
    m_pattern.clear();
    qsizetype at = from.indexOf(kGroupMarker);
    while (at >= 0) {
        const qsizetype digits = at + kGroupMarker.size();
        const qsizetype next = from.indexOf(kGroupMarker, digits);
        // The last group has no marker after it, so a length of -1 takes the rest.
        const QString pair = from.mid(digits, next < 0 ? -1 : next - digits);
        m_pattern.append(char(hexPairValue(pair)));
        at = next;
    }
}
