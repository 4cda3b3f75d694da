/*
 * Carries the options through one showing of the dialog. The load step yields a starting choice,
 * each edit-status click returns a changed copy, and unload writes the last copy into the values
 * the caller reads. The scripted dialog runs the same steps in the same order, with queued answers
 * in place of clicks.
 */
#include "submit/UploadStatus.h"

#include "submit/UploadTargets.h"

namespace submit {

UploadStatusChoice UploadStatus::load(const platform::SettingsStore& settings)
{
    // Cleared at the start, so the OK of an earlier showing does not linger while this one is
    // open.
    okflag = false;
    UploadStatusChoice choice;
    // A specialflag other than -1 replaces the setting altogether, even when out of range: 5 ends
    // as 0 below.
    if (specialflag != -1) {
        choice.language = specialflag;
    } else {
        const QString lan = defaultUploadLanguage(settings).toLower();
        if (lan == QLatin1String("unicode") || lan == QLatin1String("ucs-2"))
            choice.language = 1;
        else if (lan == QLatin1String("utf-8"))
            choice.language = 2;
    }
    // An index the dialog has no option for selects none of them; GBK is the
    // one a record can always be written in.
    if (choice.language < 0 || choice.language > 2)
        choice.language = 0;
    return choice;
}

UploadStatusChoice UploadStatus::editStatusClicked(UploadStatusChoice choice, int index) const
{
    choice.editstatus = index;
    if (specialflag == -1)
        return choice;
    if (index == 1) {
        // A modified row keeps the encoding it is stored in.
        if (specialflag >= 0 && specialflag <= 2)
            choice.language = specialflag;
        choice.languageLocked = true;
    } else {
        choice.languageLocked = false;
    }
    return choice;
}

void UploadStatus::unload(const UploadStatusChoice& choice, bool ok)
{
    okflag = ok;
    // Any index but 0 is stored as a modification.
    opbeditstatusflag = choice.editstatus == 0 ? 0 : 1;
    opbfinishstatusflag = choice.finishstatus;
    opblanguageflag = choice.language;
}

QString UploadStatus::languageName() const
{
    if (opblanguageflag == 1)
        return QStringLiteral("ucs-2");
    if (opblanguageflag == 2)
        return QStringLiteral("utf-8");
    return QStringLiteral("GBK");
}

void ScriptedUploadStatus::showUploadStatus(UploadStatus& dialog, const platform::SettingsStore& settings)
{
    specialflags.append(dialog.specialflag);
    UploadStatusChoice choice = dialog.load(settings);
    started.append(choice);
    // A cancel still stores the options as loaded, so a caller has to look at okflag first.
    if (m_answers.isEmpty() || m_answers.first().cancel) {
        if (!m_answers.isEmpty())
            m_answers.removeFirst();
        dialog.unload(choice, false);
        return;
    }
    const Answer answer = m_answers.takeFirst();
    // The click comes before the language because it may lock it: with specialflag 2 and edit
    // status 1, an answer's language 0 is ignored and 2 stays.
    choice = dialog.editStatusClicked(choice, answer.editstatus);
    choice.finishstatus = answer.finishstatus;
    if (!choice.languageLocked)
        choice.language = answer.language;
    dialog.unload(choice, true);
}

} // namespace submit
