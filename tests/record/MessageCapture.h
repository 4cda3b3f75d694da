#pragma once
// Captures what the record functions show: message boxes through a scripted
// sink and the shared error reports through the shell hook.

#include "platform/core/MessageSink.h"
#include "platform/core/ShellHooks.h"

#include <QList>
#include <QStringList>

namespace recordtest {

class MessageCapture
{
public:
    MessageCapture()
    {
        platform::setMessageSink(&m_sink);
        platform::shellHooks().showError = [this](int number, const QString&) {
            errors.append(number);
        };
    }
    ~MessageCapture()
    {
        platform::setMessageSink(nullptr);
        platform::shellHooks().showError = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList texts() const
    {
        QStringList out;
        for (const auto& shown : m_sink.shown)
            out << shown.text;
        return out;
    }
    QList<int> errors;

private:
    platform::ScriptedMessageSink m_sink;
};

} // namespace recordtest
