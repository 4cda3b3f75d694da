// Qt's own texts in Chinese: the standard buttons of message boxes and
// dialogs, and the file dialog, once the program has loaded Qt's translations;
// the program's own window icon; and one title for the program's messages.

#include "platform/core/MessageSink.h"
#include "platform/gui/QtMessageSink.h"
#include "platform/gui/QtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Checks the Chinese texts Qt shows, the program's icon and the fallback message title by building
// real widgets and reading their properties. The translations are installed once, ahead of the
// test functions, and the widgets built afterwards look their texts up in them. Dialogs are
// inspected without being run, except for the message sink's box, which blocks until a queued
// callback closes it.
class QtTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtonsAreChinese_data();
    void standardButtonsAreChinese();
    void fileDialogIsChinese();
    void windowIconIsTheProgramsOwn();
    void aMessageWithoutTitleIsTitledQuillon();
};

void QtTextsTest::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which would otherwise report the
    // English texts one by one.
    QVERIFY2(platform::installQtTranslations(), "Qt's Chinese translations are not installed");
}

void QtTextsTest::standardButtonsAreChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    // The numbers serve both QDialogButtonBox and QMessageBox, whose standard buttons share their
    // values.
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << QStringLiteral("确定");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("取消");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("是");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("否");
    QTest::newRow("Save") << int(QDialogButtonBox::Save) << QStringLiteral("保存");
}

void QtTextsTest::standardButtonsAreChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QDialogButtonBox box{QDialogButtonBox::StandardButton(button)};
    QString shown = box.button(QDialogButtonBox::StandardButton(button))->text();
    // Takes out the mnemonic mark and compares only the start, so a text such as 是(&Y), which
    // becomes 是(Y), still matches 是.
    QVERIFY2(shown.remove(QLatin1Char('&')).startsWith(text), qPrintable(shown));
    QMessageBox message(QMessageBox::Question, QStringLiteral("Quillon"), QStringLiteral("?"),
                        QMessageBox::StandardButton(button));
    QString inBox = message.button(QMessageBox::StandardButton(button))->text();
    QVERIFY2(inBox.remove(QLatin1Char('&')).startsWith(text), qPrintable(inBox));
}

void QtTextsTest::fileDialogIsChinese()
{
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    // Only Qt's own dialog has child widgets to search, so this has to come before findChild.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    const QString save = buttons->button(QDialogButtonBox::Save) ? buttons->button(QDialogButtonBox::Save)->text()
                                                                 : buttons->buttons().value(0)->text();
    // Asks only that the English word is gone, so the exact Chinese wording may change with Qt.
    QVERIFY2(!save.contains(QLatin1String("Save")), qPrintable(save));
    QVERIFY2(dialog.findChild<QWidget*>(QStringLiteral("fileNameLabel")), "no file name label");
    const QString label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
    QVERIFY2(!label.contains(QLatin1String("File name")), qPrintable(label));
}

void QtTextsTest::windowIconIsTheProgramsOwn()
{
    QVERIFY(!platform::installProgramIcon(QDir::tempPath() + QStringLiteral("/no-such-folder")));
    QVERIFY(platform::installProgramIcon(QStringLiteral(QUILLON_ICON_FOLDER)));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
}

void QtTextsTest::aMessageWithoutTitleIsTitledQuillon()
{
    // Differs from the expected title, so a fallback to the application name would be caught.
    QApplication::setApplicationName(QStringLiteral("Quillcat"));
    platform::QtMessageSink sink;
    QString title;
    // Queued before show, which blocks in the box's own event loop; the callback then runs inside
    // that loop, reads the title and closes the box so that show can return.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        QTRY_VERIFY(box = QApplication::activeModalWidget());
        title = box->windowTitle();
        box->close();
    });
    sink.show(QStringLiteral("已导出"), platform::Buttons::Ok, platform::Icon::None, QString());
    QCOMPARE(title, QStringLiteral("Quillon"));
}

QTEST_MAIN(QtTextsTest)
#include "qttexts_qtest.moc"
