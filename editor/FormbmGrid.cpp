#include "editor/FormbmGrid.h"

#include "editor/ContextMenuStates.h"
#include "editor/ControlNumber.h"
#include "editor/EditEngine.h"
#include "editing/NodeKey.h"
#include "editing/WaitingRow.h"
#include "editor/Formbm.h"
#include "editor/FormbmMenus.h"
#include "editor/GridCellCycle.h"
#include "editor/GridKeys.h"
#include "editor/KeyTable.h"
#include "editor/LeaderText.h"
#include "editor/LibraryTip.h"
#include "editor/SubmitWorkflow.h"
#include "editor/TreeNavigator.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "platform/gui/LiteralText.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QToolTip>

#include <cmath>
#include <utility>

namespace editor {

namespace {

// The union control number: 099 $a of the record, empty when there is none.
QString unionControlNumber(const EditorState& state, SubmitWorkflow* workflow)
{
    if (workflow && workflow->available(QStringLiteral("getcontrolnumber")))
        return workflow->getcontrolnumber();
    return unionrecordnumber(*state.editrecord, state.marcformat);
}

// Text can be read on a background whose brightness is this far from its own.
bool readableOn(const QColor& text, const QColor& background)
{
    const auto luminance = [](const QColor& c) {
        return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    };
    return std::abs(luminance(text) - luminance(background)) >= 0.35;
}

} // namespace

FormbmGrid::FormbmGrid(Formbm& window, platform::GridView& view)
    : QStyledItemDelegate(&view),
      m_window(window),
      m_view(view),
      m_tip(std::make_unique<LibraryTip>(shell::shellState().folders.programFolder
                                         + QStringLiteral("mervodata.mdb"))),
      m_cycle(std::make_unique<GridCellCycle>(window.context(), window.actions(), *this)),
      m_keys(std::make_unique<GridKeys>(window.context(), window.actions(), *this, *m_cycle))
{
    m_cycle->setLibraryTip(m_tip.get());
    m_selection = view.palette().color(QPalette::Highlight).rgb() & 0xFFFFFF;
    window.grid().setEditable(true); // editors open only through beginEdit
    view.setItemDelegate(this);
    view.viewport()->setMouseTracking(true);
    view.viewport()->installEventFilter(this);
    view.installEventFilter(this);
    // Text typed on a closed cell opens its editor, input-method text included.
    view.setAttribute(Qt::WA_InputMethodEnabled);
    connectGrid();
}

FormbmGrid::~FormbmGrid() = default;

void FormbmGrid::connectGrid()
{
    EditorState& s = m_window.state();
    connect(&m_view, &platform::GridView::enterCell, this, [this, &s] {
        if (m_placing)
            return;
        m_cycle->fg3_EnterCell();
        // A press moves the cursor, but its click comes only with a release on the same
        // cell: a press dragged to another cell gives none, nor does a double click's
        // second press on the row a shift brought under the mouse (the cell left took
        // rows with it, an added row given up, and the first press's release fell on
        // the shifted rows). The row entered is clicked here, or the next commit would
        // write into the row current before.
        const bool unclicked = std::exchange(m_rowsShifted, false) || (s.layout.fullscreen && m_view.inPress());
        if (unclicked && s.selection.chosen.currentrow != row())
            m_cycle->fg3_Click();
    });
    connect(&m_view, &platform::GridView::leaveCell, this, [this, &s] {
        if (!s.layout.fullscreen || m_placing)
            return;
        const int rows = m_window.grid().rows();
        m_cycle->commitgridcell();
        m_rowsShifted = m_window.grid().rows() != rows;
    });
    connect(&m_view, &platform::GridView::beforeRowColChange, this, &FormbmGrid::beforeRowColChange);
    connect(&m_view, &platform::GridView::cellClicked, this, [this, &s](int row, int) {
        if (s.layout.fullscreen) {
            m_cycle->fg3_Click();
            return;
        }
        if (platform::TreeNode* node = m_window.treeModel().find(
                editing::nodekey(m_window.grid().rowData(row).toLongLong())))
            m_window.tvwdb_NodeClick(node);
    });
    connect(&m_view, &platform::GridView::cellDoubleClicked, this, [this, &s] {
        m_cycle->fg3_DblClick();
        if (s.layout.fullscreen)
            beginEdit();
    });
    connect(&m_view, &platform::GridView::keyDown, this,
            [this, &s](int key, Qt::KeyboardModifiers modifiers, bool& swallow) {
                const KeyStroke stroke{virtualKey(key, modifiers), shiftMaskOf(modifiers), {}};
                swallow = m_keys->fg3_KeyDown(stroke);
                const bool opens = stroke.code == vk::Return || stroke.code == vk::F1 + 1
                                   || (col() == ColCode && !swallow && stroke.shift == 0
                                       && stroke.code >= vk::Digit0);
                if (!swallow && s.layout.fullscreen && opens && !editorOpen())
                    swallow = beginEdit();
            });
    connect(&m_view, &QWidget::customContextMenuRequested, this, &FormbmGrid::contextMenu);
}

bool FormbmGrid::beginEdit()
{
    const int r = row();
    const int c = col();
    if (r < 0 || c < 0 || editorOpen())
        return false;
    // A command that removed rows under the cursor (a delete, a cut) leaves it on a cell
    // it never entered: an edit there would go untracked and reach the cell, not the
    // record, when it is left. An added row is entered by its own commit rules.
    // A write-back that rebuilt rows above shifts the grid's cursor without the engine's:
    // the cell edited is the one the grid shows, entered anew when nothing waits to commit.
    const EditorState& s = m_window.state();
    const bool elsewhere = s.selection.chosen.cursorrow != r || s.selection.chosen.cursorcol != c;
    if (s.layout.fullscreen && !s.pending.add.waits
        && (!s.pending.incell || (elsewhere && s.pending.celldirty == 0)))
        m_cycle->fg3_EnterCell();
    // A click whose press removed an untouched added row lands on the shifted rows without
    // a click of its own: the row edited must be the engine's current row, or the commit
    // writes into the row that was current before. Views made again chose no node: the
    // row number kept from before them chooses nothing, and the row edited is chosen.
    if (s.layout.fullscreen && !s.pending.add.waits
        && (s.selection.chosen.currentrow != r || !s.selection.chosen.currentnode))
        m_cycle->fg3_Click();
    if (m_cycle->fg3_BeforeEdit(r, c))
        return false;
    m_view.edit(m_window.grid().cellIndex(r, c));
    if (!editorOpen())
        return false;
    m_cycle->fg3_StartEdit();
    return true;
}

void FormbmGrid::editAddedRow()
{
    const EditorState& s = m_window.state();
    const int waiting = editing::waitingrowfrom(m_window.grid(), s.pending.add.row);
    if (!s.pending.add.waits || !s.layout.fullscreen || !editing::iswaitingrow(m_window.grid(), waiting))
        return;
    // The engine placed the cursor on the new row already: moving the grid's
    // cursor there leaves no cell of it.
    m_placing = true;
    setCurrentCell(waiting, s.pending.add.forfield ? int(ColTag) : int(ColCode));
    m_placing = false;
    if (beginEdit() && m_editor)
        m_editor->setFocus(Qt::OtherFocusReason);
}

void FormbmGrid::settleEditor()
{
    // The pending edit was committed or given up: an editor left open would show text
    // the record does not hold, and typing on in it would no longer be tracked.
    closeOpenEditor();
}

bool FormbmGrid::leaveCellForTree()
{
    const int r = row();
    const int c = col();
    if (!m_window.state().layout.fullscreen || r < 0 || c < 0)
        return true;
    bool cancel = false;
    beforeRowColChange(r, c, r, c, cancel);
    if (cancel)
        return false;
    // The tree moves the engine's cursor before the grid's, whose leaving the cell would
    // then settle the row moved to: the cell is left here, while the engine stands on it.
    m_cycle->commitgridcell();
    return true;
}

bool FormbmGrid::typeIntoClosedCell(QEvent& event)
{
    if (!m_window.state().layout.fullscreen || editorOpen())
        return false;
    const bool key = event.type() == QEvent::KeyPress;
    const KeyStroke stroke = key ? keyStroke(static_cast<QKeyEvent&>(event))
                                 : keyStroke(static_cast<QInputMethodEvent&>(event));
    if (!stroke.typesText() || (stroke.shift & ~int(shiftmask::Shift)) != 0)
        return false;
    if (!beginEdit() || !m_editor)
        return false;
    m_editor->setFocus(Qt::OtherFocusReason);
    // The key is the editor's first typed text: it goes through the editor's own key
    // rules (digits only in a tag, "无权修改" in a field that may not be changed).
    if (key) {
        const auto& typed = static_cast<QKeyEvent&>(event);
        QKeyEvent copy(QEvent::KeyPress, typed.key(), typed.modifiers(), typed.text(), typed.isAutoRepeat(),
                       typed.count());
        QApplication::sendEvent(m_editor, &copy);
    } else {
        const auto& typed = static_cast<QInputMethodEvent&>(event);
        QInputMethodEvent copy(typed.preeditString(), typed.attributes());
        copy.setCommitString(typed.commitString(), typed.replacementStart(), typed.replacementLength());
        QApplication::sendEvent(m_editor, &copy);
    }
    return true;
}

void FormbmGrid::beforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel)
{
    if (m_editor) {
        // The grid closes its editor before it moves: the cell takes the text typed.
        handTypedText(oldRow, oldCol);
        closeOpenEditor();
    }
    cancel = m_cycle->fg3_BeforeRowColChange(oldRow, oldCol, newRow, newCol);
}

