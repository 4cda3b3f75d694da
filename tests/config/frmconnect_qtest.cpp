// The real host chooser driven offscreen: the tree it builds, the search
// window's tree that OK rebuilds, the default hosts it stores, and help.

#include "config/frmconnect.h"
#include "platform/gui/HelpLauncher.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/config/Screenshot.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using config::frmconnect;
using platform::kClientKey;
using platform::KeyedTreeModel;

namespace {

// The first host has two databases and a language, the second has neither, so tests can tell a
// host with databases from a bare one. The "old" search host is there to be replaced.
const char* const kFixture = "[Hosts\\HostListing]\r\n\"甲\"=\"甲\"\r\n\"乙\"=\"乙\"\r\n\r\n"
                             "[Hosts\\甲]\r\n\"database\"=\"a1,a2\"\r\n\"language\"=\"unicode(UTF-8)\"\r\n\r\n"
                             "[Hosts\\乙]\r\n\r\n"
                             "[searchhost\\member]\r\n\"old\"=\"old\"\r\n";

} // namespace

// Each test opens the chooser on a fresh store and a one-node search window tree, ticks nodes in
// the model and presses a button. OK is expected to rebuild the search window's tree and leave the
// store alone; Default does the reverse; Cancel touches neither.
class FrmconnectTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<configtest::StoreWorld> world;
    // Plays the search window's tree. Dialogs receive its address, and as a member of the test
    // object it outlives them. It is not recreated between tests, so init() has to clear it.
    KeyedTreeModel window;

    std::unique_ptr<frmconnect> open() { return std::make_unique<frmconnect>(world->services(), &window); }

