#pragma once
// The union server's usual answers as the scripted target sends them: its
// Init (the union server's name and a library code in otherInformation) and
// an update answer whose text (flag, control number, message) is in GBK, as
// the union server writes it, with the returned record when there is one.

#include "tests/z39_50_control/fake_target/TargetPdus.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace submittest {

inline QByteArray unionInit(const QByteArray& libraryCode = "1234")
{
    TargetPdus::InitResponse init;
    init.implementationName = "mervo union server";
    init.otherInfo = {TargetPdus::binaryItem(libraryCode)};
    return TargetPdus::initResponse(init);
}

inline QByteArray accepted(const QString& text, const QByteArray& record = {})
{
    QStringEncoder gbk("GB18030");
    TargetPdus::EsResponse es;
    es.esError = gbk(text);
    es.record = record;
    return TargetPdus::esResponse(es);
}

} // namespace submittest
