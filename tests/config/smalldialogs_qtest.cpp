// The colour window and the library code dialog driven offscreen, and the
// registered library code dialog on the services it was registered with.

#include "config/ConfigWindows.h"
#include "config/frmcolor.h"
#include "config/frminputcode.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "tests/config/ConfigTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

using config::frmcolor;
using config::frminputcode;

// Qt Test calls init and cleanup around each of the other private slots, so every test function
// starts with an empty store and fresh colours.
class SmallDialogsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<configtest::StoreWorld> world;
    shell::EditorColours colours;

private slots:
    void init()
    {
        world = std::make_unique<configtest::StoreWorld>();
        // The colour window writes the chosen colour into this object too, so it is reset along
        // with the store.
        colours = shell::EditorColours();
    }
    void cleanup() { world.reset(); }

    void colourWindowAsksForARowAndWritesAChoiceAtOnce()
    {
        int asked = 0;
        {
            frmcolor window(world->store(), colours, world->messages());
            // Stands in for the colour picker, so no native dialog opens offscreen, and counts how
            // often the window asks for a colour.
            window.chooseColour = [&asked]() -> std::optional<QColor> {
                ++asked;
                return QColor(Qt::red);
            };
            // Row 0 carries the headings. In the rows below, column 0 names the setting and column
            // 1 shows its colour as background.
            QCOMPARE(window.fg3->item(0, 0)->text(), QStringLiteral("特性"));
            QCOMPARE(window.fg3->item(7, 0)->text(), QStringLiteral("选择行背景色"));
            QCOMPARE(window.fg3->item(7, 1)->background().color(), QColor(Qt::cyan));
            // No row is current yet, so the click must end in the message without reaching the
            // picker.
            window.OKButton->click();
            QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("请选择欲设置项")});
            QCOMPARE(asked, 0);
            window.fg3->setCurrentCell(7, 0);
            window.OKButton->click();
            // Windows colours keep red in the lowest byte, so pure red is stored as 255. The store
            // and the shared colours both change while the window is still open.
            QCOMPARE(world->install("colorset", "selbackcolor"), QStringLiteral("255"));
            QCOMPARE(colours.selbackcolor, 255);
            // An empty result means the picker was cancelled. The row then keeps its default and
            // no setting is written for it.
            window.chooseColour = [] { return std::optional<QColor>(); };
            window.fg3->setCurrentCell(1, 0);
            window.OKButton->click();
            QVERIFY(!world->store().hasSetting(platform::kInstallKey, "colorset", "unmodifycolor"));
        }
        frmcolor reopened(world->store(), colours, world->messages());
        QCOMPARE(reopened.fg3->item(7, 1)->background().color(), QColor(Qt::red));
        // The default of the untouched row, in blue, green, red order: red 0xBB, green 0xC7, blue
        // 0xFD.
        QCOMPARE(reopened.fg3->item(1, 1)->background().color(), platform::colorFromWin(0xFDC7BB));
    }

    void libraryCodeTakesSixCharactersAndRefusesBlanks()
    {
        {
            frminputcode dialog(world->store(), world->messages());
            dialog.show();
            QCOMPARE(dialog.txtcode->text(), QString());
            // Blanks alone count as no code, although the box is not empty. The dialog shows the
            // message and stays open for another try.
            QTest::keyClicks(dialog.txtcode, QStringLiteral("   "));
            dialog.cmdOK->click();
            QCOMPARE(world->messages().texts(), QStringList{QStringLiteral("请输入馆代码")});
            QVERIFY(dialog.isVisible());
            dialog.txtcode->clear();
            // Seven characters are typed into a box that takes six, so the 6 is lost. The leading
            // blank counts as a character and is stored as typed.
            QTest::keyClicks(dialog.txtcode, QStringLiteral(" 123456"));
            QCOMPARE(dialog.txtcode->text(), QStringLiteral(" 12345"));
            dialog.cmdOK->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(world->client("institution", "name"), QStringLiteral(" 12345"));
        frminputcode again(world->store(), world->messages());
        QCOMPARE(again.txtcode->text(), QStringLiteral(" 12345"));
        // Cancel must discard the new text, so the store still holds the code saved by the first
        // dialog.
        again.txtcode->setText(QStringLiteral("OTHER"));
        again.cmdCancel->click();
        QCOMPARE(world->client("institution", "name"), QStringLiteral(" 12345"));
    }

    // The factory's dialog stores in the store of the services it was
    // registered with.
    void registeredLibraryCodeDialogWritesToTheServicesStore()
    {
        shell::WindowFactory windows;
        config::registerWindows(windows, world->services());
        int typed = 0;
        QTimer typist;
        // The modal dialog blocks the caller until it closes, so the timer must be running before
        // it is shown. It fires inside the dialog's own event loop, and ticks without such a
        // dialog are ignored.
        connect(&typist, &QTimer::timeout, this, [&typed] {
            auto* dialog = qobject_cast<frminputcode*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            ++typed;
            dialog->txtcode->setText(QStringLiteral("LIB01"));
            dialog->cmdOK->click();
        });
        typist.start(20);
        windows.showLibraryCodeDialog(nullptr);
        // One pass is enough: the OK click closes the dialog, which lets the call above return.
        QCOMPARE(typed, 1);
        QCOMPARE(world->client("institution", "name"), QStringLiteral("LIB01"));
    }
};

QTEST_MAIN(SmallDialogsTest)
#include "smalldialogs_qtest.moc"
