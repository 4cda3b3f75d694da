#pragma once
// Starts the throw-away FTP server of ftpserver.py on 127.0.0.1 on free ports
// and stops it by its process id.

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTcpServer>

#include <csignal>
#include <sys/types.h>

namespace testing_ftp {

inline const char* kPython = "/usr/bin/python3";

inline bool pyftpdlibAvailable()
{
    QProcess probe;
    probe.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

inline bool portFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// A run of `count` free ports, for the control port and the passive range.
inline quint16 freePortRun(int count)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const quint16 base = quint16(20000 + QRandomGenerator::global()->bounded(40000));
        bool all = true;
        for (int i = 0; i < count && all; ++i)
            all = portFree(quint16(base + i));
        if (all)
            return base;
    }
    return 0;
}

class FtpTestServer
{
public:
    static constexpr const char* kUser = "upd";
    static constexpr const char* kPassword = "s3cret";

    ~FtpTestServer() { stop(); }

    // bytesPerSecond > 0 slows the data connections down.
    bool start(const QString& root, int bytesPerSecond = 0)
    {
        const quint16 base = freePortRun(9);
        if (base == 0)
            return false;
        m_port = base;
        // The build passes the script's absolute path: __FILE__ may be relative
        // (compiler caches rewrite it), and ctest runs in the build folder.
        const QString script = QStringLiteral(QUILLON_FTP_SERVER_SCRIPT);
        QStringList args{script,
                         QString::number(m_port),
                         root,
                         QString::fromLatin1(kUser),
                         QString::fromLatin1(kPassword),
                         QString::number(base + 1),
                         QString::number(base + 8)};
        if (bytesPerSecond > 0)
            args << QString::number(bytesPerSecond);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QString::fromLatin1(kPython), args);
        // Generous limits: a loaded machine may take seconds to start Python.
        if (!m_process.waitForStarted(60000))
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return false;
        }
        return m_process.readLine().trimmed() == "ready";
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(5000)) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

} // namespace testing_ftp
