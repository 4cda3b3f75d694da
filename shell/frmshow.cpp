/*
 * Shows a comparison of two record versions as a coloured grid with a floating remark box. The
 * constructor loads the RecordComparison first, then copies its headers, cells, marks and row
 * heights into the grid model, and last sets the remark. The grid is not filled again afterwards;
 * the menu actions just toggle the remark, open the help page or close the window. The remark box
 * lies outside the layout, so resizeEvent() has to place it.
 */
#include "shell/frmshow.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/InterfaceTexts.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

using Mark = ComparisonRow::Mark;

// These are Windows colour values, with red in the lowest byte: 0x0000FFFF is full red plus full
// green, hence yellow. The high bit in 0x80000010 marks a system colour index, here 0x10 = 16.
constexpr quint32 kButtonShadow = 0x80000010; // system colour 16
constexpr quint32 kYellow = 0x0000FFFF;
constexpr quint32 kRed = 0x000000FF;
// A twip is 1/1440 inch, so 3000 by 900 is about 2.08 by 0.63 inches.
constexpr int kMemoWidth = 3000; // twips
constexpr int kMemoHeight = 900;

QColor markColor(Mark mark)
{
    switch (mark) {
    case Mark::ContentDiffers: return platform::colorFromWin(kButtonShadow);
    case Mark::IndicatorsDiffer: return platform::colorFromWin(kYellow);
    case Mark::Missing: return platform::colorFromWin(kRed);
    case Mark::None: break;
    }
    // An invalid QColor stands for "no mark"; fillGrid() does not ask for a colour in that case.
    return {};
}

} // namespace

frmshow::frmshow(const MarcRow& rsmarc, platform::SettingsStore& settings, platform::MessageSink& messages,
                 QWidget* parent)
    : QDialog(parent),
      menuBar(new QMenuBar(this)),
      mnuClose(menuBar->addAction(uiString(8335))),
      mnumemo(menuBar->addAction(uiString(8340))),
      mnuhelp(menuBar->addAction(uiString(3101))),
      grid(new platform::GridView(this)),
      txtmemo(new QPlainTextEdit(this)),
      m_messages(messages),
      m_comparison(settings, messages)
{
    setObjectName(QStringLiteral("frmshow"));
    setWindowTitle(uiString(8339));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    mnuClose->setObjectName(QStringLiteral("mnuClose"));
    mnumemo->setObjectName(QStringLiteral("mnumemo"));
    mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
    grid->setObjectName(QStringLiteral("grid"));
    txtmemo->setObjectName(QStringLiteral("txtmemo"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(true);
    // A narrow tag column shows the tag's first digits rather than an ellipsis.
    grid->setTextElideMode(Qt::ElideNone);
    txtmemo->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(grid);
    resize(platform::twipsToPixels(11600), platform::twipsToPixels(6000));

    // Must come before fillGrid() and the remark, which both read the loaded comparison.
    m_comparison.load(rsmarc);
    fillGrid();
    txtmemo->setPlainText(m_comparison.memo());
    // The remark is shown when there is one; "备注" hides it.
    txtmemo->setVisible(!m_comparison.memo().isEmpty());
    txtmemo->raise();

    connect(mnuClose, &QAction::triggered, this, &QDialog::close);
    connect(mnumemo, &QAction::triggered, this, &frmshow::toggleMemo);
    connect(mnuhelp, &QAction::triggered, this, &frmshow::openHelp);
}

// Row 0 holds the headers and is counted in rowCount(), so a rowCount() of 4 means three data
// rows, 1 to 3. The size is set before any cell is written.
void frmshow::fillGrid()
{
    platform::GridModel* g = grid->grid();
    g->setCols(RecordComparison::kColumns);
    g->setRows(m_comparison.rowCount());
    g->setFixedRows(1);
    g->setFixedCols(1);
    const QList<int> widths = RecordComparison::widths();
    for (int col = 0; col < RecordComparison::kColumns; ++col) {
        g->setColWidth(col, widths[col]);
        g->setText(0, col, RecordComparison::headers()[col]);
        if (col > 0)
            g->setColAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int r = 1; r < m_comparison.rowCount(); ++r) {
        const ComparisonRow& row = m_comparison.row(r);
        for (int col = 0; col < RecordComparison::kColumns; ++col) {
            g->setText(r, col, row.cells[col]);
            if (row.marks[col] != Mark::None)
                g->setCellBackColor(r, col, markColor(row.marks[col]));
        }
        g->setRowHeight(r, row.height);
    }
}

// The box and the grid are both children of the dialog, so the grid's corner can be used directly
// as the origin. Measuring from the grid rather than from the window keeps the box clear of the
// menu bar.
void frmshow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const QPoint at = grid->geometry().topLeft();
    txtmemo->setGeometry(at.x() + platform::twipsToPixels(300), at.y() + platform::twipsToPixels(300),
                         platform::twipsToPixels(kMemoWidth), platform::twipsToPixels(kMemoHeight));
}

void frmshow::toggleMemo()
{
    // isHidden() reports the box's own state, even while the dialog itself is not on screen;
    // isVisible() would be false then.
    if (!txtmemo->isHidden()) {
        txtmemo->hide();
        return;
    }
    txtmemo->raise();
    txtmemo->show();
}

// No separator is added, so programFolder must end with one: "C:/prog/" gives "C:/prog/BM.html".
QString frmshow::helpPage()
{
    return shellState().folders.programFolder + QStringLiteral("BM.html");
}

void frmshow::openHelp()
{
    const QString page = helpPage();
    // The result of openUrl() is not looked at, so a missing page is caught here and reported with
    // its full path.
    if (!QFileInfo::exists(page)) {
        tell(m_messages, QStringLiteral("找不到帮助文件：") + page);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace shell
