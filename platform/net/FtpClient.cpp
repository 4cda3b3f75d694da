/*
 * Runs blocking FTP transfers through one libcurl easy handle kept in FtpClient::Impl, and a
 * separate HTTP check with a handle of its own. An FTP call takes the handle, which resets it and
 * applies account and timeouts, adds its own options and goes through perform(), which stores the
 * codes and text the getters return. Downloaded bytes pass through writeToFile into a QSaveFile
 * that is committed only after a successful transfer. Options must be set after handle(), because
 * its reset wipes them.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlLibrary.h"

#include <QSaveFile>
#include <QStringList>
#include <QUrl>

namespace platform {

namespace {

// State of one download, shared by download() and writeToFile. tooLarge tells the size limit from
// a disk error, as both end the transfer with the same short count.
struct DownloadTarget
{
    QSaveFile* file;
    qint64 written;
    qint64 limit;
    bool tooLarge;
};

size_t writeToFile(char* data, size_t size, size_t count, void* target)
{
    auto* download = static_cast<DownloadTarget*>(target);
    const qint64 bytes = qint64(size * count);
    // Checked before writing, so the file stays within the limit: with limit 10 and 8 bytes
    // written, a chunk of 4 would make 12 and is refused whole. Returning fewer bytes than offered
    // makes libcurl stop with a write error.
    if (download->written + bytes > download->limit) {
        download->tooLarge = true;
        return 0;
    }
    download->written += bytes;
    return download->file->write(data, bytes) == bytes ? size_t(bytes) : 0;
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// libcurl goes on while this returns 0 and otherwise ends with CURLE_ABORTED_BY_CALLBACK, which
// wasCancelled() looks for. An empty handler counts as going on.
int progress(void* handler, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* keepGoing = static_cast<const std::function<bool()>*>(handler);
    return (*keepGoing && !(*keepGoing)()) ? 1 : 0;
}

} // namespace

QString ftpUrlPath(const QString& remotePath)
{
    // Empty levels are dropped, so "/a b//c.txt" becomes "a%20b/c.txt", while "" and "/" give an
    // empty path. Encoding level by level keeps the separators from being escaped.
    QStringList levels;
    for (const QString& level : remotePath.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        levels << QString::fromLatin1(QUrl::toPercentEncoding(level));
    return levels.join(QLatin1Char('/'));
}

class FtpClient::Impl
{
public:
    FtpAccount account;
    CURL* curl = nullptr;
    int connectTimeout = 15;
    int stallTimeout = 30;
    qint64 maxFileSize = qint64(512) << 20;
    std::function<bool()> progressHandler;
    int errorCode = 0;
    int replyCode = 0;
    QString errorText;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Impl()
    {
        if (curl)
            CurlLibrary::get()->easy_cleanup(curl);
    }

    QByteArray url(const QString& remotePath) const
    {
        QString host = account.host;
        if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        // The path goes in last, since an escape such as %20 would look like a place marker to a
        // later arg().
        return QStringLiteral("ftp://%1:%2/%3").arg(host).arg(account.port).arg(ftpUrlPath(remotePath)).toUtf8();
    }

    // One handle for the whole session, so that libcurl keeps the control
    // connection between the transfers.
    CURL* handle()
    {
        const CurlLibrary* api = CurlLibrary::get();
        if (!api)
            return nullptr;
        if (!curl)
            curl = api->easy_init();
        if (!curl)
            return nullptr;
        // The reset clears what the previous call set, such as NOBODY or the pointer to a finished
        // download's target, but keeps the open connection.
        api->easy_reset(curl);
        api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
        api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        const QByteArray user = account.user.toUtf8();
        const QByteArray password = account.password.toUtf8();
        api->easy_setopt(curl, CURLOPT_USERNAME, user.constData()); // libcurl copies them
        api->easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        // Passive mode; the data connection goes only to the host of the control
        // connection, whatever address the server's reply names.
        api->easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
        api->easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(connectTimeout));
        api->easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(stallTimeout));
        api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(stallTimeout));
        api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        api->easy_setopt(curl, CURLOPT_XFERINFODATA, &progressHandler);
        return curl;
    }

    bool perform(CURL* c)
    {
        const CurlLibrary& api = *CurlLibrary::get();
        // libcurl may fail without writing a text; clearing the buffer keeps an older message from
        // being reported, and easy_strerror() fills in.
        errorBuffer[0] = 0;
        const CURLcode code = api.easy_perform(c);
        long reply = 0;
        api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        replyCode = int(reply);
        errorCode = int(code);
        if (code == CURLE_OK) {
            errorText.clear();
            return true;
        }
        errorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : api.easy_strerror(code));
        return false;
    }

    // Reports a failure outside a transfer through the same getters. The nonzero code keeps it
    // from reading as success or as cancelled, and the reply code of an earlier transfer is
    // cleared.
    bool failLocal(const QString& text)
    {
        errorCode = int(CURLE_WRITE_ERROR);
        replyCode = 0;
        errorText = text;
        return false;
    }
};

FtpClient::FtpClient(const FtpAccount& account) : d(std::make_unique<Impl>())
{
    d->account = account;
}

FtpClient::~FtpClient() = default;

void FtpClient::setConnectTimeout(int seconds)
{
    d->connectTimeout = qMax(1, seconds);
}
void FtpClient::setStallTimeout(int seconds)
{
    d->stallTimeout = qMax(1, seconds);
}
void FtpClient::setMaxFileSize(qint64 bytes)
{
    // At 0 only an empty file passes: libcurl takes a limit of 0 as none, but writeToFile still
    // refuses the first byte.
    d->maxFileSize = qMax<qint64>(0, bytes);
}
void FtpClient::setProgressHandler(std::function<bool()> handler)
{
    d->progressHandler = std::move(handler);
}

bool FtpClient::connectToServer()
{
    CURL* c = d->handle();
    if (!c)
        return d->failLocal(QStringLiteral("libcurl could not be initialised"));
    const QByteArray url = d->url(QString());
    CurlLibrary::get()->easy_setopt(c, CURLOPT_URL, url.constData());
    // No file or listing is fetched; discard keeps anything still delivered off standard output,
    // libcurl's default target.
    CurlLibrary::get()->easy_setopt(c, CURLOPT_NOBODY, 1L);
    CurlLibrary::get()->easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    return d->perform(c);
}

bool FtpClient::download(const QString& remotePath, const QString& localPath)
{
    CURL* c = d->handle();
    if (!c)
        return d->failLocal(QStringLiteral("libcurl could not be initialised"));
    if (ftpUrlPath(remotePath).isEmpty())
        return d->failLocal(QStringLiteral("no remote file name"));
    // Opened before the transfer, so an unwritable path fails without asking the server. Data goes
    // to a temporary file until commit(), and leaving early discards it.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        return d->failLocal(QStringLiteral("cannot write %1: %2").arg(localPath, file.errorString()));
    const QByteArray url = d->url(remotePath);
    CurlLibrary::get()->easy_setopt(c, CURLOPT_URL, url.constData());
    CurlLibrary::get()->easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToFile);
    DownloadTarget target{&file, 0, d->maxFileSize, false};
    CurlLibrary::get()->easy_setopt(c, CURLOPT_WRITEDATA, &target);
    // Stops a file whose announced size is too large before its data comes; writeToFile covers
    // sizes that are unknown or announced too small.
    CurlLibrary::get()->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(d->maxFileSize));
    if (!d->perform(c)) {
        file.cancelWriting();
        if (target.tooLarge || d->errorCode == int(CURLE_FILESIZE_EXCEEDED))
            d->errorText = QStringLiteral("file larger than %1 bytes").arg(d->maxFileSize);
        return false;
    }
    // A complete transfer still counts as failed if the file cannot be put in place; failLocal()
    // then replaces the codes perform() left.
    if (!file.commit())
        return d->failLocal(QStringLiteral("cannot write %1: %2").arg(localPath, file.errorString()));
    return true;
}

void FtpClient::disconnect()
{
    if (d->curl) {
        CurlLibrary::get()->easy_cleanup(d->curl);
        d->curl = nullptr;
    }
}

int FtpClient::lastErrorCode() const
{
    return d->errorCode;
}
int FtpClient::lastReplyCode() const
{
    return d->replyCode;
}
QString FtpClient::lastErrorText() const
{
    return d->errorText;
}
bool FtpClient::wasCancelled() const
{
    return d->errorCode == int(CURLE_ABORTED_BY_CALLBACK);
}

bool httpAnswers(const QString& url, int timeoutSeconds, QString* error, const std::function<bool()>& keepGoing)
{
    const CurlLibrary* api = CurlLibrary::get();
    CURL* curl = api ? api->easy_init() : nullptr;
    if (!curl) {
        if (error)
            *error = QStringLiteral("libcurl could not start");
        return false;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    std::function<bool()> handler = keepGoing;
    api->easy_setopt(curl, CURLOPT_URL, address.constData());
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(qMax(1, timeoutSeconds)));
    api->easy_setopt(curl, CURLOPT_TIMEOUT, long(qMax(1, timeoutSeconds)));
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &handler);
    const CURLcode code = api->easy_perform(curl);
    long status = 0;
    // The status is read whatever easy_perform() returned: a request that timed out after the
    // status line still counts as answered, while a refused connection leaves 0.
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->easy_cleanup(curl);
    // A status line is an answer, even "404" or "500".
    if (status > 0)
        return true;
    if (error)
        *error = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                : QString::fromLatin1(api->easy_strerror(code));
    return false;
}

} // namespace platform
