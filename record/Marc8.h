#pragma once
// MARC-8 input: Basic Latin passes through; Extended Latin graphics and
// diacritics map to Unicode, a diacritic (or two) before a letter becomes the
// precomposed letter where one exists. An escape sequence designates another
// graphic set of the code tables into G0 or G1 (Greek symbols, subscripts,
// superscripts, Hebrew, Arabic, Cyrillic, Greek, the three-byte East Asian set
// EACC, or the Latin sets themselves) until the next one; "ESC ( B" or "ESC s"
// returns to Basic Latin. A diacritic that composes with nothing follows the
// character after it, as Unicode orders marks (MARC-8 writes them first);
// before a control character or at the end it stays where it is. No byte ever
// fails: an unmatched byte, or an escape that designates no known set, yields
// the code point of its own value.

#include "record/yaz_trie.h"

#include <QByteArray>
#include <QString>

// Builds the table (once; later calls keep it) and makes it the lookup's root.
void buildMarc8Trie();
const yaz_trie* marc8Root();

struct Marc8Match
{
    unsigned int codePoint = 0;
    int used = 0; // bytes consumed; 0 when nothing matched
};

// The longest sequence of the trie below node at data[pos..length).
Marc8Match marc8Match(const yaz_trie* node, const unsigned char* data, qsizetype pos, qsizetype length);

// The same as text: "code point,bytes used", or "0," and depth without a match.
QString marc8Lookup(const yaz_trie* trie, int depth, int pos, int length, const QByteArray& bytes);

QString decodeMarc8(const unsigned char* data, qsizetype length);
// The same text written to out[0, room): the characters written, or -1 when
// they need more room (what was written is then of no use).
qsizetype decodeMarc8Into(const unsigned char* data, qsizetype length, char16_t* out, qsizetype room);
// Whether ASCII bytes decode as themselves, one character a byte: no escape
// among them designates another graphic set.
bool marc8PassesAscii(const char* bytes, qsizetype length);
