/*
 * Keeps an editor's text twice: in a QTextDocument, which does the edits and holds the undo
 * history, and in m_lines, which wraps and draws it. An edit made through m_cursor comes back as
 * the document's contentsChange signal, where documentChanged replays it in m_lines and refits the
 * scroll bar. Handlers save the cursor's position and anchor, change them, bring the cursor into
 * view and then pass the saved pair to cursorMoved, which compares and emits the signals. The view
 * scrolls by wrapped lines: m_topLine mirrors the scroll bar's value, and m_adjusting keeps the
 * editor's own updates of the bar from coming back as scrolling.
 */
#include "platform/gui/ChunkedTextEdit.h"

#include "platform/gui/StandardMenuItems.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace platform {

namespace {

// In pixels. paintEvent also lets its clip reach this far past the text's right edge, so that a
// cursor behind the last character of a full line still shows.
constexpr int kCursorWidth = 1;

// The document's layout: it lays out nothing, so that the document's edits
// cost only the edit; the editor wraps and draws the text itself.
class UnlaidDocumentLayout : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override {}
    // -1 means no hit; the editor finds positions with positionAt, from its own lines.
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    // The document calls this at its edits. Nothing is done here because the editor follows the
    // same edits through the contentsChange signal.
    void documentChanged(int, int, int) override {}
};

// The menu copies QWidgetTextControl's, so its items take Qt's translations of that class.
QString textEditItem(const char* text, QKeySequence::StandardKey key)
{
    return standardItemLabel("QWidgetTextControl", text, key);
}

} // namespace

ChunkedTextEdit::ChunkedTextEdit(QWidget* parent)
    : QAbstractScrollArea(parent), m_document(new QTextDocument(this))
{
    // Without a layout set here the document would create Qt's full one as soon as it needed any.
    // The document takes ownership of it.
    m_document->setDocumentLayout(new UnlaidDocumentLayout(m_document));
    m_document->setDefaultFont(font());
    QTextOption option = m_document->defaultTextOption();
    // Breaks between words, and inside a word only when it is too wide for a line by itself. The
    // same option goes to the document and to m_lines, so that the two agree about the text.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_document->setDefaultTextOption(option);
    m_lines.setTextOption(option);
    m_lines.setFont(font());
    // A default-constructed cursor belongs to no document, so the member has to be replaced before
    // any edit or move.
    m_cursor = QTextCursor(m_document);
    // contentsChange arrives before contentsChanged, so m_lines already holds the new text when
    // listeners of textChanged ask for toPlainText().
    connect(m_document, &QTextDocument::contentsChange, this, &ChunkedTextEdit::documentChanged);
    connect(m_document, &QTextDocument::contentsChanged, this, &ChunkedTextEdit::textChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Without this test a value set by adjustScrollBar or setTopLine would start a second
        // scroll from inside the first.
        if (!m_adjusting)
            setTopLine(value);
    });
    // Lines are wrapped to the view's width, so there is nothing to scroll sideways.
    horizontalScrollBar()->setRange(0, 0);
    setFocusPolicy(Qt::StrongFocus);
    // Lets Qt merge waiting key presses into one event, so a key event's text may hold several
    // characters; editKey inserts the whole of it.
    setAttribute(Qt::WA_KeyCompression);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    viewport()->setCursor(Qt::IBeamCursor);
}

ChunkedTextEdit::~ChunkedTextEdit() = default;

// The characters QTextDocument::toPlainText() gives as others (paragraph and
// line separators, frame marks, no-break spaces).
int ChunkedTextEdit::unplainCharacters(QStringView text)
{
    // The result is a count rather than a yes or no so that documentChanged can keep a running
    // total: it adds the count of the inserted text and subtracts that of the removed text,
    // without reading the rest.
    int count = 0;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case QChar::Nbsp:
        case 0xfdd0:
        case 0xfdd1: ++count; break;
        default: break;
        }
    }
    return count;
}

// The document's plain text; without characters that it gives as others, the
// wrapped text itself, shared rather than assembled again at every key.
QString ChunkedTextEdit::toPlainText() const
{
    // Two paragraphs are enough to need the conversion: the separator between them makes m_unplain
    // 1, and the document then gives it as a newline. A single paragraph without such characters
    // takes the cheap way.
    return m_unplain ? m_document->toPlainText() : m_lines.text();
}

void ChunkedTextEdit::setPlainText(const QString& text)
{
    // As QPlainTextEdit: a new text has no undo history and the cursor at its start.
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // Switching the undo history off empties it; switching it on again after the new text is in
    // makes the history start from that text.
    m_document->setUndoRedoEnabled(false);
    m_document->setPlainText(text);
    m_document->setUndoRedoEnabled(true);
    // documentChanged has just set this to the end of the new text. Reset, so that a key typed
    // there does not join an undo step that no longer belongs to typing.
    m_insertEnd = -1;
    m_cursor = QTextCursor(m_document);
    // Must come before adjustScrollBar, which writes the top line into the scroll bar.
    m_topLine = 0;
    m_fraction = 0;
    adjustScrollBar();
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::clear()
{
    // Goes the way of a new text, so it empties the undo history too and cannot be undone.
    setPlainText(QString());
}

void ChunkedTextEdit::setTextCursor(const QTextCursor& cursor)
{
    // Positions of another document's cursor mean nothing in this text. A null cursor has no
    // document and is turned away here as well.
    if (cursor.document() != m_document)
        return;
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    m_cursor = cursor;
    // -1 stands for no remembered x: the next move up or down takes it from the cursor's place.
    m_desiredX = -1;
    // Shows the cursor at its new place at once instead of at the next blink, though not in an
    // editor without focus or a read-only one.
    m_cursorOn = hasFocus() && !m_readOnly;
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
}

// Up, Down and the edges of a line depend on where the text wraps, which the document's empty
// layout cannot tell, so they are worked out from m_lines. The other moves depend on the text and
// are left to QTextCursor. Gives false when the cursor had nowhere to go, as for Up on the first
// line.
bool ChunkedTextEdit::moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode)
{
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    bool moved = false;
    switch (operation) {
    case QTextCursor::Up: moved = moveVertically(-1, mode); break;
    case QTextCursor::Down: moved = moveVertically(1, mode); break;
    case QTextCursor::StartOfLine: moved = moveToLineEdge(false, mode); break;
    case QTextCursor::EndOfLine: moved = moveToLineEdge(true, mode); break;
    default:
        moved = m_cursor.movePosition(operation, mode);
        // A move along the text ends a run of Up and Down, so the column that run was holding is
        // forgotten.
        m_desiredX = -1;
        break;
    }
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
    return moved;
}

