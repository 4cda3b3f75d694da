/*
 * Carries out a pending program update behind a small modal window and decides whether the program
 * goes on afterwards. A one-shot timer starts the download once the window handles events; the run
 * reports back through handlers that colour the step labels, show the status and let clicks
 * through. Cancelling only sets a flag during the run and asks the user how to go on when nothing
 * is running. finish() records the outcome, cleans up and closes the window, and runPendingUpdate
 * turns that outcome into go on or stop.
 */
#include "shell/frmftp.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/LiteralText.h"
#include "shell/PendingUpdate.h"
#include "shell/SinkMessages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

using platform::UpdateServerSettings;

namespace {

const QString kCaption = QStringLiteral("版本初始化");
const QString kGoOnQuestion = QStringLiteral(
    "版本更新没有完成，是否以当前安装的版本继续运行？\r\n（选“否”将退出程序，下次启动时重新更新）");

// Changes the text colour in a copy of the label's palette, so its other colours stay.
void setForeColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

frmftp::frmftp(platform::SettingsStore& settings, platform::MessageSink& messages, const QString& programFolder,
               QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_messages(messages),
      m_programFolder(programFolder),
      m_account(UpdateServerSettings::account(settings))
{
    setWindowTitle(kCaption);
    setModal(true);
    lbla = new QLabel(QStringLiteral("连接到版本服务器"), this);
    lblb = new QLabel(QStringLiteral("下载初始化文件"), this);
    lblc = new QLabel(QStringLiteral("执行初始化"), this);
    lblstas = platform::literalLabel(this);
    // Grey marks a step that has not been reached; turnBlue() marks it once the run gets there.
    for (QLabel* label : {lbla, lblb, lblc})
        setForeColour(label, QColor(0x51, 0x51, 0x51));
    cmdUpload = new QPushButton(QStringLiteral("重新下载安装"), this);
    cmdReturn = new QPushButton(QStringLiteral("返回上一版本"), this);
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    // In a dialog push buttons are auto-default, so Enter could set one off; these react only when
    // used on purpose.
    cmdUpload->setAutoDefault(false);
    cmdReturn->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpload);
    buttons->addWidget(cmdReturn);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbla);
    layout->addWidget(lblb);
    layout->addWidget(lblc);
    layout->addWidget(lblstas);
    layout->addLayout(buttons);

    connect(cmdUpload, &QPushButton::clicked, this, &frmftp::cmdUpload_Click);
    connect(cmdReturn, &QPushButton::clicked, this, &frmftp::cmdReturn_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmftp::cmdCancel_Click);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // The half second lets the window appear before the run starts. The account, the wait unit and
    // the timeouts must be set before it is over, as the run takes them at its start.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmftp::runUpdateDownload);
    Timer1->start();
}

frmftp::~frmftp() = default;

frmftp::Outcome frmftp::outcome() const
{
    return m_outcome;
}
void frmftp::setAccount(const platform::FtpAccount& account)
{
    m_account = account;
}
// Sets how long one second of waitSeconds() lasts: with 1000 a wait of 1 takes 1000 ms, with 10 it
// takes 10 ms. Zero turns waiting off, and negative values count as zero.
void frmftp::setWaitMilliseconds(int milliseconds)
{
    m_waitMs = qMax(0, milliseconds);
}
void frmftp::setTimeouts(int connectSeconds, int stallSeconds)
{
    m_connectTimeout = connectSeconds;
    m_stallTimeout = stallSeconds;
}
QString frmftp::statusText() const
{
    return lblstas->text();
}

void frmftp::showStatus(const QString& text)
{
    lblstas->setText(text);
}

void frmftp::turnBlue(QLabel* label)
{
    setForeColour(label, QColor(0, 0, 0xFF));
}

