#pragma once
// The items of the context menus our own text editors show in place of Qt's
// (ChunkedLineEdit for QLineEdit, ChunkedTextEdit for QPlainTextEdit): labels
// translated in the context of the Qt class whose menu they copy, so Qt's own
// translations give the Chinese texts, with the shortcut shown as Qt shows it.

#include <QKeySequence>
#include <QString>

class QAction;

namespace platform {

// The label of a standard item, translated in Qt's context (e.g. "QLineEdit"),
// followed by its shortcut where the platform shows shortcuts in context menus.
QString standardItemLabel(const char* context, const char* text, QKeySequence::StandardKey key);

// Gives the action the theme's icon of that name, where the theme has one.
void setThemeIcon(QAction* action, const QString& name);

} // namespace platform
