#pragma once
// A test server run as a child process on 127.0.0.1: picks a free port, starts the
// program in a temporary folder of its own, waits until the port accepts connections and
// stops the process by its PID. The folder is removed when the object goes.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class PeerProcess
{
public:
    PeerProcess();
    virtual ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The full path of a program on PATH, or an empty text when it is not installed.
    static QString findProgram(const QString& name);
    // A port on 127.0.0.1 that nothing listens on right now.
    static quint16 freePort();

    bool isRunning() const;
    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }
    QString lastError() const { return m_error; }
    qint64 pid() const;

    // Sends SIGTERM to the server's PID and waits for it to end (SIGKILL after a grace time).
    void stop();

protected:
    // Starts the program with arguments made by `arguments(port)` until one port works.
    bool launch(const QString& program, const std::function<QStringList(quint16)>& arguments);
    bool fail(const QString& text);
    QTemporaryDir m_dir;

private:
    bool waitListening(int milliseconds);

    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
