/*
 * Leads the user from login to a finished import, one step at a time. Each step that is refused or
 * cancelled returns a default ImportOutcome, and the record import is created only after the last
 * question.
 */
#include "results/actions/ImportStart.h"

#include "platform/core/MessageSink.h"
#include "results/local/LocalTexts.h"
#include "results/local/RecordFileCheck.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

namespace results {

ImportStart::ImportStart(shell::LocalStore& store, shell::LoginState& login, platform::MessageSink& messages,
                         ImportHost& host)
    : m_store(store), m_login(login), m_messages(messages), m_host(host)
{
}

bool ImportStart::ensureLogin()
{
    if (m_login.isLocalUserLoggedIn())
        return true;
    const bool loggedIn = m_host.localLogin();
    // The flags are reset whether or not the login succeeded, so neither outlives the dialog.
    m_login.localmode = false;
    m_login.norightcheck = false;
    // The dialog's answer alone is not enough; the login state must show a local user too.
    if (loggedIn && m_login.isLocalUserLoggedIn())
        return true;
    shell::tell(m_messages, localtexts::notLoggedIn(), platform::Buttons::Ok, platform::Icon::Warning);
    return false;
}

ImportOutcome ImportStart::chooseimportfile()
{
    if (!ensureLogin())
        return {};
    const QString path = m_host.chooseImportFile();
    if (path.isEmpty())
        return {};
    // The question comes up only when the file check fails, and anything but Yes ends the command.
    if (!ToCheckFile(path)
        && shell::tell(m_messages, localtexts::notIso2709Question(), platform::Buttons::YesNo,
                       platform::Icon::Question)
               != platform::Answer::Yes)
        return {};
    const QString format = RecordFileImport::askFormat(m_messages);
    RecordFileImport import(m_store, m_login, m_messages);
    import.setBatchSize(m_batchSize);
    import.setProgress([this](const ImportProgress& p) { return m_host.importProgress(p);
});
const ImportOutcome outcome = import.importrecordfile(path, format);
// Called before the outcome is reported, and for a stopped import as well.
m_host.importFinished();
RecordFileImport::reportOutcome(outcome, m_messages);
return outcome;
} // namespace results

} // namespace results
