#pragma once
// The numbered string table of the program in languages 2052 (Chinese) and
// 1033 (English). Each subsystem ships its entries as a resource file
// ":/strings/<name>.tsv" (lines "id<TAB>lang<TAB>text", \n \t \\ escaped);
// all such files are loaded on first use.

#include <QString>

namespace platform {

QString loadString(int id, int language = 2052);
bool hasString(int id, int language = 2052);

} // namespace platform