void ChunkedTextEdit::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    // Read-only still allows selecting, copying and moving: keyPressEvent tries those before it
    // looks at this flag. What goes is the cursor, input methods and every path that edits by key
    // or menu.
    m_readOnly = readOnly;
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    setBlinking(hasFocus() && !readOnly);
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void ChunkedTextEdit::selectAll()
{
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // The cursor ends up at the end of the text, but the view is deliberately not scrolled to it
    // here: there is no call of ensureCursorVisible.
    m_cursor.select(QTextCursor::Document);
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::undo()
{
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // Given the cursor, the document also moves it to the place of the undone change, which is why
    // the view has to follow afterwards.
    m_document->undo(&m_cursor);
    m_insertEnd = -1; // the undo step before is not known here: typing starts a new one
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::redo()
{
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    m_document->redo(&m_cursor);
    m_insertEnd = -1; // the undo step before is not known here: typing starts a new one
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::copy()
{
    // The fragment's plain text has newlines between paragraphs, where selectedText() would give
    // paragraph separators. Without a selection the clipboard keeps what it had.
    if (m_cursor.hasSelection())
        QGuiApplication::clipboard()->setText(m_cursor.selection().toPlainText());
}

void ChunkedTextEdit::cut()
{
    if (m_readOnly || !m_cursor.hasSelection())
        return;
    // Has to come before the removal, since copy reads the selection.
    copy();
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    m_cursor.removeSelectedText();
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::paste()
{
    if (m_readOnly)
        return;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // False makes the paste a new undo step instead of part of the typing before it. Typing that
    // goes on right at its end can still join it, as documentChanged records the end of the pasted
    // text in m_insertEnd.
    insertInBlock(data->text(), false);
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
}

// ---- The text's lines and the view --------------------------------------------

void ChunkedTextEdit::documentChanged(int pos, int removed, int added)
{
    // Remembers where the latest insert ended, for insertInBlock to tell continued typing. A pure
    // removal leaves -1, so the next key after a deletion opens a new undo step.
    m_insertEnd = added > 0 ? pos + added : -1;
    // Still the length before the change, as m_lines has not been told of it yet; pos and removed
    // are counted in that old text.
    const int length = int(m_lines.text().size());
    // The document counts a last paragraph separator that its raw text leaves out:
    // a change reaching it (a new text) is taken whole.
    bool whole = pos + removed > length;
    if (!whole) {
        QTextCursor inserted(m_document);
        inserted.setPosition(pos);
        // characterCount() includes the last paragraph separator, so the last place a cursor can
        // stand is one less: for "abc" it is 4 and the last position 3. Without the limit the
        // cursor could be sent past the end.
        inserted.setPosition(std::min(pos + added, m_document->characterCount() - 1), QTextCursor::KeepAnchor);
        const QString text = inserted.selectedText();
        // Has to run before the replace below, because it reads the removed characters from the
        // old text. Replacing one no-break space by a letter adds 0 and takes away 1.
        m_unplain += unplainCharacters(text) - unplainCharacters(QStringView(m_lines.text()).mid(pos, removed));
        m_lines.replace(pos, removed, text);
        // Checks the replayed change against the document. Typing one character into "abc" makes
        // m_lines 4 long and characterCount() 5, and 5 - 1 agrees; where they differ, the whole
        // text is taken again below.
        whole = m_lines.text().size() != m_document->characterCount() - 1;
    }
    if (whole) {
        m_lines.setText(m_document->toRawText());
        m_unplain = unplainCharacters(m_lines.text());
    }
    // The change may have altered the number of lines. This also pulls the top line back when the
    // text has become too short for it.
    adjustScrollBar();
    viewport()->update();
}

qreal ChunkedTextEdit::margin() const
{
    return m_document->documentMargin();
}

int ChunkedTextEdit::paragraphStartLine(int line) const
{
    while (line > 0 && !m_lines.endsParagraph(line - 1))
        --line;
    return line;
}

// How far a view with line at its top is scrolled from the top of line's
// paragraph, as QPlainTextEdit reckons it: to the bottom of the line above.
qreal ChunkedTextEdit::naturalOffset(int line) const
{
    const int first = paragraphStartLine(line);
    // At the very top the offset is negative, which leaves the document's margin free above the
    // first line. Later paragraphs start flush with the view's top.
    if (line == first)
        return first == 0 ? -margin() : 0;
    return m_lines.lineTop(line - 1) - m_lines.lineTop(first) + m_lines.lineExactHeight(line - 1);
}

// The view scrolls by whole pixels, so it keeps the fraction of a pixel a move to
// a line's unrounded bottom leaves, as QPlainTextEdit does.
qreal ChunkedTextEdit::verticalOffset() const
{
    return naturalOffset(m_topLine) + m_fraction;
}

qreal ChunkedTextEdit::lineY(int line) const
{
    return m_lines.lineTop(line) - m_lines.lineTop(paragraphStartLine(m_topLine)) - verticalOffset();
}

void ChunkedTextEdit::rewrapToWidth()
{
    // A margin is left free on both sides. The number of lines may change, so callers follow this
    // with adjustScrollBar.
    m_lines.setWidth(viewport()->width() - 2 * margin());
}

// The scroll bar counts lines; its largest value leaves the last lines filling
// the view, as QPlainTextEdit reckons it.
void ChunkedTextEdit::adjustScrollBar()
{
    // Holds for a hidden editor, where the last line itself may be the top; a visible one gets a
    // smaller value below.
    int lastTop = std::max(0, m_lines.lineCount() - 1);
    int pageLines = 0;
    if (isVisible()) {
        const qreal visible = viewport()->rect().height() - margin() - 1;
        // Goes up from the last paragraph, adding heights until the view is full. With ten
        // one-line paragraphs 20 high, a margin of 4 and a view of 100, visible is 95 and y runs
        // 24, 44, 64, 84, 104: four lines fit, so the largest top line is 10 - 4 = 6 and a page is
        // 4 lines.
        qreal y = 0;
        int visibleFromBottom = 0;
        int last = m_lines.lineCount() - 1;
        while (last >= 0) {
            int first = last;
            while (first > 0 && !m_lines.endsParagraph(first - 1))
                --first;
            const qreal top = m_lines.lineTop(first);
            // For the last paragraph lineTop is asked for the line after the last, that is for the
            // bottom of the text, and the bottom margin is added once.
            y += m_lines.lineTop(last + 1) - top + (last == m_lines.lineCount() - 1 ? margin() : 0);
            if (y > visible) {
                // This paragraph fits only in part: lines whose top lies in the overflow, y -
                // visible, are passed over, and the rest count as visible.
                int line = first;
                while (line <= last && m_lines.lineTop(line) - top < y - visible)
                    ++line;
                visibleFromBottom += last + 1 - line;
                break;
            }
            visibleFromBottom += last + 1 - first;
            last = first - 1;
        }
        lastTop = std::max(0, m_lines.lineCount() - visibleFromBottom);
        pageLines = visibleFromBottom;
    } else {
        // A hidden editor may not have its final size, so a page is only estimated from the font;
        // showEvent reckons it again. A spacing of zero must not be divided by.
        const int spacing = fontMetrics().lineSpacing();
        pageLines = spacing ? viewport()->height() / spacing : 0;
    }
    m_maxTopLine = lastTop;
    // Changing the range can move the bar's value by itself, and that signal would run setTopLine
    // while m_topLine is not yet adjusted.
    m_adjusting = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, lastTop);
    bar->setPageStep(pageLines);
    m_topLine = std::clamp(m_topLine, 0, lastTop);
    bar->setValue(m_topLine);
    m_adjusting = false;
}

void ChunkedTextEdit::setTopLine(int line)
{
    // m_maxTopLine comes from the last adjustScrollBar, so a text or size change has to go through
    // there before scrolling.
    line = std::clamp(line, 0, m_maxTopLine);
    if (line == m_topLine)
        return;
    if (viewport()->isVisible()) {
        // The old scroll offset less the natural offset of the new top line, both measured from
        // the top of the text.
        const qreal move = m_lines.lineTop(paragraphStartLine(m_topLine)) + verticalOffset()
                           - m_lines.lineTop(paragraphStartLine(line)) - naturalOffset(line);
        const int pixels = int(move);
        // Keeps what is left after the whole pixels, so the picture moves by exactly a whole
        // number. From offset 0 to a line at 19.6 the move is -19.6, pixels is -19 and the
        // fraction -0.6, which puts the view at 19. A move of less than a pixel keeps no fraction.
        m_fraction = pixels ? move - pixels : 0;
    } else {
        m_fraction = 0;
    }
    m_topLine = line;
    m_adjusting = true;
    verticalScrollBar()->setValue(line);
    m_adjusting = false;
    viewport()->update();
}

void ChunkedTextEdit::scrollContentsBy(int, int)
{
    // The scroll bar's value is the top line; valueChanged has moved it.
}

// Brings the cursor's line into view as QPlainTextEdit does: below the view,
// the first line from which the cursor's line still fits becomes the top.
void ChunkedTextEdit::ensureCursorVisible()
{
    if (m_lines.lineCount() == 0)
        return;
    const int cursorLine = m_lines.lineAt(m_cursor.position());
    const qreal height = viewport()->rect().height();
    // In the view's terms: y from the top of the top line's paragraph.
    const qreal base = m_lines.lineTop(paragraphStartLine(m_topLine));
    const qreal visibleTop = verticalOffset();
    const qreal cursorTop = m_lines.lineTop(cursorLine) - base;
    const qreal cursorBottom = cursorTop + m_lines.lineExactHeight(cursorLine);
    // A line whose bottom just touches the view's lower edge already counts as below it.
    if (cursorBottom >= visibleTop + height) {
        const qreal bottom = m_lines.lineTop(cursorLine) + m_lines.lineExactHeight(cursorLine);
        int block = paragraphStartLine(cursorLine);
        int previousVisible = block;
        // Goes back by paragraphs while everything from there to the cursor's line is lower than
        // the view. It stops at the first paragraph that does not fit whole, or at the start of
        // the text, and previousVisible is then the last one that did fit.
        while (bottom - m_lines.lineTop(block) < height && block > 0) {
            previousVisible = block;
            block = paragraphStartLine(block - 1);
        }
        // The top margin takes up room only when the first paragraph is the one shown.
        const qreal offset = block == 0 ? margin() : 0;
        int top = block;
        while (top < m_lines.lineCount() && (top == block || !m_lines.endsParagraph(top - 1))
               && bottom + offset - m_lines.lineTop(top) > height)
            ++top;
        if (top >= m_lines.lineCount() || (top > block && m_lines.endsParagraph(top - 1)))
            top = previousVisible;
        setTopLine(top);
    } else if (cursorTop < visibleTop) {
        setTopLine(cursorLine);
    }
}

QRect ChunkedTextEdit::cursorRect() const
{
    const int pos = m_cursor.position();
    const int line = m_lines.lineAt(pos);
    const qreal x = margin() + m_lines.cursorToX(pos);
    // In the viewport's coordinates; inputMethodQuery shifts it to the widget's.
    return QRect(qRound(x), int(lineY(line)), kCursorWidth, qRound(m_lines.lineHeight(line)));
}

int ChunkedTextEdit::positionAt(const QPointF& point) const
{
    // The reverse of lineY: adds the scroll offset back to get a y measured from the top of the
    // text, as lineAtY expects it.
    const qreal y = point.y() + m_lines.lineTop(paragraphStartLine(m_topLine)) + verticalOffset();
    const int line = m_lines.lineAtY(y);
    return m_lines.xToCursor(line, point.x() - margin());
}

void ChunkedTextEdit::paintEvent(QPaintEvent* e)
{
    QPainter painter(viewport());
    QRect exposed = e->rect();
    const QRect view = viewport()->rect();
    // The right margin stays clean, as QPlainTextEdit keeps it.
    exposed.setRight(std::min(exposed.right(), int(view.width() - margin() + kCursorWidth)));
    painter.setClipRect(exposed);
    const QPalette pal = palette();
    painter.setPen(pal.text().color());
    QList<WrappedTextLines::Selection> selections;
    if (m_cursor.hasSelection()) {
        // The selection is drawn in the inactive colours while the focus is elsewhere, so a change
        // of focus needs a repaint.
        const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
        WrappedTextLines::Selection selection;
        selection.start = m_cursor.selectionStart();
        selection.end = m_cursor.selectionEnd();
        selection.format.setBackground(pal.brush(group, QPalette::Highlight));
        selection.format.setForeground(pal.brush(group, QPalette::HighlightedText));
        selections.append(selection);
    }
    // The lines one layout of the paragraph would draw: from the last one whose box ends
    // above the exposed rectangle (QTextLayout::draw starts there) to the last that meets it.
    const QRectF clip(exposed);
    const int paragraph = paragraphStartLine(m_topLine);
    int first = m_topLine;
    while (first > paragraph && lineY(first - 1) + m_lines.lineExactHeight(first - 1) >= clip.top())
        --first;
    if (first > paragraph)
        --first;
    int last = first;
    while (last + 1 < m_lines.lineCount() && lineY(last + 1) <= clip.bottom() && lineY(last + 1) <= view.height())
        ++last;
    using Pass = WrappedTextLines::Pass;
    // Goes paragraph by paragraph. With a selection each one is drawn in two passes, so that the
    // highlight of one line cannot cover text of its neighbour that reaches into it; without one a
    // single pass is enough.
    for (int from = first; from <= last;) {
        int to = from;
        while (to < last && !m_lines.endsParagraph(to))
            ++to;
        // One paragraph: its lines' selection first, then their text.
        for (const Pass pass :
             selections.isEmpty() ? QList<Pass>{Pass::Whole} : QList<Pass>{Pass::Selection, Pass::Text}) {
            for (int line = from; line <= to; ++line) {
                // Such a line has been drawn by the call for the line before it. The first line of
                // the run has no call before it and is drawn by itself.
                if (line > from && m_lines.drawnWithPrevious(line))
                    continue;
                // Lines that are drawn together cannot be split into passes. They are drawn whole
                // during the selection pass and left out of the text pass, or they would be
                // painted twice.
                const bool whole = m_lines.drawnWithPrevious(line)
                                   || (line + 1 < m_lines.lineCount() && m_lines.drawnWithPrevious(line + 1));
                if (whole && pass == Pass::Text)
                    continue;
                m_lines.drawLine(painter, line, QPointF(margin(), lineY(line)), selections, clip,
                                 whole ? Pass::Whole : pass);
            }
        }
        from = to + 1;
    }
    const bool composing = !m_preedit.isEmpty();
    // The cursor stands inside the text being composed at m_preeditCursor characters from the
    // document's position, as that text is not part of the document.
    if (m_cursorOn && isEnabled() && !m_readOnly)
        m_lines.drawCursor(painter, m_cursor.position(), composing ? m_preeditCursor : 0,
                           QPointF(margin(), lineY(0)), kCursorWidth);
}

void ChunkedTextEdit::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Before adjustScrollBar, since the new width decides how many lines there are to count.
    rewrapToWidth();
    adjustScrollBar();
}

void ChunkedTextEdit::showEvent(QShowEvent* e)
{
    QAbstractScrollArea::showEvent(e);
    rewrapToWidth();
    // While the editor was hidden the range and page were estimates; from here on they can be
    // reckoned from the lines.
    adjustScrollBar();
}

// ---- Keys -------------------------------------------------------------------------

// The keys an editable text editor takes before the window's shortcuts, as Qt's own editors take them.
bool ChunkedTextEdit::commonEditingKey(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers modifiers = e->modifiers();
    if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier || modifiers == Qt::KeypadModifier) {
        // Qt numbers the character keys below Key_Escape and the function and control keys from
        // there up. A letter is therefore taken by the editor, while F5 ends in the default below
        // and stays free for a shortcut.
        if (e->key() < Qt::Key_Escape)
            return true;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab: return true;
        default: return false;
        }
    }
    using Seq = QKeySequence;
    // Reached with other modifiers, such as Ctrl. The keys are compared by their meaning, so the
    // platform's own bindings apply.
    for (const Seq::StandardKey key :
         {Seq::Copy, Seq::Paste, Seq::Cut, Seq::Redo, Seq::Undo, Seq::MoveToNextWord, Seq::MoveToPreviousWord,
          Seq::MoveToStartOfDocument, Seq::MoveToEndOfDocument, Seq::SelectNextWord, Seq::SelectPreviousWord,
          Seq::SelectStartOfLine, Seq::SelectEndOfLine, Seq::SelectStartOfBlock, Seq::SelectEndOfBlock,
          Seq::SelectStartOfDocument, Seq::SelectEndOfDocument, Seq::SelectAll})
        if (e->matches(key))
            return true;
    return false;
}

