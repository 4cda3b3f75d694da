#pragma once
// One running copy of the program per user: a lock file says whether a copy
// runs, and a local socket of the same name (in the temporary folder) lets
// another program (the updater) ask the running copy to close. Stands in for the previous-instance test and
// for posting a quit message to the window found by its title. The running copy
// answers whether it is closing: its close handler may ask the user first (an
// editor wanting to save), and the asker waits for that answer. Requests are
// taken only from processes of the same user.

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
    // name: per-user instance name (defaultName()); lockFolder: where the lock
    // file lives (defaultLockFolder()).
    SingleInstance(const QString& name, const QString& lockFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only copy; it then holds the lock and listens for
    // requests until destroyed. False when another copy holds the lock.
    bool acquire();
    bool isPrimary() const { return m_primary; }

    // Decides a close request: true when the program is closing (its windows
    // agreed), false when it stays. Without a handler a request is refused.
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

    enum class CloseAnswer { Closing, Refused, NotRunning, NoAnswer };
    // Asks the copy that listens under name to close and waits for its answer.
    // keepWaiting, when given, is called between short waits (to keep a window
    // responsive) and stops the wait by returning false; so does timeoutMs.
    static CloseAnswer requestClose(const QString& name, int timeoutMs = 2000,
                                    const std::function<bool()>& keepWaiting = {});
    // True while some copy holds the lock of that name in that folder.
    static bool isRunning(const QString& name, const QString& lockFolder);
    // True when a copy listens under name (it has finished starting).
    static bool isListening(const QString& name, int timeoutMs = 1000);

    // "quillcat-<user id>", or the value of QUILLON_INSTANCE_NAME when set, so
    // that tests run their own copies beside a real one.
    static QString defaultName();
    // $XDG_RUNTIME_DIR, else the temporary folder.
    static QString defaultLockFolder();

private:
    QByteArray answer(const QByteArray& request);

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    LocalLineServer* m_server = nullptr;
    bool m_primary = false;
    std::function<bool()> m_closeHandler;
};

} // namespace platform
