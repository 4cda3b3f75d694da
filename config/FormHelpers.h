#pragma once
// Small widget helpers the connection-settings dialogs share: filling a combo
// from a list while keeping its text, reading its items back, laying out a
// row of widgets, and the key filter of the number boxes.

#include <QStringList>

#include <initializer_list>

class QComboBox;
class QLineEdit;
class QWidget;

namespace config {

// Clears the combo, adds the items and selects current (no selection when it
// is not an item). Signals of the combo are blocked meanwhile.
void setItems(QComboBox* box, const QStringList& items, const QString& current);
QStringList items(const QComboBox* box);
// The widgets side by side, in one widget.
QWidget* row(std::initializer_list<QWidget*> widgets);
// The widgets one below the other, in one widget.
QWidget* column(std::initializer_list<QWidget*> widgets);
// A frame at the top of a tab page.
QWidget* page(QWidget* frame);
// Keys that type anything but the digits 0 to 9 (and the characters of
// alsoAllowed) are dropped; editing and moving keys pass. Pasted text is not
// filtered.
void installDigitFilter(QLineEdit* box, const QString& alsoAllowed = QString());

} // namespace config
