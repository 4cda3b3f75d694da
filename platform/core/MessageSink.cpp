/*
 * Answers message boxes without a screen. One sink prints the message to standard error and picks
 * the first button; the scripted one records it and replays queued answers, falling back on that
 * same first button.
 */
#include "platform/core/MessageSink.h"

#include <cstdio>

namespace platform {

namespace {

class StandardErrorSink : public MessageSink
{
public:
    Answer show(const QString& text, Buttons buttons, Icon, const QString& title) override
    {
        std::fprintf(stderr, "[%s] %s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return firstButton(buttons);
    }
};

StandardErrorSink g_standardError;

} // namespace

Answer firstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel: return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    }
    // Reached only by a value outside the enumeration; without a default case, compilers can warn
    // about a set missing above.
    return Answer::Ok;
}

MessageSink& messageSink()
{
    return g_standardError;
}

Answer ScriptedMessageSink::show(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    shown.append({text, title, buttons, icon});
    // The message is already recorded here, so shown also holds those answered by default.
    if (m_answers.isEmpty())
        return firstButton(buttons);
    return m_answers.takeFirst();
}

QStringList ScriptedMessageSink::texts() const
{
    QStringList list;
    for (const Shown& s : shown)
        list.append(s.text);
    return list;
}

} // namespace platform
