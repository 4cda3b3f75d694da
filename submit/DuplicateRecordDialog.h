#pragma once
// The one way the upload asks the duplicate record question, so that tests and
// the scripting tool answer instead of a person (FormRepDlg is the program's,
// handed down in the program's services). The answer is the choice
// the dialog returned; a cancel or a closed dialog is DuplicateNoChoice.

#include "submit/DuplicateRecordChoice.h"

#include <QList>

namespace platform {
class MessageSink;
}

namespace submit {

class DuplicateRecordDialog
{
public:
    virtual ~DuplicateRecordDialog() = default;
    virtual DuplicateRecordChoice askDuplicate(const DuplicateQuestion& question) = 0;
};

// Answers from a queue, for tests and the scripting tool: each answer is the
// choice made with OK (DuplicateMaintain, or DuplicateDifferent with the
// address typed), or a cancel; with the queue empty every dialog is cancelled. An answer goes
// through the dialog's own OK rule, so a wrong address is refused with its
// message (the scripted dialog then counts as cancelled). Keeps every
// question it was asked.
class ScriptedDuplicateDialog : public DuplicateRecordDialog
{
public:
    explicit ScriptedDuplicateDialog(platform::MessageSink& messages) : m_messages(messages) {}

    void queueChoice(int choice, const QString& email = QString());
    void queueCancel();
    DuplicateRecordChoice askDuplicate(const DuplicateQuestion& question) override;

    QList<DuplicateQuestion> questions;

private:
    struct Answer
    {
        bool ok = false;
        int choice = DuplicateNoChoice;
        QString email;
    };
    platform::MessageSink& m_messages;
    QList<Answer> m_answers;
};

} // namespace submit