void FormbmGrid::contextMenu(const QPoint& pos)
{
    EditorState& s = m_window.state();
    if (!s.layout.fullscreen) {
        m_window.treeMouseUp(pos);
        return;
    }
    if (!popmodifyopens(true, col(), s.layout.fullscreen))
        return;
    const QList<MenuItemState> states = popmodifystates(
        menurowof(s, m_window.context().settings, row(), unionControlNumber(s, m_window.submitWorkflow())));
    if (states.isEmpty())
        return;
    for (const MenuItemState& state : states) {
        QAction* item = m_window.menus().item(state.item);
        if (!item)
            continue;
        if (state.enabled)
            m_window.commands().allow(state.item, *state.enabled);
        if (state.visible)
            item->setVisible(*state.visible);
    }
    m_window.menus().popupMenu()->popup(m_view.viewport()->mapToGlobal(pos));
}

// ---- GridSurface -------------------------------------------------------------

int FormbmGrid::row() const
{
    return m_view.row();
}

int FormbmGrid::col() const
{
    return m_view.col();
}

void FormbmGrid::closeOpenEditor()
{
    if (m_editor)
        emit closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

void FormbmGrid::setCurrentCell(int row, int col)
{
    if (row == this->row() && col == this->col())
        return;
    // The handlers committed already: the editor closes without writing its text.
    closeOpenEditor();
    m_view.setCurrentCell(row, col);
}

QString FormbmGrid::editorText() const
{
    if (auto* line = qobject_cast<platform::ChunkedLineEdit*>(m_editor.data()))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(m_editor.data()))
        return combo->currentText();
    return QString();
}

