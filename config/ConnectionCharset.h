#pragma once
// What a connection's character set (HostConnection::charset, a code of
// shell::charsetCode: "GBK", "ucs-2", "utf-8", a locale number) means for the
// session: whether it counts as Unicode, and the Code its Init proposes. Every
// origin that opens a session for a configured host (the search window, the
// developer tool ztool) asks here, so they send the same Init.

#include <QString>

namespace config {

// "ucs-2", "unicode", "utf-8" exactly: the connection negotiates Unicode and is
// sent the query variant with hexadecimal terms.
bool isUnicodeConnection(const QString& charset);

// The Code of the Init: the set itself on a Unicode connection, else empty. A
// host in a code page is offered no negotiation; a target asked for "GBK"
// (Zebra) drops the association.
QString initCharsetCode(const QString& charset);

} // namespace config
