#pragma once
// The MARC-8 graphic sets an escape sequence designates, as the code tables
// define them: each code's Unicode code point and whether it combines with the
// character after it (MARC-8 writes a mark before its letter). The tables are
// generated data (Marc8GraphicSetsTable.cpp); this file only looks them up.
// Basic Latin and Extended Latin are here too, for records that designate them
// into the other half; the undesignated text goes through the MARC-8 trie.

namespace marc8sets {

// Final bytes of the escape sequences that name a set.
inline constexpr unsigned char kBasicLatin = 0x42;
inline constexpr unsigned char kExtendedLatin = 0x45;
inline constexpr unsigned char kEacc = 0x31;
inline constexpr unsigned kCombining = 0x80000000u;

struct SingleByteSet
{
    unsigned char final;
    unsigned codes[94]; // G0 form 0x21-0x7E; 0 where the set has no code
};

extern const SingleByteSet kSingleByteSets[];
extern const int kSingleByteSetCount;
extern const unsigned kExtendedLatinC1[7]; // bytes 0x88-0x8E
extern const unsigned kEaccCodes[];        // three bytes as one number, ascending
extern const unsigned kEaccPoints[];
extern const int kEaccCount;

// The set a final byte names, or null when it names no single-byte set.
const SingleByteSet* singleByteSet(unsigned char final);
// True when final names a set (EACC included).
bool isKnownSet(unsigned char final);
// Code point and combining flag of a three-byte EACC code, or 0.
unsigned eaccCode(unsigned code);

} // namespace marc8sets
