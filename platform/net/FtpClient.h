#pragma once
// A small FTP client over libcurl for the update windows: one account, passive
// mode, files fetched one at a time into local paths. Every call blocks until
// it is done or a timeout runs out; failures leave no partial file behind and
// come back as a code and a text.

#include <QString>
#include <functional>
#include <memory>

namespace platform {

struct FtpAccount
{
    QString host;
    int port = 21;
    QString user;
    QString password;
};

class FtpClient
{
public:
    explicit FtpClient(const FtpAccount& account);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Seconds to wait for the connection and for a stalled transfer.
    void setConnectTimeout(int seconds);
    void setStallTimeout(int seconds);
    // The largest file a download accepts (bytes); a larger one fails, so that
    // a server cannot fill the disk.
    void setMaxFileSize(qint64 bytes);
    // Called while a transfer runs; returning false aborts it. Lets a window
    // handle its events during a transfer.
    void setProgressHandler(std::function<bool()> handler);

    // Connects and logs in; the connection is kept for the downloads that follow.
    bool connectToServer();
    // Downloads a file named relative to the login directory ("/" between
    // folders) to localPath, replacing it only when the whole file arrived.
    bool download(const QString& remotePath, const QString& localPath);
    // Drops the connection; the next call connects again.
    void disconnect();

    // The libcurl code of the last failure (0 after success), the server's last
    // reply code (such as 530 or 550, 0 when none) and a readable text.
    int lastErrorCode() const;
    int lastReplyCode() const;
    QString lastErrorText() const;
    // True when the last call stopped because the progress handler asked so.
    bool wasCancelled() const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// The updater's network test: one HTTP(S) request to url, without reading
// its body. Any answer of the server counts, whatever its status; false when
// no server answered within timeoutSeconds (error then says why). keepGoing,
// when given, is called during the wait; returning false stops it.
bool httpAnswers(const QString& url, int timeoutSeconds, QString* error = nullptr,
                 const std::function<bool()>& keepGoing = {});

// The remote path in the URL form libcurl expects: each folder level
// percent-encoded, "/" between them.
QString ftpUrlPath(const QString& remotePath);

} // namespace platform
