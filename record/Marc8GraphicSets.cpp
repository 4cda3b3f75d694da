/*
 * Finds a single-byte set by scanning for its final byte, and an EACC code by binary search over
 * sorted codes.
 */
#include "record/Marc8GraphicSets.h"

#include <algorithm>

namespace marc8sets {

const SingleByteSet* singleByteSet(unsigned char final)
{
    for (int i = 0; i < kSingleByteSetCount; ++i) {
        if (kSingleByteSets[i].final == final)
            return &kSingleByteSets[i];
    }
    return nullptr;
}

bool isKnownSet(unsigned char final)
{
    return final == kEacc || singleByteSet(final) != nullptr;
}

unsigned eaccCode(unsigned code)
{
    const unsigned* end = kEaccCodes + kEaccCount;
    const unsigned* found = std::lower_bound(kEaccCodes, end, code);
    // The position found in kEaccCodes indexes kEaccPoints, so both tables must keep the same
    // order.
    return found != end && *found == code ? kEaccPoints[found - kEaccCodes] : 0;
}

} // namespace marc8sets
