#include "config/frminputcode.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace config {

frminputcode::frminputcode(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages)
{
    setObjectName(QStringLiteral("frminputcode"));
    setWindowTitle(QStringLiteral("馆代码录入窗体"));
    lblLabels = new QLabel(QStringLiteral("馆代码："));
    txtcode = new QLineEdit(platform::readValue(m_settings, platform::Setting::InstitutionName));
    txtcode->setObjectName(QStringLiteral("txtcode"));
    txtcode->setMaxLength(6);
    lblLabels->setBuddy(txtcode);
    cmdOK = new QPushButton(QStringLiteral("确定"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* input = new QHBoxLayout;
    input->addWidget(lblLabels);
    input->addWidget(txtcode, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(input);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frminputcode::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frminputcode::showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
{
    frminputcode dialog(settings, messages, parent);
    dialog.typestr = QStringLiteral("libcode");
    dialog.exec();
}

void frminputcode::onOk()
{
    if (txtcode->text().trimmed().isEmpty()) {
        shell::tell(m_messages, QStringLiteral("请输入馆代码"));
        return;
    }
    if (platform::writeValue(m_settings, platform::Setting::InstitutionName, txtcode->text()))
        accept();
    else
        shell::tell(m_messages, m_settings.lastError());
}

} // namespace config
