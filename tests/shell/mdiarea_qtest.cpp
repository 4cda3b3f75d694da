// The multiple-document area as a cataloguer meets it: a child opens inside
// the visible area (also one added before the frame first shows), maximised
// when the active one is, in front and active; the active child's menus take
// the main menu's place, with the open windows listed in its window menu.

#include "support/ShellTestEnvironment.h"

#include "shell/ChildWindow.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace shell;
using shell::testing::ShellTestEnvironment;

namespace {

// A child with its own menu bar in its layout, as the search and cataloguing
// windows have: 文件, 窗口 (with 层叠) and 帮助.
class MenuChild : public ChildWindow
{
public:
    explicit MenuChild(const QString& title, QSize size = QSize(300, 200)) : ChildWindow(Kind::Catalog)
    {
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        layout->setMenuBar(bar);
        file = bar->addMenu(QStringLiteral("文件") + title);
        file->addAction(QStringLiteral("关闭"));
        QMenu* window = bar->addMenu(QStringLiteral("窗口"));
        window->addAction(QStringLiteral("层叠"))->setObjectName(QStringLiteral("mnuCascade"));
        windowMenu = window;
        bar->addMenu(QStringLiteral("帮助"));
        resize(size);
    }
    QMenu* file = nullptr;
    QMenu* windowMenu = nullptr;
};

// A child with a 选项 menu, as the search window has one without the MARC
// settings and the cataloguing window one with them (named mnuOptionSetting).
class OptionsChild : public ChildWindow
{
public:
    explicit OptionsChild(bool ownMarcSettings) : ChildWindow(Kind::Catalog)
    {
        auto* layout = new QVBoxLayout(this);
        auto* bar = new QMenuBar(this);
        layout->setMenuBar(bar);
        options = bar->addMenu(QStringLiteral("选项(&O)"));
        options->addAction(QStringLiteral("主机数据库"))->setObjectName(QStringLiteral("mnuSettingHost"));
        if (ownMarcSettings)
            options->addAction(QStringLiteral("MARC设置(&S)"))->setObjectName(QStringLiteral("mnuOptionSetting"));
        bar->addMenu(QStringLiteral("窗口"))
            ->addAction(QStringLiteral("层叠"))
            ->setObjectName(QStringLiteral("mnuCascade"));
        resize(300, 200);
    }
    QMenu* options = nullptr;
};

// A child that, like an editor asking for a template, shows a dialog during its Load.
class AskingChild : public ChildWindow
{
public:
    AskingChild() : ChildWindow(Kind::Catalog) { resize(200, 150); }

protected:
    void onLoad() override
    {
        QDialog chooser;
        QTimer::singleShot(0, &chooser, &QDialog::accept);
        chooser.exec();
    }
};

// A child that asks before it closes, as the editors do: counts the questions.
class QuestioningChild : public ChildWindow
{
public:
    explicit QuestioningChild(Kind kind = Kind::Catalog) : ChildWindow(kind) { resize(200, 150); }
    int questions = 0;
    bool answer = true;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (isLoaded() && !mayClose()) {
            event->ignore();
            return;
        }
        ChildWindow::closeEvent(event);
    }
    bool closeQuestion() override
    {
        ++questions;
        return answer;
    }
};

// A child with a box that takes the keyboard, as the grids of the windows do.
class TypingChild : public ChildWindow
{
public:
    TypingChild() : ChildWindow(Kind::Result)
    {
        box = new QLineEdit(this);
        (new QVBoxLayout(this))->addWidget(box);
        resize(200, 150);
    }
    QLineEdit* box;
};

QRect areaRect(MDIMainForm& main)
{
    return QRect(QPoint(0, 0), main.mdiArea()->viewport()->size());
}

QStringList topMenuTexts(MDIMainForm& main)
{
    QStringList texts;
    for (QAction* a : main.menuBar()->actions())
        texts << a->text();
    return texts;
}

// The program's main window, shown at a size, for one test.
struct Frame
{
    explicit Frame(QSize size = QSize(700, 500))
    {
        shellState().windows.mainWindow = &main;
        main.resize(size);
    }
    ~Frame() { shellState().windows.mainWindow = nullptr; }
    bool show()
    {
        main.show();
        return QTest::qWaitForWindowExposed(&main);
    }
    ShellTestEnvironment env;
    MDIMainForm main{env.windows()};
};

} // namespace

