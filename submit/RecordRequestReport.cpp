#include "submit/RecordRequestReport.h"

#include "editor/EditorContext.h"
#include "platform/gui/GridModel.h"
#include "shell/ShellHelpers.h"

namespace submit {

int findgridrowtext(const platform::GridModel& grid, const QString& text, int row)
{
    int total = 0;
    int upToRow = 0;
    for (int r = 2; r < grid.rows(); ++r) {
        if (grid.text(r, editor::ColTag) != text)
            continue;
        ++total;
        if (r <= row)
            ++upToRow;
    }
    return total == 1 ? 0 : upToRow;
}

QString reportwithrow(const QString& reporttext, const QString& tag, int occurrence)
{
    QString text = shell::trimBlank(reporttext);
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    if (occurrence != 0)
        return text + tag + QLatin1Char('(') + QString::number(occurrence) + QStringLiteral("):");
    return text + tag + QLatin1Char(':');
}

QString reportdialogtext(const QString& typed)
{
    // A text box gives its lines with line feeds alone; the report's lines end
    // with a carriage return and a line feed, as the menu adds them.
    QString text = shell::trimBlank(typed);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

} // namespace submit
