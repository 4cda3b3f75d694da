/*
 * Verifies the list's detached signature with libsodium and compares files with the SHA-256 their
 * list line names. The two form a chain: the signature covers the list, and the list carries the
 * hashes. The key is decoded once, in the constructor, and one of the wrong size becomes an empty
 * array that fails every verification.
 */
#include "updater/UpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <sodium.h>

namespace updater {

namespace {

// Raw bytes of a key or signature given raw, as hex or as base64.
QByteArray decodeBinary(const QByteArray& text, int size)
{
    if (text.size() == size)
        return text;
    const QByteArray trimmed = text.trimmed();
    const QByteArray hex = QByteArray::fromHex(trimmed);
    // fromHex skips characters that are not hex digits, so the text length is tested too: a
    // 32-byte key must be exactly 64 characters.
    if (hex.size() == size && trimmed.size() == 2 * size)
        return hex;
    const auto base64 = QByteArray::fromBase64Encoding(trimmed, QByteArray::AbortOnBase64DecodingErrors);
    if (base64 && base64.decoded.size() == size)
        return base64.decoded;
    return QByteArray();
}

} // namespace

UpdateSignature::UpdateSignature(const QString& keyText)
    : m_hasKey(!keyText.trimmed().isEmpty()), m_key(decodeBinary(keyText.toLatin1(), crypto_sign_PUBLICKEYBYTES))
{
}

bool UpdateSignature::verifyList(const QByteArray& list, const QByteArray& signature) const
{
    // libsodium has to be initialised before use; a repeated call returns 1, so a negative result
    // alone means failure.
    if (m_key.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return false;
    const QByteArray raw = decodeBinary(signature, crypto_sign_BYTES);
    if (raw.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw.constData()),
                                       reinterpret_cast<const unsigned char*>(list.constData()),
                                       quint64(list.size()),
                                       reinterpret_cast<const unsigned char*>(m_key.constData()))
           == 0;
}

QString UpdateSignature::fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool UpdateSignature::fileMatches(const QString& path, const QString& expectedHex)
{
    const QString actual = fileSha256(path);
    // An unreadable file gives an empty hash, which would match an empty field 2 without the first
    // test.
    return !actual.isEmpty() && actual.compare(expectedHex.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace updater
