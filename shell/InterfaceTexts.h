#pragma once
// The interface texts of the string table in the user's language, and the two
// preloaded arrays of label and message texts.

#include <QString>

namespace shell {

struct InterfaceTextArrays;

// 2052 (Chinese) unless the user's locale is English (1033).
int uiLanguage();
void setUiLanguage(int language);

// A string-table entry in the interface language.
QString uiString(int id);

// Makes the shell's texts available to the string table (a static library's
// resources are not registered on their own).
void registerShellStrings();

// messageTexts(i) := entry 2200 + i; labelTexts(i) := entry 2100 + i.
// Fill the given arrays; return false when an entry of the range is missing.
bool loadMessageTexts(InterfaceTextArrays& texts);
bool loadLabelTexts(InterfaceTextArrays& texts);

} // namespace shell
