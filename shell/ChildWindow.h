#pragma once
// A child window of the main window that lives in one of the numbered slots.
// Its Tag holds the slot number; setting the Tag the first time loads the
// window (onLoad), and closing it frees the slot again.

#include "shell/CommandRegistry.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QMenuBar;

namespace shell {

class CatalogRecordSource;
class HeadingReceiver;
class RecordCheckTarget;

class ChildWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Result, Catalog, Authority };

    explicit ChildWindow(Kind kind, QWidget* parent = nullptr);
    ~ChildWindow() override;

    Kind kind() const { return m_kind; }
    QString tag() const { return m_tag; }
    // Stores the slot number; the first call runs the window's Load.
    void setTag(const QString& tag);
    // Loaded and not yet unloaded: a window that has closed asks nothing again.
    bool isLoaded() const { return m_loaded && !m_unloaded; }

    // The window became the active child: search and cataloguing windows make
    // their Tag the main window's Tag.
    virtual void activated();

    // The window's own menus. Inside the main window they are shown in the
    // main window's menu bar while this window is the active child (its own
    // bar is hidden there); a window on its own keeps them. The bar given to
    // setChildMenuBar, else the menu bar of the window's layout; null: the
    // main window's own menus stay while this window is active.
    QMenuBar* childMenuBar() const;

    // The commands this window serves by item name; its menu items and
    // buttons are enabled exactly where a command is available.
    CommandRegistry& commands() { return m_commands; }
    const CommandRegistry& commands() const { return m_commands; }

    // What other windows may ask of this one, through the shell and never by
    // casting it: the heading an authority pick sends back, the checks of the
    // check-switch dialog. Null where the window offers none.
    virtual HeadingReceiver* headingReceiver() { return nullptr; }
    virtual RecordCheckTarget* recordCheckTarget() { return nullptr; }
    // The record a cataloguing window shows, for the replace command of another.
    virtual CatalogRecordSource* catalogRecordSource() { return nullptr; }

    // The program's exit asks every window before it closes any, so that 取消
    // at any question keeps them all. askToClose puts this window's question
    // and, answered yes, lets its next close go without asking again;
    // keepOpen takes that yes back once another window said 取消.
    bool askToClose();
    void keepOpen();

protected:
    // The window's own question before it closes; true: it may close.
    virtual bool closeQuestion() { return true; }
    // A yes given to closeQuestion was taken back: the window stays.
    virtual void closeQuestionTakenBack() {}
    // For a closeEvent: whether the close may go on, putting the window's
    // question unless askToClose already had its yes.
    bool mayClose();
    // The window's Load: reads the hand-over state meant for it.
    virtual void onLoad() {}
    // The window's Unload; runs once, before the slot is freed.
    virtual void onUnload() {}
    void closeEvent(QCloseEvent* event) override;
    void setChildMenuBar(QMenuBar* bar);

private:
    void unload();

    Kind m_kind;
    QString m_tag;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_frameClosing = false;  // the frame's close is under way or queued
    bool m_closeAnswered = false; // askToClose had a yes that the next close uses
    QPointer<QMenuBar> m_menuBar;
    CommandRegistry m_commands;
};

} // namespace shell
