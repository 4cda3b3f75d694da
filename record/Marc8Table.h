#pragma once
// The MARC-8 to Unicode table: each byte sequence with the code point it yields.
// Single bytes are the Extended Latin graphics and diacritics; longer sequences
// are a diacritic with its letter (or a second diacritic and a letter), L/l with
// the middle dot, and the escaped Greek, subscript and superscript characters.

struct Marc8Mapping
{
    int length;
    const char* bytes;
    unsigned int codePoint;
};

extern const Marc8Mapping kMarc8Table[];
extern const int kMarc8TableSize;