void FormbmGrid::setEditorText(const QString& text)
{
    // Text put into the editor is not typed: neither editor reports it as an edit
    // (the line editor's textEdited never fires for it, the code list's signal is held).
    if (auto* line = qobject_cast<platform::ChunkedLineEdit*>(m_editor.data())) {
        line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(m_editor.data())) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentText(text);
    }
}

void FormbmGrid::reopenEditor()
{
    if (!editorOpen())
        m_view.edit(m_window.grid().cellIndex(row(), col()));
}

quint32 FormbmGrid::selectionColour() const
{
    return m_selection;
}

void FormbmGrid::setSelectionColour(quint32 rgb)
{
    m_selection = rgb & 0xFFFFFF;
    QPalette palette = m_view.palette();
    palette.setColor(QPalette::Highlight, QColor::fromRgb(m_selection));
    m_view.setPalette(palette);
}

void FormbmGrid::setToolTip(const QString& text)
{
    m_view.setToolTip(platform::literalToolTip(text));
}

void FormbmGrid::setSpecialTools(bool enabled)
{
    const bool on = enabled && m_window.hasspecialchars();
    for (const char* name : {"tool:special", "tool:specialall", "mnuInsertS"})
        m_window.commands().allow(QLatin1String(name), on);
}

void FormbmGrid::showBoxes(const editing::BoxPanel& boxes)
{
    m_window.applyBoxes(boxes);
}

