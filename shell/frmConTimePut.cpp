/*
 * Lets the user edit the update schedule as plain text fields and hands every judgement on them to
 * the schedule logic. Opening loads the stored form into the widgets; choosing a kind enables just
 * the fields that kind uses. The day and hour are checked when their box loses the focus, the
 * minute at each edit, and the whole form again on saving. A failed check or save sends the focus
 * back to the field at fault. Since messages and focus changes can set off further checks, one
 * shared flag, m_checking, holds those back while a check, a save or a focus move is under way.
 */
#include "shell/frmConTimePut.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "shell/InterfaceTexts.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// 4800 x 4000 twips at 15 twips a pixel.
constexpr int kWidth = 320;
// 4000 / 15 is 266.67, rounded up to 267.
constexpr int kHeight = 267;
}

frmConTimePut::frmConTimePut(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent), m_logic(settings, messages)
{
    setWindowTitle(uiString(8107));
    setFixedSize(kWidth, kHeight);
    auto* lblcaption = new QLabel(uiString(8112), this);
    QFont font = lblcaption->font();
    font.setPointSize(11);
    lblcaption->setFont(font);

    cbosel = new QComboBox(this);
    cbosel->addItems(UpdateScheduleLogic::kKinds);
    cboweek = new QComboBox(this);
    cboweek->addItems(UpdateScheduleLogic::kWeekdays);
    txtdate = new QLineEdit(this);
    txthour = new QLineEdit(this);
    txtminute = new QLineEdit(this);
    // No length limit: a third digit is the check's to refuse, with its message.
    for (QLineEdit* box : {txtdate, txthour, txtminute})
        box->installEventFilter(this);
    cmdsubmit = new QPushButton(uiString(3041), this);
    cmdCancel = new QPushButton(uiString(3042), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(uiString(8108), this), 0, 0);
    grid->addWidget(cbosel, 0, 1, 1, 2);
    grid->addWidget(new QLabel(uiString(8109), this), 1, 0);
    grid->addWidget(cboweek, 1, 1, 1, 2);
    grid->addWidget(new QLabel(uiString(8110), this), 2, 0);
    grid->addWidget(numberBox(txtdate, 1, 31), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("(日期)"), this), 2, 2);
    grid->addWidget(new QLabel(uiString(8111), this), 3, 0);
    grid->addWidget(numberBox(txthour, 0, 23), 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("(小时)"), this), 3, 2);
    grid->addWidget(numberBox(txtminute, 0, 59), 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("(分钟)"), this), 4, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdsubmit);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblcaption);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Connected only after the lists are filled: adding the first item to cbosel selects it, and
    // the signal would run applyKind before the other widgets exist.
    connect(cbosel, &QComboBox::currentTextChanged, this, &frmConTimePut::applyKind);
    // The minute is checked at every change, typed or stepped.
    connect(txtminute, &QLineEdit::textEdited, this, [this] {
        checkBox(txtminute, &UpdateScheduleLogic::checkMinute, UpdateScheduleLogic::Field::Minute);
    });
    connect(cmdsubmit, &QPushButton::clicked, this, &frmConTimePut::saveUpdateSchedule);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    loadUpdateSchedule();
}

// Wraps a box and its two arrow buttons in one holder widget and returns the holder for the grid.
// Adding the box to the row makes the holder its parent, which applyKind relies on to reach box
// and arrows together.
QWidget* frmConTimePut::numberBox(QLineEdit* box, int low, int high)
{
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* up = new QToolButton(holder);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(holder);
    down->setArrowType(Qt::DownArrow);
    // QToolButton takes the focus by Tab but not by a click, so stepping with the mouse does not
    // count as leaving the box.
    connect(up, &QToolButton::clicked, this, [=, this] { step(box, 1, low, high); });
    connect(down, &QToolButton::clicked, this, [=, this] { step(box, -1, low, high); });
    row->addWidget(box);
    row->addWidget(up);
    row->addWidget(down);
    return holder;
}

// Moves the number by one and keeps it within low to high. In the hour box 23 stepped up gives 24,
// which is bound back to 23; "05" stepped up becomes "6", without the zero. Text that is no
// number, empty text included, becomes low whichever way the step goes.
void frmConTimePut::step(QLineEdit* box, int by, int low, int high)
{
    bool ok = false;
    const int value = box->text().toInt(&ok);
    const int next = ok ? qBound(low, value + by, high) : low;
    // setText does not emit textEdited, so the signal is sent by hand below; without it a stepped
    // minute would go unchecked.
    box->setText(QString::number(next));
    // A step is a change by the user as typing is.
    emit box->textEdited(box->text());
}

