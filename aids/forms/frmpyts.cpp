/*
 * Runs one modal choice for choose: the constructor fills an editable box with the readings,
 * takeReading accepts its text on Enter or the button, and reject falls back to m_first. Either
 * way m_choice is set before the dialog ends, so the caller of choose cannot tell a close from
 * picking the first reading.
 */
#include "aids/forms/frmpyts.h"

#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/LiteralText.h"
#include "platform/gui/WindowsColor.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace aids {

frmpyts::frmpyts(const PinyinChoice& choice, const QString& fieldCaption, platform::MessageSink& sink,
                 QWidget* parent)
    : QDialog(parent),
      m_sink(sink),
      m_frame1(new QGroupBox(fieldCaption, this)),
      m_text1(new QLineEdit(choice.run, m_frame1)),
      m_lbl1(platform::literalLabel(choice.item, m_frame1)),
      m_cmb1(new QComboBox(m_frame1)),
      m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_first(choice.readings.value(0))
{
    setObjectName(QStringLiteral("frmpyts"));
    setWindowTitle(QStringLiteral("选择拼音"));
    m_text1->setReadOnly(true);
    m_cmb1->setEditable(true);
    m_cmb1->addItems(choice.readings);
    m_cmb1->setCurrentIndex(0);
    m_lbl1->setFixedWidth(platform::twipsToPixels(700));
    m_cmb1->setFixedWidth(platform::twipsToPixels(1600));
    auto* row = new QHBoxLayout;
    row->addWidget(m_lbl1);
    row->addWidget(m_cmb1);
    auto* inner = new QVBoxLayout(m_frame1);
    inner->addWidget(m_text1);
    inner->addLayout(row);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    // Enter in the box stays the dialog's key; the button is for the mouse.
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &frmpyts::takeReading);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_frame1);
    outer->addLayout(buttons);
    m_cmb1->installEventFilter(this);
    // A key press can arrive at the box or at its line edit, so both are watched.
    m_cmb1->lineEdit()->installEventFilter(this);
    m_cmb1->setFocus();
    // The list drops down when the box gets the focus, as the user expects to pick.
    QTimer::singleShot(0, this, [this] {
        // The zero timer runs this from the event loop, normally after exec has shown the dialog;
        // without a visible dialog or the focus there is no popup.
        if (isVisible() && m_cmb1->hasFocus())
            m_cmb1->showPopup();
    });
}

bool frmpyts::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            takeReading();
            // Returning true stops the key here, so neither the box nor QDialog's own Enter
            // handling acts on it too.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmpyts::takeReading()
{
    // The box is editable, so the text need not be one of the readings; only a blank one is
    // refused and keeps the dialog open.
    const QString text = vb::trim(m_cmb1->currentText());
    if (text.isEmpty()) {
        shell::tell(m_sink, QStringLiteral("请选择一个拼音"));
        return;
    }
    m_choice = text;
    accept();
}

void frmpyts::reject()
{
    // Closing by the frame or Escape takes the first reading.
    m_choice = m_first;
    QDialog::reject();
}

QString frmpyts::choose(platform::MessageSink& messages, const PinyinChoice& choice, const QString& fieldCaption,
                        QWidget* parent, int top)
{
    frmpyts dialog(choice, fieldCaption, messages, parent);
    // top is in pixels, and the default -1 leaves the placement to Qt. At 15 twips to the pixel,
    // top 100 puts the dialog at x 20, y 180.
    if (top >= 0)
        dialog.move(platform::twipsToPixels(300), top + platform::twipsToPixels(1200));
    dialog.exec();
    return dialog.choice_py();
}

} // namespace aids
