/*
 * Lets a script answer the duplicate and report dialogs ahead of time and turns page windows into
 * output lines. run() queues answers in two scripted dialogs, handTo() puts those same objects
 * into the services, and install() redirects the page window, so an answer must be queued before
 * its dialog is asked.
 */
#include "SubmitDialogScript.h"

#include "shell/WindowFactory.h"
#include "submit/SharedSubmitServices.h"

#include <QTextStream>

namespace bmedit {

SubmitDialogScript::SubmitDialogScript(platform::MessageSink& messages, QTextStream& out)
    : m_duplicates(messages), m_out(out)
{
}

void SubmitDialogScript::install(shell::WindowFactory& windows)
{
    // The callback keeps this object's address, so the object must live as long as the factory may
    // open pages.
    windows.setPageWindow(
        [this](QWidget*, const QString& url, const QString& caption) { printPage(caption, url); });
}

void SubmitDialogScript::handTo(submit::SharedSubmitServices& pieces)
{
    // The services get the addresses of members here and own nothing.
    pieces.duplicateDialog = &m_duplicates;
    pieces.reportDialog = &m_reports;
}

void SubmitDialogScript::printPage(const QString& caption, const QString& url)
{
    m_out << "page " << caption << ' ' << url << Qt::endl;
}

bool SubmitDialogScript::run(const QString& verb, const QString& rest)
{
    if (verb == QLatin1String("dup")) {
        // "dup 0 TEXT" queues TEXT as the address, and "dup 0" queues an empty one. "dup 1 TEXT"
        // is an error, since maintaining takes no address. A malformed line still returns true,
        // because the verb was recognised.
        const QString choice = rest.section(QLatin1Char(' '), 0, 0);
        if (choice == QLatin1String("cancel"))
            m_duplicates.queueCancel();
        else if (choice == QLatin1String("1") && rest.section(QLatin1Char(' '), 1).isEmpty())
            m_duplicates.queueChoice(submit::DuplicateMaintain);
        else if (choice == QLatin1String("0"))
            m_duplicates.queueChoice(submit::DuplicateDifferent, rest.section(QLatin1Char(' '), 1));
        else
            m_out << "error dup 1|0 [EMAIL]|cancel" << Qt::endl;
        return true;
    }
    if (verb == QLatin1String("report")) {
        if (rest == QLatin1String("cancel"))
            m_reports.queueCancel();
        else
            m_reports.queueText(QString(rest).replace(QLatin1String("\\n"), QLatin1String("\n")));
        return true;
    }
    return false;
}

} // namespace bmedit
