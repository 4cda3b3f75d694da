#pragma once
// The start picture: the screen's picture file (SplashChoice) until a key, a
// click on the picture or the tick of Timer1, each of which shows the main
// window and closes the picture. The main window comes from the creator given
// when there is none yet, else it is a new main window over the given window
// creators (which must outlive it).

#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

namespace shell {

class WindowFactory;

class frmImage : public QWidget
{
    Q_OBJECT
public:
    explicit frmImage(const WindowFactory& windows, std::function<QWidget*()> mainWindow = {},
                      QWidget* parent = nullptr);

    QLabel* Image1;
    QTimer* Timer1;

    // Loads the picture for a screen of this size (in pixels).
    void loadPicture(const QSize& screenPixels);
    bool showsPictureFile() const { return m_fromFile; }
    // Shows the main window and closes the picture; only the first call acts.
    void finish();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const WindowFactory& m_windows;
    std::function<QWidget*()> m_mainWindow;
    bool m_fromFile = false;
    bool m_finished = false;
};

} // namespace shell
