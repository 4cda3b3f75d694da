/*
 * Hashes and checks passwords through libsodium, and hands secrets that must be read back to the
 * settings store's protector. Both kinds are kept as plain strings and recognised by their form,
 * which decides whether a stored text is verified, decrypted or returned unchanged.
 */
#include "platform/core/PasswordHash.h"

#include "platform/core/SettingsStore.h"
#include "platform/core/Sodium.h"
#include "platform/core/TextProtector.h"

#include <sodium.h>

namespace platform {

QString hashPassword(const QString& password)
{
    if (!sodiumReady())
        return QString();
    QByteArray clear = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(hash, clear.constData(), quint64(clear.size()),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes only the UTF-8 copy made here; the caller's QString keeps its text.
    sodium_memzero(clear.data(), size_t(clear.size()));
    return rc == 0 ? QString::fromLatin1(hash) : QString();
}

bool verifyPassword(const QString& hash, const QString& password)
{
    if (!sodiumReady() || !isPasswordHash(hash))
        return false;
    const QByteArray hashText = hash.toLatin1();
    QByteArray clear = password.toUtf8();
    // The salt and cost limits are read from the hash text itself, so hashes made with other
    // limits still verify.
    const bool ok = crypto_pwhash_str_verify(hashText.constData(), clear.constData(), quint64(clear.size())) == 0;
    sodium_memzero(clear.data(), size_t(clear.size()));
    return ok;
}

bool isPasswordHash(const QString& text)
{
    // The constant counts the terminating zero, so a hash text must be strictly shorter.
    return text.startsWith(QLatin1String("$argon2")) && text.size() < crypto_pwhash_STRBYTES;
}

QString protectText(const SettingsStore& settings, const QString& clear)
{
    return settings.protector().protect(clear);
}

QString unprotectText(const SettingsStore& settings, const QString& stored)
{
    if (!TextProtector::isProtected(stored))
        return stored;
    QString clear;
    // A failed decryption gives an empty string, so the protected form is never passed on as clear
    // text.
    return settings.protector().unprotect(stored, &clear) ? clear : QString();
}

bool isProtectedText(const QString& text)
{
    return TextProtector::isProtected(text);
}

} // namespace platform
