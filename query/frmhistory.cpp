/*
 * Lists the result sets in a table, numbered from 1, and collects in deleteset the names the user
 * removes. The table keeps at least one row: a blank one stands for an empty list, addRow() fills
 * it first, and deleteCurrent() blanks the last row instead of removing it. Accepting keeps
 * deleteset for the caller, while rejecting empties it.
 */
#include "query/frmhistory.h"

#include "query/QueryTexts.h"
#include "query/QueryWindows.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace query {

namespace {

// Without an active window the list is empty, and the dialog opens with just the blank row.
QStringList resultSetsOf(const shell::ResultWindow* window)
{
    return window ? window->resultset : QStringList();
}

QStringList queryTextsOf(const shell::ResultWindow* window)
{
    return window ? window->col_history : QStringList();
}

} // namespace

frmhistory::frmhistory(QWidget* parent)
    : frmhistory(resultSetsOf(activeResultWindow(shell::shellState().windows)),
                 queryTextsOf(activeResultWindow(shell::shellState().windows)), parent)
{
}

frmhistory::frmhistory(const QStringList& resultSets, const QStringList& queryTexts, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("结果集窗体"));
    mshgrid1 = new QTableWidget(1, 3);
    mshgrid1->setHorizontalHeaderLabels(
        {queryText(texts::kHistoryNumber), queryText(texts::kHistorySet), queryText(texts::kHistoryQuery)});
    mshgrid1->verticalHeader()->hide();
    mshgrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mshgrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    mshgrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    mshgrid1->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < 3; ++c)
        mshgrid1->setItem(0, c, new QTableWidgetItem);
    // value() gives an empty string past the end of queryTexts, where [] would be out of range.
    for (qsizetype i = 0; i < resultSets.size(); ++i)
        addRow(int(i) + 1, resultSets[i], queryTexts.value(i));

    cmdDelete = new QPushButton(QStringLiteral("删除"));
    cmdOK = new QPushButton(QStringLiteral("确定"));
    cmdHelp = new QPushButton(QStringLiteral("帮助"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdDelete, cmdOK, cmdHelp})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mshgrid1);
    layout->addLayout(buttons);
    resize(600, 300);
    // Integer widths of 66 and 133 pixels; the last column stretches over the rest.
    mshgrid1->setColumnWidth(0, 600 / 9);
    mshgrid1->setColumnWidth(1, 2 * 600 / 9);

    connect(cmdDelete, &QPushButton::clicked, this, &frmhistory::deleteCurrent);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        // The file name is appended without a separator, so programFolder has to end in one.
        const QString help = shell::shellState().folders.programFolder + QStringLiteral("BM.chm");
        if (QFileInfo::exists(help))
            QDesktopServices::openUrl(QUrl::fromLocalFile(help));
    });
}

void frmhistory::addRow(int number, const QString& name, const QString& text)
{
    int row = 0;
    // A filled row always has a number in column 0, so an empty cell there marks the blank row.
    // The first set goes into row 0, the second is inserted as row 1.
    if (!mshgrid1->item(0, 0)->text().isEmpty()) {
        row = mshgrid1->rowCount();
        mshgrid1->insertRow(row);
    }
    const QString cells[] = {QString::number(number), name, text};
    for (int c = 0; c < 3; ++c)
        mshgrid1->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void frmhistory::deleteCurrent()
{
    const int row = mshgrid1->currentRow();
    // The blank row can be selected too, but it names no set.
    if (row < 0 || !mshgrid1->item(row, 1) || mshgrid1->item(row, 1)->text().isEmpty())
        return;
    // The name is taken before its row goes. The other rows keep their numbers: removing 2 from 1,
    // 2, 3 leaves 1 and 3.
    deleteset.append(mshgrid1->item(row, 1)->text());
    if (mshgrid1->rowCount() == 1) {
        for (int c = 0; c < 3; ++c)
            mshgrid1->item(0, c)->setText(QString());
    } else {
        mshgrid1->removeRow(row);
    }
}

void frmhistory::reject()
{
    // Closing the window is no order to delete.
    deleteset.clear();
    QDialog::reject();
}

} // namespace query
