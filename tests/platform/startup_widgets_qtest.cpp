// The two helpers of a quick start: standard icons read when first used, and
// work run once a window is first on the screen.

#include "platform/gui/FirstExposure.h"
#include "platform/gui/LazyIconStyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QWindow>
#include <QtTest>

#include <memory>

// QTest runs the private slots one after another as tests; a slot ending in _data is not a test
// itself but fills the table for the slot whose name it extends.
class StartupWidgetsTest : public QObject
{
    Q_OBJECT
private slots:
    void standardIconsDrawAsTheBaseStyleDraws_data();
    void standardIconsDrawAsTheBaseStyleDraws();
    void copiedIconsShareWhatWasRead();
    void workRunsOnceTheWindowIsExposed();
    void workOfAWindowThatGoesFirstIsDropped();
    void workOfAWindowNeverShownStillRuns();
};

namespace {

// Paints through QIcon::paint, a different way into the icon engine than pixmap(), so both ways
// get compared.
QImage drawn(const QIcon& icon, QSize size, QIcon::Mode mode)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and what the icon leaves uncovered would make two equal
    // drawings differ.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, image.rect(), Qt::AlignCenter, mode);
    return image;
}

} // namespace

void StartupWidgetsTest::standardIconsDrawAsTheBaseStyleDraws_data()
{
    // The name and type must match QFETCH in the test; the enum travels as an int and is cast back
    // there.
    QTest::addColumn<int>("which");
    QTest::newRow("menu bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
    QTest::newRow("tool bar extension") << int(QStyle::SP_ToolBarVerticalExtensionButton);
    QTest::newRow("window menu close") << int(QStyle::SP_TitleBarCloseButton);
    QTest::newRow("window menu minimise") << int(QStyle::SP_TitleBarMinButton);
    QTest::newRow("message box warning") << int(QStyle::SP_MessageBoxWarning);
    QTest::newRow("dialog ok") << int(QStyle::SP_DialogOkButton);
    QTest::newRow("arrow up") << int(QStyle::SP_ArrowUp);
}

void StartupWidgetsTest::standardIconsDrawAsTheBaseStyleDraws()
{
    QFETCH(int, which);
    const auto pixmap = QStyle::StandardPixmap(which);
    // Both styles are made from the name of the running application's style, so the comparison
    // holds on whichever platform the test runs.
    const QString name = QApplication::style()->name();
    platform::LazyIconStyle lazy(name);
    std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    QVERIFY(base);
    const QIcon ours = lazy.standardIcon(pixmap);
    const QIcon theirs = base->standardIcon(pixmap);
    // A style may have no icon for a value; the lazy one must then be null as well, not an icon
    // that draws nothing.
    QCOMPARE(ours.isNull(), theirs.isNull());
    QCOMPARE(ours.availableSizes(), theirs.availableSizes());
    for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(32, 32)}) {
        QCOMPARE(ours.actualSize(size), theirs.actualSize(size));
        QCOMPARE(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage());
        QCOMPARE(ours.pixmap(size, QIcon::Disabled).toImage(), theirs.pixmap(size, QIcon::Disabled).toImage());
        QCOMPARE(drawn(ours, size, QIcon::Normal), drawn(theirs, size, QIcon::Normal));
    }
}

void StartupWidgetsTest::copiedIconsShareWhatWasRead()
{
    const QString name = QApplication::style()->name();
    platform::LazyIconStyle lazy(name);
    std::unique_ptr<QStyle> base(QStyleFactory::create(name));
    QIcon icon = lazy.standardIcon(QStyle::SP_TitleBarCloseButton);
    // No pixmap has been asked for yet, so the copy and the later clone both start from an icon
    // the test has not drawn.
    const QIcon copy = icon;
    // Adding a pixmap detaches the icon: its engine is cloned.
    QPixmap red(8, 8);
    red.fill(Qt::red);
    icon.addPixmap(red);
    const QImage expected = base->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(16).toImage();
    QCOMPARE(copy.pixmap(16).toImage(), expected);
    QVERIFY(!icon.pixmap(16).isNull());
}

void StartupWidgetsTest::workRunsOnceTheWindowIsExposed()
{
    QMainWindow window;
    window.resize(300, 200);
    window.show();
    int runs = 0;
    bool exposedWhenRun = false;
    platform::runWhenFirstExposed(&window, [&] {
        ++runs;
        // windowHandle() is null until the native window exists, hence the check before
        // isExposed().
        exposedWhenRun = window.windowHandle() && window.windowHandle()->isExposed();
    });
    QCOMPARE(runs, 0); // from the event loop, never within the call
    // Spins the event loop until the count is 1, or fails after the default timeout.
    QTRY_COMPARE(runs, 1);
    QVERIFY(exposedWhenRun);
    // Exposed again (hidden and shown), the work does not run again.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets pending events be handled, so that a wrongly queued second run would be counted before
    // the comparison.
    QTest::qWait(0);
    QCOMPARE(runs, 1);
}

void StartupWidgetsTest::workOfAWindowThatGoesFirstIsDropped()
{
    // Declared outside the block because the work holds a reference to it and might, if not
    // dropped, run after the window is gone.
    int runs = 0;
    {
        QMainWindow window;
        window.show();
        platform::runWhenFirstExposed(&window, [&] { ++runs; });
    }
    QTest::qWait(700); // past the latest moment the work would have run
    QCOMPARE(runs, 0);
}

void StartupWidgetsTest::workOfAWindowNeverShownStillRuns()
{
    QMainWindow window;
    int runs = 0;
    // Without show() no expose event arrives, so the run has to come from something other than
    // exposure.
    platform::runWhenFirstExposed(&window, [&] { ++runs; });
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 10000);
}

// Creates the QApplication that the style lookups and windows need; the moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(StartupWidgetsTest)
#include "startup_widgets_qtest.moc"
