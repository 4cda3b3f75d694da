/*
 * Checks how passwords are hashed and how texts are encrypted for storage. Hashes can only be
 * verified, while protected texts are read back with a key kept in a file, so reading depends on
 * having that same key file. Each test works in its own temporary directory.
 */
#include "platform/core/PasswordHash.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/TextProtector.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace platform;

TEST(PasswordHash, HashesAreSaltedAndVerify)
{
    const QString hash = hashPassword(QStringLiteral("口令123"));
    ASSERT_TRUE(isPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("口令123")));
    // The same password gives a different hash each time, so hashes must be compared through
    // verifyPassword() and not as strings.
    EXPECT_NE(hash, hashPassword(QStringLiteral("口令123")));
    EXPECT_TRUE(verifyPassword(hash, QStringLiteral("口令123")));
    EXPECT_FALSE(verifyPassword(hash, QStringLiteral("口令124")));
    // A stored value that is not a hash never verifies, even when it equals the password typed.
    EXPECT_FALSE(verifyPassword(QStringLiteral("口令123"), QStringLiteral("口令123")));
    EXPECT_FALSE(isPasswordHash(QStringLiteral("admin")));
}

TEST(TextProtection, RoundTripsWithTheUsersKeyOnly)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath("settings.db"));
    const QString stored = protectText(store, QStringLiteral("secret"));
    EXPECT_TRUE(isProtectedText(stored));
    EXPECT_NE(stored, protectText(store, QStringLiteral("secret"))); // a fresh nonce each time
    EXPECT_EQ(unprotectText(store, stored), "secret");
    // Text without the prefix is passed through unchanged.
    EXPECT_EQ(unprotectText(store, QStringLiteral("legacy clear")), "legacy clear");

    QString tampered = stored;
    const qsizetype at = QStringLiteral("enc:v1:").size() + 30;
    // Picks whichever letter differs from the present one, so the text is sure to change. The
    // altered text then reads as empty, not as garbage.
    tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
    EXPECT_EQ(unprotectText(store, tampered), QString());

    // Another user's key cannot read it.
    QTemporaryDir otherDir;
    TextProtector other(otherDir.filePath("settings.key"));
    other.protect(QStringLiteral("x"));
    QString clear;
    EXPECT_FALSE(other.unprotect(stored, &clear));
}

TEST(TextProtection, KeyFileWithOpenPermissionsIsNarrowed)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("settings.key");
    QString stored;
    {
        TextProtector protector(keyFile);
        stored = protector.protect(QStringLiteral("pw"));
    }
    const QByteArray path = QFile::encodeName(keyFile);
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    // A new protector has to read the key from the file again, which is where the mode goes from
    // 0644 to 0600.
    TextProtector again(keyFile);
    QString clear;
    EXPECT_TRUE(again.unprotect(stored, &clear));
    EXPECT_EQ(clear, "pw");
    struct stat st
    {};
    ASSERT_EQ(::stat(path.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
