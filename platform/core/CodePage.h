#pragma once
// Code-page conversion in the manner of MultiByteToWideChar/WideCharToMultiByte,
// over glibc iconv (UTF-8 and UTF-16 are converted directly). Text is QString
// (UTF-16); bytes are QByteArray. It needs QtCore and libc only and is a shared
// library of its own (libplatform_codepage.so) that libTarnic and the rest of the
// platform link, so that the program has one ANSI code page and one set of
// converters.
//
// Failures: decoding bytes that are not valid in the code page returns false;
// out then holds the whole text with U+FFFD in place of each invalid byte (or
// of an incomplete sequence at the end). Encoding a character the code page
// cannot represent returns false; out holds '?' in its place. Callers report
// the failure; the partial result is there for display only.

#include <QByteArray>
#include <QString>

namespace platform {

enum CodePage : int {
    CP_ACP = 0, // the ANSI code page of the program (a setting, 936 by default)
    CP_GBK = 936,
    CP_UTF16LE = 1200,
    CP_UTF16BE = 1201,
    CP_UTF8 = 65001,
};

// The ANSI code page that "default" and CP_ACP stand for; never the Linux locale.
int ansiCodePage();
void setAnsiCodePage(int codePage); // ignored unless isKnownCodePage

// Code page of a Windows locale number (2052 -> 936, 1041 -> 932, ...), 0 when unknown.
int codePageForLocale(int localeId);
// Code page of a character-set name ("GBK", "utf-8", "unicode(utf-8)", "ucs-2",
// "unicode", "default", "big5", ... any letter case), or of a locale number (or
// else a code page number) as decimal text; 0 when unknown.
int codePageForName(const QString& name);
bool isKnownCodePage(int codePage); // CP_ACP counts as known
// True when bytes 0x00-0x7F that stand alone (no byte above 0x7F near them)
// decode as the same ASCII characters: UTF-8 and the usual code pages, but not
// UTF-16 or ISO-2022-JP.
bool keepsAscii(int codePage);

bool multiByteToWide(int codePage, const QByteArray& bytes, QString* out);
bool wideToMultiByte(int codePage, const QString& text, QByteArray* out);

// The same text as multiByteToWide, into out, which has room for size units, for
// the code pages decoded without iconv that never make more units than bytes (GBK):
// the units written, or -1 for any other code page (the caller converts with
// multiByteToWide). Spares a reader of many short fields a text for each.
qsizetype multiByteToWideInto(int codePage, const char* bytes, qsizetype size, char16_t* out);

// The same, for callers that only want the result.
QString toUnicode(int codePage, const QByteArray& bytes);
QByteArray fromUnicode(int codePage, const QString& text);

} // namespace platform
