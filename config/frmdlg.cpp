#include "config/frmdlg.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/WindowsColor.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace config {

namespace {

// The choices of the modes that offer a list; empty for the text modes.
QStringList choicesFor(const QString& caption)
{
    if (caption == QLatin1String("repeat") || caption == QStringLiteral("可重复性"))
        return {QStringLiteral("R"), QStringLiteral("NR")};
    if (caption == QLatin1String("necessary") || caption == QStringLiteral("必备性"))
        return {QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("O")};
    if (caption == QLatin1String("Russian"))
        return {QStringLiteral("True"), QStringLiteral("False")};
    return {};
}

} // namespace

frmdlg::frmdlg(platform::MessageSink& messages, const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), lblcaption(caption), txttext(text), m_messages(messages)
{
    setObjectName(QStringLiteral("frmdlg"));
    setWindowTitle(QStringLiteral("Dialog Caption"));
    Label1 = new QLabel(caption);
    Text1 = new QLineEdit(text);
    Text1->setObjectName(QStringLiteral("Text1"));
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    OKButton = new QPushButton(QStringLiteral("确认"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    cancelbutton = new QPushButton(QStringLiteral("取消"));
    cancelbutton->setObjectName(QStringLiteral("cancelbutton"));

    const QStringList choices = choicesFor(caption);
    if (!choices.isEmpty()) {
        Combo1->addItems(choices);
        Combo1->setCurrentIndex(text.isEmpty() ? -1 : int(choices.indexOf(text)));
        Text1->hide();
    } else {
        if (caption == kNewField)
            Text1->setMaxLength(3);
        else if (caption == kNewSubfield)
            Text1->setMaxLength(2);
        const int width = qMax(2000, 260 * int(text.size()));
        Text1->setMinimumWidth(platform::twipsToPixels(width));
        Combo1->hide();
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(choices.isEmpty() ? static_cast<QWidget*>(Text1) : Combo1, 1, 0);
    layout->addWidget(OKButton, 0, 1);
    layout->addWidget(cancelbutton, 1, 1);
    layout->setColumnMinimumWidth(1, platform::twipsToPixels(1200));
    connect(OKButton, &QPushButton::clicked, this, &frmdlg::accept);
    connect(cancelbutton, &QPushButton::clicked, this, &frmdlg::reject);
}

QString frmdlg::ask(platform::MessageSink& messages, const QString& caption, const QString& text, QWidget* parent)
{
    frmdlg dialog(messages, caption, text, parent);
    dialog.exec();
    return dialog.txttext;
}

bool frmdlg::choiceMode() const
{
    return Text1->isHidden();
}

void frmdlg::accept()
{
    if (choiceMode()) {
        txttext = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
        QDialog::accept();
        return;
    }
    const QString text = Text1->text();
    if (lblcaption == kNewSubfield && (!text.startsWith(QLatin1Char('|')) || text.trimmed().size() != 2)) {
        shell::tell(m_messages, QStringLiteral("子字段名输入有误"));
        return;
    }
    txttext = text;
    QDialog::accept();
}

void frmdlg::reject()
{
    // Cancel, Esc and the close box alike.
    txttext = kCancelled;
    QDialog::reject();
}

} // namespace config
