/*
 * Plays queued answers in order, one per question, putting those made with OK through duplicateok.
 */
#include "submit/DuplicateRecordDialog.h"

namespace submit {

void ScriptedDuplicateDialog::queueChoice(int choice, const QString& email)
{
    m_answers.append(Answer{true, choice, email});
}

void ScriptedDuplicateDialog::queueCancel()
{
    // A default Answer has ok false, which askDuplicate reads as a cancel.
    m_answers.append(Answer{});
}

DuplicateRecordChoice ScriptedDuplicateDialog::askDuplicate(const DuplicateQuestion& question)
{
    questions.append(question);
    if (m_answers.isEmpty())
        return {};
    const Answer answer = m_answers.takeFirst();
    if (!answer.ok)
        return {};
    // The option buttons in the dialog's order: maintain first.
    const int option = answer.choice == DuplicateMaintain ? 0 : answer.choice == DuplicateDifferent ? 1 : -1;
    // A refused address yields no value and becomes DuplicateNoChoice; its answer is already used
    // up.
    return duplicateok(option, answer.email, m_messages).value_or(DuplicateRecordChoice{});
}

} // namespace submit
