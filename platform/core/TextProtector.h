#pragma once
// Authenticated encryption of short secrets (passwords kept in the settings store
// or in a database column) with a per-user random key held in a 0600 key file.
// The stored form is text: "enc:v1:" followed by base64 of nonce and ciphertext.

#include <QString>

#include <mutex>

namespace platform {

class TextProtector
{
public:
    explicit TextProtector(const QString& keyFile);
    ~TextProtector();
    TextProtector(const TextProtector&) = delete;
    TextProtector& operator=(const TextProtector&) = delete;

    QString keyFile() const { return m_keyFile; }

    // The stored form of clear text, with a fresh random nonce each time; an empty
    // text on failure (no key file could be made), never the clear text.
    QString protect(const QString& clear) const;
    // The clear text of a stored form; false when the text is not a stored form or
    // does not decrypt with this user's key (tampered, or another user's key).
    bool unprotect(const QString& stored, QString* clear) const;

    static bool isProtected(const QString& text);
    static const QString& marker();

private:
    // Loads the key, creating the key file on first need; false when neither works.
    bool ensureKey(bool create) const;

    QString m_keyFile;
    mutable std::mutex m_mutex;
    mutable unsigned char* m_key = nullptr; // libsodium guarded memory, wiped on release
};

} // namespace platform
