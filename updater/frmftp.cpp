/*
 * Drives one UpdateRun from a dialog on a single thread. The constructor builds the widgets, wires
 * the run's handlers to them and schedules runUpdate, which stays inside run() until the update
 * ends. Clicks and close requests get through meanwhile because the run's services pump events;
 * they merely ask for cancelling, and runUpdate closes the dialog after run() has returned.
 */
#include "updater/frmftp.h"

#include "platform/gui/LiteralText.h"
#include "updater/ClientControl.h"
#include "updater/UpdaterProgram.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace updater {

namespace {

void paint(QLabel* label, const QColor& colour)
{
    // Changes one colour in a copy of the label's own palette, so its other colours stay.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

const QColor kBlue(0, 0, 255);

} // namespace

frmftp::frmftp(platform::SettingsStore& settings, platform::MessageSink& messages, const QString& programFolder,
               ClientControl& client, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("智能升级程序"));
    // Kept above other windows where the window system allows; a refusal
    // cannot be detected and costs nothing.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    lbla = new QLabel(QStringLiteral("检查网络配置"), this);
    lblb = new QLabel(QStringLiteral("连接到MERVO升级服务器"), this);
    lblc = new QLabel(QStringLiteral("获取升级信息"), this);
    lbld = new QLabel(QStringLiteral("启动升级程序"), this);
    for (QLabel* label : {lbla, lblb, lblc, lbld}) {
        label->setObjectName(label == lbla   ? QStringLiteral("lbla")
                             : label == lblb ? QStringLiteral("lblb")
                             : label == lblc ? QStringLiteral("lblc")
                                             : QStringLiteral("lbld"));
        paint(label, QColor(0x51, 0x51, 0x51));
        layout->addWidget(label);
    }
    lblstas = platform::literalLabel(this);
    lblstas->setObjectName(QStringLiteral("lblstas"));
    layout->addWidget(lblstas);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    Command1 = new QPushButton(QStringLiteral("取  消"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    layout->addWidget(Command1);
    resize(360, 220);

    UpdateRun::Services services = standardServices(client);
    // standardServices sets no pause; this one ends early on cancel. The lambda reads m_run when
    // it is called, so it may be made before m_run is assigned below.
    services.pause = [this](int seconds) {
        pauseWithEvents(seconds, [this] { return m_run->cancelRequested(); });
    };
    m_run = std::make_unique<UpdateRun>(settings, messages, programFolder, services);
    m_run->setStepHandler([this](int step) { markStep(step); });
    m_run->setStatusHandler([this](const QString& text) { lblstas->setText(text); });
    m_run->setProgressHandler([this](int percent, bool visible) {
        ProgressBar->setValue(percent);
        ProgressBar->setVisible(visible);
    });
    m_run->setInstallingHandler([this] { Command1->setEnabled(false); });
    connect(Command1, &QPushButton::clicked, this, [this] { m_run->cancel(); });
    // Runs from the event loop, after the constructor has returned, so the window can appear
    // before run() occupies the thread.
    QTimer::singleShot(500, this, &frmftp::runUpdate);
}

frmftp::~frmftp() = default;

QLabel* frmftp::stepLabel(int step) const
{
    switch (step) {
    case 0: return lbla;
    case 1: return lblb;
    case 2: return lblc;
    // Step 3 and any number outside 0 to 2 end here, so the result is never null.
    default: return lbld;
    }
}

void frmftp::markStep(int step)
{
    paint(stepLabel(step), kBlue);
}

void frmftp::runUpdate()
{
    m_running = true;
    m_outcome = m_run->run();
    // Cleared before accept(), with the outcome already stored, so that closeEvent lets a close
    // through from here on.
    m_running = false;
    accept();
}

void frmftp::closeEvent(QCloseEvent* event)
{
    // The close box cancels like the button; the window goes once the run has
    // cleaned up.
    if (m_running) {
        m_run->cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace updater
