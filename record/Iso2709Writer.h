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
// besides which cause a cataloguer can mend stopped the writing: the field over
// 9,999 bytes, the record over 99,999, the first character the set cannot hold
// and its field, a record with no field besides its leader, a tag that is not
// three ASCII characters, or a leader position outside ASCII in a one-byte set.

#include "record/colfield.h"

#include <QByteArray>
#include <QString>

class RecordCharset;

struct Iso2709WriteStatus
{
    enum class Cause {
        None,
        FieldTooLong,
        RecordTooLong,
        Unencodable,
        NoFields,            // nothing but a leader, or not even that
        BadTag,              // a tag that is not three ASCII characters
        WideLeaderCharacter, // a leader position outside ASCII in a one-byte set
        Other
    };
    int errorNumber = 0;
    Cause cause = Cause::None;
    QString tag;       // the field over 9,999 bytes or the one holding the character
    QString character; // the character the set cannot hold (a surrogate pair stays whole)
    QString charset;   // the set it was written in
    int position = 0;  // the leader position holding a character outside ASCII
};

QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        int* errorNumber = nullptr);
QByteArray writeIso2709(const QString& charset, const QString& format, const colfield& record,
                        Iso2709WriteStatus& status);

// Whether record holds a field besides its leader "000": one that does not is
// refused with Cause::NoFields, in any form it is written in.
bool hasFieldBesidesLeader(const colfield& record);
// For a form written without writeIso2709 (the simple text): true, with status
// set as writeIso2709 sets it, when record holds nothing but its leader.
bool refusedForLeaderAlone(const colfield& record, Iso2709WriteStatus& status);

// The first character of text the set cannot hold (a surrogate pair stays whole),
// empty when it holds all of it.
QString firstUnencodable(const RecordCharset& set, const QString& text);

// "marc记录出错", and for a cause the cataloguer can mend what it is:
// "marc记录出错：字段245超过9999字节", "marc记录出错：记录超过99999字节",
// "marc记录出错：字段245的字符“€”不能以GBK编码保存", "marc记录出错：记录没有头标以外的字段",
// "marc记录出错：字段号“24”不是3个ASCII字符", "marc记录出错：头标/06位的字符“文”不是ASCII字符".
QString recordErrorText(const Iso2709WriteStatus& status);
// The cause alone ("字段245超过9999字节" ...), empty when it is none a cataloguer can mend.
QString recordWriteCause(const Iso2709WriteStatus& status);
