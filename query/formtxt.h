#pragma once
// The authority query dialog "规范查询条件": a heading text, its kind (name,
// title, subject), the record format and the authority database. It computes
// no query (authorityQuery does); its answers are the four trans_ members,
// which stay set after the dialog closes. trans_txt is "||||" unless OK passed
// every check.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageSink;
}

namespace query {

class formtxt : public QDialog
{
    Q_OBJECT
public:
    // sink: where a refused condition is said; it outlives the dialog.
    explicit formtxt(platform::MessageSink& sink, QWidget* parent = nullptr);

    static inline const QString kCancelled = QStringLiteral("||||");

    QString trans_txt = kCancelled;
    int trans_cap = 0; // 0 name, 1 title, 2 subject; -1 none
    QString trans_marctype = QStringLiteral("cnmarc");
    int trans_databasetype = 1; // 1 name, 2 subject authority database

    QLineEdit* Text1;
    QComboBox* Combo3;
    QLabel* Label1;
    QComboBox* Combo1;
    QLabel* Label2;
    QComboBox* Combo2;
    QPushButton* OKButton;
    QPushButton* cancelbutton;

    // OK: false (the dialog stays open, a message shown) when a check fails.
    bool confirm();

private:
    platform::MessageSink& m_sink;
};

} // namespace query
