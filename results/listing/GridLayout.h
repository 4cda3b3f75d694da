#pragma once
// The column layout of the result grid and the width rule of its display
// columns, as plain values so that the window, the row-opening code and the
// tests agree on where each cell lives. Nothing here touches a grid.
//
// A record grid with d display columns (grid coordinates, row 0 the heading):
//   0            row number (local-store view: the local record id)
//   1 .. d       the display texts
//   d + 1        the row's number in the listing (local: its grid row)
//   d + 2        connection index (local: editid)
//   d + 3        record format, "usmarc" or "cnmarc"
//   d + 4        database name (local: empty)
//   d + 5        the row's number again (local: recordid)
//   d + 6        record level / class, empty for 0 (search windows only)
//   last         check mark "*" (d + 7 in a search window, d + 6 locally)
// Columns d + 1 .. d + 5 are hidden (width 0).

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace results {

enum class GridKind { Search, LocalStore, AuthorityFind };

struct GridColumns
{
    int display = 0; // d
    GridKind kind = GridKind::Search;

    static constexpr int kNumber = 0;
    static constexpr int kFirstDisplay = 1;
    int rowNumber() const { return display + 1; }
    int connection() const { return display + 2; } // local: editid
    int format() const { return display + 3; }
    int database() const { return display + 4; }
    int position() const { return display + 5; } // local: recordid
    // -1 in a local-store view, which has no level column.
    int level() const { return kind == GridKind::LocalStore ? -1 : display + 6; }
    int mark() const { return kind == GridKind::LocalStore ? display + 6 : display + 7; }
    int count() const { return mark() + 1; }
};

// Fixed widths of the grid's own columns, in twips.
inline constexpr int kNumberColWidth = 400;
// The number column grows with its widest number: a digit and the cell's margin.
inline constexpr int kNumberDigitWidth = 120;
inline constexpr int kNumberMargin = 120;
inline int numberColWidth(qint64 number)
{
    const int digits = int(QString::number(number).size());
    return std::max(kNumberColWidth, digits * kNumberDigitWidth + kNumberMargin);
}
inline constexpr int kLevelColWidth = 800;
inline constexpr int kMarkColWidth = 300;
inline constexpr int kScanTermColWidth = 6000;
inline constexpr int kScanCountColWidth = 600;
inline constexpr int kScanGridCols = 8;

// The heading of the mark column and its tooltip: a click in the column
// marks or clears a row for the save, export and print commands.
inline const QString kMarkHeading = QStringLiteral("选");
inline const QString kMarkHeadingTip = QStringLiteral("单击此列标记或取消标记记录");
// The display column whose texts are dates and sort by their year.
inline const QString kDateColumnName = QStringLiteral("出版日期");

// Widths of the display columns for a grid this many twips wide. "封面",
// "目次" and "题名页" are 800 wide and "出版日期" 1200; the others share what
// is left after the grid's own columns (1900 in a search window, 1100 in a
// local-store view) by integer division. When every column has a fixed
// width there is nothing to share: they get their fixed widths only. A share
// below zero (a very narrow grid) is taken as 0 rather than a negative width.
QList<int> displayColumnWidths(const QStringList& names, int gridWidth, GridKind kind);

} // namespace results