class MdiAreaTest : public QObject
{
    Q_OBJECT
private slots:
    void childrenOpenInsideTheVisibleArea();
    void aChildOpenedOverAMaximisedOneIsMaximised();
    void theActiveChildsMenusTakeTheMainMenusPlace();
    void aChildWithoutMenusKeepsTheMainMenus();
    void mainCommandsTheChildLacksStayInItsMenu();
    void aNewWindowComesToTheFront();
    void aWindowOpenedByAnAnsweredQuestionStaysInFront();
    void aRefusedExitLeavesEveryWindowOpen_data();
    void aRefusedExitLeavesEveryWindowOpen();
    void aWindowClosedByItselfTakesItsFrameAlong_data();
    void aWindowClosedByItselfTakesItsFrameAlong();
};

void MdiAreaTest::childrenOpenInsideTheVisibleArea()
{
    Frame frame(QSize(600, 450));
    MDIMainForm& main = frame.main;
    // Added before the frame shows, larger than the area: the first search window.
    auto* big = new MenuChild(QStringLiteral("1"), QSize(900, 700));
    main.addChildWindow(big);
    QVERIFY(frame.show());
    QMdiSubWindow* first = main.mdiArea()->subWindowList().value(0);
    QTRY_VERIFY2(areaRect(main).contains(first->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                            .arg(first->x())
                                                                            .arg(first->y())
                                                                            .arg(first->width())
                                                                            .arg(first->height())));
    // Opened later, beside others: each inside too.
    for (int i = 2; i <= 4; ++i) {
        QMdiSubWindow* sub = main.addChildWindow(new MenuChild(QString::number(i), QSize(500, 400)));
        QVERIFY(areaRect(main).contains(sub->geometry()));
    }
}

void MdiAreaTest::aChildOpenedOverAMaximisedOneIsMaximised()
{
    Frame frame;
    MDIMainForm& main = frame.main;
    QVERIFY(frame.show());
    QMdiSubWindow* first = main.addChildWindow(new MenuChild(QStringLiteral("1")));
    first->showMaximized();
    QVERIFY(first->isMaximized());
    QMdiSubWindow* second = main.addChildWindow(new MenuChild(QStringLiteral("2"), QSize(350, 250)));
    QTRY_COMPARE(main.mdiArea()->activeSubWindow(), second);
    QVERIFY(second->isMaximized());
    // Drawn as it says: over the whole area, not at the size it asked for.
    QCOMPARE(second->size(), main.mdiArea()->viewport()->size());
}

void MdiAreaTest::theActiveChildsMenusTakeTheMainMenusPlace()
{
    Frame frame;
    MDIMainForm& main = frame.main;
    QVERIFY(frame.show());
    const QStringList own = topMenuTexts(main);

    auto* one = new MenuChild(QStringLiteral("1"));
    auto* two = new MenuChild(QStringLiteral("2"));
    main.addChildWindow(one);
    QMdiSubWindow* twoSub = main.addChildWindow(two);
    QTRY_COMPARE(main.mdiArea()->activeSubWindow(), twoSub);
    // One bar: the active child's, its own hidden inside it.
    QCOMPARE(topMenuTexts(main),
             (QStringList{QStringLiteral("文件2"), QStringLiteral("窗口"), QStringLiteral("帮助")}));
    QVERIFY(two->childMenuBar()->isHidden());
    QVERIFY(one->childMenuBar()->isHidden());
    QCOMPARE(main.menuChild(), two);

    // The window menu lists the open windows; choosing one activates it.
    emit two->windowMenu->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* a : two->windowMenu->actions()) {
        if (a->text() == QStringLiteral("1"))
            entry = a;
    }
    QVERIFY(entry);
    entry->trigger();
    QTRY_COMPARE(main.menuChild(), one);
    QCOMPARE(topMenuTexts(main).value(0), QStringLiteral("文件1"));
    // Opened again, the list is not doubled.
    emit one->windowMenu->aboutToShow();
    emit one->windowMenu->aboutToShow();
    int listed = 0;
    for (QAction* a : one->windowMenu->actions())
        listed += a->text() == QStringLiteral("2");
    QCOMPARE(listed, 1);

    // The last child gone, the main menus are back.
    main.mdiArea()->closeAllSubWindows();
    QTRY_COMPARE(topMenuTexts(main), own);
}

