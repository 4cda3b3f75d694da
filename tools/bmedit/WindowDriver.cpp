/*
 * Turns script commands into synthetic Qt events and direct calls on the cataloguing window, so
 * the window's own handlers react as they would to a user. Key and input-method events go to
 * whichever widget has the application's focus, not to the window passed in, so a focus or cell
 * command has to come before typing. Typing a value builds on the smaller steps: enter the cell or
 * box, select its text, send the characters, then Enter. Pending events are run after most steps
 * so that their effects are in place before the next command. Between commands only the last
 * opened popup menu is remembered, for the choice that follows it.
 */
#include "WindowDriver.h"

#include "editor/EditorContext.h"
#include "editor/Formbm.h"
#include "editor/FormbmGrid.h"
#include "editor/FormbmMenus.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextStream>

namespace bmedit {

// Case is ignored. All parts before the last "+" must be modifiers: "Ctrl+A" gives ControlModifier
// and key 65. On false, key is left unset, though modifiers may already hold the parts read so
// far.
bool parseKey(const QString& name, int& key, Qt::KeyboardModifiers& modifiers)
{
    static const QHash<QString, int> named = {
        {QStringLiteral("enter"), Qt::Key_Return},  {QStringLiteral("tab"), Qt::Key_Tab},
        {QStringLiteral("up"), Qt::Key_Up},         {QStringLiteral("down"), Qt::Key_Down},
        {QStringLiteral("left"), Qt::Key_Left},     {QStringLiteral("right"), Qt::Key_Right},
        {QStringLiteral("delete"), Qt::Key_Delete}, {QStringLiteral("backspace"), Qt::Key_Backspace},
        {QStringLiteral("esc"), Qt::Key_Escape},    {QStringLiteral("home"), Qt::Key_Home},
        {QStringLiteral("end"), Qt::Key_End},       {QStringLiteral("space"), Qt::Key_Space},
        {QStringLiteral("insert"), Qt::Key_Insert},
    };
    modifiers = Qt::NoModifier;
    QStringList parts = name.split(QLatin1Char('+'));
    // Splitting even an empty name yields one part, so takeLast has something to take; the empty
    // part then matches no branch below and the name is refused.
    const QString last = parts.takeLast().toLower();
    for (const QString& part : parts) {
        const QString m = part.toLower();
        if (m == QLatin1String("ctrl"))
            modifiers |= Qt::ControlModifier;
        else if (m == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else if (m == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else
            return false;
    }
    if (named.contains(last)) {
        key = named.value(last);
    } else if (last.size() == 1 && last.at(0).unicode() < 128) {
        // Qt's codes for letters are those of the capitals, so "a" and "A" both give 65,
        // Qt::Key_A.
        key = last.at(0).toUpper().unicode();
    } else if (last.startsWith(QLatin1Char('f')) && last.mid(1).toInt() >= 1) {
        // Relies on Qt's function key codes being consecutive: "f2" gives Key_F1 + 2 - 1, which is
        // Key_F2. A lone "f" was already taken as a letter above.
        key = Qt::Key_F1 + last.mid(1).toInt() - 1;
    } else {
        return false;
    }
    return true;
}

void WindowDriver::sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        m_out << "error no focus" << Qt::endl;
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    // The press may have moved the focus or destroyed its target, so the release goes to the
    // widget focused now and the old pointer is not used again.
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(now, &release);
    }
    QApplication::processEvents();
}

void WindowDriver::key(editor::Formbm&, const QString& name)
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    if (!parseKey(name, key, modifiers)) {
        m_out << "error unknown key " << name << Qt::endl;
        return;
    }
    // Text is what an edit inserts, so "a" and "A" both carry "a", while Ctrl+A or Tab carry none.
    // The limit of 128 keeps Qt's large special key codes from being cut down to a character.
    QString text;
    if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    else if (modifiers == Qt::NoModifier && key < 128 && QChar(key).isPrint())
        text = QChar(key).toLower();
    sendKey(key, modifiers, text);
}

void WindowDriver::keys(editor::Formbm& w, const QString& text)
{
    for (const QChar c : text) {
        // Characters outside ASCII have no plain key here, so they are committed as input-method
        // text, one at a time and in order with the rest.
        if (c.unicode() >= 128) {
            ime(w, c);
            continue;
        }
        // "b" becomes key 66 without Shift and "B" key 66 with Shift; the text keeps the
        // character's own case.
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        sendKey(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, c);
    }
}

void WindowDriver::ime(editor::Formbm&, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        m_out << "error no focus" << Qt::endl;
        return;
    }
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
}

