#pragma once
// The pinyin choice dialog: offers the readings of a word or character of the
// run being converted, the first preselected; Enter or "确定" takes the reading
// shown, closing by the frame takes the first. The readings are shown as text.

#include "aids/PinyinConverter.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageSink;
}

namespace aids {

class frmpyts : public QDialog
{
    Q_OBJECT
public:
    frmpyts(const PinyinChoice& choice, const QString& fieldCaption, platform::MessageSink& sink,
            QWidget* parent = nullptr);

    QString choice_py() const { return m_choice; }
    QComboBox* cmb1() const { return m_cmb1; }
    QPushButton* okButton() const { return m_ok; }

    // Shows the dialog modally, its messages to the sink; the reading chosen.
    static QString choose(platform::MessageSink& messages, const PinyinChoice& choice, const QString& fieldCaption,
                          QWidget* parent, int top = -1);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void takeReading();

    platform::MessageSink& m_sink;
    QGroupBox* m_frame1;
    QLineEdit* m_text1;
    QLabel* m_lbl1;
    QComboBox* m_cmb1;
    QPushButton* m_ok;
    QString m_first;
    QString m_choice;
};

} // namespace aids
