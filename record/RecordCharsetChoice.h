#pragma once
// Which character set the bytes of a record from a Z39.50 target are in, given as the
// name that readIso2709 (record/Iso2709Reader.h) takes. One rule for every reader of
// received records (the search window, the developer tools), in this order:
//
// 1. The character set negotiated at Init: a UTF-8 or UCS-2 session means the record's
//    bytes are in it, whatever leader/09 says (a target that converts MARC-8 records
//    for such a session leaves leader/09 blank).
// 2. The record syntax: UNIMARC and CNMARC records are never MARC-8 (their leader/09 is
//    always blank); they are in the host's code page setting, "default" (GBK) when none
//    is set.
// 3. MARC 21 and any other syntax by leader/09: 'a' is UTF-8, anything else MARC-8;
//    except that a record whose fields say CNMARC (probeMarcFormat, as the result list
//    tells) is taken as in rule 2, whatever its label: Zebra labels its GBK CNMARC
//    records USMARC with a blank leader/09.
//
// It trusts nothing: unknown names fall through to the next rule.

#include "platform/core/CharsetNames.h"

#include <QByteArray>
#include <QString>

namespace RecordCharsetChoice {

// UTF-8 whatever leader/09 says ("utf-8" alone lets the reader decode MARC-8).
inline constexpr QLatin1StringView kUtf8 = platform::charsets::kUnicodeUtf8;
inline constexpr QLatin1StringView kUcs2 = platform::charsets::kUcs2;
// The reader decodes a "usmarc" record whose leader/09 is blank as MARC-8 when it is
// asked for "utf-8"; that is the only way to ask it for MARC-8.
inline constexpr QLatin1StringView kMarc8 = platform::charsets::kUtf8;
inline constexpr QLatin1StringView kHostDefault = platform::charsets::kDefault;

// sessionCharset: as the control reports it ("unicode(utf-8)", "unicode(ucs-2)") or as
// the host names it ("utf-8", "ucs-2", "unicode"); anything else is no Unicode session.
// recordSyntax: the record's syntax OID (1.2.840.10003.5.1 for UNIMARC and CNMARC) or a
// format name ("usmarc", "cnmarc", "unimarc", ...). hostCodePage: the host's setting for
// records in a code page (a name readIso2709 takes); empty means "default".
// leader09: the record's leader/09.
QString choose(const QString& sessionCharset, const QString& recordSyntax, const QString& hostCodePage,
               char leader09);
// The same for a received record's bytes: leader/09 read from them, and rule 3's
// exception for a record whose fields say CNMARC. Every reader of records from a
// target takes this one.
QString choose(const QString& sessionCharset, const QString& recordSyntax, const QString& hostCodePage,
               const QByteArray& record);

// True for UNIMARC and the formats built on it (CNMARC), by OID or by format name.
bool isUnimarcFamily(const QString& recordSyntax);

} // namespace RecordCharsetChoice
