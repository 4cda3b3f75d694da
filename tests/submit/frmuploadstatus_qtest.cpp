// The real upload options dialog offscreen: it starts from the one instance
// every showing shares, a modification locks the stored encoding, and every way of
// closing it stores the options (only OK sets okflag). Also draws it.

#include "Screenshot.h"

#include "platform/core/SettingsStore.h"
#include "submit/UploadStatus.h"
#include "submit/forms/frmuploadstatus.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace submit;

// The options object and the settings folder belong to the test class and live through all slots,
// which run in the order declared. What one slot stores is therefore there for the next, and each
// slot sets specialflag itself before it builds a dialog.
class FrmUploadStatusTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_settings = std::make_unique<platform::SettingsStore>(m_dir.path() + QStringLiteral("/s.db")); }
    // Lets go of the settings file before the next init opens the same path.
    void cleanup() { m_settings.reset(); }
    void aModificationLocksTheStoredEncoding();
    void theCloseBoxStoresTheOptionsWithOkFlagFalse();
    void okStoresTheOptionsWithOkFlagTrue();
    void rendersWithTheEncodingLocked();

private:
    // Clicks near the left edge, on the option's mark. The middle of a wide option can lie beyond
    // its text, where Qt does not take the click.
    static void click(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
    // Declared before m_settings, so the folder is removed only after the store in it is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<platform::SettingsStore> m_settings;
    // One instance for every showing, as the program keeps one.
    UploadStatus m_status;
};

void FrmUploadStatusTest::aModificationLocksTheStoredEncoding()
{
    UploadStatus& logic = m_status;
    // The option of the stored row's encoding. It is preselected, and a modification returns to it
    // whatever was clicked in between: here 0 is chosen, then edit option 1 brings back 2.
    logic.specialflag = 2;
    frmuploadstatus dialog(logic, *m_settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("上载状态设置"));
    QCOMPARE(dialog.opbeditstatus->checkedId(), 0);
    QCOMPARE(dialog.opbfinishstatus->checkedId(), 1);
    QCOMPARE(dialog.opblanguage->checkedId(), 2);
    click(dialog.opblanguage->button(0));
    QCOMPARE(dialog.opblanguage->checkedId(), 0);
    click(dialog.opbeditstatus->button(1));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.languageFrame->isEnabled(), 30000);
    QCOMPARE(dialog.opblanguage->checkedId(), 2);
    click(dialog.opbeditstatus->button(0));
    QTRY_VERIFY_WITH_TIMEOUT(dialog.languageFrame->isEnabled(), 30000);
    dialog.close();
}

void FrmUploadStatusTest::theCloseBoxStoresTheOptionsWithOkFlagFalse()
{
    UploadStatus& logic = m_status;
    // Set to true first, so that the false at the end must have been written by this dialog.
    logic.okflag = true;
    // -1 stands for no stored row. The preselection then comes from the defaultlan setting, where
    // "ucs-2" is option 1.
    logic.specialflag = -1;
    m_settings->writeSetting(platform::kInstallKey, QStringLiteral("uploadtarget"), QStringLiteral("defaultlan"),
                             QStringLiteral("ucs-2"));
    frmuploadstatus dialog(logic, *m_settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    QCOMPARE(dialog.opblanguage->checkedId(), 1);
    click(dialog.opbfinishstatus->button(2));
    click(dialog.opbeditstatus->button(1));
    // No stored row: the encoding stays free.
    QVERIFY(dialog.languageFrame->isEnabled());
    dialog.close();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
    QVERIFY(!logic.okflag);
    QCOMPARE(logic.opbeditstatusflag, 1);
    QCOMPARE(logic.opbfinishstatusflag, 2);
    QCOMPARE(logic.opblanguageflag, 1);
}

void FrmUploadStatusTest::okStoresTheOptionsWithOkFlagTrue()
{
    UploadStatus& logic = m_status;
    logic.specialflag = 0;
    frmuploadstatus dialog(logic, *m_settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, 30000));
    click(dialog.opblanguage->button(2));
    click(dialog.opbfinishstatus->button(0));
    // OK is the one way out that leaves okflag true and the result Accepted.
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 30000);
    QVERIFY(logic.okflag);
    // The edit option was not touched here and the previous slot stored 1, so a new dialog starts
    // at 0 and not at the last choice.
    QCOMPARE(logic.opbeditstatusflag, 0);
    QCOMPARE(logic.opbfinishstatusflag, 0);
    QCOMPARE(logic.opblanguageflag, 2);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void FrmUploadStatusTest::rendersWithTheEncodingLocked()
{
    UploadStatus& logic = m_status;
    logic.specialflag = 1;
    frmuploadstatus dialog(logic, *m_settings);
    // The edit option must be switched before drawing, so that the picture shows the locked frame.
    click(dialog.opbeditstatus->button(1));
    QVERIFY(configtest::renderAndKeep(&dialog, QStringLiteral("frmuploadstatus")));
    QVERIFY(!dialog.languageFrame->isEnabled());
    dialog.close();
}

QTEST_MAIN(FrmUploadStatusTest)
#include "frmuploadstatus_qtest.moc"
