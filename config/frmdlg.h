#pragma once
// The small modal dialog through which the field-definition editor asks for
// one value: a property of a definition (a choice from a fixed list for the
// repeatability, necessity and Russian update rule, free text otherwise), the
// tag of a new field (at most three characters) or the code of a new subfield
// ("|" and one character, checked at OK). The caller sets lblcaption and
// txttext, shows it modally and reads txttext: the accepted value, or "||||"
// after Cancel or the close box. It writes nothing to the store.
//
//     const QString value = config::frmdlg::ask(messages, QStringLiteral("repeat"), QStringLiteral("NR"), this);
//     if (value != config::frmdlg::kCancelled) ...

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageSink;
}

namespace config {

class frmdlg : public QDialog
{
    Q_OBJECT
public:
    static inline const QString kCancelled = QStringLiteral("||||");
    static inline const QString kNewField = QStringLiteral("新增字段名");
    static inline const QString kNewSubfield = QStringLiteral("新增子字段名");

    frmdlg(platform::MessageSink& messages, const QString& caption, const QString& text,
           QWidget* parent = nullptr);

    // Shows the dialog modally with the given sink; the resulting txttext.
    static QString ask(platform::MessageSink& messages, const QString& caption, const QString& text,
                       QWidget* parent = nullptr);

    QString lblcaption;
    QString txttext;

    QLabel* Label1;
    QLineEdit* Text1;
    QComboBox* Combo1;
    QPushButton* OKButton;
    QPushButton* cancelbutton;

protected:
    void reject() override;

private:
    void accept() override;
    bool choiceMode() const;
    platform::MessageSink& m_messages;
};

} // namespace config
