#include "results/pages/LocalWorkProgress.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/LiteralText.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace results {

LocalWorkProgress::LocalWorkProgress(QWidget* window) : m_window(window)
{
}

LocalWorkProgress::~LocalWorkProgress()
{
    close();
}

bool LocalWorkProgress::step(const QString& text, int done, int total)
{
    if (!m_box) {
        m_box = new QProgressDialog(text, QStringLiteral("取消"), 0, total, m_window);
        m_box->setWindowTitle(platform::kProductTitle);
        m_box->setLabel(platform::literalLabel());
        m_box->setWindowModality(Qt::WindowModal);
        m_box->setMinimumDuration(kShowAfterMs);
        // The box stays until the work says it is over, also at its last count.
        m_box->setAutoClose(false);
        m_box->setAutoReset(false);
        m_box->setValue(0); // the box's own clock starts here
    }
    m_box->setLabelText(text);
    // With no total the bar only shows that the work goes on.
    m_box->setMaximum(qMax(total, 0));
    m_box->setValue(total > 0 ? qBound(0, done, total) : 0);
    QCoreApplication::processEvents(m_box->isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
    return !m_box->wasCanceled();
}

void LocalWorkProgress::close()
{
    delete m_box.data();
}

} // namespace results