void MdiAreaTest::aChildWithoutMenusKeepsTheMainMenus()
{
    Frame frame;
    MDIMainForm& main = frame.main;
    QVERIFY(frame.show());
    const QStringList own = topMenuTexts(main);
    auto* plain = new ChildWindow(ChildWindow::Kind::Catalog);
    QMdiSubWindow* sub = main.addChildWindow(plain);
    QTRY_COMPARE(main.mdiArea()->activeSubWindow(), sub);
    QCOMPARE(topMenuTexts(main), own);
}

void MdiAreaTest::mainCommandsTheChildLacksStayInItsMenu()
{
    Frame frame;
    MDIMainForm& main = frame.main;
    main.setMenuCaptions(); // as the program's Load does
    QVERIFY(frame.show());
    QAction* marc = main.menuItem(QStringLiteral("mnuSettingMarc"));
    QAction* host = main.menuItem(QStringLiteral("mnuSettingHost"));

    auto* without = new OptionsChild(false);
    QMdiSubWindow* withoutSub = main.addChildWindow(without);
    QTRY_COMPARE(main.menuChild(), without);
    // Its own host item stands for the main one; the MARC settings join its 选项.
    QVERIFY(without->options->actions().contains(marc));
    QVERIFY(!without->options->actions().contains(host));

    auto* with = new OptionsChild(true);
    main.addChildWindow(with);
    QTRY_COMPARE(main.menuChild(), with);
    QVERIFY(!with->options->actions().contains(marc));
    // Lent only while the child shows its menus, and once.
    QVERIFY(!without->options->actions().contains(marc));
    main.mdiArea()->setActiveSubWindow(withoutSub);
    QTRY_COMPARE(main.menuChild(), without);
    QCOMPARE(without->options->actions().count(marc), 1);

    main.mdiArea()->closeAllSubWindows();
    QTRY_COMPARE(main.menuChild(), nullptr);
    QVERIFY(marc->isVisible());
}

void MdiAreaTest::aNewWindowComesToTheFront()
{
    Frame frame;
    MDIMainForm& main = frame.main;
    QVERIFY(frame.show());
    main.addChildWindow(new MenuChild(QStringLiteral("1")));
    auto* asking = new AskingChild;
    asking->setTag(QStringLiteral("2")); // its Load shows the dialog
    QMdiSubWindow* sub = main.addChildWindow(asking);
    QTRY_COMPARE(main.mdiArea()->activeSubWindow(), sub);
    QCOMPARE(main.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), sub);
}

void MdiAreaTest::aWindowOpenedByAnAnsweredQuestionStaysInFront()
{
    // 是否编辑记录? answered 是 in a local-store window: the cataloguing window
    // opens while the question still has the focus, and the focus then comes
    // back to the frame.
    Frame frame;
    MDIMainForm& main = frame.main;
    QVERIFY(frame.show());
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    auto* asking = new TypingChild;
    main.addChildWindow(asking);
    asking->box->setFocus();
    QTRY_VERIFY(asking->box->hasFocus());
    QDialog question(&main);
    question.show();
    question.activateWindow();
    QTRY_VERIFY(question.isActiveWindow());
    QMdiSubWindow* opened = main.addChildWindow(new MenuChild(QStringLiteral("编目窗体：1")));
    question.hide();
    main.activateWindow();
    QTRY_VERIFY(main.isActiveWindow());
    QCoreApplication::processEvents();
    QTRY_COMPARE(main.mdiArea()->activeSubWindow(), opened);
    QCOMPARE(main.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), opened);
    QVERIFY(!asking->box->hasFocus());
}

void MdiAreaTest::aRefusedExitLeavesEveryWindowOpen_data()
{
    QTest::addColumn<int>("refusing"); // the editor that answers 取消 (0-based), -1: none
    QTest::addColumn<bool>("byMenu");  // the main window's 文件→退出, else its close box
    for (bool byMenu : {false, true}) {
        const char* how = byMenu ? "退出" : "close box";
        QTest::addRow("%s, the first editor refuses", how) << 0 << byMenu;
        QTest::addRow("%s, the last editor refuses", how) << 3 << byMenu;
        QTest::addRow("%s, every editor agrees", how) << -1 << byMenu;
    }
}

