#pragma once
// The rules of handing a prepared record to a server: which character set an
// upload travels in for a host, which local host can take it, what the Init
// proposes, what the Init's library code grants, the two-digit code sent
// with the record, the database section, the record syntax and the query
// for the server's copy of a record. Pure functions on values; the library
// code and the control number are the server's and trusted only as text.

#include <QString>

namespace platform {
class MessageSink;
}

namespace submit {

// The character set an upload to a host of that language travels in: the
// host's code (shell::charsetCode) unless the record goes in GBK, which every
// host takes.
QString uploadCharsetFor(const QString& uploadcharset, const QString& hostLanguage);

// A local host takes the record when its language's code is the upload's
// character set, or whatever it is while that is "default".
bool localHostTakes(const QString& uploadcharset, const QString& hostLanguage);

// The Code an upload Init proposes: only the Unicode sets are negotiated.
QString initCode(const QString& charset);

// The library code of an Init answer grants a language group (0 Chinese ..
// 3 Russian) when it holds the group's digit (1 .. 4) anywhere.
bool grantsLangGroup(const QString& libraryCode, int targetdbindex);

// The code an upload carries: 1 for a continuing resource (document type 1 or
// 11), else 0; then the group's digit ("01", "11", "02", ...).
QString uploadLibraryCode(int doctypeindex, int targetdbindex);

// The database group whose name a server's settings hold for the format
// ("cndatabase", "jpdatabase", "usdatabase", "rudatabase"); empty for another
// format, whose database name is the host's own.
QString databaseGroup(const QString& format, int targetdbindex);

// "1.2.840.10003.5.10" for "usmarc", "1.2.840.10003.5.1" for "cnmarc", else empty.
QString recordSyntaxOid(const QString& format);

// The search for a server's record by its control number (local number, no
// truncation): for a Unicode session the term in hexadecimal, else quoted.
QString serverCopyQuery(const QString& controlNumber, const QString& uploadcharset, platform::MessageSink& sink);

} // namespace submit
