/*
 * Keeps the rows of a record as a window's grid would show them and remembers the statuses given
 * to them. Counting fills the tag tables, and marks are kept apart in a map by row number. After a
 * reset the counting waits until a row is asked for, which happens through lastRow, valid or
 * forEachTagRow.
 */
#include "validation/HeadlessGrid.h"

#include "validation/RecordSubfields.h"

namespace validation {

namespace {

const QString kUnmodified = QStringLiteral("unmodify");

} // namespace

HeadlessGrid::HeadlessGrid(const colfield& record)
    // Counted on a split of its own, which leaves the record's subfields unmade.
    : HeadlessGrid(RecordSubfields(record))
{
}

HeadlessGrid::HeadlessGrid(const RecordSubfields& split)
{
    count(split);
}

void HeadlessGrid::reset(const RecordSubfields& split)
{
    m_marked.clear();
    // Only the address is kept, and the tables still describe the previous record until countRows
    // runs.
    m_uncounted = &split;
}

void HeadlessGrid::count(const RecordSubfields& split) const
{
    const QList<FieldPtr>& fields = split.record().fields();
    m_tags.clear();
    m_tagOfRow.clear();
    m_tags.reserve(size_t(split.fieldCount()));
    m_tagOfRow.reserve(size_t(split.fieldCount()) * 4 + 1);
    // Row r is element r - 1. A field 200 with |a and |b gives -1, 0, -1, -1, so row 2 carries the
    // tag.
    m_tagOfRow.push_back(-1);
    for (int i = 0; i < split.fieldCount(); ++i) {
        m_tagOfRow.push_back(qint32(m_tags.size()));
        m_tags.push_back(fields.at(i)->id());
        for (const SubfieldView& s : split.of(i)) {
            // A subfield with an empty code takes no row.
            if (!s.code.isEmpty())
                m_tagOfRow.push_back(-1);
        }
    }
}

QString HeadlessGrid::tag(int row) const
{
    if (!valid(row))
        return QString();
    const qint32 at = m_tagOfRow[size_t(row - 1)];
    return at < 0 ? QString() : m_tags[size_t(at)];
}

void HeadlessGrid::forEachTagRow(const std::function<void(int row, const QString& tag)>& visit) const
{
    // Needed here because this loop does not go through valid, which would count the rows.
    countRows();
    for (size_t i = 1; i < m_tagOfRow.size(); ++i) {
        if (const qint32 at = m_tagOfRow[i]; at >= 0 && !m_tags[size_t(at)].isEmpty())
            visit(int(i + 1), m_tags[size_t(at)]);
    }
}

bool HeadlessGrid::showsFinding(int row) const
{
    // A row never marked shows its edit status, which is no finding.
    const auto it = valid(row) ? m_marked.constFind(row) : m_marked.cend();
    if (it == m_marked.cend())
        return false;
    return it->second == QLatin1String("ERROR") || it->second == QLatin1String("Warning");
}

QString HeadlessGrid::status(int row) const
{
    if (!valid(row))
        return QString();
    const auto it = m_marked.constFind(row);
    return it == m_marked.cend() ? kUnmodified : it->first;
}

QString HeadlessGrid::shown(int row) const
{
    if (!valid(row))
        return QString();
    const auto it = m_marked.constFind(row);
    return it == m_marked.cend() ? kUnmodified : it->second;
}

void HeadlessGrid::setrowstatus(int row, int, const QString& status)
{
    if (!valid(row))
        return;
    // Creates an empty pair for a row not marked before, which the next test fills with the
    // unmodified status.
    QPair<QString, QString>& r = m_marked[row];
    if (r.first.isEmpty())
        r.first = kUnmodified;
    // "ERROR" on a fresh row gives "unmodify" with "ERROR" shown. Any other word replaces both,
    // which also ends the finding.
    r.second = status;
    // A check's status colours the row and leaves the word of its edit status.
    if (status != QLatin1String("ERROR") && status != QLatin1String("Warning"))
        r.first = status;
}

} // namespace validation
