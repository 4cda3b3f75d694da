#pragma once
// What the local store tests share: a new store in a temporary folder with one
// logged-in cataloguer, and ISO 2709 records built by hand (so that the tests
// do not rest on the writer they might be checking).

#include "shell/LocalStore.h"
#include "shell/ShellState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

using Fields = QList<QPair<QString, QString>>; // tag, data (indicators and subfields)

// One record; lengths and starts count the bytes of the given encoding.
// coding is leader/09 ("a": the record says it is Unicode).
inline QByteArray isoRecord(const Fields& fields, const char* encoding = "UTF-8", char coding = ' ')
{
    QStringEncoder encoder(encoding);
    auto enc = [&encoder](const QString& s) { return QByteArray(encoder.encode(s)); };
    QByteArray directory;
    QByteArray data;
    for (const auto& [tag, text] : fields) {
        const QByteArray field = enc(text + QChar(0x1E));
        directory += enc(tag
                         + QStringLiteral("%1%2")
                               .arg(field.size(), 4, 10, QLatin1Char('0'))
                               .arg(data.size(), 5, 10, QLatin1Char('0')));
        data += field;
    }
    directory += enc(QString(QChar(0x1E)));
    const QByteArray tail = enc(QString(QChar(0x1D)));
    const int unit = enc(QStringLiteral("0")).size();
    const int base = 24 * unit + directory.size();
    const int total = base + data.size() + tail.size();
    const QString leader = QStringLiteral("%1nam %3").arg(total, 5, 10, QLatin1Char('0')).arg(QLatin1Char(coding))
                           + QStringLiteral("22%1   4500").arg(base, 5, 10, QLatin1Char('0'));
    return enc(leader) + directory + data + tail;
}

inline QByteArray titleRecord(const QString& title, const char* encoding = "UTF-8")
{
    const QChar sf(0x1F);
    return isoRecord({{QStringLiteral("001"), QStringLiteral("id")},
                      {QStringLiteral("200"), QStringLiteral("1 ") + sf + QStringLiteral("a") + title}},
                     encoding);
}

class LocalStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(shell::LocalStore::createDatabase(QDir(dir.path()).filePath(shell::LocalStore::kFileName)));
        ASSERT_TRUE(store.open(dir.path())) << store.lastErrorText().toStdString();
        const int id = store.users().add(QStringLiteral("编目员"), QStringLiteral("pw"), 1);
        ASSERT_NE(id, 0);
        login.loginuser = QStringLiteral("编目员");
        login.loginuserid = id;
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    QTemporaryDir dir;
    shell::LocalStore store{QStringLiteral("localviews-test")};
    shell::LoginState login;
};

} // namespace testsupport
