// The grid-only view's in-place editors: the text editor txt1 in its panel
// Pictext and the code picker Combo1, laid over a grid cell; the indicator
// box's hand-over to the code list Combo2 in the view with the tree; and the
// pending edit a command finishes first. The widgets forward their keys and
// focus changes to CellEditing and show its answers.
#include "authority/forms/Formgf.h"

#include "authority/AuthorityTexts.h"
#include "editing/FieldOrder.h"
#include "editing/MemberCodes.h"
#include "authority/AuthorityViews.h"
#include "authority/CellEditing.h"
#include "authority/FieldCommands.h"
#include "editor/CommandGuard.h"
#include "editor/EditorTexts.h"
#include "editor/KeyTable.h"
#include "shell/ErrorMessages.h"
#include "shell/SinkMessages.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"

#include <QApplication>
#include <QComboBox>

#include <utility>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

using platform::TreeNode;

namespace authority {

namespace {

// Another window or a popup taking the focus is no leaving.
bool leaves(QEvent* event)
{
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

void Formgf::buildCellEditors()
{
    m_cells = std::make_unique<CellEditing>(*m_ctx, *m_views, *m_sync, *m_editing);
    auto* panel = new QFrame(m_fg3->viewport());
    panel->setObjectName(QStringLiteral("Pictext"));
    panel->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    // An editor that lays out only what a key changes: a long cell typed key by key
    // would otherwise be laid out and shaped whole at every key.
    m_txt1 = new platform::ChunkedTextEdit(panel);
    m_txt1->setObjectName(QStringLiteral("txt1"));
    m_txt1->setFrameShape(QFrame::NoFrame);
    m_txt1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_txt1);
    m_pictext = panel;
    m_pictext->hide();
    m_combo1 = new QComboBox(m_fg3->viewport());
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setEditable(true);
    m_combo1->setInsertPolicy(QComboBox::NoInsert);
    m_combo1->hide();
    connect(m_combo1->lineEdit(), &QLineEdit::textEdited, this, [this] { m_cells->pickerchanged(); });
    // Only the cataloguer's own scrolling closes the editor, never a scroll made by placing it.
    connect(m_fg3->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int) { fg3_Scroll(); });
}

bool Formgf::cellEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_txt1) {
        if (type == QEvent::KeyPress)
            return cellKey(editor::keyStroke(*static_cast<QKeyEvent*>(event)));
        if (type == QEvent::InputMethod) {
            const editor::KeyStroke key = editor::keyStroke(*static_cast<QInputMethodEvent*>(event));
            return key.code != editor::vk::None && cellKey(key);
        }
        if (type == QEvent::FocusOut && leaves(event))
            leaveCell();
        return false;
    }
    if (watched == m_combo1) {
        if (type == QEvent::KeyPress)
            return pickerKey(editor::keyStroke(*static_cast<QKeyEvent*>(event)));
        if (type == QEvent::FocusOut && leaves(event))
            leavePicker();
        return false;
    }
    if (watched == m_maskedbox2 && type == QEvent::FocusIn && !m_state.fullscreen
        && m_label3->text() == editor::editorString(texts::kSubfield)) {
        handOverToCodeList();
        return false;
    }
    if (watched == m_combo2) {
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter)
                return false;
            commitCodeList();
            return true;
        }
        if (type == QEvent::FocusOut && leaves(event) && !m_asking)
            leaveCodeList();
    }
    return false;
}

// ---- Placing --------------------------------------------------------------

