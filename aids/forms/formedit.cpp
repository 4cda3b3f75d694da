/*
 * Edits a coded field as a column of boxes, one for each position, beside a list of values for the
 * current one. CodedFieldModel holds the text: PositionBox passes a typed character to typed(),
 * which asks the model and copies its text back into the box. chooseItem() does the same for a
 * clicked value. m_current names the position that a clicked value goes to; focus, caret moves and
 * caption clicks set it. After a change refreshDisplay() shows the whole field again with the
 * position marked. The OK handler or done() settles valuestring().
 */
#include "aids/forms/formedit.h"

#include "aids/forms/DialogButtons.h"

#include "platform/core/MessageSink.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace aids {

PositionBox::PositionBox(formedit& form, int position, QWidget* parent)
    : QLineEdit(parent), m_form(form), m_position(position)
{
}

bool PositionBox::event(QEvent* event)
{
    // Tab moves between positions by the editor's own order, not the focus chain.
    if (event->type() == QEvent::KeyPress) {
        // Handled in event() because QWidget acts on Tab before keyPressEvent() would see it.
        // Going back can arrive as Key_Backtab or as Tab with Shift; both give forwards false.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            m_form.moveFocus(m_position, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QLineEdit::event(event);
}

void PositionBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Deletion is ignored rather than passed to QLineEdit, which would shorten the text and shift
    // what follows the caret to another offset.
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return;
    case Qt::Key_Down: m_form.moveFocus(m_position, true); return;
    case Qt::Key_Up: m_form.moveFocus(m_position, false); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: QLineEdit::keyPressEvent(event); return;
    default: break;
    }
    if (event->text().size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        m_form.typed(m_position, event->text().at(0));
    else if (event->modifiers() & Qt::ControlModifier)
        QLineEdit::keyPressEvent(event); // copy and select-all stay available
}

void PositionBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // On a click the focus event comes before the press event, so the reason is kept for
    // mousePressEvent(), which then knows that this click entered the box.
    m_focusedByMouse = event->reason() == Qt::MouseFocusReason;
    m_form.positionFocused(m_position);
}

void PositionBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // A click that enters the box, or lands in its untyped blanks, starts typing
    // at its first character: typing from mid-box would leave blanks before the
    // value ("   1" for a year). A click after typed characters keeps the caret
    // there, to correct one.
    const bool untyped = text().left(cursorPosition()).trimmed().isEmpty();
    // With "19  ", a click at offset 2 in an already focused box leaves the caret there, as "19"
    // precedes it; in four blanks the same click selects the first character.
    if (m_focusedByMouse || untyped) {
        if (text().isEmpty())
            setCursorPosition(0);
        else
            setSelection(0, 1);
    }
    m_focusedByMouse = false;
}

int PositionBox::typingOffset() const
{
    // setSelection(0, 1) leaves the caret at 1, yet the next character belongs at 0, so a
    // selection counts by its start.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

formedit::formedit(const CodedFieldRequest& request, const ReferenceFiles& files, platform::MessageSink& sink,
                   QWidget* parent, const QDate& today)
    : QDialog(parent),
      m_db(std::make_unique<ReferenceDatabase>(files, sink)),
      m_scroll(new QScrollArea(this)),
      m_list(new QListWidget(this)),
      m_mskall(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("formedit"));
    setWindowTitle(QStringLiteral("编辑窗体"));
    // Without the file or its value table the dialog still edits, without lists.
    bool lists = m_db->open();
    if (lists) {
        m_db->specialField(QString(), QString());
        lists = !m_db->lastCallFailed();
    }
    // The model gets a plain pointer, null when there are no lists; m_db keeps ownership.
    m_model = std::make_unique<CodedFieldModel>(lists ? m_db.get() : nullptr, sink);
    m_model->load(request, today);

    auto* lblfield = new QLabel(request.key, this);
    lblfield->setObjectName(QStringLiteral("lblfield"));
    m_mskall->setReadOnly(true);
    m_mskall->setText(m_model->display());
    m_mskall->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_valuestring = m_model->result();
        QDialog::done(Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseItem(item->text()); });

    layOutRows();
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_scroll, 3);
    middle->addWidget(m_list, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblfield);
    layout->addWidget(m_mskall);
    layout->addLayout(middle, 1);
    layout->addLayout(buttonRow(m_ok, cancel));
    resize(720, 480);
    if (!m_boxes.isEmpty())
        m_boxes.first()->setFocus();
}

