// The developer tool aidtool as a process: its ISBN lookup answers from the
// reference database it is given and leaves that file as it found it (the
// program folder is read-only; the lookup works on a copy of its own).

#include "AidsTestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Every file of a folder with a digest of its bytes.
QStringList folderContents(const QString& folder)
{
    QStringList out;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("unreadable ") + info.fileName()};
        out << info.fileName() + QLatin1Char(' ')
                   + QString::fromLatin1(
                       QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return out;
}

TEST(Aidtool, IsbnLookupLeavesTheProgramFolderAsItFoundIt)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/aidtool");
    if (!QFileInfo::exists(program))
        GTEST_SKIP() << "aidtool is not built";
    aidstest::ReferenceFixture fx;
    fx.addIsbn(QStringLiteral("7111"), QStringLiteral("北京"), QStringLiteral("机械工业出版社"));
    const QString folder = QFileInfo(fx.files.shipped).absolutePath();
    const QStringList before = folderContents(folder);
    QProcess tool;
    tool.start(program, {QStringLiteral("isbn"), QStringLiteral("--db"), fx.files.shipped,
                         QStringLiteral("7-111-01234-5")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    const QString printed = QString::fromUtf8(tool.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("机械工业出版社"))) << printed.toStdString();
    EXPECT_EQ(folderContents(folder), before);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