void FormbmGrid::clickRow(int row)
{
    // Showing another row puts its texts into the boxes and the cell: the edit open in
    // a box or a cell reaches the record first, or is given up where it is shown. The
    // row is taken by its id before that, since settling can remove a row above it.
    const int id = m_window.grid().rowData(row).toInt();
    m_window.finishPendingEdit();
    if (platform::TreeNode* node = m_window.treeModel().find(editing::nodekey(id)))
        m_window.tvwdb_NodeClick(node);
}

bool FormbmGrid::runCommand(const QString& name)
{
    return m_window.runCommand(name);
}

void FormbmGrid::processEvents()
{
    QApplication::processEvents();
}

void FormbmGrid::selectTreeNode(platform::TreeNode* node)
{
    m_window.treeView().setCurrentNode(node);
}

void FormbmGrid::prepareEngine()
{
    if (auto* engine = dynamic_cast<EditEngine*>(&m_window.actions())) {
        engine->boxes.tagbox = m_window.m_maskedbox1->text();
        engine->boxes.indicatorbox = m_window.m_maskedbox2->text();
        engine->boxes.contentbox = m_window.m_rtx1->toPlainText();
        engine->boxes.celleditor = editorText();
        engine->boxes.celleditoropen = editorOpen();
    }
    // The cell shows the editor's typed text; the commit takes the cursor's cell as it stands.
    handTypedText(row(), col());
    if (auto* engine = dynamic_cast<EditEngine*>(&m_window.actions())) {
        const EditorState& s = m_window.state();
        const int row = s.selection.chosen.cursorrow;
        const int col = s.selection.chosen.cursorcol;
        engine->boxes.celltext = {row, col, row > 0 ? m_window.grid().text(row, col) : QString()};
    }
}

// ---- Painting and the cell editors ---------------------------------------------

void FormbmGrid::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!(option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The selected cell shows its text in the selection colours: a selection in
    // the cell's own colour would hide the cursor, so the system's stands in; text
    // in a colour the selection hides (the system's white on a light selection)
    // takes the cell's own text colour.
    const platform::GridModel& grid = m_window.grid();
    const int r = grid.gridRow(index);
    const int c = grid.gridCol(index);
    const QPalette system = QApplication::palette();
    const QPalette::ColorGroup group = option.palette.currentColorGroup();
    const QColor cellBack = grid.cellBackColor(r, c).isValid() ? grid.cellBackColor(r, c)
                                                               : system.color(QPalette::Base);
    const QColor cellFore = grid.cellForeColor(r, c).isValid() ? grid.cellForeColor(r, c)
                                                               : system.color(QPalette::Text);
    QColor back = option.palette.color(group, QPalette::Highlight);
    QColor fore = option.palette.color(group, QPalette::HighlightedText);
    if (back.rgb() == cellBack.rgb()) {
        back = system.color(group, QPalette::Highlight);
        fore = system.color(group, QPalette::HighlightedText);
    }
    if (!readableOn(fore, back))
        fore = readableOn(cellFore, back) ? cellFore : QColor(readableOn(Qt::black, back) ? Qt::black : Qt::white);
    QStyleOptionViewItem cell(option);
    cell.palette.setColor(group, QPalette::Highlight, back);
    cell.palette.setColor(group, QPalette::HighlightedText, fore);
    QStyledItemDelegate::paint(painter, cell, index);
}

QWidget* FormbmGrid::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* self = const_cast<FormbmGrid*>(this);
    QWidget* editor = nullptr;
    if (m_window.grid().gridCol(index) == ColCode) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(m_items);
        connect(combo, &QComboBox::currentTextChanged, self, [self] { self->m_cycle->fg3_ChangeEdit(); });
        editor = combo;
    } else {
        // Lays out only what a key changed: a key costs the same in a long field as in a short one.
        auto* line = new platform::ChunkedLineEdit(parent);
        if (!m_mask.isEmpty())
            line->setMaxLength(int(m_mask.size()));
        connect(line, &platform::ChunkedLineEdit::textEdited, self, [self] { self->m_cycle->fg3_ChangeEdit(); });
        editor = line;
    }
    self->dressEditor(*editor, index);
    editor->setAttribute(Qt::WA_InputMethodEnabled);
    editor->installEventFilter(self);
    m_editor = editor;
    m_fresh = editor;
    return editor;
}

