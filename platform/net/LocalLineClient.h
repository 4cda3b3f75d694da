#pragma once
// One connection to a LocalLineServer's socket from a caller that cannot wait
// on an event loop (the asking side of a request, before or beside any
// window): it sends a line and waits for the answer line in short steps, never
// longer than the caller allows. Owns its socket; trusts the server for
// nothing but the bytes of one line, and its caller checks whose it is.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <functional>

namespace platform {

class LocalLineClient
{
public:
    LocalLineClient() = default;
    ~LocalLineClient();
    LocalLineClient(const LocalLineClient&) = delete;
    LocalLineClient& operator=(const LocalLineClient&) = delete;

    // Connects to the socket at path; false at once when nothing listens there,
    // or when the listener takes no connection within timeoutMs.
    bool connectTo(const QString& path, int timeoutMs);
    // True when the connected server runs under this user's account.
    bool serverIsThisUser() const;
    // Sends bytes; false when the server is gone.
    bool send(const QByteArray& bytes);
    // The next line with its '\n', waited for until deadline. keepWaiting, when
    // given, is called before each wait of at most 50 ms and stops the wait by
    // returning false. Empty when the wait stopped or the server closed first.
    QByteArray readLine(const QDeadlineTimer& deadline, const std::function<bool()>& keepWaiting = {});

private:
    int m_fd = -1;
    QByteArray m_received;
};

} // namespace platform