void MdiAreaTest::aRefusedExitLeavesEveryWindowOpen()
{
    QFETCH(int, refusing);
    QFETCH(bool, byMenu);
    Frame frame;
    MDIMainForm& main = frame.main;
    int ended = 0;
    main.endProgram = [&ended] { ++ended; };
    QVERIFY(frame.show());
    // A search window first, then four editors; the exit comes from the search window.
    QPointer<QuestioningChild> search = new QuestioningChild(ChildWindow::Kind::Result);
    search->setTag(QStringLiteral("1"));
    QMdiSubWindow* searchFrame = main.addChildWindow(search);
    QList<QPointer<QuestioningChild>> editors;
    for (int n = 0; n < 4; ++n) {
        auto* editor = new QuestioningChild;
        editor->setTag(QString::number(n + 1));
        editor->answer = n != refusing;
        main.addChildWindow(editor);
        editors.append(editor);
    }
    main.mdiArea()->setActiveSubWindow(searchFrame);
    const QList<QMdiSubWindow*> before = main.mdiArea()->subWindowList();
    if (byMenu) {
        // The frame's own menu, as it shows while no child shows its menus.
        QAction* exit = main.findChild<QAction*>(QStringLiteral("mnuExit"));
        QVERIFY(exit && exit->isEnabled());
        exit->trigger();
    } else {
        main.close();
    }
    QCoreApplication::processEvents();
    if (refusing < 0) {
        QCOMPARE(ended, 1);
        QTRY_VERIFY(main.mdiArea()->subWindowList().isEmpty());
        return;
    }
    QCOMPARE(ended, 0);
    // Every editor is asked before any closes: the 取消 ends the exit, no
    // editor after it is asked, and every window stays, those that said yes too.
    for (int n = 0; n < 4; ++n) {
        QVERIFY(!editors[n].isNull() && editors[n]->isVisible());
        QCOMPARE(editors[n]->questions, n <= refusing ? 1 : 0);
    }
    QVERIFY(!search.isNull() && search->isVisible());
    QCOMPARE(main.mdiArea()->subWindowList(), before);
    // A yes taken back is asked for again at the next close.
    editors[0]->answer = true;
    QVERIFY(editors[0]->close());
    QCOMPARE(editors[0] ? editors[0]->questions : 2, 2);
}

void MdiAreaTest::aWindowClosedByItselfTakesItsFrameAlong_data()
{
    QTest::addColumn<bool>("byFrame"); // the frame's close box, else the window's 关闭
    QTest::addColumn<bool>("answer");
    QTest::newRow("关闭, yes") << false << true;
    QTest::newRow("关闭, no") << false << false;
    QTest::newRow("close box, yes") << true << true;
    QTest::newRow("close box, no") << true << false;
}

void MdiAreaTest::aWindowClosedByItselfTakesItsFrameAlong()
{
    QFETCH(bool, byFrame);
    QFETCH(bool, answer);
    Frame frame;
    MDIMainForm& main = frame.main;
    QVERIFY(frame.show());
    QMdiSubWindow* other = main.addChildWindow(new MenuChild(QStringLiteral("1")));
    auto* child = new QuestioningChild;
    child->setTag(QStringLiteral("2"));
    child->answer = answer;
    QPointer<QMdiSubWindow> sub = main.addChildWindow(child);
    QTRY_COMPARE(main.mdiArea()->activeSubWindow(), sub.data());
    QPointer<QuestioningChild> watched = child;
    if (byFrame)
        sub->close();
    else
        child->close();
    if (answer) {
        QTRY_VERIFY(sub.isNull());
        QVERIFY(watched.isNull());
        QCOMPARE(main.mdiArea()->subWindowList(), QList<QMdiSubWindow*>{other});
    } else {
        QCoreApplication::processEvents();
        QVERIFY(!sub.isNull());
        QVERIFY(child->isVisible());
        QCOMPARE(child->questions, 1);
    }
}

QTEST_MAIN(MdiAreaTest)
#include "mdiarea_qtest.moc"