formedit::~formedit() = default;

void formedit::layOutRows()
{
    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    const QList<CodedFieldModel::Position>& positions = m_model->positions();
    for (int i = 0; i < positions.size(); ++i) {
        const CodedFieldModel::Position& p = positions.at(i);
        auto* caption = new QLabel(p.caption, area);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new PositionBox(*this, i, area);
        box->setMaxLength(p.width);
        box->setText(p.text);
        box->setFont(QFont(QStringLiteral("DejaVu Sans Mono")));
        box->setFixedWidth(QFontMetrics(box->font()).horizontalAdvance(QString(p.width + 2, QLatin1Char('M'))));
        grid->addWidget(caption, i, 0);
        grid->addWidget(box, i, 1, Qt::AlignLeft);
        m_captions.append(caption);
        m_boxes.append(box);
        // A click on the caption shows the position's list too.
        caption->installEventFilter(this);
        // Connected after setText(), whose caret move would otherwise change m_current while the
        // rows are still being built.
        connect(box, &QLineEdit::cursorPositionChanged, this, [this, i](int, int) { m_current = i; });
    }
    grid->setRowStretch(int(positions.size()), 1);
    m_scroll->setWidget(area);
    m_scroll->setWidgetResizable(true);
}

void formedit::positionFocused(int position)
{
    m_current = position;
    PositionBox* b = m_boxes.value(position);
    m_scroll->ensureWidgetVisible(b);
    showValueList(position);
    // Runs after the base focus handling, which on a Tab move selects the whole text; one selected
    // character makes typing start at offset 0.
    if (b && !b->text().isEmpty())
        b->setSelection(0, 1);
    refreshDisplay(position);
}

void formedit::showValueList(int position)
{
    const std::optional<QStringList> items = m_model->valueList(position);
    if (!items)
        return; // nothing found: the list stays as it was
    m_list->clear();
    m_list->addItems(*items);
}

void formedit::moveFocus(int position, bool forwards)
{
    const int next = forwards ? m_model->nextPosition(position) : m_model->previousPosition(position);
    if (PositionBox* b = m_boxes.value(next))
        b->setFocus(Qt::TabFocusReason);
}

void formedit::typed(int position, QChar ch)
{
    PositionBox* b = m_boxes.value(position);
    if (!b)
        return;
    bool advance = false;
    const int caret = b->typingOffset();
    if (!m_model->type(position, caret, ch, &advance))
        return;
    // setText() moves the caret to the end, so it is put back one past the typed character: offset
    // 1 gives 2. qMin keeps it within the text, so in four characters it stops at 4.
    b->setText(m_model->positions().at(position).text);
    b->setCursorPosition(qMin(caret + 1, int(b->text().size())));
    refreshDisplay(position);
    if (advance)
        moveFocus(position, true);
}

void formedit::chooseItem(const QString& item)
{
    PositionBox* b = m_boxes.value(m_current);
    if (!b)
        return;
    // The list click took the focus from the box, hence m_current. The offset is passed counted
    // from one, so 0 goes in as 1.
    const int caret = m_model->choose(m_current, b->typingOffset() + 1, item);
    b->setText(m_model->positions().at(m_current).text);
    // Focus comes first: it leads to positionFocused(), which selects the first character, and the
    // caret returned by the model has to replace that selection.
    b->setFocus();
    b->setCursorPosition(caret);
    refreshDisplay(m_current);
}

void formedit::refreshDisplay(int position)
{
    m_mskall->setText(m_model->display());
    if (position >= 0 && position < m_model->positions().size()
        && m_model->positions().at(position).first < m_model->display().size())
        m_mskall->setSelection(m_model->positions().at(position).first, 1);
}

bool formedit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const int position = int(m_captions.indexOf(static_cast<QLabel*>(watched)));
        // The click is still passed on below; setting m_current lets a value be chosen for this
        // position though the focus has not moved.
        if (position >= 0) {
            showValueList(position);
            m_current = position;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void formedit::done(int result)
{
    if (result != Accepted)
        m_valuestring = kDialogCancelled;
    QDialog::done(result);
}

} // namespace aids