void Formgf::placeeditor()
{
    if (!m_state.fullscreen)
        return;
    const Placement placement = m_cells->placeeditor(grid().colWidth(ColContent), grid().colWidth(ColCaption));
    if (placement.editor == Placement::Editor::None) {
        // No editor over this cell: none stays open over another.
        hideCellEditors();
        return;
    }
    const int row = m_state.chosen.cursorrow;
    m_placing = true;
    m_fg3->setCurrentCell(row, placement.column);
    m_state.chosen.cursorrow = row;
    m_state.chosen.cursorcol = placement.column;
    m_fg3->scrollTo(grid().cellIndex(row, placement.column));
    const QRect cell = m_fg3->cellRect(row, placement.column);
    // The editor that opens takes the focus before the other hides: a focused
    // editor hidden first would hand the focus to the grid, which moves its cursor.
    if (placement.editor == Placement::Editor::Text) {
        m_pictext->setGeometry(cell.adjusted(0, 0, -1, -1));
        m_txt1->setProperty("maxLength", placement.maxLength);
        m_txt1->setPlainText(placement.text);
        // A tag or an indicator pair is typed over whole; a content is added to.
        if (placement.maxLength > 0)
            m_txt1->selectAll();
        else
            m_txt1->moveCursor(QTextCursor::End);
        m_pictext->raise();
        m_pictext->show();
        m_txt1->setFocus(Qt::OtherFocusReason);
        m_combo1->hidePopup();
        m_combo1->hide();
        m_cells->opened();
    } else {
        m_combo1->setGeometry(cell.left(), cell.top(), std::max(cell.width() - 1, 60),
                              m_combo1->sizeHint().height());
        m_combo1->raise();
        m_combo1->show();
        m_combo1->setFocus(Qt::OtherFocusReason);
        m_pictext->hide();
        openPicker();
    }
    m_placing = false;
}

void Formgf::hideCellEditors()
{
    // The grid keeps the focus an editor had, without moving its cursor.
    if (m_pictext->isAncestorOf(QApplication::focusWidget()) || m_combo1->hasFocus()) {
        m_placing = true;
        m_fg3->setFocus(Qt::OtherFocusReason);
        m_placing = false;
    }
    m_pictext->hide();
    m_combo1->hidePopup();
    m_combo1->hide();
}

void Formgf::openPicker()
{
    const std::optional<QStringList> codes = m_cells->pickeropened();
    if (!codes) {
        m_combo1->hide();
        return;
    }
    m_combo1->clear();
    m_combo1->addItems(*codes);
    m_combo1->setCurrentIndex(-1);
    m_combo1->clearEditText();
    m_combo1->showPopup();
}

void Formgf::applyCellAnswer(const CellAnswer& answer)
{
    if (answer.hide)
        hideCellEditors();
    if (answer.showRowAgain && m_state.chosen.currentnode)
        tvwdb_NodeClick(m_state.chosen.currentnode);
    if (answer.select > 0 && answer.select < grid().rows()) {
        if (TreeNode* node = m_views->nodeofrow(answer.select)) {
            m_state.targetnode = node;
            tvwdb_NodeClick(node);
        }
    }
    if (answer.place()) {
        m_state.chosen.cursorrow = answer.placeRow;
        m_state.chosen.cursorcol = answer.placeColumn;
        placeeditor();
    }
    if (answer.refocus)
        (m_combo1->isHidden() ? static_cast<QWidget*>(m_txt1) : m_combo1)->setFocus(Qt::OtherFocusReason);
    if (!answer.command.isEmpty())
        commands().run(answer.command);
    applyCommandStates();
}

// ---- The text editor --------------------------------------------------------

bool Formgf::cellKey(const editor::KeyStroke& key)
{
    m_state.typed.celleditor = m_txt1->toPlainText();
    // The tag cell takes three characters, the indicator cell two: a full cell types nothing more.
    const int most = m_txt1->property("maxLength").toInt();
    const int selected = int(m_txt1->textCursor().selectedText().size());
    const bool printable = key.typesText() && key.text.at(0).unicode() >= 32 && !key.ctrlOnly();
    if (most > 0 && printable && m_state.typed.celleditor.size() - selected + key.text.size() > most)
        return true;
    CellAnswer answer;
    try {
        answer = m_cells->keydown(key);
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
        return true;
    }
    applyCellAnswer(answer);
    return answer.swallow;
}

void Formgf::leaveEditor(const QString& text, const std::function<CellAnswer()>& leave)
{
    // One question at a time: the question's own focus changes run no other handler.
    if (m_placing || m_asking)
        return;
    m_state.typed.celleditor = text;
    m_asking = true;
    CellAnswer answer;
    try {
        answer = leave();
    } catch (const vb::RuntimeError& error) {
        shell::showError(m_services.messages, m_services.store, error.number());
    }
    m_asking = false;
    applyCellAnswer(answer);
}

void Formgf::leaveCell()
{
    leaveEditor(m_txt1->toPlainText(), [this] { return m_cells->lostfocus(); });
}

