#pragma once
// The character-set names that settings, records, the code-page layer and the
// local store exchange, each with the code page it stands for. Comparisons of
// a stored or configured name go against these, so that a name is spelt in
// one place only.

#include "platform/core/CodePage.h"

#include <QLatin1StringView>

namespace platform::charsets {

inline constexpr QLatin1StringView kGbk("GBK");         // any letter case is accepted
inline constexpr QLatin1StringView kDefault("default"); // the program's ANSI code page
inline constexpr QLatin1StringView kUcs2("ucs-2");      // UTF-16LE
inline constexpr QLatin1StringView kUnicode("unicode"); // the same as "ucs-2"
inline constexpr QLatin1StringView kUtf8("utf-8");
inline constexpr QLatin1StringView kUnicodeUtf8("unicode(utf-8)"); // UTF-8, never MARC-8
inline constexpr QLatin1StringView kUnicodeUcs2("unicode(ucs-2)"); // UTF-16LE; a negotiated session
inline constexpr QLatin1StringView kBig5("big5");
inline constexpr QLatin1StringView kMarc8("MARC-8"); // read only, chosen by the reader

struct CharsetName
{
    QLatin1StringView name;
    int codePage;
};

// Each name with its code page; MARC-8 has none.
inline constexpr CharsetName kCharsetNames[] = {
    {kGbk, CP_GBK},   {kDefault, CP_ACP},      {kUcs2, CP_UTF16LE},        {kUnicode, CP_UTF16LE},
    {kUtf8, CP_UTF8}, {kUnicodeUtf8, CP_UTF8}, {kUnicodeUcs2, CP_UTF16LE}, {kBig5, 950},
    {kMarc8, -1},
};

} // namespace platform::charsets
