/*
 * Fills a read-only grid with statistics sums and places its widgets by hand, without a layout
 * object. statisticstr has to be set before load, which passes it on to choose the sums. load may
 * run again, since it cuts the grid back to the heading row first. fitGrid places the grid and the
 * button on resizes and window state changes, except while the window is minimised.
 */
#include "shell/Frmdata.h"

#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ErrorMessages.h"
#include "shell/InterfaceTexts.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/StatisticsSummary.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

namespace shell {

namespace {

constexpr int kWidthMargin = 30; // twips
constexpr int kHeightMargin = 450;
// User, server and database, count.
constexpr int kColumnWidths[] = {1600, 4200, 1400};

} // namespace

const QString Frmdata::kNobody = QStringLiteral("（未登录）");

Frmdata::Frmdata(const ProgramServices& services, QWidget* parent)
    : QDialog(parent),
      griduser(new platform::GridView(this)),
      cmdclose(new QPushButton(QStringLiteral("关闭"), this)),
      m_messages(services.messages),
      m_store(services.store)
{
    setObjectName(QStringLiteral("Frmdata"));
    setWindowTitle(uiString(8330));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    griduser->setObjectName(QStringLiteral("griduser"));
    griduser->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cmdclose->setObjectName(QStringLiteral("cmdclose"));
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::accept);
    resize(platform::twipsToPixels(8000), platform::twipsToPixels(4500));
}

Frmdata::~Frmdata()
{
    // Override cursors form a stack shared by the whole application, so one restore may not be
    // enough; the loop ends when none is left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void Frmdata::load()
{
    platform::GridModel* grid = griduser->grid();
    grid->setRows(1);
    grid->setCols(3);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->clearCells();
    StatisticsTable table;
    // Without a local database nothing is read; the error number is kept and shown at the end,
    // once the grid is set up.
    if (ShellState& state = shellState(); state.localDb)
        table = StatisticsSummary(*state.localDb).load(m_statisticstr);
    else
        table.errorNumber = ErrObjectNotSet;
    grid->setRowTexts(0, table.headings);
    for (const StatisticSum& sum : table.rows)
        grid->addRow({sum.user.isEmpty() ? kNobody : sum.user, sum.server, QString::number(sum.count)});
    // kColumnWidths has three entries for the three columns set above; a fourth column would read
    // past its end.
    for (int col = 0; col < grid->cols(); ++col)
        grid->setColWidth(col, kColumnWidths[col]);
    if (table.errorNumber != 0)
        showError(m_messages, m_store, table.errorNumber);
}

void Frmdata::fitGrid()
{
    if (isMinimized())
        return;
    const int gridHeight = height() - platform::twipsToPixels(kHeightMargin);
    griduser->setGeometry(0, 0, width() - platform::twipsToPixels(kWidthMargin), gridHeight);
    const QSize button = cmdclose->sizeHint().boundedTo(QSize(width(), height() - gridHeight));
    // The button is centred in the strip below the grid: in a strip of 30 pixels, a button 24 high
    // starts 3 below the grid.
    cmdclose->setGeometry(width() - button.width() - 4, gridHeight + (height() - gridHeight - button.height()) / 2,
                          button.width(), button.height());
}

void Frmdata::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitGrid();
}

void Frmdata::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Leaving the minimised state needs a new fit, because fitGrid does nothing while minimised.
    if (event->type() == QEvent::WindowStateChange)
        fitGrid();
}

} // namespace shell
