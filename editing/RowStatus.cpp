#include "editing/RowStatus.h"

namespace editing {

bool ischeckmark(const QString& status)
{
    return status == QLatin1String("ERROR") || status == QLatin1String("Warning");
}

bool showsedit(const QString& status)
{
    return status == QLatin1String("add") || status == QLatin1String("update");
}

RowStatusChange rowstatuschange(const shell::EditorColours& c, const QString& current,
                                const QString& given)
{
    RowStatusChange change;
    if (current == QLatin1String("add") && given != QLatin1String("unmodify") && !ischeckmark(given))
        return change;
    change.changes = true;
    change.status = ischeckmark(given) ? current : given;
    if (given == QLatin1String("unmodify")) change.colour = c.unmodifycolor;
    else if (given == QLatin1String("add")) change.colour = c.addcolor;
    else if (given == QLatin1String("update")) change.colour = c.updatecolor;
    else if (given == QLatin1String("zd")) change.colour = c.zdcolor;
    else if (given == QLatin1String("ERROR")) change.colour = c.errorcolor;
    else if (given == QLatin1String("Warning")) change.colour = c.warncolor;
    return change;
}

} // namespace editing
