/*
 * Plays a user's mouse and keys into the program's widgets and keeps the list of what failed. A 20
 * ms timer looks for the active modal window and compares it with the queue that expectDialog()
 * and expectMessage() fill. The queue must be filled before the click that opens a dialog, because
 * that click returns only after the dialog closes. Answers run as queued calls inside the dialog's
 * own event loop, and expectedDialogsCame() then waits for the queue to run empty. Failures of
 * menus, dialogs and focus go through check(), which labels them with the current step.
 */
#include "UserActions.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace programwalk {

namespace {

// Compares the cleaned text, so a path is written without "&" or accelerator. The first match
// wins, even if it is hidden or disabled; chooseMenu() tests for that itself.
QAction* itemIn(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions) {
        if (!action->isSeparator() && plainText(action->text()) == text)
            return action;
    }
    return nullptr;
}

// The item under the rest of path in menu, or null.
QAction* itemUnder(QMenu* menu, const QStringList& path, int from)
{
    // Stays null when from is already at the end of path, which is why callers treat a path of one
    // part apart.
    QAction* action = nullptr;
    for (int i = from; i < path.size(); ++i) {
        if (!menu)
            return nullptr;
        action = itemIn(menu->actions(), path[i]);
        if (!action)
            return nullptr;
        // Null for a plain item. If path goes on below it, the test at the top of the next round
        // ends the search.
        menu = action->menu();
    }
    return action;
}

// Finds the bar by the whole path, so of two bars with the same top menu the one that really has
// the item is taken. path must hold at least one text, and top is written only when a bar is
// returned.
QMenuBar* barHolding(const QList<QMenuBar*>& bars, const QStringList& path, QAction** top)
{
    for (QMenuBar* bar : bars) {
        if (!bar || !bar->isVisible())
            continue;
        for (QAction* action : bar->actions()) {
            if (plainText(action->text()) != path.first() || !action->isVisible())
                continue;
            if (path.size() == 1 || itemUnder(action->menu(), path, 1)) {
                *top = action;
                return bar;
            }
        }
    }
    return nullptr;
}

// A message box is told apart by its text, other windows by their title.
QString textOf(QWidget* modal)
{
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return box->text();
    return modal->windowTitle();
}

} // namespace

QString plainText(const QString& text)
{
    // The bracketed accelerator has to go before the single "&": the other way round "文件(&F)"
    // would become "文件(F)" and no longer fit the pattern. The pattern holds at the end of the text
    // only, so "打开(&O)..." becomes "打开(O)...".
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)$"));
    QString plain = text;
    plain.remove(accelerator);
    plain.remove(QLatin1Char('&'));
    return plain.trimmed();
}

// The timer has no parent and belongs to this object. Because it is an event loop timer, it also
// fires while a dialog's exec() blocks the caller, and the answering of dialogs rests on that.
UserActions::UserActions(QString screenshotFolder) : m_folder(std::move(screenshotFolder)), m_poll(new QTimer)
{
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
    m_poll->setInterval(20);
    QObject::connect(m_poll, &QTimer::timeout, [this] { poll(); });
    m_poll->start();
}

UserActions::~UserActions()
{
    // Ends the connection too, so no timeout can reach poll() on a destroyed object.
    delete m_poll;
}

void UserActions::log(const QString& line) const
{
    std::fprintf(stderr, "walk: %s\n", qPrintable(line));
    std::fflush(stderr);
}

void UserActions::step(const QString& name)
{
    // The picture shows the state in which the previous step ended, so it is taken before the name
    // and number change. The last step has no successor and gets no picture from here.
    if (!m_step.isEmpty())
        screenshot(m_step);
    m_step = name;
    ++m_stepNumber;
    log(QStringLiteral("step %1: %2").arg(m_stepNumber).arg(name));
}

// Returns ok unchanged, so that a caller can test and report in one expression.
bool UserActions::check(bool ok, const QString& what)
{
    if (ok)
        return true;
    ++m_failures;
    const QString line = QStringLiteral("[%1] %2").arg(m_step, what);
    m_failed.append(line);
    log(QStringLiteral("FAILED ") + line);
    return false;
}

