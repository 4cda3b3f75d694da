/*
 * Gives the walks their view of results and windows: saved files are split into records for the
 * program's own reader, and grid cells and tool buttons are found by what they show. rowOf()
 * supplies a row that clickGrid() can then click, once it has been checked for -1.
 */
#include "WalkViews.h"

#include "UserActions.h"

#include "editor/EditorState.h"
#include "editor/Formbm.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "record/Iso2709Reader.h"
#include "record/field.h"

#include <QAction>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace programwalk {

using editor::Formbm;

// The records of an ISO 2709 file, read as the program reads them.
QList<ColfieldPtr> readRecordFile(const QString& path, const QString& charset, const QString& format)
{
    QFile file(path);
    QList<ColfieldPtr> records;
    // A file that cannot be opened gives the same empty list as a file without records.
    if (!file.open(QIODevice::ReadOnly))
        return records;
    QByteArray bytes = file.readAll();
    if (charset == QLatin1String("ucs-2")) {
        // UCS-2 files open with the mark FF FE; records end at 1D 00.
        if (bytes.startsWith("\xff\xfe"))
            bytes.remove(0, 2);
        for (qsizetype at = 0; at + 1 < bytes.size();) {
            qsizetype end = at;
            // Moves by whole two-byte characters, so 1D 00 counts only on a character boundary: in
            // 41 1D 00 42 the pair straddles two characters and ends nothing. A last record
            // without the end mark is still read, as mid() stops at the end of the data.
            while (end + 1 < bytes.size() && !(bytes[end] == '\x1d' && bytes[end + 1] == '\0'))
                end += 2;
            records.append(readIso2709(charset, format, false, bytes.mid(at, end + 2 - at)));
            at = end + 2;
        }
        return records;
    }
    // split() removes the end mark, so it is put back for the reader. The blank piece after the
    // last mark is no record.
    for (const QByteArray& one : bytes.split('\x1d')) {
        if (one.trimmed().isEmpty())
            continue;
        records.append(readIso2709(charset, format, false, one + '\x1d'));
    }
    return records;
}

QString fieldsText(const colfield& record, const QString& tag)
{
    QStringList texts;
    for (const FieldPtr& f : record.fields()) {
        if (f->id() == tag)
            texts.append(f->indicator() + f->content());
    }
    return texts.join(QLatin1Char('\n'));
}

int rowOf(Formbm& w, const QString& tag, const QString& code)
{
    const platform::GridModel& grid = w.grid();
    // Row 0 is left out of the search.
    int row = 1;
    while (row < grid.rows() && grid.text(row, editor::ColTag) != tag)
        ++row;
    if (row >= grid.rows())
        return -1;
    if (code.isEmpty())
        return row;
    // Rows with an empty tag belong to the field above, so the next tag ends the search. Only the
    // first field with this tag is looked through, from the row below its own.
    for (++row; row < grid.rows() && grid.text(row, editor::ColTag).isEmpty(); ++row) {
        if (grid.text(row, editor::ColCode) == code)
            return row;
    }
    return -1;
}

void clickGrid(platform::GridView& view, platform::GridModel& grid, int row, int col, bool twice)
{
    // The cell's rectangle is right only after scrolling.
    view.scrollTo(grid.cellIndex(row, col));
    const QPoint at = view.cellRect(row, col).center();
    // A double click reaches a window as a click, then the second press.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

QToolButton* toolButtonFor(QWidget* window, const QString& text)
{
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            // The first match ends the search, and the result is null if its widget is not a
            // QToolButton.
            if (plainText(action->text()) == text || action->toolTip() == text)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
    }
    return nullptr;
}

} // namespace programwalk
