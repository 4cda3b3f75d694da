#pragma once
// Code-page conversion in the manner of MultiByteToWideChar/WideCharToMultiByte,
// over glibc iconv. Text is QString (UTF-16); bytes are QByteArray.

#include <QByteArray>
#include <QString>

namespace platform {

enum CodePage : int {
    CP_ACP = 0,          // the ANSI code page of the program (a setting, 936 by default)
    CP_GBK = 936,
    CP_UTF16LE = 1200,
    CP_UTF16BE = 1201,
    CP_UTF8 = 65001,
};

// The ANSI code page that "default" and CP_ACP stand for; never the Linux locale.
int ansiCodePage();
void setAnsiCodePage(int codePage);

// Code page of a Windows locale number (2052 -> 936, 1041 -> 932, ...), 0 when unknown.
int codePageForLocale(int localeId);
// Code page of a character-set name ("GBK", "utf-8", "ucs-2", "unicode", "default",
// "big5", or a locale number as decimal text), 0 when unknown.
int codePageForName(const QString& name);
bool isKnownCodePage(int codePage);

// Returns false (and leaves out nothing silently) when the input holds bytes or
// characters the code page cannot convert; out then holds what converted.
bool multiByteToWide(int codePage, const QByteArray& bytes, QString* out);
bool wideToMultiByte(int codePage, const QString& text, QByteArray* out);

} // namespace platform
