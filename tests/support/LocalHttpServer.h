#pragma once
// python3's HTTP server for the tests of the pages the program opens: it
// serves one folder on a free port of 127.0.0.1 (the server takes port 0 and
// says which it got), logs each request line, and is stopped by its process
// when the object goes. Header-only, QtCore and QtTest.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace testsupport {

class LocalHttpServer
{
public:
    ~LocalHttpServer() { stop(); }

    // Starts serving folder; false when python3 did not start or named no port.
    bool start(const QString& folder, int timeoutMs = 30000)
    {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                         QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                         QStringLiteral("--directory"), folder});
        if (!m_process.waitForStarted(timeoutMs))
            return false;
        const QRegularExpression portLine(QStringLiteral("port (\\d+)"));
        QString banner;
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            banner += QString::fromUtf8(m_process.readAllStandardOutput());
            const QRegularExpressionMatch match = portLine.match(banner);
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }

    int port() const { return m_port; }
    QString address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // How many requests for the target ("/path?query", exactly as sent) came so far.
    int requestsFor(const QString& target)
    {
        m_log += QString::fromUtf8(m_process.readAllStandardError());
        return int(m_log.count(QStringLiteral("\"GET %1 HTTP/").arg(target)));
    }

private:
    QProcess m_process;
    QString m_log;
    int m_port = 0;
};

} // namespace testsupport
