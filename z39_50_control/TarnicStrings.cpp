#include "z39_50_control/TarnicStrings.h"

QString TarnicStrings::text(int id)
{
    switch (id) {
    case TypeName: return QStringLiteral("Velmor Control");
    case PropertyPageName: return QStringLiteral("Velmor Property Page");
    case SocketsInitFailed: return QStringLiteral("Windows sockets initialization failed.");
    case PropertyPageCaption: return QStringLiteral("General");
    case SendError: return QStringLiteral("Error on sending data");
    case SendWouldBlock: return QStringLiteral("would  block");   // two blanks, as shipped
    case ReceiveError: return QStringLiteral("Error on receiving data");
    case ReadOutOfRange: return QStringLiteral("Data you read out of rang: %d");
    case WriteOutOfRange: return QStringLiteral("Data you write out of rang: %d");
    default: return QString();
    }
}
