// The icons the build ships into the program folder read as the windows read
// them: 32x32 pictures with a transparent background, the busy network icon
// (dnet.ico) another picture than the idle one (dunnet.ico).

#include <gtest/gtest.h>

#include "tests/support/GuiTestEnvironment.h"

#include <QImage>

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new testsupport::GuiApplicationEnvironment);

QImage shipped(const char* name)
{
    return QImage(QStringLiteral(QUILLON_PROGRAM_FOLDER) + QLatin1String(name))
        .convertToFormat(QImage::Format_ARGB32);
}

TEST(ShippedIcons, ReadAsTheWindowsReadThem)
{
    for (const char* name : {"quillon.ico", "dnet.ico", "dunnet.ico"}) {
        const QImage image = shipped(name);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(32, 32)) << name;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << name;
        EXPECT_EQ(qAlpha(image.pixel(16, 16)), 255) << name;
    }
    EXPECT_NE(shipped("dnet.ico"), shipped("dunnet.ico"));
}

} // namespace
