/*
 * Backs the grid of user ISBN rows, joining two tables: the prefix rows and the place rows that
 * supply province and code. loadisbntable opens the connection that the other database methods go
 * on using, so it has to run first. Rows travel as string lists without the grid's fixed column,
 * so the value of column n sits at index n - 1. Edits go to the prefix row or to the shared place
 * row, depending on the column.
 */
#include "aids/IsbnTable.h"

#include "platform/core/VbRuntime.h"

#include <QHash>

namespace aids {

namespace {

// These numbers are grid columns and must stay in step with the order of captions() and of the row
// built in loadisbntable.
enum Column { Isbn = 1, Place = 2, Publisher = 3, ShortName = 4, Web = 5, Province = 6, Code = 7 };

} // namespace

IsbnTable::IsbnTable(const ReferenceFiles& files, platform::MessageSink& sink) : m_db(files, sink)
{
}

QStringList IsbnTable::captions()
{
    return {QString(),
            QStringLiteral("ISBN号"),
            QStringLiteral("出版地名称"),
            QStringLiteral("出版社名称"),
            QStringLiteral("出版地简称"),
            QStringLiteral("WWW地址"),
            QStringLiteral("出版地省份"),
            QStringLiteral("出版地代码")};
}

QList<QStringList> IsbnTable::loadisbntable()
{
    QList<QStringList> out;
    if (!m_db.open())
        return out;
    for (const IsbnRow& r : m_db.userIsbnRows()) {
        // value(0) yields a default row when the place is unknown, so the ISBN row is still
        // listed, with nothing filled in from a place row.
        const PlaceRow place = m_db.placeRows(vb::trim(r.cbd)).value(0);
        out.append({r.isbn, r.cbd, r.cbs, r.pubN, r.webAd, place.province, place.cbdcode});
    }
    return out;
}

bool IsbnTable::canEdit(const QStringList& row, int column)
{
    if (column == Isbn || column < 1 || column >= kColumns)
        return false;
    // Province and code belong to the place, so an edit here shows up in the other prefixes of the
    // same place after a reload.
    if (column == Province || column == Code)
        return m_db.hasUserPlace(vb::trim(row.value(Place - 1)));
    return true;
}

bool IsbnTable::saveisbncell(const QStringList& row, int column, const QString& typed)
{
    const QString text = typed.isEmpty() ? QStringLiteral(" ") : typed;
    const QString isbn = vb::trim(row.value(Isbn - 1));
    const QString place = vb::trim(row.value(Place - 1));
    // The caption picks the target, so rewording one in captions() means rewording it here as
    // well. Column 1 and columns out of range match no caption below and end in false.
    const QString caption = captions().value(column);
    static const QHash<QString, ReferenceDatabase::IsbnColumn> isbnColumns = {
        {QStringLiteral("出版地名称"), ReferenceDatabase::IsbnColumn::Cbd},
        {QStringLiteral("出版社名称"), ReferenceDatabase::IsbnColumn::Cbs},
        {QStringLiteral("出版地简称"), ReferenceDatabase::IsbnColumn::PubN},
        {QStringLiteral("WWW地址"), ReferenceDatabase::IsbnColumn::WebAd},
    };
    if (isbnColumns.contains(caption))
        return m_db.updateUserIsbn(isbn, isbnColumns.value(caption), text);
    if (caption != QLatin1String("出版地省份") && caption != QLatin1String("出版地代码"))
        return false;
    const auto placeColumn = caption == QLatin1String("出版地省份") ? ReferenceDatabase::PlaceColumn::Province
                                                                    : ReferenceDatabase::PlaceColumn::Cbdcode;
    if (m_db.hasUserPlace(place))
        return m_db.updateUserPlace(place, placeColumn, text);
    // An empty result counts as "no such place" only if the query succeeded; otherwise a failed
    // read would lead to a second row for an existing place.
    if (!m_db.placeRows(place).isEmpty() || m_db.lastCallFailed())
        return false; // only delivered rows: never changed
    PlaceRow added{place, {}, {}, 1};
    (placeColumn == ReferenceDatabase::PlaceColumn::Province ? added.province : added.cbdcode) = text;
    return m_db.appendPlace(added);
}

bool IsbnTable::deleteisbnrow(const QString& isbn, const QString& place)
{
    // The prefix goes first, since it would itself count as a user prefix of the place in the
    // check below. A false result therefore means either a failed deletion or a place that must
    // stay.
    if (!m_db.deleteUserIsbn(isbn))
        return false;
    const QString trimmed = vb::trim(place);
    return m_db.hasUserPlace(trimmed) && !m_db.hasUserIsbnForPlace(trimmed);
}

bool IsbnTable::deletePlace(const QString& place)
{
    return m_db.deleteUserPlace(vb::trim(place));
}

bool IsbnTable::sortsBefore(const QString& a, const QString& b)
{
    // As numbers 9 comes before 10, while as text "10" would come first.
    if (vb::isNumeric(a) && vb::isNumeric(b))
        return vb::val(a) < vb::val(b);
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace aids