void UserActions::require(bool ok, const QString& what)
{
    // The failure is counted and logged before the throw, so it stands in failedChecks() even if
    // the exception is caught far away.
    if (!check(ok, what))
        throw WalkAborted(what.toStdString());
}

void UserActions::skip(const QString& why)
{
    log(QStringLiteral("SKIPPED [%1] %2").arg(m_step, why));
}

void UserActions::screenshot(const QString& name)
{
    if (m_folder.isEmpty())
        return;
    QString file = QStringLiteral("%1-%2").arg(m_stepNumber, 2, 10, QLatin1Char('0')).arg(name);
    // A slash in a step name would point into another folder. Step 3 named "open file" gives
    // "03-open-file.png".
    file.replace(QRegularExpression(QStringLiteral("[/\\s]+")), QStringLiteral("-"));
    keepScreenshot(m_folder, file + QStringLiteral(".png"));
}

void UserActions::keepScreenshot(const QString& folder, const QString& name, QWidget* widget)
{
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QPixmap picture;
    if (widget) {
        picture = widget->grab();
    } else {
        // The whole screen shows dialogs and menus over the windows; the
        // offscreen platform has no screen to grab, so the front window is taken.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            picture = screen->grabWindow(0);
        if (picture.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen")) {
            // An open modal window is preferred; otherwise the visible top-level window with the
            // largest area is taken, so 800 by 600 wins over 300 by 900.
            QWidget* front = QApplication::activeModalWidget();
            if (!front) {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->isVisible()
                        && (!front || top->width() * top->height() > front->width() * front->height()))
                        front = top;
                }
            }
            if (front)
                picture = front->grab();
        }
    }
    if (!picture.isNull())
        picture.save(folder + QLatin1Char('/') + name);
}

