// The real hosts dialog driven offscreen: what its Load shows, what its
// buttons leave in the store, and what the tab changes refill.

#include "config/ConfigWindows.h"
#include "config/frmDbhost.h"
#include "shell/WindowFactory.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/config/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using config::frmDbhost;
using platform::kClientKey;

namespace {

// Registry export text that importReg places under the client key, so "Hosts\\本馆" is read back
// with kClientKey. It is UTF-8 and must go through QString::fromUtf8. Its True, "3" and "Yes"
// values give the opposite of the states an empty store shows, so a test can tell a loaded value
// from a default.
const char* const kFixture =
    "[Query_Points]\r\n\"4\"=\"题名\"\r\n\"1003\"=\"责任者\"\r\n\r\n"
    "[Hosts\\HostListing]\r\n\"本馆\"=\"本馆\"\r\n\r\n"
    "[Hosts\\本馆]\r\n\"URL\"=\"lib.example\"\r\n\"port\"=\"210\"\r\n\"language\"=\"GBK\"\r\n"
    "\"database\"=\"zh,en\"\r\n\"checkuser\"=\"True\"\r\n\"mempasswd\"=\"False\"\r\n"
    "\"multiDB\"=\"True\"\r\n\"version\"=\"3\"\r\n\r\n"
    "[defaulthost1]\r\n\"hostname\"=\"本馆\"\r\n\r\n"
    "[defaulthost1\\cndatabase]\r\n\"databasename\"=\"zh\"\r\n\r\n"
    "[proxy]\r\n\"Proxy Protocal\"=\"Yes\"\r\n\"Proxy Server\"=\"p.example\"\r\n\"Port\"=\"1080\"\r\n";

// Picks an entry as a user would. The text must already be in the list, because findText returns
// -1 otherwise.
void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    // A failure here returns from choose only; the calling test is marked failed but runs on.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for user actions, so it is emitted
    // by hand to reach the slots that wait for a choice.
    emit box->activated(index);
}

} // namespace

// Qt Test runs each private slot as a test of its own, except init and cleanup, which it calls
// before and after every one of them.
class FrmDbhostTest : public QObject
{
    Q_OBJECT

private:
    // Store and message recorder of the running test. It is replaced for each test, so no setting
    // or recorded message carries over.
    std::unique_ptr<configtest::StoreWorld> world;
    // The dialog works on the store and messages of world. Tests keep it in a local variable, so
    // it is destroyed before cleanup resets world.
    std::unique_ptr<frmDbhost> open() { return std::make_unique<frmDbhost>(world->store(), world->messages()); }

private slots:
    void init() { world = std::make_unique<configtest::StoreWorld>(); }
    void cleanup() { world.reset(); }

    void registeredAsTheHostsDialog()
    {
        shell::WindowFactory windows;
        // This local world hides the member of the same name.
        const configtest::StoreWorld world;
        // Checked before registering as well, so the later true can only come from
        // registerWindows.
        QVERIFY(!windows.hasHostsDialog());
        config::registerWindows(windows, world.services());
        QVERIFY(windows.hasHostsDialog());
    }

    void loadWithoutHosts()
    {
        auto dialog = open();
        QCOMPARE(dialog->SSTab1->count(), 6);
        QCOMPARE(dialog->SSTab1->currentIndex(), int(frmDbhost::HostTab));
        QVERIFY(!dialog->SSTab1->isTabEnabled(frmDbhost::AuthorityTab));
        QVERIFY(!dialog->SSTab2->isTabEnabled(1));
        QCOMPARE(dialog->cbohostname->count(), 0);
        QCOMPARE(dialog->cbolanguage->count(), 3);
        QCOMPARE(dialog->cbolanguage->itemText(2), QStringLiteral("unicode(UTF-8)"));
        // With nothing stored, the second multi-database button and the first version button are
        // on. The fixture's multiDB "True" and version "3" select the other one of each pair.
        QVERIFY(dialog->Opt_multidb[1]->isChecked());
        QVERIFY(dialog->Option3[0]->isChecked());
        QCOMPARE(dialog->cboqueryall->count(), 0);
        QCOMPARE(dialog->cboloadtype->currentIndex(), 1);
        QVERIFY(dialog->Option1[0]->isChecked());
        QVERIFY(!dialog->chkproxy->isChecked());
        QVERIFY(!dialog->txtproxyip->isEnabled());
        QVERIFY(world->messages().shown.isEmpty());
    }