private slots:
    void init()
    {
        world = std::make_unique<configtest::StoreWorld>();
        window.clear();
        // A marker: while this node is still in place, the dialog has not rebuilt the tree.
        window.add(nullptr, KeyedTreeModel::Relation::Last, QString(), QStringLiteral("before"));
    }
    void cleanup() { world.reset(); }

    void textsAndTree()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8("连接窗体"));
        QCOMPARE(dialog->lbltitle->text(), QString::fromUtf8("选择主机和数据库"));
        QCOMPARE(dialog->cmdCancel->text(), QString::fromUtf8("取消(&C)"));
        QVERIFY(!dialog->cmdexplain->isEnabled());
        const KeyedTreeModel* tree = dialog->trehost1->tree();
        // The root, two hosts and the two databases of the first host, split from the stored
        // "a1,a2".
        QCOMPARE(tree->count(), 5);
        QVERIFY(tree->checkBoxes());
        QCOMPARE(tree->topLevelNode(0)->child(0)->child(1)->text(), QStringLiteral("a2"));
        // The view ticks through the model's check state, with the cascade.
        KeyedTreeModel* model = dialog->trehost1->tree();
        const QModelIndex a1 = model->modelIndex(model->topLevelNode(0)->child(0)->child(0));
        // Goes through setData() with the check state role, the path a click on the box takes, and
        // not through tick(). Ticking one database must leave the root ticked as well.
        QVERIFY(model->setData(a1, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model->topLevelNode(0)->checked());
        emit dialog->trehost1->nodeClick(model->topLevelNode(0)->child(0));
        QVERIFY(!dialog->cmdexplain->isEnabled()); // no Explain browser registered
    }

    // "主机信息" opens the Explain browser of the factory the dialog was handed,
    // for a host node only.
    void explainOpensTheHandedBrowser()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        QStringList shown;
        // Records the host name instead of opening a window, so the test can see which host was
        // asked for.
        world->windows().setExplainBrowser(
            [&shown](QWidget*, const QString& hostName) { shown.append(hostName); });
        auto dialog = open();
        KeyedTreeModel* model = dialog->trehost1->tree();
        platform::TreeNode* host = model->topLevelNode(0)->child(0);
        emit dialog->trehost1->nodeClick(host->child(0));
        QVERIFY(!dialog->cmdexplain->isEnabled()); // a database is no host
        emit dialog->trehost1->nodeClick(host);
        QVERIFY(dialog->cmdexplain->isEnabled());
        // Emitting the signal by hand is not a real click, so the current node is set separately
        // before the button is pressed.
        dialog->trehost1->setCurrentNode(host);
        dialog->cmdexplain->click();
        QCOMPARE(shown, QStringList{QString::fromUtf8("甲")});
    }

    void okRebuildsTheWindowTree()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        KeyedTreeModel* model = dialog->trehost1->tree();
        // Ticks one of two databases on the first host and the whole second host, which has none.
        // The rebuilt tree must therefore hold a2 without a1, and the second host as a bare node.
        model->tick(model->topLevelNode(0)->child(0)->child(1), true);
        model->tick(model->topLevelNode(0)->child(1), true);
        dialog->cmdOK->click();
        // Tells the caller that OK went through; it stays false after Cancel and after an OK
        // without hosts.
        QVERIFY(dialog->flag3);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const platform::TreeNode* root = window.topLevelNode(0);
        // One root only: the "before" marker was replaced, not added to.
        QCOMPARE(window.topLevelCount(), 1);
        QCOMPARE(root->text(), QStringLiteral("host & database"));
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->child(0)->text(), QStringLiteral("a2"));
        // The database node carries the character set as its tag, turned from the stored
        // "unicode(UTF-8)" into "utf-8".
        QCOMPARE(root->child(0)->child(0)->tag().toString(), QStringLiteral("utf-8"));
        QCOMPARE(root->child(1)->text(), QString::fromUtf8("乙"));
        // OK affects the window's tree alone; the chosen host is not written to the stored search
        // hosts.
        QVERIFY(!world->store().keyExists(QString::fromUtf8("QuillcatClient\\searchhost\\甲")));
    }

    void cancelLeavesTheWindowTree()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        // Ticks from the root so that there is a real choice for Cancel to throw away.
        dialog->trehost1->tree()->tick(dialog->trehost1->tree()->topLevelNode(0), true);
        dialog->cmdCancel->click();
        QVERIFY(!dialog->flag3);
        QCOMPARE(window.topLevelNode(0)->text(), QStringLiteral("before"));
    }

    void defaultReplacesTheSearchHosts()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        KeyedTreeModel* model = dialog->trehost1->tree();
        model->tick(model->topLevelNode(0), true);
        dialog->cmdDefault->click();
        // "old" is gone, so the list is replaced and not extended. The second host was ticked
        // through the root too, but without databases it is not stored.
        QCOMPARE(world->names(kClientKey, "searchhost\\member"), QStringList{QString::fromUtf8("甲")});
        QCOMPARE(world->names(kClientKey, QString::fromUtf8("searchhost\\甲")), QStringList({"a1", "a2"}));
        QCOMPARE(world->messages().texts(), QStringList{QString::fromUtf8("设置已保存")});
        QVERIFY(dialog->isVisible() == false && dialog->result() == 0); // still open, not closed
        QCOMPARE(window.topLevelNode(0)->text(), QStringLiteral("before"));
    }

    void withoutHosts()
    {
        // No fixture is imported here, so the store has no hosts. The message comes once on
        // opening and again for OK and for Default, three in all, and Default must not create the
        // search host section.
        auto dialog = open();
        const QString noHosts = QString::fromUtf8("主机注册表为空，请用配置窗体添加主机到注册表中");
        QCOMPARE(world->messages().texts(), QStringList{noHosts});
        dialog->cmdOK->click();
        QVERIFY(!dialog->flag3);
        dialog->cmdDefault->click();
        QCOMPARE(world->messages().texts(), QStringList({noHosts, noHosts, noHosts}));
        QVERIFY(!world->store().keyExists("QuillcatClient\\searchhost"));
    }

    // Renders the chooser with a tick; with QUILLON_SCREENSHOT_DIR set it keeps
    // the picture.
    void rendersTheTree()
    {
        QVERIFY(world->importReg(QString::fromUtf8(kFixture)));
        auto dialog = open();
        KeyedTreeModel* model = dialog->trehost1->tree();
        // Expanded so that the databases and the tick appear in the picture.
        model->setExpanded(model->topLevelNode(0)->child(0), true);
        model->tick(model->topLevelNode(0)->child(0)->child(0), true);
        QVERIFY(configtest::renderAndKeep(dialog.get(), QStringLiteral("frmconnect")));
    }

    void helpOpensTheShippedPage()
    {
        // Holds a small help page for the length of the test and removes it afterwards. The file
        // must exist and be closed before the help button is pressed.
        QTemporaryDir help;
        QFile page(help.filePath(frmconnect::kHelpPage));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        QUrl opened;
        // Takes the place of the desktop's browser: it keeps the address and reports success.
        const auto opener = [&opened](const QUrl& url) {
            opened = url;
            return true;
        };
        auto dialog = open();
        dialog->help = platform::HelpLauncher(help.path(), opener);
        // Opening without hosts has already produced a message. Clearing it lets the check below
        // speak for the help button alone.
        world->messages().shown.clear();
        dialog->cmdHelp->click();
        QCOMPARE(opened, QUrl::fromLocalFile(help.filePath(frmconnect::kHelpPage)));
        QVERIFY(world->messages().shown.isEmpty());
        // Points at a folder that does not exist, so the page cannot be found and the user is told
        // so.
        dialog->help = platform::HelpLauncher(help.filePath("missing"), opener);
        dialog->cmdHelp->click();
        QCOMPARE(world->messages().texts().last(), QString::fromUtf8("文件没找到"));
    }
};

// Creates the QApplication that the widgets need and runs the private slots as tests.
QTEST_MAIN(FrmconnectTest)
#include "frmconnect_qtest.moc"
