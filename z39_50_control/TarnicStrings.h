#pragma once
// The control's own string table.

#include <QString>

namespace TarnicStrings {

enum Id {
    TypeName = 1,
    PropertyPageName = 2,
    SocketsInitFailed = 103,
    PropertyPageCaption = 200,
    SendError = 201,
    SendWouldBlock = 202,
    ReceiveError = 203,
    ReadOutOfRange = 204,
    WriteOutOfRange = 205,
};

// The entry's text; empty for an id the table does not hold.
QString text(int id);

} // namespace TarnicStrings
