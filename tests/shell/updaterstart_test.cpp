// Starting the online updater from the program folder it is given: started
// detached when the folder holds it, the program's message when it does not.

#include "platform/core/MessageSink.h"
#include "shell/UpdaterStart.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool writeUpdater(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\nexit 0\n") < 0)
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

TEST(UpdaterStart, StartsTheUpdaterOfTheFolderItIsGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeUpdater(dir.filePath(QStringLiteral("online"))));
    platform::ScriptedMessageSink messages;
    EXPECT_TRUE(shell::startUpdater(dir.path() + QLatin1Char('/'), messages));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(UpdaterStart, AFolderWithoutTheUpdaterIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::ScriptedMessageSink messages;
    EXPECT_FALSE(shell::startUpdater(dir.path() + QLatin1Char('/'), messages));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("调用应用程序出错！"));
    EXPECT_EQ(messages.shown[0].title, platform::kProductTitle);
}
