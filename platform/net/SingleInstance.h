#pragma once
// One running copy of the program per user: a lock file says whether a copy
// runs, and a local socket of the same name lets another program (the updater)
// ask the running copy to close. Stands in for the previous-instance test and
// for posting a quit message to the window found by its title.

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace platform {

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

    // Asks the copy that listens under name to close. True when it took the
    // request; false when no copy listens.
    static bool requestClose(const QString& name, int timeoutMs = 2000);

    // "quillcat-<user id>".
    static QString defaultName();
    // $XDG_RUNTIME_DIR, else the temporary folder.
    static QString defaultLockFolder();

signals:
    void closeRequested();

private:
    void readRequest();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
};

} // namespace platform
