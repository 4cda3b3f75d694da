#pragma once
// The cataloguing window's menu bar, its context menu pop_modify and its
// toolbar, built from one table each: items and buttons are found by their
// names and keys, so the window binds commands by name and the scripting
// tool can run any of them. Captions of the items the string table names are
// set by setCaptions (the window's initialisation). Owns nothing but the
// menus and actions it creates as children of its parent widget.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace editor {

class FormbmMenus : public QObject
{
    Q_OBJECT
public:
    explicit FormbmMenus(QWidget* parent);

    QMenuBar* menuBar() const { return m_bar; }
    QToolBar* toolBar() const { return m_toolbar; }
    QMenu* popupMenu() const { return m_popup; }

    // A menu item (also a submenu's own action) by name, or null.
    QAction* item(const QString& name) const { return m_items.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    // A toolbar button by key, or null.
    QAction* button(const QString& key) const { return m_buttons.value(key); }
    QStringList buttonKeys() const { return m_buttonOrder; }
    QStringList itemNames() const { return m_itemOrder; }
    // Every item and button that runs a command (no separators, no submenus), by
    // the name its command has: an item's name, a button's as "tool:KEY".
    QStringList commandNames() const { return m_commandOrder; }

    // Captions 2001-2067 of the string table in the interface language.
    void setCaptions();

signals:
    // An item or a button was triggered; the window dispatches on the name.
    void command(const QString& name);

private:
    void buildMenuBar();
    void buildPopup();
    void buildToolBar();
    QAction* addItem(QMenu* parent, const QString& name, const QString& caption);

    QMenuBar* m_bar;
    QMenu* m_popup;
    QToolBar* m_toolbar;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_buttons;
    QHash<QString, int> m_captionIds;
    QStringList m_itemOrder;
    QStringList m_buttonOrder;
    QStringList m_commandOrder;
};

} // namespace editor
