/*
 * Turns clear text into marked base64 text and back with libsodium's secretbox, using one random
 * key kept in a file. protect() and unprotect() both take the mutex and go through ensureKey(),
 * which loads the key on first use and caches it in m_key until the destructor frees it. Only
 * protect() may create a missing key file; unprotect() needs the key that sealed the text. The
 * helpers in the unnamed namespace check an existing key file and publish a new one under its
 * final name.
 */
#include "platform/core/TextProtector.h"

#include "platform/core/OwnerOnlyFiles.h"
#include "platform/core/Sodium.h"

#include <QFileInfo>
#include <QtGlobal>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kKeySize = crypto_secretbox_KEYBYTES;

// Reads or writes all of buffer, going on after interrupted or short transfers.
template <typename Transfer>
bool transferAll(unsigned char* buffer, size_t size, Transfer transfer)
{
    // One call may move fewer bytes than asked: if the first takes 20 of 32, the next is asked for
    // 12 at offset 20. A result of 0 is a failure too, so a file that ends early is not taken for
    // a whole key.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool readAll(int fd, unsigned char* buffer, size_t size)
{
    return transferAll(buffer, size, [fd](unsigned char* p, size_t n) { return ::read(fd, p, n); });
}

bool writeAll(int fd, unsigned char* buffer, size_t size)
{
    return transferAll(buffer, size, [fd](unsigned char* p, size_t n) { return ::write(fd, p, n); });
}

// Reads an existing key file. It must be a regular file of this user holding
// exactly one key; wider permissions than 0600 are narrowed, since the file is ours.
bool loadKeyFile(const QByteArray& path, unsigned char* key)
{
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The checks
    // below use fstat on the open descriptor, so they describe the very file that is read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && st.st_size == kKeySize;
    if (ok && (st.st_mode & 077) != 0) {
        qWarning("settings key file had open permissions; narrowed to 0600");
        ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    }
    if (ok)
        ok = readAll(fd, key, kKeySize);
    ::close(fd);
    if (!ok)
        qWarning("settings key file %s is not usable", path.constData());
    return ok;
}

// Makes a new key file atomically: the key is written to a private temporary file
// that is then linked under the final name, so two processes starting together
// agree on one key and nobody ever sees a half-written file.
bool createKeyFile(const QByteArray& path, unsigned char* key)
{
    owneronly::makeFolder(QFileInfo(QString::fromLocal8Bit(path)).absolutePath());
    randombytes_buf(key, kKeySize);
    const QByteArray temp = path + ".new-" + QByteArray::number(qint64(::getpid()));
    ::unlink(temp.constData());
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    // fsync comes before link, so the final name appears only after the key has been flushed.
    // Unlike rename, link fails when the name exists, so a key made meanwhile by another process
    // is kept.
    bool ok = writeAll(fd, key, kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (ok)
        ok = ::link(temp.constData(), path.constData()) == 0;
    ::unlink(temp.constData());
    return ok;
}

} // namespace

TextProtector::TextProtector(const QString& keyFile) : m_keyFile(keyFile)
{
}

TextProtector::~TextProtector()
{
    if (m_key)
        sodium_free(m_key);
}

const QString& TextProtector::marker()
{
    static const QString text = QStringLiteral("enc:v1:");
    return text;
}

bool TextProtector::isProtected(const QString& text)
{
    return text.startsWith(marker());
}

bool TextProtector::ensureKey(bool create) const
{
    if (m_key)
        return true;
    if (!sodiumReady())
        return false;
    auto* key = static_cast<unsigned char*>(sodium_malloc(kKeySize));
    if (!key)
        return false;
    const QByteArray path = QFile::encodeName(m_keyFile);
    bool ok = loadKeyFile(path, key);
    // A file that exists but fails the checks is left as it is, since a new key could not open
    // text sealed with the old one.
    if (!ok && create && ::access(path.constData(), F_OK) != 0) {
        // Another process may make it first; then its key is the one to use.
        ok = createKeyFile(path, key) || loadKeyFile(path, key);
    }
    if (!ok) {
        sodium_free(key);
        return false;
    }
    // Set only once the buffer holds a complete key, so a failed attempt leaves m_key null and the
    // next call tries again.
    m_key = key;
    return true;
}

QString TextProtector::protect(const QString& clear) const
{
    std::lock_guard lock(m_mutex);
    if (!ensureKey(true))
        return QString();
    const QByteArray plain = clear.toUtf8();
    // The layout is nonce, then tag and ciphertext: 24 + 16 + n bytes, so a 5-byte text gives 45
    // bytes before base64.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), quint64(plain.size()), nonce,
                          m_key);
    return marker() + QString::fromLatin1(sealed.toBase64());
}

bool TextProtector::unprotect(const QString& stored, QString* clear) const
{
    if (!isProtected(stored))
        return false;
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QStringView(stored).mid(marker().size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce plus tag cannot be a sealed text and would make the size of
    // plain negative. Exactly this length is a sealed empty text.
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (!decoded || decoded.decoded.size() < overhead)
        return false;
    std::lock_guard lock(m_mutex);
    if (!ensureKey(false))
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    QByteArray plain(decoded.decoded.size() - overhead, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(decoded.decoded.size() - crypto_secretbox_NONCEBYTES), nonce, m_key)
        != 0)
        return false;
    *clear = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return true;
}

} // namespace platform