void Formgf::fg3_Scroll()
{
    if (!m_state.fullscreen)
        return;
    if (!m_pictext->isHidden())
        leaveCell();
    else if (!m_combo1->isHidden())
        leavePicker();
}

// ---- The code picker --------------------------------------------------------

bool Formgf::pickerKey(const editor::KeyStroke& key)
{
    if (key.code == editor::vk::Return) {
        m_state.typed.celleditor = m_combo1->currentText();
        try {
            applyCellAnswer(m_cells->pickerenter(m_combo1->currentText()));
        } catch (const vb::RuntimeError& error) {
            shell::showError(m_services.messages, m_services.store, error.number());
        }
        return true;
    }
    const CellAnswer answer = m_cells->pickerkey(key);
    applyCellAnswer(answer);
    return answer.swallow;
}

void Formgf::leavePicker()
{
    leaveEditor(m_combo1->currentText(), [this] { return m_cells->pickerleft(); });
}

// ---- Add field and Add subfield in the grid -----------------------------------

void Formgf::addFieldInCells()
{
    if (!finishPendingEdit() || !m_cells->addfieldrow())
        return;
    placeeditor();
}

void Formgf::addSubfieldInCells()
{
    if (!finishPendingEdit() || !m_cells->addsubfieldrow())
        return;
    placeeditor();
}

// ---- A pending edit finished first ------------------------------------------

bool Formgf::finishPendingEdit()
{
    if (m_asking)
        return false;
    if (m_state.fullscreen) {
        if (!m_pictext->isHidden() || m_cells->mark() == CellEditing::Mark::Changed)
            leaveCell();
        else if (!m_combo1->isHidden())
            leavePicker();
        return m_cells->mark() != CellEditing::Mark::Changed && m_pictext->isHidden();
    }
    for (QWidget* box : {static_cast<QWidget*>(m_maskedbox1), static_cast<QWidget*>(m_maskedbox2),
                         static_cast<QWidget*>(m_rtx1)}) {
        if (box->property("changeMark").toString() == QLatin1String("1"))
            leaveBox(box, Qt::OtherFocusReason);
        if (box->property("changeMark").toString() == QLatin1String("1"))
            return false;
    }
    return true;
}

// ---- The indicator box's hand-over to the code list ----------------------------

void Formgf::handOverToCodeList()
{
    if (!m_combo2->isHidden())
        return;
    m_state.targetnode = m_state.chosen.currentnode;
    m_maskedbox2->setProperty("changeMark", QStringLiteral("0"));
    const QStringList codes = editing::membercodes(m_ctx->settings, m_state.marcformat, m_maskedbox1->text());
    if (codes.isEmpty()) {
        m_state.add.giveUp();
        shell::tell(m_ctx->messages, editor::editorString(texts::kNoSubfieldDefinition));
        return;
    }
    const QString shown = m_maskedbox2->text();
    m_combo2->clear();
    m_combo2->addItems(codes);
    m_combo2->setCurrentIndex(int(codes.indexOf(shown)));
    m_maskedbox2->hide();
    m_combo2->show();
    m_combo2->setFocus(Qt::OtherFocusReason);
    m_combo2->showPopup();
}

void Formgf::commitCodeList()
{
    if (m_state.add.waitsForSubfield()) {
        commitCode();
        return;
    }
    if (m_label3->text() != editor::editorString(texts::kSubfield) || m_state.chosen.rowkind != RowKind::Subfield)
        return;
    readTypedTexts();
    // The subfield's own code again is no recode (the repeat rule would refuse it).
    if (m_state.typed.indicatorbox != m_views->rowitem(m_state.chosen.currentrow).code) {
        try {
            m_editing->applycode();
        } catch (const vb::RuntimeError& error) {
            shell::showError(m_services.messages, m_services.store, error.number());
        }
    }
    showCurrent();
    m_rtx1->setFocus();
}

void Formgf::leaveCodeList()
{
    // A code chosen but not confirmed with Enter is not committed.
    if (m_combo2->isHidden())
        return;
    m_combo2->hidePopup();
    m_combo2->hide();
    m_maskedbox2->show();
    // A subfield that waited for its code is given up: the boxes show the selection again.
    if (m_state.add.giveUp())
        showCurrent();
}

} // namespace authority
