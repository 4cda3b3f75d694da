#include "validation/CheckResultPanel.h"

#include "validation/CheckResultList.h"

#include <QFont>
#include <QListWidget>

namespace validation {

void showcheckresults(QListWidget& list, QWidget& panel, const QString& text)
{
    list.clear();
    list.setFrameShape(QFrame::Box);
    // The program maps "宋体" to the CJK serif face it installs.
    list.setFont(QFont(QStringLiteral("宋体"), 9));
    for (const CheckResultRow& row : checkResultRows(text)) {
        // The kind takes a narrow column of its own; continuation rows leave it blank.
        auto* item = new QListWidgetItem(row.kind.leftJustified(9, QLatin1Char(' ')) + row.text, &list);
        item->setData(Qt::UserRole, row.row);
        item->setData(Qt::UserRole + 1, row.kind);
        item->setData(Qt::UserRole + 2, row.text);
    }
    panel.show();
    panel.raise();
    list.setFocus();
}

} // namespace validation
