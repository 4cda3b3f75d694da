#pragma once
// One running copy of the program per user: a lock file says whether a copy
// runs, and a local socket of the same name beside it lets another program
// (the updater) ask the running copy to close. Stands in for the
// previous-instance test and for posting a quit message to the window found by
// its title. The running copy answers whether it is closing: its close handler
// may ask the user first (an editor wanting to save), and the asker waits for
// that answer.
//
// Both live in a folder only this user may enter ($XDG_RUNTIME_DIR, else a
// 0700 folder of the user's own in the temporary folder), so that no other
// account can take the names first. Neither side trusts what it finds there
// unless it is this user's: the folder (owner and mode), the socket file
// (owner) and the process at the other end of a connection (its account).
// A copy that cannot have its lock and socket says so rather than run
// without them.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLockFile;

namespace platform {

class LocalLineServer;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // name: per-user instance name (defaultName()); folder: where the lock
    // file and the socket live (defaultFolder()).
    SingleInstance(const QString& name, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Acquired {
        Primary,         // the only copy: it holds the lock and listens until destroyed
        AnotherCopyRuns, // another copy holds the lock
        Unavailable,     // the folder, the lock or the socket cannot be had (problem())
    };
    // Makes the folder when it is missing (0700); checks it before anything
    // is put there.
    Acquired acquire();
    bool isPrimary() const { return m_primary; }
    // Why the last acquire() gave Unavailable, to be shown to the user.
    QString problem() const { return m_problem; }

    // Decides a close request: true when the program is closing (its windows
    // agreed), false when it stays. Without a handler a request is refused.
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

    enum class CloseAnswer {
        Closing,
        Refused,
        NotRunning, // no copy holds the lock, and nothing listens
        NoAnswer,   // a copy runs but gave no answer in time
        NotTrusted, // the folder, the socket or its listener is another account's: nobody was asked
    };
    // Asks the copy that listens under name in folder to close and waits for
    // its answer. keepWaiting, when given, is called between short waits (to
    // keep a window responsive) and stops the wait by returning false; so
    // does timeoutMs.
    static CloseAnswer requestClose(const QString& name, const QString& folder, int timeoutMs = 2000,
                                    const std::function<bool()>& keepWaiting = {});
    // True while some copy holds the lock of that name in that folder.
    static bool isRunning(const QString& name, const QString& folder);
    // True when a copy of this user listens under name (it has finished starting).
    static bool isListening(const QString& name, const QString& folder, int timeoutMs = 1000);

    // "quillcat-<user id>", or the value of QUILLON_INSTANCE_NAME when set, so
    // that tests run their own copies beside a real one.
    static QString defaultName();
    // $XDG_RUNTIME_DIR when set, else "quillon-<user id>" in the temporary folder.
    static QString defaultFolder();

private:
    QByteArray answer(const QByteArray& request);
    Acquired unavailable(const QString& problem);

    QString m_name;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    LocalLineServer* m_server = nullptr;
    bool m_primary = false;
    QString m_problem;
    std::function<bool()> m_closeHandler;
};

} // namespace platform
