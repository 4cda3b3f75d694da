/*
 * Maps message ids to fixed English texts through one switch, with a null QString for an unknown
 * id. The two range messages are returned with their %d still in place, unfilled.
 */
#include "z39_50_control/TarnicStrings.h"

QString TarnicStrings::text(int id)
{
    switch (id) {
    case SendError: return QStringLiteral("Error on sending data");
    case SendWouldBlock: return QStringLiteral("would  block"); // two blanks, as shipped
    case ReceiveError: return QStringLiteral("Error on receiving data");
    case ReadOutOfRange: return QStringLiteral("Data you read out of rang: %d");
    case WriteOutOfRange: return QStringLiteral("Data you write out of rang: %d");
    case ProxyError: return QStringLiteral("The SOCKS5 proxy refused the connection");
    case ProtocolError: return QStringLiteral("The target broke the protocol; the association is closed");
    default: return QString();
    }
}
