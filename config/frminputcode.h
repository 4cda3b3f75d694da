#pragma once
// "馆代码录入窗体": the own library's code (institution\name under the client
// key, at most six characters). OK stores the text as typed, blanks included,
// unless it is blank only ("请输入馆代码"); Cancel and Esc store nothing.
//
//     config::frminputcode::showDialog(settings, messages, this);   // typestr "libcode", modal

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace config {

class frminputcode : public QDialog
{
    Q_OBJECT
public:
    frminputcode(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent = nullptr);

    // Opens the dialog modally on the given store and sink.
    static void showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent);

    // The input kind; the opener sets "libcode".
    QString typestr = QStringLiteral("libcode");

    QLineEdit* txtcode;
    QLabel* lblLabels;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void onOk();

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace config