bool ChunkedTextEdit::event(QEvent* e)
{
    // Accepting the override makes Qt send the key as an ordinary key press instead of firing the
    // window's shortcut for it. A read-only editor does not claim these keys here.
    if (e->type() == QEvent::ShortcutOverride && !m_readOnly) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (commonEditingKey(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool ChunkedTextEdit::acceptableInput(const QKeyEvent* e) const
{
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    // Invisible format characters, such as the zero-width joiner, are let in before the modifiers
    // are looked at, because some keyboards give them together with Ctrl.
    if (c.category() == QChar::Other_Format)
        return true;
    // Ctrl with or without Shift marks a command, not text. Ctrl with Alt goes on, since Windows
    // reports AltGr that way and AltGr types characters.
    if (e->modifiers() == Qt::ControlModifier || e->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // The first character decides for the whole text. One outside the basic plane arrives as two
    // surrogates, neither printable alone, so the pair is tested; a tab is not printable either
    // and is named on its own.
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
           || (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate()) || c == QLatin1Char('\t');
}

bool ChunkedTextEdit::moveKey(QKeyEvent* e)
{
    using Seq = QKeySequence;
    struct Move
    {
        Seq::StandardKey key;
        QTextCursor::MoveOperation operation;
        QTextCursor::MoveMode mode;
    };
    // Searched from the top, and the first match wins.
    static const Move moves[] = {
        {Seq::MoveToNextChar, QTextCursor::Right, QTextCursor::MoveAnchor},
        {Seq::MoveToPreviousChar, QTextCursor::Left, QTextCursor::MoveAnchor},
        {Seq::SelectNextChar, QTextCursor::Right, QTextCursor::KeepAnchor},
        {Seq::SelectPreviousChar, QTextCursor::Left, QTextCursor::KeepAnchor},
        {Seq::SelectNextWord, QTextCursor::WordRight, QTextCursor::KeepAnchor},
        {Seq::SelectPreviousWord, QTextCursor::WordLeft, QTextCursor::KeepAnchor},
        {Seq::SelectStartOfLine, QTextCursor::StartOfLine, QTextCursor::KeepAnchor},
        {Seq::SelectEndOfLine, QTextCursor::EndOfLine, QTextCursor::KeepAnchor},
        {Seq::SelectStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::KeepAnchor},
        {Seq::SelectEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::KeepAnchor},
        {Seq::SelectStartOfDocument, QTextCursor::Start, QTextCursor::KeepAnchor},
        {Seq::SelectEndOfDocument, QTextCursor::End, QTextCursor::KeepAnchor},
        {Seq::SelectPreviousLine, QTextCursor::Up, QTextCursor::KeepAnchor},
        {Seq::SelectNextLine, QTextCursor::Down, QTextCursor::KeepAnchor},
        {Seq::MoveToNextWord, QTextCursor::WordRight, QTextCursor::MoveAnchor},
        {Seq::MoveToPreviousWord, QTextCursor::WordLeft, QTextCursor::MoveAnchor},
        {Seq::MoveToEndOfBlock, QTextCursor::EndOfBlock, QTextCursor::MoveAnchor},
        {Seq::MoveToStartOfBlock, QTextCursor::StartOfBlock, QTextCursor::MoveAnchor},
        {Seq::MoveToNextLine, QTextCursor::Down, QTextCursor::MoveAnchor},
        {Seq::MoveToPreviousLine, QTextCursor::Up, QTextCursor::MoveAnchor},
        {Seq::MoveToStartOfLine, QTextCursor::StartOfLine, QTextCursor::MoveAnchor},
        {Seq::MoveToEndOfLine, QTextCursor::EndOfLine, QTextCursor::MoveAnchor},
        {Seq::MoveToStartOfDocument, QTextCursor::Start, QTextCursor::MoveAnchor},
        {Seq::MoveToEndOfDocument, QTextCursor::End, QTextCursor::MoveAnchor},
    };
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // Pages have no MoveOperation of QTextCursor, so they are handled apart from the table.
    // pageUpDown emits nothing, hence the call of cursorMoved here; moveCursor further down makes
    // its own.
    if (e == Seq::MoveToNextPage || e == Seq::MoveToPreviousPage || e == Seq::SelectNextPage
        || e == Seq::SelectPreviousPage) {
        const bool down = e == Seq::MoveToNextPage || e == Seq::SelectNextPage;
        const bool select = e == Seq::SelectNextPage || e == Seq::SelectPreviousPage;
        pageUpDown(down, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        cursorMoved(oldPosition, oldAnchor);
        return true;
    }
    for (const Move& move : moves) {
        if (!e->matches(move.key))
            continue;
        QTextCursor::MoveOperation operation = move.operation;
        // Shift+Up on the first line selects to the start, Shift+Down on the last to the end.
        const int line = m_lines.lineAt(m_cursor.position());
        if (move.mode == QTextCursor::KeepAnchor && operation == QTextCursor::Up && line == 0)
            operation = QTextCursor::Start;
        if (move.mode == QTextCursor::KeepAnchor && operation == QTextCursor::Down
            && line == m_lines.lineCount() - 1)
            operation = QTextCursor::End;
        moveCursor(operation, move.mode);
        // True even when the cursor was already at the edge: the key is used up and does not go on
        // to the parent widget.
        return true;
    }
    return false;
}

bool ChunkedTextEdit::editKey(QKeyEvent* e)
{
    using Seq = QKeySequence;
    // Shift+Backspace deletes like Backspace alone. With Ctrl the key falls through to the
    // standard keys below, where it can mean deleting a word.
    if (e->key() == Qt::Key_Backspace && !(e->modifiers() & ~Qt::ShiftModifier)) {
        m_cursor.deletePreviousChar();
    } else if (e == Seq::InsertParagraphSeparator) {
        m_cursor.insertBlock();
    } else if (e == Seq::InsertLineSeparator) {
        // A line separator breaks the line inside the same paragraph, whereas insertBlock above
        // starts a new one.
        insertInBlock(QString(QChar::LineSeparator), true);
    } else if (e == Seq::Undo) {
        undo();
    } else if (e == Seq::Redo) {
        redo();
    } else if (e == Seq::Cut) {
        cut();
    } else if (e == Seq::Paste) {
        paste();
    } else if (e == Seq::Delete) {
        m_cursor.deleteChar();
    } else if (e == Seq::Backspace) {
        m_cursor.deletePreviousChar();
    } else if (e == Seq::DeleteEndOfWord) {
        // An existing selection is what gets deleted; the word is selected only when there is
        // none.
        if (!m_cursor.hasSelection())
            m_cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        m_cursor.removeSelectedText();
    } else if (e == Seq::DeleteStartOfWord) {
        if (!m_cursor.hasSelection())
            m_cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
        m_cursor.removeSelectedText();
    } else if (e == Seq::DeleteEndOfLine) {
        const QTextBlock block = m_cursor.block();
        if (m_cursor.position() == block.position() + block.length() - 2)
            m_cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor);
        else
            m_cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_cursor.removeSelectedText();
    } else if (acceptableInput(e)) {
        insertInBlock(e->text(), true);
    } else {
        // Not an editing key. keyPressEvent then ignores the event, so that the parent can have
        // it.
        return false;
    }
    return true;
}

// Inserts text at the cursor in an edit block: outside one, QTextCursor places
// its x after every insert, which itemizes the cursor's whole paragraph again,
// a cost that grows with the paragraph at every key (the editor keeps its own x
// for Up and Down). Typing joins the block before it where an insert outside a
// block would have merged into the last undo step (an insert that ended where
// this one starts, in a modified document), so that undo takes back what it
// takes back in QPlainTextEdit. Over a selection QTextCursor makes the
// removal and the insert one block itself.
void ChunkedTextEdit::insertInBlock(const QString& text, bool joinsTyping)
{
    if (m_cursor.hasSelection()) {
        m_cursor.insertText(text);
        return;
    }
    // Typing a character at position 4 sets m_insertEnd to 5 and leaves the cursor at 5, so the
    // next one joins. After a click elsewhere the two differ and a new undo step begins.
    if (joinsTyping && m_insertEnd == m_cursor.position() && m_document->isModified())
        m_cursor.joinPreviousEditBlock();
    else
        m_cursor.beginEditBlock();
    m_cursor.insertText(text);
    m_cursor.endEditBlock();
}

void ChunkedTextEdit::keyPressEvent(QKeyEvent* e)
{
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // Selecting, copying and moving come before the read-only test and so work in both kinds of
    // editor; editKey is not even tried in a read-only one.
    if (e == QKeySequence::SelectAll) {
        selectAll();
    } else if (e == QKeySequence::Copy) {
        copy();
    } else if (moveKey(e)) {
        // moved
    } else if (m_readOnly || !editKey(e)) {
        e->ignore();
        return;
    } else {
        m_desiredX = -1;
        ensureCursorVisible();
        cursorMoved(oldPosition, oldAnchor);
    }
    // A key the editor took shows the cursor, focused or not, as Qt's text control does.
    showCursorNow();
    e->accept();
}

bool ChunkedTextEdit::moveVertically(int lines, QTextCursor::MoveMode mode)
{
    const int pos = m_cursor.position();
    const int line = m_lines.lineAt(pos);
    const int target = line + lines;
    // On the first or last line nothing changes, the remembered x included, and the caller hears
    // that no move took place.
    if (target < 0 || target >= m_lines.lineCount())
        return false;
    // The x is taken once at the start of a run and then kept. Going down from x 200 through a
    // short line puts the cursor at that line's end, and the next long line brings it back to
    // about 200.
    if (m_desiredX < 0)
        m_desiredX = m_lines.cursorToX(pos);
    const qreal x = m_desiredX;
    m_cursor.setPosition(m_lines.xToCursor(target, x), mode);
    m_desiredX = x;
    return true;
}

bool ChunkedTextEdit::moveToLineEdge(bool end, QTextCursor::MoveMode mode)
{
    const int line = m_lines.lineAt(m_cursor.position());
    int pos = m_lines.lineStart(line);
    if (end) {
        pos += m_lines.lineLength(line);
        // Before the blank a wrapped line ends with, so that the cursor stays on the line.
        if (!m_lines.endsParagraph(line) && m_lines.lineLength(line) > 0 && m_lines.text().at(pos - 1).isSpace())
            --pos;
    }
    m_cursor.setPosition(pos, mode);
    m_desiredX = -1;
    return true;
}

void ChunkedTextEdit::pageUpDown(bool down, QTextCursor::MoveMode mode)
{
    // The page step can be 0 in a very low view, and a page key should still move by a line.
    const int page = std::max(1, verticalScrollBar()->pageStep());
    if (m_desiredX < 0)
        m_desiredX = m_lines.cursorToX(m_cursor.position());
    const qreal x = m_desiredX;
    const int line = m_lines.lineAt(m_cursor.position());
    const int target = std::clamp(line + (down ? page : -page), 0, m_lines.lineCount() - 1);
    setTopLine(m_topLine + (down ? page : -page));
    m_cursor.setPosition(m_lines.xToCursor(target, x), mode);
    m_desiredX = x;
    ensureCursorVisible();
}

void ChunkedTextEdit::cursorMoved(int oldPosition, int oldAnchor)
{
    // Callers pass the position and anchor from before their change. Shift+Right from 3 to 4
    // leaves the anchor at 3, so both signals go out: the position differs and there is a
    // selection. updateMicroFocus tells the input method to ask for the cursor's place again.
    viewport()->update();
    if (m_cursor.position() != oldPosition)
        emit cursorPositionChanged();
    if (m_cursor.anchor() != oldAnchor || (m_cursor.hasSelection() && m_cursor.position() != oldPosition))
        emit selectionChanged();
    if (m_cursor.position() != oldPosition || m_cursor.anchor() != oldAnchor)
        updateMicroFocus();
}

// ---- Input methods ------------------------------------------------------------

void ChunkedTextEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (m_readOnly) {
        e->ignore();
        return;
    }
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    // Tells whether the event changes text. One that brings only attributes, such as a new cursor
    // place inside the composed text, goes on without touching the selection; one with neither is
    // refused.
    const bool input = !e->commitString().isEmpty() || e->preeditString() != m_preedit
                       || e->replacementLength() > 0;
    if (!input && e->attributes().isEmpty()) {
        e->ignore();
        return;
    }
    // One edit block makes the removal of the selection and the committed text a single undo step.
    m_cursor.beginEditBlock();
    if (input)
        m_cursor.removeSelectedText();
    if (!e->commitString().isEmpty() || e->replacementLength()) {
        QTextCursor c = m_cursor;
        // The start is relative to the cursor and usually negative. With the cursor at 10, a start
        // of -3 and a length of 3, the text from 7 to 10 is replaced. A copy of the cursor does
        // it, so m_cursor gets no selection from it.
        c.setPosition(c.position() + e->replacementStart());
        c.setPosition(c.position() + e->replacementLength(), QTextCursor::KeepAnchor);
        c.insertText(e->commitString());
    }
    m_cursor.endEditBlock();
    m_preedit = e->preeditString();
    // The cursor goes behind the composed text unless the event names another place.
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            m_preeditCursor = a.start;
    }
    // After the edit block, because the commit may have moved the cursor. The composed text goes
    // to m_lines for display and not into the document, so it is neither in the undo history nor
    // in toPlainText().
    m_lines.setPreedit(m_cursor.position(), m_preedit);
    m_desiredX = -1;
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
    e->accept();
}

QVariant ChunkedTextEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QTextBlock block = m_cursor.block();
    switch (query) {
    case Qt::ImEnabled: return isEnabled() && !m_readOnly;
    // The rectangle is in the viewport's coordinates, and Qt expects the widget's.
    case Qt::ImCursorRectangle: return cursorRect().translated(viewport()->pos());
    case Qt::ImAnchorRectangle: return inputMethodQuery(Qt::ImCursorRectangle);
    case Qt::ImFont: return font();
    // Counted from the start of the paragraph, because the surrounding text given below is that
    // paragraph alone.
    case Qt::ImCursorPosition: return m_cursor.position() - block.position();
    // The anchor may lie in another paragraph and is then drawn to the nearer end of this one:
    // with the paragraph at 20 and the anchor at 5, -15 becomes 0.
    case Qt::ImAnchorPosition: return std::clamp(m_cursor.anchor() - block.position(), 0, block.length());
    case Qt::ImSurroundingText: return block.text();
    case Qt::ImCurrentSelection: return m_cursor.selectedText();
    case Qt::ImMaximumTextLength: return QVariant();
    case Qt::ImAbsolutePosition: return m_cursor.position();
    case Qt::ImTextBeforeCursor: return block.text().left(m_cursor.position() - block.position());
    case Qt::ImTextAfterCursor: return block.text().mid(m_cursor.position() - block.position());
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// ---- Mouse, focus, menu -----------------------------------------------------------

void ChunkedTextEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    const bool extend = e->modifiers() & Qt::ShiftModifier;
    m_cursor.setPosition(positionAt(e->position()), extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    m_desiredX = -1;
    // Starts a drag: mouseMoveEvent extends the selection only while this is set.
    m_selecting = true;
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
    e->accept();
}

void ChunkedTextEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_selecting || !(e->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(e);
        return;
    }
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    m_cursor.setPosition(positionAt(e->position()), QTextCursor::KeepAnchor);
    // Dragging above or below the view scrolls it, since the line found there is brought into
    // view. No timer drives this, so the scrolling goes on only as the mouse moves.
    ensureCursorVisible();
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_selecting = false;
        // True on platforms with a separate selection clipboard, as X11 has for pasting with the
        // middle button; elsewhere nothing is copied on release.
        if (QGuiApplication::clipboard()->supportsSelection() && m_cursor.hasSelection())
            QGuiApplication::clipboard()->setText(m_cursor.selectedText(), QClipboard::Selection);
    }
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void ChunkedTextEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int oldPosition = m_cursor.position();
    const int oldAnchor = m_cursor.anchor();
    m_cursor.setPosition(positionAt(e->position()));
    m_cursor.select(QTextCursor::WordUnderCursor);
    // Moving on with the button held leaves the selected word as it is.
    m_selecting = false;
    cursorMoved(oldPosition, oldAnchor);
}

void ChunkedTextEdit::focusInEvent(QFocusEvent* e)
{
    // Also shows the cursor at once and repaints, which brings back the selection's active
    // colours.
    setBlinking(!m_readOnly);
    QAbstractScrollArea::focusInEvent(e);
}

void ChunkedTextEdit::focusOutEvent(QFocusEvent* e)
{
    // Hides the cursor as well as stopping the timer, and its repaint turns the selection to the
    // inactive colours.
    setBlinking(false);
    QAbstractScrollArea::focusOutEvent(e);
}

QMenu* ChunkedTextEdit::createStandardContextMenu()
{
    // Made anew at each call, with its items enabled for the state of that moment. The editor is
    // its parent, so a caller that is done with it earlier has to delete it, as contextMenuEvent
    // arranges.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("qt_edit_menu"));
    const bool selected = m_cursor.hasSelection();
    if (!m_readOnly) {
        QAction* action = popup->addAction(textEditItem("&Undo", QKeySequence::Undo), this,
                                           &ChunkedTextEdit::undo);
        action->setEnabled(m_document->isUndoAvailable());
        setThemeIcon(action, QStringLiteral("edit-undo"));
        action = popup->addAction(textEditItem("&Redo", QKeySequence::Redo), this, &ChunkedTextEdit::redo);
        action->setEnabled(m_document->isRedoAvailable());
        setThemeIcon(action, QStringLiteral("edit-redo"));
        popup->addSeparator();
        action = popup->addAction(textEditItem("Cu&t", QKeySequence::Cut), this, &ChunkedTextEdit::cut);
        action->setEnabled(selected);
        setThemeIcon(action, QStringLiteral("edit-cut"));
    }
    QAction* action = popup->addAction(textEditItem("&Copy", QKeySequence::Copy), this, &ChunkedTextEdit::copy);
    action->setEnabled(selected);
    setThemeIcon(action, QStringLiteral("edit-copy"));
    if (!m_readOnly) {
        action = popup->addAction(textEditItem("&Paste", QKeySequence::Paste), this, &ChunkedTextEdit::paste);
        action->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
        setThemeIcon(action, QStringLiteral("edit-paste"));
        // Removes the selection without touching the clipboard, unlike Cut, and has to report the
        // cursor's move itself.
        action = popup->addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this, [this] {
            const int oldPosition = m_cursor.position();
            const int oldAnchor = m_cursor.anchor();
            m_cursor.removeSelectedText();
            cursorMoved(oldPosition, oldAnchor);
        });
        action->setEnabled(selected);
        setThemeIcon(action, QStringLiteral("edit-delete"));
    }
    popup->addSeparator();
    action = popup->addAction(textEditItem("Select All", QKeySequence::SelectAll), this,
                              &ChunkedTextEdit::selectAll);
    action->setEnabled(!m_document->isEmpty());
    setThemeIcon(action, QStringLiteral("edit-select-all"));
    return popup;
}

void ChunkedTextEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes; otherwise each
    // right click would leave one more child on the editor.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void ChunkedTextEdit::changeEvent(QEvent* e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The document and m_lines each hold the font, and both must follow it. New line heights
        // then change how many lines fit, hence the scroll bar.
        m_document->setDefaultFont(font());
        m_lines.setFont(font());
        adjustScrollBar();
    }
    // For other changes too, such as the palette's, as paintEvent reads the colours afresh each
    // time.
    viewport()->update();
}

// ---- The cursor's blink -----------------------------------------------------------

void ChunkedTextEdit::setBlinking(bool blinking)
{
    m_blink.stop();
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers one showing and one hiding, so the timer runs at half of it: 1000 ms
    // gives 500. With less than 2 there is no timer and the cursor stays on steadily.
    if (blinking && flash >= 2)
        m_blink.start(flash / 2, this);
    m_cursorOn = blinking;
    viewport()->update();
}

void ChunkedTextEdit::showCursorNow()
{
    // Starting the timer again gives the cursor a full showing after each key, so it does not
    // vanish in the middle of typing.
    if (m_blink.isActive())
        setBlinking(true);
    m_cursorOn = true;
}

void ChunkedTextEdit::timerEvent(QTimerEvent* e)
{
    // Timers other than the blink's belong to the base class.
    if (e->timerId() != m_blink.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    m_cursorOn = !m_cursorOn;
    viewport()->update();
}

} // namespace platform