// The condition is tested before the clock, so one that already holds returns at once, even with a
// limit of 0. The events handled here include the poll timer, so dialogs are answered during a
// wait. An event that opens a modal dialog holds the loop until it closes, and the limit is looked
// at only afterwards.
bool UserActions::waitFor(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

// ---- menus ----

QAction* UserActions::findMenuItem(const QList<QMenuBar*>& bars, const QStringList& path)
{
    QAction* top = nullptr;
    QMenuBar* bar = barHolding(bars, path, &top);
    if (!bar)
        return nullptr;
    return path.size() == 1 ? top : itemUnder(top->menu(), path, 1);
}

bool UserActions::chooseMenu(const QList<QMenuBar*>& bars, const QStringList& path)
{
    const QString name = path.join(QStringLiteral("→"));
    QAction* top = nullptr;
    QMenuBar* bar = barHolding(bars, path, &top);
    // The second search asks for the top text alone. An item that is still absent once the menu is
    // open is then reported by the loop below as missing.
    if (!bar) {
        // Menus filled as they open (the window list) hold their items only then.
        bar = barHolding(bars, {path.first()}, &top);
    }
    if (!check(bar != nullptr, QStringLiteral("no menu %1").arg(path.first())))
        return false;
    log(QStringLiteral("menu %1").arg(name));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    // Each round waits for the menu opened by the previous click and looks up the item only then,
    // since a menu may fill or enable its items as it opens. A path of one part skips the loop:
    // the click on the bar was the whole action.
    for (int i = 1; i < path.size(); ++i) {
        const bool open = menu && waitFor([menu] { return menu->isVisible(); });
        QAction* item = open ? itemIn(menu->actions(), path[i]) : nullptr;
        const bool usable = item && item->isVisible() && item->isEnabled();
        if (!check(usable, QStringLiteral("menu item %1 is %2")
                               .arg(name, !open   ? QStringLiteral("not shown")
                                          : !item ? QStringLiteral("missing")
                                                  : QStringLiteral("hidden or disabled")))) {
            // Open popups take the mouse input, so one left behind would catch the next step's
            // clicks. They close from the innermost outwards until none is active.
            for (QWidget* popup = QApplication::activePopupWidget(); popup;
                 popup = QApplication::activePopupWidget())
                popup->close();
            return false;
        }
        const QPoint at = menu->actionGeometry(item).center();
        // Moving there first makes the item the menu's current one, as a real pointer would.
        QTest::mouseMove(menu, at);
        // The last click may open a modal dialog: it returns once that closes.
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
        menu = item->menu();
    }
    return true;
}

// ---- dialogs ----

UserActions::Match UserActions::titled(const QString& title)
{
    // The title is captured by value because the matcher runs long after this call has returned.
    return [title](QWidget* w) { return w->windowTitle().contains(title); };
}

// Keeps only the pointer, so className must outlive the expectation, as a string literal does.
// Derived classes match as well.
UserActions::Match UserActions::ofClass(const char* className)
{
    return [className](QWidget* w) { return w->inherits(className); };
}

// Expectations are tried in the order they were added, so when two fit the same window the earlier
// one gets it.
void UserActions::expectDialog(Match match, Answer answer, const QString& what)
{
    m_expected.append({std::move(match), std::move(answer), what});
}

void UserActions::expectMessage(const QString& part, int standardButton, const QString& what)
{
    expectDialog(
        [part](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            return box && box->text().contains(part);
        },
        [standardButton](QWidget* w) {
            // The cast relies on the matcher above, which has already accepted this window as a
            // message box.
            auto* box = static_cast<QMessageBox*>(w);
            // If the box lacks the wanted button, its default button is pressed: with Yes asked
            // for and only a default OK present, OK is clicked.
            QAbstractButton* button = box->button(QMessageBox::StandardButton(standardButton));
            if (!button)
                button = box->defaultButton();
            QTest::mouseClick(button, Qt::LeftButton);
        },
        what.isEmpty() ? QStringLiteral("message “%1”").arg(part) : what);
}

bool UserActions::expectedDialogsCame(const QString& after)
{
    // A dialog opened by a queued step, or after a server's answer, may still be
    // on its way; on a busy machine that takes as long as any other event.
    waitFor([this] { return m_expected.isEmpty(); }, m_expected.isEmpty() ? 0 : kPatience);
    bool all = true;
    // check() stands before "&&" so that it still runs after the first missing dialog and each one
    // is reported.
    for (const Expected& e : m_expected)
        all = check(false, QStringLiteral("%1: expected %2, none came").arg(after, e.what)) && all;
    // An expectation left over could otherwise catch a dialog of a later step.
    m_expected.clear();
    return all;
}

void UserActions::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    // The timer fires many times while a window is open, and this list keeps it from being
    // answered twice. Its pointers turn null when a window is deleted, so a new window at the same
    // address is not taken for the old one.
    for (const QPointer<QWidget>& seen : m_handled) {
        if (seen == modal)
            return;
    }
    m_handled.removeAll(nullptr);
    m_handled.append(modal);
    // Noted before any matching, so messagesSeen() also holds the texts of unexpected boxes.
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        m_messages.append(box->text());
        log(QStringLiteral("message “%1”").arg(box->text()));
    }
    for (int i = 0; i < m_expected.size(); ++i) {
        if (!m_expected[i].match(modal))
            continue;
        // Leaves the queue before the answer runs: one expectation serves one window, and the
        // answer is free to queue expectations for dialogs it opens.
        const Answer answer = m_expected.takeAt(i).answer;
        QPointer<QWidget> target(modal);
        // The answer runs from a call of its own, so that a dialog it opens
        // is found by the next poll.
        QTimer::singleShot(0, modal, [this, answer, target] {
            if (!target)
                return;
            if (!m_folder.isEmpty()) {
                // Drawn before it is pictured; a picture of a window not yet drawn is
                // still worth keeping, so the wait's answer does not matter.
                (void)QTest::qWaitForWindowExposed(target.data(), 5000);
                QCoreApplication::processEvents();
                screenshot(m_step + QStringLiteral("-dialog"));
            }
            // The waiting above ran other events, which may have deleted the dialog, so the
            // pointer is tested again.
            if (!target)
                return;
            answer(target);
        });
        return;
    }
    unexpected(modal);
}