    void loadShowsStoredPagesAndAHost()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        QCOMPARE(dialog->cboqueryall->count(), 2);
        QCOMPARE(dialog->cbohostname->itemText(0), QString::fromUtf8("本馆"));
        // The host is in the list but none is selected after loading. The fields below are filled
        // only by the choice that follows.
        QCOMPARE(dialog->cbohostname->currentText(), QString());
        QVERIFY(dialog->chkproxy->isChecked());
        QCOMPARE(dialog->txtproxyport->text(), QStringLiteral("1080"));
        choose(dialog->cbohostname, QString::fromUtf8("本馆"));
        QCOMPARE(dialog->txturl->text(), QStringLiteral("lib.example"));
        QCOMPARE(dialog->cbolanguage->currentText(), QStringLiteral("GBK"));
        QCOMPARE(dialog->cbodb->count(), 2);
        QVERIFY(dialog->Checkuser->isChecked());
        // The fixture's checkuser "True" ticks the anonymous box, and that locks the user name.
        QVERIFY(!dialog->txtusername->isEnabled());
        QVERIFY(dialog->Opt_multidb[0]->isChecked());
        QVERIFY(dialog->Option3[1]->isChecked());
        // Choosing a query point fills its number and name.
        choose(dialog->cboqueryall, QString::fromUtf8("责任者"));
        // The number is the entry's name and the shown text its value: "1003"="责任者" gives 1003.
        QCOMPARE(dialog->txtquerynum->text(), QStringLiteral("1003"));
    }

    void addModifyCancelAndDelete()
    {
        auto dialog = open();
        dialog->cbohostname->setEditText(QStringLiteral("new"));
        // Sent key by key so that each character meets the field's input check: x and y are
        // dropped and 2, 1, 0 remain.
        QTest::keyClicks(dialog->txtport, QStringLiteral("2x1y0"));
        QCOMPARE(dialog->txtport->text(), QStringLiteral("210"));
        dialog->txturl->setText(QStringLiteral("127.0.0.1"));
        dialog->cbolanguage->setCurrentIndex(2);
        // The database name is only typed, not added to the list first; adding the host takes it
        // along, as the stored value and the count of 1 below show.
        dialog->cbodb->setEditText(QStringLiteral("Default"));
        dialog->cmdhostadd->click();
        QCOMPARE(world->client("Hosts\\new", "database"), QStringLiteral("Default"));
        QCOMPARE(world->client("Hosts\\new", "language"), QStringLiteral("unicode(UTF-8)"));
        QCOMPARE(dialog->cbohostname->count(), 1);
        QCOMPARE(dialog->cbodb->count(), 1);

        dialog->txtdescription->setText(QStringLiteral("changed"));
        // The answer must be queued before the click, because the question is asked and answered
        // while the click is handled. It is asked because "new" is now listed.
        world->messages().queueAnswer(platform::Answer::Cancel);
        dialog->cmdhostadd->click();
        QCOMPARE(world->messages().texts().last(), QString::fromUtf8("是否修改主机?"));
        // Still empty, as the first add left it: "changed" stays in the dialog and does not reach
        // the store.
        QCOMPARE(world->client("Hosts\\new", "description"), QString());

        dialog->cmdhostDel->click();
        QVERIFY(!world->store().keyExists("QuillcatClient\\Hosts\\new"));
        QCOMPARE(dialog->cbohostname->count(), 0);
        // Deleting also resets the page: the language goes back from unicode(UTF-8) to GBK and the
        // address is emptied.
        QCOMPARE(dialog->cbolanguage->currentText(), QStringLiteral("GBK"));
        QCOMPARE(dialog->txturl->text(), QString());
    }

    void rememberNeedsAUserName()
    {
        auto dialog = open();
        // The click ticks the box, and the dialog takes the tick back with a message because no
        // user name is entered.
        dialog->CheckPasswd->click();
        QVERIFY(!dialog->CheckPasswd->isChecked());
        QCOMPARE(world->messages().texts(), QStringList{QString::fromUtf8("对不起，请输入用户名和口令!")});
        // A user name is enough for the tick to stay; the password field is still empty here.
        dialog->txtusername->setText(QStringLiteral("u"));
        dialog->CheckPasswd->click();
        QVERIFY(dialog->CheckPasswd->isChecked());
        // Ticking the anonymous box disables the remember box, since there is no login left to
        // remember.
        dialog->Checkuser->click();
        QVERIFY(!dialog->CheckPasswd->isEnabled());
    }

    void targetTabRefillsOnEveryEntry()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        QCOMPARE(dialog->upload.host->count(), 0); // filled only when entered
        dialog->SSTab1->setCurrentIndex(frmDbhost::TargetTab);
        // Host and database come from the defaulthost1 sections of the fixture, "本馆" and "zh".
        QCOMPARE(dialog->upload.host->currentText(), QString::fromUtf8("本馆"));
        QCOMPARE(dialog->upload.cn->currentText(), QStringLiteral("zh"));
        QVERIFY(dialog->upload.addJp->isEnabled());
        // An unsaved choice, used below to see whether a refill has happened: "en" means kept,
        // "zh" means read from the store again.
        choose(dialog->upload.cn, QStringLiteral("en"));
        dialog->SSTab1->setCurrentIndex(frmDbhost::TargetTab); // the same tab: kept
        QCOMPARE(dialog->upload.cn->currentText(), QStringLiteral("en"));
        // Leaving and coming back is a real tab change, so the page is filled from the store and
        // the unsaved "en" is lost.
        dialog->SSTab1->setCurrentIndex(frmDbhost::OptionsTab);
        dialog->SSTab1->setCurrentIndex(frmDbhost::TargetTab);
        QCOMPARE(dialog->upload.cn->currentText(), QStringLiteral("zh"));
        QCOMPARE(dialog->upload.host->count(), 2);
        QVERIFY(world->messages().shown.isEmpty());

        // The upload host is saved with its language as the default encoding,
        // and the options page shows it at once.
        world->store().writeSetting(kClientKey, QString::fromUtf8("Hosts\\本馆"), "language", "unicode(UCS-2)");
        // The language was changed in the store after the dialog had loaded, so the result shows
        // that saving reads it at that moment: "unicode(UCS-2)" is stored as "ucs-2", not the GBK
        // present at load.
        dialog->Cmdsave->click();
        QCOMPARE(world->install("uploadtarget", "defaultlan"), QStringLiteral("ucs-2"));
        QVERIFY(dialog->Check_Unicode->isChecked());
        QVERIFY(!dialog->Check_Default->isChecked());
        // The setting must survive this click too, which shows that the options page and the store
        // agree after the upload host was saved.
        dialog->Command2->click();
        QCOMPARE(world->install("uploadtarget", "defaultlan"), QStringLiteral("ucs-2"));
    }

    void storedValuesOutsideTheListsAreReported()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        // Both bad values must be in place before open(), since loading reads them. "7" matches no
        // load type, and "gone" is not among the host's databases "zh,en".
        world->store().writeSetting(platform::kInstallKey, "loadtype", "loadtype", "7");
        world->store().writeSetting(kClientKey, "defaulthost1\\cndatabase", "databasename", "gone");
        auto dialog = open();
        // Exactly one message at loading. The target page is filled on entry, so its own message
        // comes only after the tab change below.
        QCOMPARE(world->messages().texts(),
                 QStringList{QString::fromUtf8("缺省或规范数据库设置有误，请重新设置")});
        // An unknown value leaves nothing selected; it does not fall back to entry 1, which an
        // empty store gives.
        QCOMPARE(dialog->cboloadtype->currentIndex(), -1);
        QVERIFY(dialog->chkproxy->isChecked()); // later steps still filled
        dialog->SSTab1->setCurrentIndex(frmDbhost::TargetTab);
        QCOMPARE(world->messages().texts().last(), QString::fromUtf8("设置出错，请重新设置"));
        // Only the database that cannot be found stays empty; the host beside it is still
        // selected.
        QCOMPARE(dialog->upload.cn->currentText(), QString());
        QCOMPARE(dialog->upload.host->currentText(), QString::fromUtf8("本馆"));
    }

    void closingSavesNothing()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        // The whole section joined into one string, so a changed, added or missing value would
        // show in the comparison at the end.
        const QString before = world->pairs(kClientKey, "proxy").join('|');
        // Pointers to members let one body test both buttons. Each pass opens a new dialog because
        // the click closes it.
        for (QPushButton* frmDbhost::*button : {&frmDbhost::cmdOK, &frmDbhost::cmdHelp}) {
            auto dialog = open();
            dialog->txtproxyip->setText(QStringLiteral("other"));
            // The fixture has the proxy on, so this click turns it off: a second unsaved change on
            // the same page.
            dialog->chkproxy->click();
            // The host is chosen before the address is typed, because choosing fills the address
            // from the store.
            choose(dialog->cbohostname, QString::fromUtf8("本馆"));
            dialog->txturl->setText(QStringLiteral("elsewhere"));
            (dialog.get()->*button)->click();
            // cmdOK ends in Rejected just like cmdHelp: neither is a way to save.
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        }
        QCOMPARE(world->pairs(kClientKey, "proxy").join('|'), before);
        QCOMPARE(world->client(QString::fromUtf8("Hosts\\本馆"), "URL"), QStringLiteral("lib.example"));
    }

    // Renders the dialog with a host shown; with QUILLON_SCREENSHOT_DIR set it
    // keeps the picture.
    void rendersWithAHostShown()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        choose(dialog->cbohostname, QString::fromUtf8("本馆"));
        dialog->txtdescription->setText(QString::fromUtf8("本馆书目数据库"));
        // A fixed size keeps the picture's dimensions the same from run to run.
        dialog->resize(520, 520);
        QVERIFY(configtest::renderAndKeep(dialog.get(), QStringLiteral("frmDbhost")));
    }

    void proxyPageStoresAndRefusesABadPort()
    {
        auto dialog = open();
        dialog->chkproxy->click();
        QVERIFY(dialog->txtproxyport->isEnabled());
        QCOMPARE(dialog->txtproxyport->maxLength(), 5);
        dialog->txtproxyip->setText(QStringLiteral("127.0.0.1"));
        // Five digits pass the length limit, so it is the range check that has to refuse this:
        // 99999 is above 65535, the highest port.
        dialog->txtproxyport->setText(QStringLiteral("99999"));
        dialog->cmdproxyok->click();
        // Not even the on/off value is written, so the port is checked before anything is stored.
        QVERIFY(!world->hasClient("proxy", "Proxy Protocal"));
        // The same dialog stays usable after a refusal; correcting the port is enough to save.
        dialog->txtproxyport->setText(QStringLiteral("1080"));
        dialog->txtproxyps->setText(QStringLiteral("pw"));
        dialog->cmdproxyok->click();
        QCOMPARE(world->client("proxy", "Proxy Protocal"), QStringLiteral("Yes"));
        QCOMPARE(world->client("proxy", "Password"), QStringLiteral("pw"));
    }
};

// Supplies main() with an application object for the widgets. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(FrmDbhostTest)
#include "frmdbhost_qtest.moc"