// Waits while the window keeps handling its events; a cancel click ends the wait.
void frmftp::waitSeconds(int seconds)
{
    if (m_waitMs == 0 || m_cancelRequested)
        return;
    QEventLoop loop;
    QTimer::singleShot(seconds * m_waitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the whole download in one call from the timer. Success closes the window. After a failure
// it stays open with its buttons, so the user can read the status and choose; only a run that was
// cancelled goes straight to the question.
void frmftp::runUpdateDownload()
{
    // While this is set, a cancel click or the close box raises the cancel flag instead of opening
    // the question in the middle of a transfer.
    m_running = true;
    PendingUpdate update(m_settings, m_programFolder, m_account);
    update.setTimeouts(m_connectTimeout, m_stallTimeout);
    update.setStatusHandler([this](const QString& text) { showStatus(text); });
    update.setStepHandler([this](PendingUpdate::Step step) {
        if (step == PendingUpdate::Step::Connect) {
            turnBlue(lbla);
        } else if (step == PendingUpdate::Step::FetchList) {
            waitSeconds(1);
            turnBlue(lblb);
        }
    });
    update.setProgressHandler([this] {
        // The run occupies this thread, so without this call neither repaints nor the cancel click
        // would be handled during a transfer. Returning false tells the run to stop.
        QCoreApplication::processEvents();
        return !m_cancelRequested;
    });
    const PendingUpdate::Result result = update.run();
    m_running = false;
    if (result == PendingUpdate::Result::Completed) {
        update.closeDown();
        // The cleanup was just done by the object that ran the update, so the closeDown() inside
        // finish() must not repeat it.
        m_closedDown = true;
        finish(Outcome::Updated);
        return;
    }
    if (!update.failureMessage().isEmpty())
        tell(m_messages, update.failureMessage(), platform::Buttons::Ok, platform::Icon::None, kCaption);
    if (m_cancelRequested)
        askHowToEnd();
}

void frmftp::cmdUpload_Click()
{
    tell(m_messages, QStringLiteral("请打开网页") + UpdateServerSettings::downloadPage(m_settings)
                         + QStringLiteral("下载最新的安装程序"));
}

void frmftp::cmdReturn_Click()
{
    const QString tool = rollbackToolPath(m_programFolder);
    // An empty path and a failed start give the same message. The tool runs on its own with the
    // program folder as its working directory, and this window stays open.
    if (tool.isEmpty() || !QProcess::startDetached(tool, QStringList(), m_programFolder))
        tell(m_messages, QStringLiteral("调用应用程序出错！"));
}

void frmftp::cmdCancel_Click()
{
    if (m_running) {
        // The transfer in progress stops at its next progress report.
        m_cancelRequested = true;
        return;
    }
    askHowToEnd();
}

void frmftp::askHowToEnd()
{
    // Once an outcome is settled, the question is not asked again.
    if (m_outcome != Outcome::Running)
        return;
    const platform::Answer answer = tell(m_messages, kGoOnQuestion, platform::Buttons::YesNo,
                                         platform::Icon::Question, kCaption);
    // Any answer other than Yes ends the program.
    finish(answer == platform::Answer::Yes ? Outcome::ContinueCurrent : Outcome::EndProgram);
}

// Cleans up at most once, whichever way the window ends. The update object of the run was local to
// it, so a new one is made from the same settings, folder and account.
void frmftp::closeDown()
{
    if (m_closedDown)
        return;
    m_closedDown = true;
    // Only the temporary folder and the list copy go; nothing is downloaded now.
    PendingUpdate update(m_settings, m_programFolder, m_account);
    update.setStatusHandler([this](const QString& text) { showStatus(text); });
    update.closeDown();
}

void frmftp::finish(Outcome outcome)
{
    // Recorded before the window closes, since closeEvent() lets it go only when the outcome is no
    // longer Running.
    m_outcome = outcome;
    closeDown();
    // The user may have cancelled within the first half second, before the run began.
    Timer1->stop();
    if (outcome == Outcome::Updated)
        accept();
    else
        reject();
}

void frmftp::closeEvent(QCloseEvent* event)
{
    if (m_outcome != Outcome::Running) {
        event->accept();
        return;
    }
    // The close box is the same as cancelling; during the run it only asks the
    // run to stop.
    event->ignore();
    // This may finish the dialog, which then hides through reject() although the close event
    // itself was ignored.
    cmdCancel_Click();
}

// Finds the rollback tool directly in the program folder, or returns an empty string. The name
// with .exe is tried first.
QString rollbackToolPath(const QString& programFolder)
{
    // Resolves links and drops a closing slash, so "/opt/app/" becomes "/opt/app" and can be
    // compared as text below. The result is empty when the folder does not exist.
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        return QString();
    for (const QString& name : {QStringLiteral("Kovrand.exe"), QStringLiteral("Kovrand")}) {
        const QFileInfo info(QDir(folder).filePath(name));
        // isFile() is also true for a link to a file, so links are ruled out separately.
        if (!info.isFile() || info.isSymLink())
            continue;
        if (QFileInfo(info.canonicalFilePath()).absolutePath() == folder)
            return info.canonicalFilePath();
    }
    return QString();
}

// True means the program may go on: nothing was pending, the update was installed, or the user
// chose to stay with the present version. False means it should end.
bool runPendingUpdate(QWidget* parent, platform::SettingsStore& settings, platform::MessageSink& messages,
                      const QString& programFolder)
{
    if (!PendingUpdate::isPending(settings))
        return true;
    frmftp window(settings, messages, programFolder, parent);
    window.exec();
    // The window closed without finish() setting an outcome, so the settings decide: the program
    // goes on only if the update is no longer pending.
    if (window.outcome() == frmftp::Outcome::Running)
        return !PendingUpdate::isPending(settings);
    return window.outcome() != frmftp::Outcome::EndProgram;
}

} // namespace shell
