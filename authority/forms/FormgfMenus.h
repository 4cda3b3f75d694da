#pragma once
// The authority window's menu bar, its context menu pop_modify and its
// toolbar, built from one table each, so that the window binds commands by
// item name (a button by "tool:" and its key) and the scripting tool can run
// any of them. Captions that come from the string table are set by
// setCaptions. Owns nothing but the menus and actions it makes as children of
// its parent widget.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace authority {

class FormgfMenus : public QObject
{
    Q_OBJECT
public:
    explicit FormgfMenus(QWidget* parent);

    QMenuBar* menuBar() const { return m_bar; }
    QToolBar* toolBar() const { return m_toolbar; }
    QMenu* popupMenu() const { return m_popup; }
    QAction* item(const QString& name) const { return m_items.value(name); }
    QAction* button(const QString& key) const { return m_buttons.value(key); }
    // Every item and button that runs a command, by its command name.
    QStringList commandNames() const { return m_commandOrder; }
    void setCaptions();

signals:
    void command(const QString& name);

private:
    QAction* addItem(QMenu* parent, const QString& name, const QString& caption);

    QMenuBar* m_bar;
    QMenu* m_popup;
    QToolBar* m_toolbar;
    QHash<QString, QAction*> m_items;
    QHash<QString, QAction*> m_buttons;
    QHash<QString, int> m_captionIds;
    QStringList m_commandOrder;
};

} // namespace authority
