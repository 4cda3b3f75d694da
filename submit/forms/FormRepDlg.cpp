/*
 * Builds the duplicate dialog, fills it from the question and turns the user's answer into a
 * choice. The constructor creates and wires the widgets and then loads the question, so the dialog
 * is complete before it is shown. OK hands the selected option and the address to duplicateok,
 * which either yields a choice, stored before the dialog closes, or nothing, which leaves it open.
 * The asker wraps all this in one modal call and returns the choice by value.
 */
#include "submit/forms/FormRepDlg.h"

#include "aids/forms/DialogButtons.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/LiteralText.h"
#include "platform/gui/WindowsColor.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace submit {

namespace {

// The position is the option number that cmdOK_Click passes to duplicateok, so the order must stay
// in step with it.
const char* const kOptionTexts[] = {
    "是 （下载并维护相同记录）",
    "否 （确认不相同，继续提交，记录将进入人工干预库,经过人工处理后会通过Eamil方式通知您处理结果，"
    "请在下方填写您的Email地址。）",
};

} // namespace

// Every widget gets the dialog as its parent, which deletes it; the raw pointers need no clean-up.
// The text given to Label1 is a default that stands when the question brings none of its own.
FormRepDlg::FormRepDlg(const DuplicateQuestion& question, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent),
      Label1(
          platform::literalLabel(QStringLiteral("系统判断MERVO库中已有相同记录MRV XXXXXX，是否下载维护？"), this)),
      OptRep{new QRadioButton(this), new QRadioButton(this)},
      OptRepText{new QLabel(QString::fromUtf8(kOptionTexts[0]), this),
                 new QLabel(QString::fromUtf8(kOptionTexts[1]), this)},
      Label2(new QLabel(QStringLiteral("EMAIL:"), this)),
      txtEmail(new QLineEdit(this)),
      Grid1(new platform::GridView(this)),
      cmdOK(new QPushButton(QStringLiteral("确定"), this)),
      cmdCancel(new QPushButton(QStringLiteral("取消"), this)),
      m_messages(messages)
{
    setObjectName(QStringLiteral("FormRepDlg"));
    setWindowTitle(QStringLiteral("Quillon"));
    setModal(true);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setBuddy(txtEmail);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    Grid1->setObjectName(QStringLiteral("Grid1"));
    // The same constant goes to fillduplicategrid when the record is loaded, so the widget and its
    // columns agree on the width.
    Grid1->setFixedWidth(platform::twipsToPixels(kGridWidthTwips));
    Grid1->setMinimumHeight(platform::twipsToPixels(4200));
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->verticalHeader()->hide();
    Grid1->horizontalHeader()->hide();
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    for (int i = 0; i < 2; ++i) {
        OptRep[i]->setObjectName(QStringLiteral("OptRep%1").arg(i));
        // The radio buttons carry no caption, so a screen reader would have nothing to announce
        // without this name.
        OptRep[i]->setAccessibleName(OptRepText[i]->text());
        OptRepText[i]->setWordWrap(true);
        // A click on the text chooses its option, as on a button's own caption.
        OptRepText[i]->installEventFilter(this);
        auto* row = new QHBoxLayout;
        row->addWidget(OptRep[i], 0, Qt::AlignTop);
        row->addWidget(OptRepText[i], 1);
        layout->addLayout(row);
    }
    auto* email = new QHBoxLayout;
    email->addWidget(Label2);
    email->addWidget(txtEmail, 1);
    layout->addLayout(email);
    layout->addWidget(Grid1, 1, Qt::AlignHCenter);
    layout->addLayout(aids::buttonRow(cmdOK, cmdCancel));

    // Both buttons share the dialog as parent, which makes them exclusive although they sit in
    // separate rows; checking one clears the other.
    OptRep[0]->setChecked(true);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &FormRepDlg::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to Label1 and the grid, which must exist by then.
    FormRepDlg_Load(question);
}

platform::GridModel& FormRepDlg::grid() const
{
    return *Grid1->grid();
}

void FormRepDlg::FormRepDlg_Load(const DuplicateQuestion& question)
{
    if (!question.question.isEmpty())
        Label1->setText(question.question);
    // Cleared first, so a question without a record shows an empty grid.
    grid().clearCells();
    if (question.record)
        fillduplicategrid(grid(), *question.record, kGridWidthTwips);
}

bool FormRepDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 2; ++i) {
            if (watched == OptRepText[i])
                OptRep[i]->setChecked(true);
        }
    }
    // The event is passed on after the option is set, so the label still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void FormRepDlg::cmdOK_Click()
{
    // With neither button checked the option is -1, and duplicateok has to deal with it.
    const int option = OptRep[0]->isChecked() ? 0 : OptRep[1]->isChecked() ? 1 : -1;
    const std::optional<DuplicateRecordChoice> made = duplicateok(option, txtEmail->text(), m_messages);
    // No choice means the answer was not accepted: the address is selected for overtyping and the
    // dialog stays open.
    if (!made) {
        txtEmail->setFocus();
        txtEmail->selectAll();
        return;
    }
    // Stored before accept, so the choice is in place when exec returns. Cancel skips this line
    // and leaves m_choice at its initial value.
    m_choice = *made;
    accept();
}

DuplicateRecordChoice FormRepDlgAsker::askDuplicate(const DuplicateQuestion& question)
{
    // The dialog lives on the stack for this one question. The result of exec is not needed,
    // because a cancelled dialog returns its untouched choice.
    FormRepDlg dialog(question, m_messages, QApplication::activeWindow());
    dialog.exec();
    return dialog.choice();
}

} // namespace submit
