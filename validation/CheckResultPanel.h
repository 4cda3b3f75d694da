#pragma once
// Shows the check result text on the cataloguing window's result panel: one
// list row per piece of 25 characters (CheckResultList), the grid row and the
// kind kept in the row's data (Qt::UserRole the row, UserRole + 1 the kind,
// UserRole + 2 the piece), the panel made visible and the list focused.
#include <QString>

class QListWidget;
class QWidget;

namespace validation {

void showcheckresults(QListWidget& list, QWidget& panel, const QString& text);

} // namespace validation
