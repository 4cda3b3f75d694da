#pragma once
// The three kinds of search window and what each shows: the menu items with
// their string-table captions and which items are shown or enabled
// (setwindowmenus), the toolbar of an authority pick (setauthoritytoolbar),
// and the toolbar buttons in their order with their tool tips. Plain tables:
// the window applies them to its actions, tests read them directly.

#include <QList>
#include <QString>

#include <optional>

namespace results {

enum class WindowKind { Search, Local, Authority };

// "gf_default" and anything after it is an authority pick for the menus.
WindowKind windowKind(const QString& winstate, bool localView);
// Load, resize and unload recognise an authority pick by "gf_default[1-2]" only.
bool isAuthorityPick(const QString& winstate);

// One step of setwindowmenus: a caption from the string table (0 keeps the
// caption), and a shown or enabled state when the step sets one.
struct MenuStep
{
    QString name;
    int captionId = 0;
    std::optional<bool> visible;
    std::optional<bool> enabled;
};

// The steps of setwindowmenus for a kind, in the order they are taken.
QList<MenuStep> windowMenuSteps(WindowKind kind);

// The same for the toolbar buttons, by key: the colour legend of the search
// and local windows, and setauthoritytoolbar.
QList<MenuStep> windowToolbarSteps(WindowKind kind);
QList<MenuStep> authorityToolbarSteps();

struct ToolbarButton
{
    QString key;
    QString toolTip;
    QString menu; // the menu command the button repeats; empty: its own action
};

// The 25 buttons in toolbar order.
const QList<ToolbarButton>& toolbarButtons();
// The command a button runs: its menu command, or its own key.
QString buttonCommand(const ToolbarButton& button);

} // namespace results
