#pragma once
// Writes a colfield as ISO 2709 record text. The leader is rebuilt: record
// length, base address, leader/10-11 ("22"), leader/19 (blank) and the entry map
// ("4500", for "cnmarc" "450 ") are computed here; leader/05-09 and 17-18 come
// from a first field "000", except that a MARC 21 leader/09 always tells the
// set written: "a" for UTF-8 and UCS-2, blank for a code page. A field with an
// empty indicator is written from its content, any other from its subfields.
//
// Any failure (an empty record or one of the leader alone, an unknown character set, a field with
// indicators but no subfields, a tag that is not three characters, text the
// character set cannot hold, a field over 9,999 or a record over 99,999 bytes)
// gives an empty result and the failure's number in errorNumber; the caller
// reports it (recordErrorText and the error number). The status form says
// besides which of the three a cataloguer can mend stopped the writing: the
// field over 9,999 bytes, the record over 99,999, or the first character the
// set cannot hold and its field.

#include "record/colfield.h"

#include <QByteArray>
#include <QString>

class RecordCharset;

struct Iso2709WriteStatus
{
    enum class Cause { None, FieldTooLong, RecordTooLong, Unencodable, Other };
    int errorNumber = 0;
    Cause cause = Cause::None;
    QString tag;       // the field over 9,999 bytes or the one holding the character
    QString character; // the character the set cannot hold (a surrogate pair stays whole)
    QString charset;   // the set it was written in
};

QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        int* errorNumber = nullptr);
QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        Iso2709WriteStatus& status);

// The first character of text the set cannot hold (a surrogate pair stays whole),
// empty when it holds all of it.
QString firstUnencodable(const RecordCharset& set, const QString& text);

// "marc记录出错", and for a cause the cataloguer can mend what it is:
// "marc记录出错：字段245超过9999字节", "marc记录出错：记录超过99999字节",
// "marc记录出错：字段245的字符“€”不能以GBK编码保存".
QString recordErrorText(const Iso2709WriteStatus& status);
// The cause alone ("字段245超过9999字节" ...), empty when it is none of the three.
QString recordWriteCause(const Iso2709WriteStatus& status);
