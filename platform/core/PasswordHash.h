#pragma once
// Passwords of the local user table: stored as salted, slow hashes
// (crypto_pwhash_str, interactive limits), since nothing needs them back. Other
// secrets the program must read back (a password in a database column) are
// stored protected with the user's key, the same as in the settings store.

#include <QString>

namespace platform {

class SettingsStore;

// The hash text ("$argon2id$..."); empty only when the hash could not be made.
QString hashPassword(const QString& password);
bool verifyPassword(const QString& hash, const QString& password);
// Whether text is a hash made by hashPassword (and not a clear password of an
// older table, which callers compare as it stands and hash at the next write).
bool isPasswordHash(const QString& text);

// Encryption with the key file beside the given settings store.
// protectText gives "enc:v1:..." (empty on failure, never the clear text);
// unprotectText gives back the clear text, and a text that is not protected
// as it stands (so values stored in clear by older versions are still read).
QString protectText(const SettingsStore& settings, const QString& clear);
QString unprotectText(const SettingsStore& settings, const QString& stored);
bool isProtectedText(const QString& text);

} // namespace platform
