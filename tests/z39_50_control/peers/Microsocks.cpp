/*
 * Starts microsocks through launch(), which calls the lambda again for each port it tries, so that
 * every attempt gets an argument list with its own port and the same user name and password.
 */
#include "tests/z39_50_control/peers/Microsocks.h"

bool Microsocks::available()
{
    return !findProgram(QStringLiteral("microsocks")).isEmpty();
}

bool Microsocks::start(const QString& userName, const QString& password)
{
    return launch(findProgram(QStringLiteral("microsocks")), [&](quint16 port) {
        return QStringList{QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("-p"), QString::number(port),
                           QStringLiteral("-b"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("-u"), userName,
                           QStringLiteral("-P"), password};
    });
}