void UserActions::unexpected(QWidget* modal)
{
    // The failure is recorded at once, but the closing is queued, so that a dialog which follows
    // from it can be found by a later poll.
    check(false, QStringLiteral("unexpected %1 “%2”")
                     .arg(QString::fromLatin1(modal->metaObject()->className()), textOf(modal)));
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, modal, [target] {
        if (!target)
            return;
        // A message box is closed through a button where possible, so that its caller receives an
        // ordinary button as the result. reject() is left for a box with neither an escape nor a
        // default button.
        if (auto* box = qobject_cast<QMessageBox*>(target.data())) {
            if (QAbstractButton* escape = box->escapeButton())
                escape->click();
            else if (QPushButton* def = box->defaultButton())
                def->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<QDialog*>(target.data())) {
            dialog->reject();
        } else {
            target->close();
        }
    });
}

// ---- widgets ----

void UserActions::click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void UserActions::typeText(QWidget* widget, const QString& text)
{
    // Qt's key table knows Latin-1 only; other characters come as text, as
    // an input method hands them over.
    for (const QChar c : text) {
        // "a" goes as a key press, while "ü" (0xfc) and "中" go as text with an unknown key.
        if (c.unicode() < 0x7f && c.isPrint())
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void UserActions::bringToFront(QWidget* widget)
{
    // Activation is answered later by the window system, so the focus is set after the wait. A
    // window that stays inactive counts as a failure, and the focus is set all the same.
    widget->window()->activateWindow();
    check(waitFor([widget] { return widget->window()->isActiveWindow(); }),
          QStringLiteral("%1 did not become active").arg(widget->window()->windowTitle()));
    widget->setFocus(Qt::MouseFocusReason);
}

void UserActions::typeKeys(QWidget* start, const QString& text)
{
    // As a keyboard does: each key goes to whatever has the focus then.
    for (const QChar c : text) {
        // Asked anew for each character, because a typed character may itself move the focus to
        // another widget.
        QWidget* focus = QApplication::focusWidget();
        typeText(focus ? focus : start, QString(c));
    }
}

void UserActions::pressKey(QWidget* widget, int key, int modifiers)
{
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
}

void UserActions::clickCell(QAbstractItemView* view, const QModelIndex& index, bool twice)
{
    // Scrolling comes first because visualRect() depends on the scroll position; its coordinates
    // are those of the viewport, which is why the clicks go there.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // A double click reaches a window as a click, then the second press.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void UserActions::answerFileDialog(QWidget* dialog, const QString& path)
{
    auto* files = qobject_cast<QFileDialog*>(dialog);
    if (!check(files != nullptr, QStringLiteral("a file dialog was expected, %1 came")
                                     .arg(QString::fromLatin1(dialog->metaObject()->className())))) {
        // The dialog is dismissed on failure too, or the action that opened it would stay blocked.
        static_cast<QDialog*>(dialog)->reject();
        return;
    }
    auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!check(name != nullptr, QStringLiteral("the file dialog has no name box"))) {
        files->reject();
        return;
    }
    // With the suggested name selected, the first typed character replaces it.
    name->selectAll();
    typeText(name, path);
    // The name box's completer may have opened over it: it goes, then the
    // dialog's own accept button takes the name.
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
        popup->close();
    auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* accept = nullptr;
    if (buttons) {
        // A dialog for saving has Save, one for opening has Open. With neither, or with the button
        // disabled, Return in the name box has to do.
        accept = buttons->button(QDialogButtonBox::Save);
        if (!accept)
            accept = buttons->button(QDialogButtonBox::Open);
    }
    if (accept && accept->isEnabled())
        QTest::mouseClick(accept, Qt::LeftButton);
    else
        QTest::keyClick(name, Qt::Key_Return);
    // A dialog that refused the name stays: the user gives up.
    if (files->isVisible()) {
        check(false, QStringLiteral("the file dialog did not take %1").arg(path));
        files->reject();
    }
}

} // namespace programwalk
