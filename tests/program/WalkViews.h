#pragma once
// What the walk reads and clicks in the windows' views, shared by its steps:
// the record files it reads back, the fields of a record, the rows of a
// cataloguing window's grid, cells clicked and toolbar buttons found by text.

#include "record/colfield.h"

#include <QList>
#include <QString>

class QToolButton;
class QWidget;

namespace editor {
class Formbm;
}
namespace platform {
class GridModel;
class GridView;
}

namespace programwalk {

// What the walks type over a record's title.
inline const QString kTypedTitle = QStringLiteral("Walked title");

// The records of an ISO 2709 file, read as the program reads them.
QList<ColfieldPtr> readRecordFile(const QString& path, const QString& charset, const QString& format);
// The indicators and content of every field of the tag, one a line.
QString fieldsText(const colfield& record, const QString& tag);
// The grid row of the field (or of its subfield code), -1 when none.
int rowOf(editor::Formbm& w, const QString& tag, const QString& code = QString());
// A click (twice: a double click) on a cell, scrolled into view first.
void clickGrid(platform::GridView& view, platform::GridModel& grid, int row, int col, bool twice = false);
// The button of a window's toolbars whose text or tooltip is text.
QToolButton* toolButtonFor(QWidget* window, const QString& text);

} // namespace programwalk
