/*
 * Checks the conversions between twips and pixels and between BGR numbers and QColor, then the
 * message box behind QtMessageSink. The conversion tests create no application object, while the
 * last test builds a QApplication on its own stack and needs it alive until the box has closed.
 */
#include "platform/gui/QtMessageSink.h"
#include "platform/gui/WindowsColor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using namespace platform;

TEST(WindowsColor, TwipsAtNinetySixDpiWithoutAScreen)
{
    // At 96 dpi an inch of 1440 twips is 96 pixels, so one pixel is 15 twips.
    EXPECT_EQ(logicalDpi(), 96.0);
    EXPECT_EQ(twipsToPixels(1440), 96);
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(pixelsToTwips(96), 1440);
    EXPECT_EQ(twipsToPixels(pixelsToTwips(123)), 123);
}

TEST(WindowsColor, ColoursAreBgrValues)
{
    EXPECT_EQ(colorFromWin(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromWin(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(colorFromWin(0x00C0FFFF), QColor(255, 255, 192));
    // Red sits in the low byte: 0x12, 0x34, 0x56 is packed as 0x563412.
    EXPECT_EQ(winFromColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    for (const quint32 value : {0x0u, 0x00FFFFFFu, 0x00808000u, 12632256u})
        EXPECT_EQ(winFromColor(colorFromWin(value)), value);
    EXPECT_TRUE(colorFromWin(0x8000000F).isValid()); // a system colour
}

TEST(QtMessageSink, ShowsPlainTextAndReturnsTheChosenButton)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    EXPECT_GT(twipsToPixels(1440), 0);

    QString shownText, shownTitle;
    Qt::TextFormat format = Qt::AutoText;
    // Answer the box from the event loop it runs.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownTitle = box->windowTitle();
        format = box->textFormat();
        box->button(QMessageBox::No)->click();
    });
    QtMessageSink sink;
    EXPECT_EQ(sink.show(QStringLiteral("<b>记录</b>已删除？"), Buttons::YesNo, Icon::Question, QString()),
              Answer::No);
    // The tags come back as typed, and the plain format keeps them from being rendered.
    EXPECT_EQ(shownText, QStringLiteral("<b>记录</b>已删除？"));
    EXPECT_EQ(shownTitle, "Quillon");
    EXPECT_EQ(format, Qt::PlainText);
}
