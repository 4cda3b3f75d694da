#pragma once
// Session resumption data a target may hand out at Init: where to reconnect and the
// token that every later request echoes so that the target resumes the association.

#include <QByteArray>
#include <QString>

struct SessionRecord
{
    QString host;
    int port = 0;
    QByteArray token;
};
