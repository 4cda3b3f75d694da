/*
 * Turns the server's record into grid rows for the dialog, and the option picked there into a
 * choice. Rows go from duplicaterows to fillduplicategrid, which fits their heights to the width
 * that duplicatecontentwidth leaves. On the answer side duplicateok checks the typed address, and
 * duplicate997 checks it again while building the field, so the field does not depend on
 * duplicateok having run.
 */
#include "submit/DuplicateRecordChoice.h"

#include "editor/RecordViews.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "record/field.h"
#include "results/present/RecordRequests.h"

namespace submit {

QString duplicatequestion(const QString& controlnumber)
{
    return QStringLiteral("系统判断MERVO库中已有相同记录") + controlnumber
           + QStringLiteral("（请见下方简单MARC），是否下载维护该记录？");
}

QList<DuplicateGridRow> duplicaterows(const colfield& record)
{
    QList<DuplicateGridRow> rows;
    if (record.count() == 0)
        return rows;
    // Items count from 1. The leader is item 1 and gets its row even when its content is empty.
    const FieldPtr leader = record.Item(1);
    rows.append({leader->id(), QString(), leader->content()});
    for (int i = 2; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (!f->content().isEmpty())
            rows.append({f->id(), f->indicator(), f->content()});
    }
    return rows;
}

int duplicatecontentwidth(int gridWidthTwips)
{
    // A grid of 10000 twips leaves 10000 - (500 + 400 + 300) = 8800 for the content.
    return gridWidthTwips - (kDuplicateTagWidth + kDuplicateIndicatorWidth + 300);
}

void fillduplicategrid(platform::GridModel& grid, const colfield& record, int gridWidthTwips)
{
    const QList<DuplicateGridRow> rows = duplicaterows(record);
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(3);
    // Clears earlier rows before the loop adds new ones, so the same grid can be filled again.
    grid.setRows(0);
    const int contentWidth = duplicatecontentwidth(gridWidthTwips);
    grid.setColWidth(0, kDuplicateTagWidth);
    grid.setColWidth(1, kDuplicateIndicatorWidth);
    grid.setColWidth(2, contentWidth);
    for (const DuplicateGridRow& row : rows) {
        const int r = grid.addRow({row.tag, row.indicators, row.content});
        grid.setRowHeight(r, editor::fittedRowHeight(int(row.content.size()), contentWidth));
    }
}

std::optional<DuplicateRecordChoice> duplicateok(int option, const QString& email, platform::MessageSink& messages)
{
    // Option numbers run opposite to the choice values: option 0 gives choice 1, option 1 gives
    // choice 0.
    if (option == 0)
        return DuplicateRecordChoice{DuplicateMaintain, QString()};
    if (option != 1)
        return DuplicateRecordChoice{};
    const QString address = email.trimmed();
    // The address goes into field 997 as a subfield: a "|" or a line break in
    // it would make subfields or records of its own.
    if (!address.isEmpty() && !results::isValidEmail(address)) {
        messages.show(QStringLiteral("Email地址格式不正确"), platform::Buttons::Ok, platform::Icon::Warning,
                      QString());
        return std::nullopt;
    }
    return DuplicateRecordChoice{DuplicateDifferent, address};
}

QString duplicate997(const QString& email)
{
    const QString address = email.trimmed();
    // An invalid address is left out without a message; the field is still built.
    if (address.isEmpty() || !results::isValidEmail(address))
        return QStringLiteral("|au");
    return QStringLiteral("|au|b") + address;
}

} // namespace submit
