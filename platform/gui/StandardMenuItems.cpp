/*
 * Builds menu labels with their shortcuts and sets theme icons, leaving out a shortcut or icon
 * that the platform or theme does not provide.
 */
#include "platform/gui/StandardMenuItems.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QStyleHints>

namespace platform {

QString standardItemLabel(const char* context, const char* text, QKeySequence::StandardKey key)
{
    QString label = QCoreApplication::translate(context, text);
    const QKeySequence sequence(key);
    // The application attribute and the style hint must both allow shortcuts; QMenu draws what
    // follows the tab in its shortcut column.
    if (!QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
        && QGuiApplication::styleHints()->showShortcutsInContextMenus() && !sequence.isEmpty())
        label += QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText);
    return label;
}

void setThemeIcon(QAction* action, const QString& name)
{
    const QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull())
        action->setIcon(icon);
}

} // namespace platform
