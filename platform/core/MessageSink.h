#pragma once
// Every message box of the program goes through one sink, so that logic can be
// tested without a screen and scripted answers stand in for a user.

#include <QString>
#include <QStringList>
#include <QList>

namespace platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

inline const QString kProductTitle = QStringLiteral("Quillon");

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
};

// The first button of a set: what a sink answers when nobody chooses.
Answer firstButton(Buttons buttons);

// The sink of a run without message boxes (tools, an unattended run): messages
// go to standard error and are answered with the first button (Ok or Yes).
MessageSink& messageSink();

// A sink for tests: records every message and answers from a queue; with the
// queue empty it answers the first button (Ok or Yes).
class ScriptedMessageSink : public MessageSink
{
public:
    struct Shown
    {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
    };
    void queueAnswer(Answer a) { m_answers.append(a); }
    QStringList texts() const;
    Answer show(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QList<Shown> shown;
private:
    QList<Answer> m_answers;
};

} // namespace platform
