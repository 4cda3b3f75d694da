#pragma once
// The ISBN table window's logic: the user rows of Table_ISBN with the province
// and code of each row's place, which cells may be edited, how an edited cell
// is written back by its column's caption, deleting a prefix and then its
// place, and the sort order of the grid. It holds one connection from load to
// close; every change is written at once. Delivered rows are never shown or
// touched.

#include "aids/ReferenceDatabase.h"

#include <QStringList>

namespace aids {

class IsbnTable
{
public:
    static constexpr int kColumns = 8; // column 0 is the unlabelled fixed column

    IsbnTable(const ReferenceFiles& files, platform::MessageSink& sink);

    static QStringList captions();
    // Columns 1 to 7 of each user row (index 0 of a row is column 1).
    QList<QStringList> loadisbntable();

    // Whether the cell may be edited: not the ISBN; province and code only when
    // the row's place has a user row in Table_cbd.
    bool canEdit(const QStringList& row, int column);
    // Writes text (one blank when empty) into the column of the row; row holds
    // the row's values as the grid shows them.
    bool saveisbncell(const QStringList& row, int column, const QString& text);
    // Deletes the prefix; true when its place then has a user row and no user
    // prefix, so that the caller may offer to delete the place.
    bool deleteisbnrow(const QString& isbn, const QString& place);
    bool deletePlace(const QString& place);

    // The sort order of two cells: as numbers when both are numbers, else as text.
    static bool sortsBefore(const QString& a, const QString& b);

private:
    ReferenceDatabase m_db;
};

} // namespace aids
