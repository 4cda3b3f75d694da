#pragma once
// What a cataloguer does with the running program, as QTest events: menus
// chosen by their Chinese texts through the menu bar with the mouse, keys
// typed, cells clicked, and the modal dialogs that such an action opens
// answered from a queued callback once the dialog is shown. Waits end when
// their condition holds (generous limits, no fixed sleeps). Every step is
// logged to standard error, a failed check with it; with a screenshot folder
// each step leaves a picture of the screen.
//
// A modal dialog blocks the action that opened it, so its answer is set up
// before the action: expectDialog(match, answer) and then the click. A modal
// window nobody expected is a failure of the step: it is logged with its
// text and closed as Escape would.

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class QAbstractItemView;
class QAction;
class QMenuBar;
class QMessageBox;
class QModelIndex;
class QTimer;
class QWidget;

namespace programwalk {

// Waits end as soon as their condition holds; this is only the limit.
inline constexpr int kPatience = 60000;

// A check that the rest of the walk cannot go on without.
struct WalkAborted : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A menu or button text as the user reads it: no "&", no "(&X)" accelerator.
QString plainText(const QString& text);

class UserActions
{
public:
    // screenshotFolder: empty for none.
    explicit UserActions(QString screenshotFolder);
    ~UserActions();
    UserActions(const UserActions&) = delete;
    UserActions& operator=(const UserActions&) = delete;

    // ---- steps and checks ----
    void step(const QString& name);
    // A failed check is logged and counted; the walk goes on.
    bool check(bool ok, const QString& what);
    // A failed requirement ends the walk.
    void require(bool ok, const QString& what);
    // A step the program does not let a user take: logged as skipped, with
    // what the walk does in its place.
    void skip(const QString& why);
    int failures() const { return m_failures; }
    QStringList failedChecks() const { return m_failed; }
    // A picture of the screen under this name in the screenshot folder, if any.
    void screenshot(const QString& name);
    // Also into a second folder (the docs' pictures), under its own name.
    void keepScreenshot(const QString& folder, const QString& name, QWidget* widget = nullptr);

    // ---- waiting ----
    bool waitFor(const std::function<bool()>& condition, int limitMs = kPatience);

    // ---- menus ----
    // The item under path in the first of bars that has it (top menu first).
    static QAction* findMenuItem(const QList<QMenuBar*>& bars, const QStringList& path);
    // Opens each menu of path with the mouse and clicks the last item; false
    // when an item is missing, hidden or disabled (nothing is clicked then).
    bool chooseMenu(const QList<QMenuBar*>& bars, const QStringList& path);

    // ---- dialogs ----
    using Match = std::function<bool(QWidget*)>;
    using Answer = std::function<void(QWidget*)>;
    // The next modal window that match accepts gets answer, from a queued call.
    void expectDialog(Match match, Answer answer, const QString& what);
    // A message box whose text holds part, answered with its button.
    void expectMessage(const QString& part, int standardButton, const QString& what = QString());
    // Whether every expected dialog came (and was answered); the missing ones
    // are failures and are forgotten.
    bool expectedDialogsCame(const QString& after);
    static Match titled(const QString& title);
    static Match ofClass(const char* className);
    // The texts of the message boxes seen (expected or not), in order.
    QStringList messagesSeen() const { return m_messages; }

    // ---- widgets ----
    void click(QWidget* widget);
    void typeText(QWidget* widget, const QString& text);
    // Its window active and the widget focused, as a click on it does under a window manager.
    void bringToFront(QWidget* widget);
    // Keys typed into whatever has the focus at each key (start while nothing has).
    void typeKeys(QWidget* start, const QString& text);
    void pressKey(QWidget* widget, int key, int modifiers = 0);
    void clickCell(QAbstractItemView* view, const QModelIndex& index, bool twice = false);
    // A file dialog of Qt's: the path typed into its name box and accepted.
    void answerFileDialog(QWidget* dialog, const QString& path);

private:
    struct Expected
    {
        Match match;
        Answer answer;
        QString what;
    };
    void poll();
    void unexpected(QWidget* modal);
    void log(const QString& line) const;

    QString m_folder;
    QString m_step;
    int m_stepNumber = 0;
    int m_failures = 0;
    QStringList m_failed;
    QStringList m_messages;
    QList<Expected> m_expected;
    QList<QPointer<QWidget>> m_handled;
    QTimer* m_poll;
};

} // namespace programwalk
