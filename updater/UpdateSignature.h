#pragma once
// Checks that an update list and its files come from whoever holds the
// signing key: with the setting UpdateKey (an Ed25519 public key, base64 or
// hex) the list needs its detached signature filenum.sig, and each file the
// SHA-256 that its list line carries in field 2. Without a key nothing is
// checked and nothing downloaded is ever run.

#include <QByteArray>
#include <QString>

namespace updater {

class UpdateSignature
{
public:
    // keyText: empty for no key. A key that cannot be read counts as a key
    // that verifies nothing (every list is then refused).
    explicit UpdateSignature(const QString& keyText);

    bool hasKey() const { return m_hasKey; }
    // True when signature (64 bytes, raw or base64) signs list under the key.
    bool verifyList(const QByteArray& list, const QByteArray& signature) const;

    // The SHA-256 of a file as lower-case hex; empty when it cannot be read.
    static QString fileSha256(const QString& path);
    // True when the file's SHA-256 is the expected hex text (any letter case).
    static bool fileMatches(const QString& path, const QString& expectedHex);

private:
    bool m_hasKey = false;
    QByteArray m_key; // 32 bytes, empty when unreadable
};

} // namespace updater
