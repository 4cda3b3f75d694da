/*
 * Shows the notices in a three-column grid and records which of them were read. The constructor
 * builds the window and calls fillList, which fetches the notices into m_notices; from then on
 * grid row n belongs to entry n of that list, and a click is resolved through this pairing. A
 * click on a title opens the page if it has a web address, stores the read mark and changes the
 * row's picture. Closing with OK can also switch the reminder off.
 */
#include "shell/FormNotify.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/WindowsColor.h"
#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kListWidth = 3960;
constexpr int kMarkColumnWidth = 400;
// This is 660 less than the list, 400 of it for the mark column; fillList works out the row
// heights from the same 3300.
constexpr int kTitleColumnWidth = kListWidth - 660;
enum Column { AddressColumn, MarkColumn, TitleColumn };

QIcon markIcon(bool read)
{
    // The names are joined without a separator, so programFolder has to end with one. If the
    // picture is missing the cell gets an empty icon, and the tooltip still tells the state.
    const QString file = shellState().folders.programFolder
                         + (read ? QStringLiteral("dot.gif") : QStringLiteral("new.gif"));
    return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}

// Pages come from the server; only web addresses may reach the browser.
bool isWebAddress(const QUrl& url)
{
    // QUrl returns the scheme in lower case, so HTTP in capitals passes too.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

FormNotify::FormNotify(const ProgramServices& services, QWidget* parent)
    : QDialog(parent),
      Grid1(new platform::GridView(this)),
      Check1(new QCheckBox(QStringLiteral("以后不再显示此通知"), this)),
      cmdOK(new QPushButton(QStringLiteral("确定"), this)),
      cmdCancel(new QPushButton(QStringLiteral("关闭"), this)),
      m_services(services)
{
    setObjectName(QStringLiteral("FormNotify"));
    setWindowTitle(QStringLiteral("通知"));
    setModal(true);
    openPage = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    platform::GridModel* grid = Grid1->grid();
    grid->setCols(3);
    // Width 0 keeps the address column out of sight.
    grid->setColWidth(AddressColumn, 0);
    grid->setColWidth(MarkColumn, kMarkColumnWidth);
    grid->setColWidth(TitleColumn, kTitleColumnWidth);
    grid->setColAlignment(MarkColumn, Qt::AlignHCenter | Qt::AlignTop);
    grid->setColAlignment(TitleColumn, Qt::AlignLeft | Qt::AlignVCenter);
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setWordWrap(true);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const bool optOut = m_services.notices.notifyOfferOptOut;
    // With the opt-out on offer the window has the check box and OK; without it, just the close
    // button.
    Check1->setVisible(optOut);
    cmdOK->setVisible(optOut);
    cmdCancel->setVisible(!optOut);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid1);
    layout->addLayout(buttons);

    connect(Grid1, &platform::GridView::cellClicked, this, &FormNotify::onCellClicked);
    connect(cmdOK, &QPushButton::clicked, this, &FormNotify::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::accept);

    fillList();
    move(0, 0);
    const int side = platform::twipsToPixels(4000);
    resize(side, std::max(side, sizeHint().height()));
}

void FormNotify::fillList()
{
    m_notices = prepareNoticeWindow(m_services.notices, m_services.store, m_services.messages);
    platform::GridModel* grid = Grid1->grid();
    grid->setRows(int(m_notices.size()));
    for (int row = 0; row < m_notices.size(); ++row) {
        const Notice& notice = m_notices.at(row);
        grid->setText(row, AddressColumn, notice.url);
        grid->setText(row, TitleColumn, notice.title);
        setMark(row, notice.read);
        // Titles wrap, so the row height is worked out from the column width and the title's
        // length in characters.
        grid->setRowHeight(row, fitNoticeRowHeight(kTitleColumnWidth, int(notice.title.size())));
    }
    if (!m_notices.isEmpty())
        Grid1->setCurrentCell(0, TitleColumn);
}

void FormNotify::setMark(int row, bool read)
{
    platform::GridModel* grid = Grid1->grid();
    grid->setCellPicture(row, MarkColumn, markIcon(read));
    grid->setCellToolTip(row, MarkColumn, read ? QStringLiteral("已读") : QStringLiteral("未读"));
}

void FormNotify::onCellClicked(int row, int column)
{
    if (column != TitleColumn || row < 0 || row >= m_notices.size())
        return;
    const Notice& notice = m_notices.at(row);
    const QUrl url = QUrl::fromUserInput(notice.url);
    if (isWebAddress(url))
        openPage(url);
    // This is reached for an address that was not opened as well, so such a notice is also marked
    // read.
    markNoticeRead(m_services.store, notice);
    setMark(row, true);
    Grid1->setCurrentCell(row, TitleColumn);
}

void FormNotify::onOk()
{
    // An unticked box writes nothing, so a reminder already switched off is not switched on again
    // here.
    if (Check1->isChecked())
        platform::writeFlag(m_services.settings, platform::Setting::NotifyReminderOff, true);
    accept();
}

} // namespace shell
