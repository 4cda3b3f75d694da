#include "validation/HeadlessGrid.h"

namespace validation {

HeadlessGrid::HeadlessGrid(const colfield& record)
{
    m_rows.append({QString(), QString(), QString()});
    for (const FieldPtr& f : record.fields()) {
        m_rows.append({f->id(), QStringLiteral("unmodify"), QStringLiteral("unmodify")});
        if (const ColsubfieldPtr subs = f->subfields()) {
            for (const SubfieldPtr& s : subs->items()) {
                if (!s->subid.isEmpty())
                    m_rows.append({QString(), QStringLiteral("unmodify"), QStringLiteral("unmodify")});
            }
        }
    }
}

QString HeadlessGrid::tag(int row) const
{
    return valid(row) ? m_rows.at(row - 1).tag : QString();
}

bool HeadlessGrid::showsFinding(int row) const
{
    const QString s = shown(row);
    return s == QLatin1String("ERROR") || s == QLatin1String("Warning");
}

QString HeadlessGrid::status(int row) const
{
    return valid(row) ? m_rows.at(row - 1).status : QString();
}

QString HeadlessGrid::shown(int row) const
{
    return valid(row) ? m_rows.at(row - 1).shown : QString();
}

void HeadlessGrid::setrowstatus(int row, int, const QString& status)
{
    if (!valid(row))
        return;
    Row& r = m_rows[row - 1];
    r.shown = status;
    // A check's status colours the row and leaves the word of its edit status.
    if (status != QLatin1String("ERROR") && status != QLatin1String("Warning"))
        r.status = status;
}

} // namespace validation
