#include "shell/FormNotify.h"

#include "platform/core/SettingsStore.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellState.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kListWidth = 3960;
constexpr int kMarkColumnWidth = 400;
constexpr int kTitleColumnWidth = kListWidth - 660;
enum Column { AddressColumn, MarkColumn, TitleColumn };

QIcon markIcon(bool read)
{
    const QString file = shellState().folders.programFolder
                         + (read ? QStringLiteral("dot.gif") : QStringLiteral("new.gif"));
    return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}

// Pages come from the server; only web addresses may reach the browser.
bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http")
                             || url.scheme() == QLatin1String("https"));
}

} // namespace

FormNotify::FormNotify(QWidget* parent)
    : QDialog(parent),
      Grid1(new QTableWidget(this)),
      Check1(new QCheckBox(QStringLiteral("以后不再显示此通知"), this)),
      cmdOK(new QPushButton(QStringLiteral("确定"), this)),
      cmdCancel(new QPushButton(QStringLiteral("关闭"), this))
{
    setObjectName(QStringLiteral("FormNotify"));
    setWindowTitle(QStringLiteral("通知"));
    setModal(true);
    openPage = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    Grid1->setColumnCount(3);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setColumnHidden(AddressColumn, true);
    Grid1->setColumnWidth(MarkColumn, platform::twipsToPixels(kMarkColumnWidth));
    Grid1->setColumnWidth(TitleColumn, platform::twipsToPixels(kTitleColumnWidth));
    Grid1->horizontalHeader()->setStretchLastSection(true);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setWordWrap(true);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const bool optOut = shellState().notices.notifyOfferOptOut;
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

    connect(Grid1, &QTableWidget::cellClicked, this, &FormNotify::onCellClicked);
    connect(cmdOK, &QPushButton::clicked, this, &FormNotify::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::accept);

    fillList();
    move(0, 0);
    const int side = platform::twipsToPixels(4000);
    resize(side, std::max(side, sizeHint().height()));
}

void FormNotify::fillList()
{
    m_notices = prepareNoticeWindow();
    Grid1->setRowCount(int(m_notices.size()));
    for (int row = 0; row < m_notices.size(); ++row) {
        const Notice& notice = m_notices.at(row);
        Grid1->setItem(row, AddressColumn, new QTableWidgetItem(notice.url));
        auto* title = new QTableWidgetItem(notice.title);
        title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Grid1->setItem(row, TitleColumn, title);
        setMark(row, notice.read);
        Grid1->setRowHeight(row, platform::twipsToPixels(
                                     fitNoticeRowHeight(kTitleColumnWidth, int(notice.title.size()))));
    }
    if (!m_notices.isEmpty())
        Grid1->setCurrentCell(0, TitleColumn);
}

void FormNotify::setMark(int row, bool read)
{
    auto* mark = new QTableWidgetItem(markIcon(read), QString());
    mark->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    mark->setToolTip(read ? QStringLiteral("已读") : QStringLiteral("未读"));
    Grid1->setItem(row, MarkColumn, mark);
}

void FormNotify::onCellClicked(int row, int column)
{
    if (column != TitleColumn || row < 0 || row >= m_notices.size())
        return;
    const Notice& notice = m_notices.at(row);
    const QUrl url = QUrl::fromUserInput(notice.url);
    if (isWebAddress(url))
        openPage(url);
    markNoticeRead(notice);
    setMark(row, true);
    Grid1->setCurrentCell(row, TitleColumn);
}

void FormNotify::onOk()
{
    if (Check1->isChecked())
        platform::writeSetting(platform::kClientKey, kNoticeSection, QStringLiteral("NotifyRemin"),
                               QStringLiteral("True"));
    accept();
}

} // namespace shell
