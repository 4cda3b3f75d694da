#pragma once
// The start of an import from the search window: a local user must be logged
// in (the login is offered, and the import says so when nobody is), the user
// picks a file, a file whose first record does not end where its length says
// is imported only after a Yes, the format of the whole file is asked, and the
// import then runs with the host's progress and cancel. The progress display
// goes before the closing message shows, so that nothing covers it. Owns
// nothing beyond one command; the dialogs are the host's.

#include "results/local/RecordFileImport.h"

#include <QString>

namespace platform {
class MessageSink;
} // namespace platform

namespace shell {
class LocalStore;
struct LoginState;
} // namespace shell

namespace results {

class ImportHost
{
public:
    virtual ~ImportHost() = default;
    // The login dialog in local mode; true when a user is logged in afterwards.
    virtual bool localLogin() = 0;
    // The file to import; empty when cancelled.
    virtual QString chooseImportFile() = 0;
    // Before the first batch and between two batches (nothing of the store is
    // open then, so the host may let the window's events run); false stops
    // the import there (the host's cancel).
    virtual bool importProgress(const ImportProgress& progress) = 0;
    // The import is over (the progress display goes).
    virtual void importFinished() {}
};

class ImportStart
{
public:
    ImportStart(shell::LocalStore& store, shell::LoginState& login, platform::MessageSink& messages,
                ImportHost& host);

    void setBatchSize(int rows) { m_batchSize = rows; }
    // Not started when the login, the file dialog or a question ended it.
    ImportOutcome chooseimportfile();

private:
    bool ensureLogin();

    shell::LocalStore& m_store;
    shell::LoginState& m_login;
    platform::MessageSink& m_messages;
    ImportHost& m_host;
    int m_batchSize = RecordFileImport::kDefaultBatchSize;
};

} // namespace results
