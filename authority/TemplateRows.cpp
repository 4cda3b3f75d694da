#include "authority/TemplateRows.h"

#include "editing/ClipboardRows.h"
#include "platform/gui/GridModel.h"

namespace authority {

TemplateRow templaterow(const AuthorityContext& context, const AuthorityViews& views, int row)
{
    const platform::GridModel& grid = context.grid;
    TemplateRow entry;
    if (row < 1 || row >= grid.rows())
        return entry;
    entry.content = grid.text(row, ColContent);
    entry.tag = grid.text(row, ColTag);
    if (!entry.tag.isEmpty()) {
        entry.field = true;
        entry.indicators = grid.text(row, ColIndicator);
        return entry;
    }
    entry.code = grid.text(row, ColCode);
    if (entry.code.isEmpty())
        return entry;
    entry.subfield = true;
    entry.tag = grid.text(views.fieldRowAbove(row), ColTag);
    return entry;
}

bool templateholds(const AuthorityContext& context, const AuthorityViews& views, const QString& item,
                   const QString& fieldkey)
{
    const platform::GridModel& grid = context.grid;
    if (fieldkey.isEmpty()) {
        for (int row = 2; row < grid.rows(); ++row) {
            if (grid.text(row, ColTag) == item)
                return true;
        }
        return false;
    }
    const int fieldrow = views.gridrowofkey(fieldkey);
    for (int row = fieldrow + 1; fieldrow > 0 && row < grid.rows() && !grid.text(row, ColCode).isEmpty(); ++row) {
        if (grid.text(row, ColCode) == item)
            return true;
    }
    return false;
}

QList<QStringList> templaterows(const AuthorityContext& context, int firstrow, int lastoffset)
{
    return editing::clipboardrows(context.grid, firstrow, lastoffset);
}

} // namespace authority
