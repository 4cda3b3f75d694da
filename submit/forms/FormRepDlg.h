#pragma once
// The duplicate record dialog: the union server holds the same record as the
// one uploaded; the dialog lists the server's record in brief under the
// question and lets the cataloguer download and maintain it, or confirm the
// edited record as a different one with an e-mail address for the server's
// answer. Reads its widgets into the choice through duplicateok (a wrong
// address keeps it open); owns its widgets and the grid's model only.

#include "submit/DuplicateRecordDialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class GridModel;
class GridView;
class MessageSink;
}

namespace submit {

class FormRepDlg : public QDialog
{
    Q_OBJECT
public:
    // The grid's width: the content column takes what the tag and indicator
    // columns leave of it.
    static constexpr int kGridWidthTwips = 8400;

    FormRepDlg(const DuplicateQuestion& question, platform::MessageSink& messages, QWidget* parent = nullptr);

    QLabel* Label1;
    QRadioButton* OptRep[2];
    QLabel* OptRepText[2]; // the options' texts, wrapped beside their buttons
    QLabel* Label2;
    QLineEdit* txtEmail;
    platform::GridView* Grid1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    platform::GridModel& grid() const;
    // The choice made; DuplicateNoChoice until OK was accepted.
    DuplicateRecordChoice choice() const { return m_choice; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormRepDlg_Load(const DuplicateQuestion& question);
    void cmdOK_Click();

    platform::MessageSink& m_messages;
    DuplicateRecordChoice m_choice;
};

// The program's duplicate dialog: FormRepDlg over the active window, its
// messages through the given sink (not owned).
class FormRepDlgAsker : public DuplicateRecordDialog
{
public:
    explicit FormRepDlgAsker(platform::MessageSink& messages) : m_messages(messages) {}
    DuplicateRecordChoice askDuplicate(const DuplicateQuestion& question) override;

private:
    platform::MessageSink& m_messages;
};

} // namespace submit
