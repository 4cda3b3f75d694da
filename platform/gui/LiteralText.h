#pragma once
// Text from outside the program (a server's diagnostic or status, a record's
// title, a file's name, a setting, a name the user chose) shown character for
// character. Qt guesses whether the text of a label or a tooltip is rich text:
// "<b>x</b>" from a server would turn bold, "<img src=x>" would show a picture
// box and "&amp;" would show as "&". A window title takes "[*]" as the place of
// its modified mark, a menu entry takes "&" as its shortcut key. These put such
// text where none of it is read as markup.
//
// The program's own fixed texts need none of this, and the HTML the program
// writes itself (the about box's credits, a link it builds) stays rich text.

#include <QString>

class QLabel;
class QWidget;

namespace platform {

// A label that shows its text as plain text, whatever the text holds.
QLabel* literalLabel(QWidget* parent = nullptr);
QLabel* literalLabel(const QString& text, QWidget* parent = nullptr);

// A tooltip that shows text as it is: text Qt would show plainly anyway is
// returned unchanged; other text is escaped, its blanks and line breaks kept.
QString literalToolTip(const QString& text);

// A window title that shows text as it is: each "[*]" doubled, which Qt shows
// as one "[*]" (the program marks no window as modified in its title).
QString literalTitle(const QString& text);

// The window menu's entry for a window: its title as the title bar shows it,
// every "&" doubled so that none becomes a shortcut key.
QString windowMenuText(const QWidget& window);

} // namespace platform