void frmConTimePut::applyKind(const QString& kind)
{
    // A cleared selection arrives here as an empty text; a text that is not in the list leaves the
    // fields as they are.
    if (!UpdateScheduleLogic::kKinds.contains(kind))
        return;
    const UpdateScheduleLogic::Enabled on = UpdateScheduleLogic::enabledFor(kind);
    cboweek->setEnabled(on.weekday);
    // The parent is the holder made by numberBox, so the arrows are switched along with the box.
    txtdate->parentWidget()->setEnabled(on.day);
    txthour->parentWidget()->setEnabled(on.time);
    txtminute->parentWidget()->setEnabled(on.time);
}

void frmConTimePut::loadUpdateSchedule()
{
    const UpdateScheduleLogic::Form form = m_logic.load();
    txtdate->setText(form.day);
    txthour->setText(form.hour);
    txtminute->setText(form.minute);
    // indexOf gives -1 for a value that is not in the list, which leaves the combo box without a
    // selection.
    cboweek->setCurrentIndex(UpdateScheduleLogic::kWeekdays.indexOf(form.weekday));
    cbosel->setCurrentIndex(UpdateScheduleLogic::kKinds.indexOf(form.kind));
    // Called directly because the combo box sends no signal when its index stays the same, as with
    // the first kind on opening. An empty kind enables the fields as the first kind does.
    applyKind(form.kind.isEmpty() ? UpdateScheduleLogic::kKinds[0] : form.kind);
}

void frmConTimePut::saveUpdateSchedule()
{
    // All five values go to the logic, including those whose fields are disabled for the chosen
    // kind.
    const UpdateScheduleLogic::Form form{cbosel->currentText(), cboweek->currentText(), txtdate->text(),
                                         txthour->text(), txtminute->text()};
    // A message shown during the save can move the focus, which must not start a second check of a
    // box.
    m_checking = true;
    const UpdateScheduleLogic::SaveResult result = m_logic.save(form);
    m_checking = false;
    // The dialog stays open with the user's text untouched, so the entry can be corrected and
    // saved again.
    if (!result.saved) {
        focusField(result.focus);
        return;
    }
    shellState().updateStartedBySchedule = false;
    // Slots of the window list can be null and are skipped.
    for (ResultWindow* window : shellState().windows.resultWindows.windows) {
        if (window)
            window->setScheduleTimerEnabled(result.timersOn);
    }
    accept();
}

void frmConTimePut::focusField(UpdateScheduleLogic::Field field)
{
    QWidget* target = nullptr;
    switch (field) {
    case UpdateScheduleLogic::Field::Weekday: target = cboweek; break;
    case UpdateScheduleLogic::Field::Day: target = txtdate; break;
    case UpdateScheduleLogic::Field::Hour: target = txthour; break;
    case UpdateScheduleLogic::Field::Minute: target = txtminute; break;
    case UpdateScheduleLogic::Field::None: return;
    }
    // Moving the focus takes it from another box, and the check for leaving that box would move it
    // again.
    m_checking = true;
    target->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(target))
        box->selectAll();
    m_checking = false;
}

// Runs one check of the logic on the box's text, passed as a pointer to member so that the three
// boxes share this path. When the check fails, the focus returns to the field with its text
// selected, ready to be typed over. A call made while m_checking is set does nothing.
void frmConTimePut::checkBox(QLineEdit* box, bool (UpdateScheduleLogic::*check)(const QString&),
                             UpdateScheduleLogic::Field field)
{
    if (m_checking)
        return;
    m_checking = true;
    const bool ok = (m_logic.*check)(box->text());
    m_checking = false;
    if (!ok)
        focusField(field);
}

bool frmConTimePut::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the day or the hour box checks it; the focus a message box
    // takes away checks nothing.
    const bool leaving = event->type() == QEvent::FocusOut
                         && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
                         && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    // Hiding the dialog also takes the focus from its box; a dialog that is no longer visible
    // checks nothing. The minute has no branch here, as its edits are checked at once.
    if (leaving && isVisible()) {
        if (watched == txtdate)
            checkBox(txtdate, &UpdateScheduleLogic::checkDayOfMonth, UpdateScheduleLogic::Field::Day);
        else if (watched == txthour)
            checkBox(txthour, &UpdateScheduleLogic::checkHour, UpdateScheduleLogic::Field::Hour);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const int by = key == Qt::Key_Up ? 1 : -1;
            if (box == txtdate)
                step(box, by, 1, 31);
            else if (box == txthour)
                step(box, by, 0, 23);
            else
                step(box, by, 0, 59);
            // The key is used up here and does not reach the line edit. Focus events are never
            // held back; they go on to the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void showUpdateScheduleDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
{
    frmConTimePut dialog(settings, messages, parent);
    dialog.exec();
}

} // namespace shell
