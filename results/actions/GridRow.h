#pragma once
// The hidden cells of one result grid row, read once so that the rules below
// never index the grid themselves. With c the number of display columns, a
// record row keeps its position (a local row: its cache slot) in c+1, its
// connection (a local row: the editid) in c+2, its format in c+3, its database
// in c+4, its cache slot (a local row: the recordid) in c+5 and a further
// value in c+6; the last column holds the mark "*". A scan-term list keeps
// the term in column 0. Trusts no cell: numbers that do not read are 0.

#include <QString>

namespace platform {
class GridModel;
} // namespace platform

namespace results {

struct GridRow
{
    int row = 0;
    QString term;        // column 0
    QString position;    // c+1
    QString connection;  // c+2
    QString format;      // c+3
    QString database;    // c+4
    QString slot;        // c+5
    QString extra;       // c+6
    bool marked = false; // the last column holds "*"

    bool hasPosition() const { return !position.isEmpty(); }
    // The 1-based cache slot of the row's own record: c+1 for a local row,
    // c+5 for a remote one; 0 when the cell does not read.
    int recordSlot(bool localRow) const;
    int connectionNumber() const { return connection.toInt(); }
    qint64 positionNumber() const { return position.toLongLong(); }
};

inline const QString kMark = QStringLiteral("*");

GridRow readGridRow(const platform::GridModel& grid, int row, int displayCount);
int markColumn(const platform::GridModel& grid);

} // namespace results
