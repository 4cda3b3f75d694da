/*
 * Shows a start picture and hands over to the main window. A timer started in the constructor, a
 * key press and a mouse press on the picture all lead to finish(), which acts once. It looks for a
 * main window in the shell state, then asks the creator function, and builds and registers one
 * itself if both give none.
 */
#include "shell/frmImage.h"

#include "shell/MDIMainForm.h"
#include "shell/ShellState.h"
#include "shell/SplashChoice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

frmImage::frmImage(const WindowFactory& windows, std::function<QWidget*()> mainWindow, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      Image1(new QLabel(this)),
      Timer1(new QTimer(this)),
      m_windows(windows),
      m_mainWindow(std::move(mainWindow))
{
    setObjectName(QStringLiteral("frmImage"));
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
    // The built-in picture stands in until loadPicture() is called.
    Image1->setPixmap(QPixmap::fromImage(SplashChoice::builtInPicture()));

    ProgramFolders& folders = shellState().folders;
    // Filled in only when still empty, and with a closing slash.
    if (folders.programFolder.isEmpty())
        folders.programFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    // The time runs from construction, not from the moment the picture is shown.
    Timer1->setSingleShot(true);
    Timer1->setInterval(SplashChoice::kCloseAfterMs);
    connect(Timer1, &QTimer::timeout, this, &frmImage::finish);
    Timer1->start();
}

void frmImage::loadPicture(const QSize& screenPixels)
{
    const QImage image = SplashChoice::picture(shellState().folders.programFolder, screenPixels, &m_fromFile);
    Image1->setPixmap(QPixmap::fromImage(image));
    adjustSize();
}

void frmImage::finish()
{
    if (m_finished)
        return;
    // Set before any window is touched, so a later key, click or tick finds the work done.
    m_finished = true;
    Timer1->stop();
    QWidget* main = shellState().windows.mainWindow;
    if (!main && m_mainWindow)
        main = m_mainWindow();
    if (!main) {
        auto* form = new MDIMainForm(m_windows);
        form->setAttribute(Qt::WA_DeleteOnClose);
        shellState().windows.mainWindow = form;
        // The window deletes itself on closing, so the shared pointer is cleared with it. The
        // lambda captures nothing and does not depend on this picture still existing.
        connect(form, &QObject::destroyed, [] { shellState().windows.mainWindow = nullptr; });
        main = form;
    }
    main->show();
    close();
}

void frmImage::keyPressEvent(QKeyEvent* event)
{
    // The base class handles the key first, because finish() closes this widget.
    QWidget::keyPressEvent(event);
    finish();
}

bool frmImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress)
        finish();
    return QWidget::eventFilter(watched, event);
}

} // namespace shell
