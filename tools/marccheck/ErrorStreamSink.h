#pragma once
// The checks' message boxes, told on marccheck's error stream as
// "marccheck: N: TEXT" with N the number of the record being checked. Every
// box is answered with its first button, as a batch has no one to ask.

#include "platform/core/MessageSink.h"
#include "tools/marccheck/LineWriter.h"

class ErrorStreamSink : public platform::MessageSink
{
public:
    explicit ErrorStreamSink(OutputStream& stream) : m_out(stream) {}
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override;
    qint64 number = 0;

private:
    LineWriter m_out;
};
