/*
 * Builds the export dialog's controls and passes what they hold to an ExportSelection, which
 * decides whether the dialog may close. The constructor fills the lists from that logic class and
 * shows or hides choices by its showsAllOptions(). On OK the controls are read into one
 * ExportChoices value and given to accept(); the dialog ends on Step::Close and otherwise stays
 * open for another try. The caller then takes the selection from results(), with the dialog code
 * telling an accepted one from a rejected one.
 */
#include "shell/frmoutput.h"

#include "platform/core/MessageSink.h"
#include "shell/InterfaceTexts.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

namespace {


// The mask takes eight digits and shows an underscore for each one not yet typed. The constructor
// passes picdate as parent, so picdate has to stay declared before mskstart and mskend in the
// class: members are initialised in that order.
QLineEdit* dateBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setInputMask(QStringLiteral("99999999;_"));
    return box;
}

// Fills both slots of the array, which hold no valid pointers before this call, so the constructor
// must run it before it uses optuser or optdate. Each pair gets its own button group, so a date
// choice does not uncheck a user choice.
QWidget* optionPair(QWidget* parent, QRadioButton* (&buttons)[2], const QString& first, const QString& second)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QRadioButton(i == 0 ? first : second, box);
        group->addButton(buttons[i], i);
        row->addWidget(buttons[i]);
    }
    row->addStretch();
    // One button is checked from the start, so choices() gets a definite answer from an untouched
    // pair: own records, and today.
    buttons[0]->setChecked(true);
    return box;
}

} // namespace

frmoutput::frmoutput(const ProgramServices& services, QWidget* parent)
    : QDialog(parent),
      cboouttype(new QComboBox(this)),
      cbolanguage(new QComboBox(this)),
      cbomarctype(new QComboBox(this)),
      picdate(new QFrame(this)),
      mskstart(dateBox(picdate, "mskstart")),
      mskend(dateBox(picdate, "mskend")),
      chkall(new QCheckBox(QStringLiteral("无条件导出所有记录"), this)),
      chkdel(new QCheckBox(QStringLiteral("导出后删除"), this)),
      OKButton(new QPushButton(uiString(2101), this)),
      cancelbutton(new QPushButton(uiString(2102), this)),
      m_logic(services.store, services.login, services.messages)
{
    setObjectName(QStringLiteral("frmoutput"));
    setWindowTitle(uiString(8338));
    const bool all = m_logic.showsAllOptions();
    cboouttype->addItems(ExportSelection::stateEntries(all));
    cbolanguage->addItems(ExportSelection::languages());
    cbomarctype->addItems(ExportSelection::marcTypes());
    cbomarctype->setCurrentText(QStringLiteral("cnmarc"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("导出记录类型"), cboouttype);
    form->addRow(QStringLiteral("导出字符集"), cbolanguage);
    form->addRow(QStringLiteral("MARC格式"), cbomarctype);
    QWidget* users = optionPair(this, optuser, QStringLiteral("导出本用户记录"), QStringLiteral("导出所有记录"));
    QWidget* dates = optionPair(this, optdate, QStringLiteral("当天"), QStringLiteral("时间段"));

    auto* period = new QGroupBox(QStringLiteral("选择时间段"), picdate);
    auto* periodForm = new QFormLayout(period);
    periodForm->addRow(QStringLiteral("起始时间"), mskstart);
    periodForm->addRow(QStringLiteral("终止时间"), mskend);
    periodForm->addRow(new QLabel(QStringLiteral("格式：YYYYMMDD，如20240131"), period));
    auto* picLayout = new QVBoxLayout(picdate);
    picLayout->setContentsMargins(0, 0, 0, 0);
    picLayout->addWidget(period);
    // Matches optdate[0] being checked at the start. The toggled connection is made further down
    // and reports changes only, so it would not hide the frame here.
    picdate->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelbutton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(users);
    layout->addWidget(dates);
    layout->addWidget(picdate);
    layout->addWidget(chkall);
    layout->addWidget(chkdel);
    layout->addLayout(buttons);

    // Below the checking right these choices do not exist (the logic refuses
    // them as well).
    optuser[1]->setVisible(all);
    // Hidden controls are still read by choices(). They yield false, because optuser[0] starts
    // checked and chkall starts unticked.
    chkall->setVisible(all);
    OKButton->setDefault(true);

    connect(optdate[1], &QRadioButton::toggled, picdate, &QWidget::setVisible);
    // "无条件导出所有记录" applies none of the other choices: they are not offered then.
    connect(chkall, &QCheckBox::toggled, this, [this](bool everything) {
        // The character set and chkdel are left out of this list, so they stay usable while
        // everything is exported.
        for (QWidget* choice : std::initializer_list<QWidget*>{cboouttype, cbomarctype, optuser[0], optuser[1],
                                                               optdate[0], optdate[1], picdate})
            choice->setEnabled(!everything);
    });
    connect(OKButton, &QPushButton::clicked, this, &frmoutput::onOk);
    connect(cancelbutton, &QPushButton::clicked, this, &frmoutput::onCancel);
}

ExportChoices frmoutput::choices() const
{
    ExportChoices c;
    c.stateIndex = cboouttype->currentIndex();
    c.language = cbolanguage->currentText();
    c.marctype = cbomarctype->currentText();
    c.allUsers = optuser[1]->isChecked();
    c.period = optdate[1]->isChecked();
    // displayText() keeps the mask's blanks, where text() would drop them: typing 2024 gives
    // "2024____", and an untouched box gives eight underscores.
    c.startText = mskstart->displayText();
    c.endText = mskend->displayText();
    c.everything = chkall->isChecked();
    c.deleteAfter = chkdel->isChecked();
    return c;
}

void frmoutput::onOk()
{
    if (m_logic.accept(choices()) == ExportSelection::Step::Close)
        done(m_logic.outputok ? QDialog::Accepted : QDialog::Rejected);
}

void frmoutput::onCancel()
{
    // The logic must record the cancel before reject() ends the dialog, because the caller may
    // read results() as soon as it has ended.
    m_logic.cancel();
    reject();
}

} // namespace shell
