/*
 * Builds the information dialog and keeps its credits moving. The constructor creates and lays out
 * the child widgets, then starts a timer; each timeout asks the shared scroll counter for a
 * position and moves the credits browser behind a smaller frame that cuts off what sticks out. The
 * panel's sizes and positions are in twips and become pixels only where a widget needs them. The
 * system information button goes to the logic object, which works on the settings and message sink
 * given to the constructor.
 */
#include "shell/frmAbout.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/WindowsColor.h"
#include "shell/InterfaceTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int kPanelWidth = 4600; // twips
constexpr int kFrameHeight = 1300;
// Twice the frame's height of 1300, so at most half of the panel shows at a time and the rest
// waits beyond the edges until a tick moves it in.
constexpr int kPanelHeight = 2600;

// The program's mark: a quill over a page, drawn rather than shipped.
QPixmap programMark()
{
    QPixmap mark(48, 48);
    // A new QPixmap has undefined content, and the strokes below cover only part of the square.
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xf4, 0xf1, 0xe8));
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
    p.drawRect(8, 14, 28, 30);
    // A pen applies to later strokes only, so the thicker one is set after the page is drawn. The
    // quill then runs from (20, 36) inside the page to (42, 4), past the page's right edge at 8 +
    // 28 = 36.
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 3));
    p.drawLine(20, 36, 42, 4);
    return mark;
}

} // namespace

// rtx becomes a child of rtxFrame, so the class must keep declaring rtxFrame first: members are
// initialised in the order of declaration, not in the order written here.
frmAbout::frmAbout(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent),
      picIcon(new QLabel(this)),
      lbltitle(new QLabel(platform::kProductTitle, this)),
      lblVersion(new QLabel(
          AboutLogic::versionText(QUILLON_VERSION_MAJOR, QUILLON_VERSION_MINOR, QUILLON_VERSION_PATCH), this)),
      lblDescription(new QLabel(this)),
      lblDisclaimer(new QLabel(this)),
      rtxFrame(new QFrame(this)),
      rtx(new QTextBrowser(rtxFrame)),
      cmdOK(new QPushButton(uiString(2101), this)),
      cmdSysInfo(new QPushButton(QStringLiteral("&System Info..."), this)),
      scrollTimer(new QTimer(this)),
      m_logic(settings, messages)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ") + platform::kProductTitle);
    picIcon->setPixmap(programMark());
    QFont title = lbltitle->font();
    title.setPointSize(title.pointSize() + 6);
    title.setBold(true);
    lbltitle->setFont(title);
    lblDescription->setText(QStringLiteral("图书馆编目客户端：检索 Z39.50 书目数据库，\n"
                                           "编辑、校对并提交 MARC 记录。"));
    lblDisclaimer->setText(QStringLiteral("本程序按现状提供，不附带任何明示或暗示的担保。\n"
                                          "使用者自行承担使用本程序的风险。\n"
                                          "提交记录之前，请核对记录的内容。"));

    rtxFrame->setFrameShape(QFrame::StyledPanel);
    rtxFrame->setFixedSize(platform::twipsToPixels(kPanelWidth), platform::twipsToPixels(kFrameHeight));
    rtx->setFrameShape(QFrame::NoFrame);
    rtx->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtx->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rtx->setHtml(AboutLogic::creditsHtml());
    // Placed by hand and kept out of the layouts, since a layout would put the panel back and undo
    // the scrolling.
    rtx->setGeometry(0, platform::twipsToPixels(aboutScroll().top()), rtxFrame->width(),
                     platform::twipsToPixels(kPanelHeight));

    auto* text = new QVBoxLayout;
    text->addWidget(lbltitle);
    text->addWidget(lblVersion);
    text->addWidget(lblDescription);
    text->addWidget(rtxFrame);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);

    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    connect(scrollTimer, &QTimer::timeout, this, &frmAbout::scrollCredits);
    scrollTimer->start(AboutScroll::kTickMs);
}

void frmAbout::scrollCredits()
{
    rtx->move(0, platform::twipsToPixels(aboutScroll().tick()));
}

} // namespace shell