void FormbmGrid::dressEditor(QWidget& editor, const QModelIndex& index)
{
    // The editor stands in for its cell: the cell's font and colours. Its selected text
    // keeps the system's selection colours: the grid's own selection turns light grey
    // while a cell is edited, and text selected in that grey would not be seen.
    const platform::GridModel& grid = m_window.grid();
    const int r = grid.gridRow(index);
    const int c = grid.gridCol(index);
    editor.setFont(grid.hasCellFont(r, c) ? grid.cellFont(r, c) : m_view.font());
    QPalette palette = m_view.palette();
    const QPalette system = QApplication::palette();
    const QColor back = grid.cellBackColor(r, c);
    const QColor fore = grid.cellForeColor(r, c);
    palette.setColor(QPalette::Base, back.isValid() ? back : system.color(QPalette::Base));
    palette.setColor(QPalette::Window, back.isValid() ? back : system.color(QPalette::Base));
    palette.setColor(QPalette::Text, fore.isValid() ? fore : system.color(QPalette::Text));
    palette.setColor(QPalette::Highlight, system.color(QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText, system.color(QPalette::HighlightedText));
    editor.setPalette(palette);
    // The leader's characters go into the record's first bytes, which take ASCII only.
    // A leader that already holds other characters (a damaged file) stays editable.
    auto* line = qobject_cast<platform::ChunkedLineEdit*>(&editor);
    if (line && c == ColContent && grid.text(r, ColTag) == QLatin1String("000") && leaderaccepts(grid.text(r, c)))
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")), line));
}

void FormbmGrid::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Only a new editor takes the cell's text: the view calls this again whenever
    // the cell's data (its changed mark) changes, which would undo the typing.
    if (editor != m_fresh)
        return;
    m_fresh = nullptr;
    const QString text = m_window.grid().text(m_window.grid().gridRow(index), m_window.grid().gridCol(index));
    if (auto* line = qobject_cast<platform::ChunkedLineEdit*>(editor)) {
        line->setText(text);
        line->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentText(text);
        // As in the line editors: what is typed replaces the code shown.
        if (QLineEdit* line = combo->lineEdit())
            line->selectAll();
    }
}

void FormbmGrid::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    if (editor != m_editor)
        return;
    // The view hands the editor's text over as it closes the editor; it reaches the cell
    // only as typed text, for the cycle's commit to judge.
    const platform::GridModel& grid = m_window.grid();
    handTypedText(grid.gridRow(index), grid.gridCol(index));
}

void FormbmGrid::handTypedText(int row, int col) const
{
    platform::GridModel& grid = m_window.grid();
    if (!m_editor || row < 0 || col < 0 || row >= grid.rows() || col >= grid.cols())
        return;
    std::optional<QString> shown;
    if (celltakeseditortext(grid, row, col)) {
        shown = editorText();
    } else if (auto* engine = dynamic_cast<EditEngine*>(&m_window.actions())) {
        // No edit waits: the cell shows what the record holds. A refused text it kept for
        // the editor reopened on it goes once the typing there came back to no change.
        shown = engine->storedCell(row, col);
    }
    if (shown && *shown != grid.text(row, col))
        grid.setText(row, col, *shown);
}

void FormbmGrid::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == m_editor) {
        m_editor = nullptr;
        m_cycle->fg3_AfterEdit();
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

bool FormbmGrid::editorKey(const KeyStroke& key)
{
    return m_keys->fg3_KeyDownEdit(key);
}

bool FormbmGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor.data()) {
        if (event->type() == QEvent::KeyPress) {
            if (editorKey(keyStroke(*static_cast<QKeyEvent*>(event))))
                return true;
        } else if (event->type() == QEvent::InputMethod) {
            const KeyStroke stroke = keyStroke(*static_cast<QInputMethodEvent*>(event));
            if (stroke.code == vk::ProcessKey && editorKey(stroke))
                return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }
    if (watched == &m_view && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod)
        && typeIntoClosedCell(*event))
        return true;
    if (watched == m_view.viewport() && event->type() == QEvent::MouseMove) {
        m_cycle->fg3_MouseMove();
    } else if (watched == &m_view && event->type() == QEvent::FocusOut) {
        QWidget* focus = QApplication::focusWidget();
        if (m_window.state().layout.fullscreen && !(focus && m_view.isAncestorOf(focus)))
            m_cycle->fg3_LostFocus();
    }
    return false;
}

} // namespace editor