void WindowDriver::focus(editor::Formbm& w, const QString& box)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("grid"), QStringLiteral("fg3")},
        {QStringLiteral("tag"), QStringLiteral("maskedbox1")},
        {QStringLiteral("ind"), QStringLiteral("maskedbox2")},
        {QStringLiteral("code"), QStringLiteral("Combo2")},
        {QStringLiteral("content"), QStringLiteral("rtx1")},
        {QStringLiteral("tree"), QStringLiteral("tvwdb")},
    };
    // An unknown box name and a widget the window does not have end in the same error. Names are
    // matched exactly, in lower case.
    QWidget* widget = names.contains(box) ? w.findChild<QWidget*>(names.value(box)) : nullptr;
    if (!widget) {
        m_out << "error no box " << box << Qt::endl;
        return;
    }
    // The application's focus widget lies in the active window, so the window is activated before
    // the box asks for focus.
    w.activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// The grid's signals are emitted by hand in the order of a mouse click: permission to leave the
// old cell, the move, the click, then the editor.
bool WindowDriver::cell(editor::Formbm& w, int row, int col)
{
    platform::GridView& view = w.gridView();
    view.setFocus(Qt::MouseFocusReason);
    if (row != view.row() || col != view.col()) {
        bool cancel = false;
        // With no current row there is nothing to leave, so the handlers are not asked.
        if (view.row() >= 0)
            emit view.beforeRowColChange(view.row(), view.col(), row, col, cancel);
        if (cancel) {
            m_out << "refused" << Qt::endl;
            return false;
        }
        w.gridEditing().setCurrentCell(row, col);
    }
    emit view.cellClicked(row, col);
    const bool opened = w.gridEditing().beginEdit();
    // The message is limited to full-screen mode, but the result is false in either mode when no
    // editor opened.
    if (!opened && w.state().layout.fullscreen)
        m_out << "no editor" << Qt::endl;
    if (QWidget* editor = w.gridEditing().editor())
        editor->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    return opened;
}

void WindowDriver::select(editor::Formbm& w, int row)
{
    // Row 0 is refused: with rows() at 5, rows 1 to 4 can be selected.
    if (row < 1 || row >= w.grid().rows()) {
        m_out << "error no row " << row << Qt::endl;
        return;
    }
    w.gridEditing().clickRow(row);
    QApplication::processEvents();
}

void WindowDriver::type(editor::Formbm& w, int col, const QString& text)
{
    // Full screen edits in the grid's current row, and nothing is typed if the cell cannot be
    // opened. Otherwise the column picks a box, and columns outside 2 to 5 fall to the content
    // box.
    if (w.state().layout.fullscreen) {
        if (!cell(w, w.gridView().row(), col))
            return;
    } else {
        static const QHash<int, QString> boxes = {{2, QStringLiteral("tag")},
                                                  {3, QStringLiteral("ind")},
                                                  {4, QStringLiteral("code")},
                                                  {5, QStringLiteral("content")}};
        focus(w, boxes.value(col, QStringLiteral("content")));
    }
    // The typed text replaces what the editor shows, as a user who selected it all;
    // the selection is made on the editor itself: Ctrl+A is the grid's 增加字段.
    selectAllInFocus();
    keys(w, text);
    key(w, QStringLiteral("Enter"));
}

void WindowDriver::selectAllInFocus()
{
    // Without a focused widget each cast gives null and nothing is selected. A combo box counts
    // only when it is editable.
    QWidget* target = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->selectAll();
    else if (auto* cell = qobject_cast<platform::ChunkedLineEdit*>(target))
        cell->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(target))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(target))
        plain->selectAll();
    else if (auto* box = qobject_cast<platform::ChunkedTextEdit*>(target))
        box->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(target); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
    QApplication::processEvents();
}

QStringList WindowDriver::entries(QMenu* menu) const
{
    QStringList list;
    // Must filter as pick does, since the position of a printed item is the number pick expects.
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            list << action->text();
    return list;
}

void WindowDriver::rclick(editor::Formbm& w)
{
    platform::GridView& view = w.gridView();
    const QRect cell = view.cellRect(view.row(), view.col());
    emit view.customContextMenuRequested(cell.center());
    QApplication::processEvents();
    QMenu* menu = w.menus().popupMenu();
    if (!menu->isVisible()) {
        m_out << "no menu" << Qt::endl;
        return;
    }
    // Kept for pick, in case Qt reports no active popup by then.
    m_popup = menu;
    for (const QString& entry : entries(menu))
        m_out << "item " << entry << Qt::endl;
}

void WindowDriver::pick(int n)
{
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        menu = m_popup;
    if (!menu || !menu->isVisible()) {
        m_out << "error no popup" << Qt::endl;
        return;
    }
    QList<QAction*> actions;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            actions << action;
    // Counts from 1 over usable entries only: with Copy, a separator, a disabled Paste and Cut, 2
    // means Cut.
    if (n < 1 || n > actions.size()) {
        m_out << "error no entry " << n << Qt::endl;
        return;
    }
    // The menu is closed and forgotten before the action runs, so whatever the action opens does
    // not meet a stale popup.
    menu->hide();
    m_popup = nullptr;
    // An entry with a submenu triggers nothing; the submenu opens in the old menu's place and the
    // next pick chooses from it.
    if (QMenu* sub = actions[n - 1]->menu()) {
        sub->popup(menu->pos());
        m_popup = sub;
        return;
    }
    actions[n - 1]->trigger();
    QApplication::processEvents();
}

} // namespace bmedit
