#pragma once
// The control's own string table: the texts of the messages it reports to its sink.

#include <QString>

namespace TarnicStrings {

enum Id {
    SendError = 201,
    SendWouldBlock = 202,
    ReceiveError = 203,
    ReadOutOfRange = 204,
    WriteOutOfRange = 205,
    ProxyError = 206,
    ProtocolError = 207,
};

// The entry's text; empty for an id the table does not hold.
QString text(int id);

} // namespace TarnicStrings
