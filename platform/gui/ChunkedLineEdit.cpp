/*
 * A single-line text editor widget that stands in for QLineEdit. m_line holds the text and its
 * layout; the cursor, anchor and undo history are kept here. Typing, deleting, pasting and input
 * method commits reach edit(), which applies the length limit and validator, records a Step and
 * announces the change; undo() and redo() replay steps without those checks. Cursor and selection
 * moves end in finishSelection(), which sends their signals. Painting, mouse hits and input method
 * queries share the scroll offset that updateScroll() sets.
 */
#include "platform/gui/ChunkedLineEdit.h"

#include "platform/gui/StandardMenuItems.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>

namespace platform {

namespace {

// QLineEdit's room between its contents rectangle and the text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

// The menu copies QLineEdit's, so its items take Qt's translations of that class.
QString lineEditItem(const char* text, QKeySequence::StandardKey key)
{
    return standardItemLabel("QLineEdit", text, key);
}

// Whether Left and Right on a selection move to its edge (every keyboard scheme but
// Windows'). The platform theme says so only through private API, so a QLineEdit
// is asked once, the editor this one stands in for.
bool arrowsCollapseSelection()
{
    // The selection covers "a" with the cursor at 1. If Right collapses it, the cursor stays at 1;
    // otherwise it steps on to 2. The answer is kept for the life of the process, and the first
    // call must come when widgets can be made.
    static const bool collapse = [] {
        QLineEdit probe;
        probe.setText(QStringLiteral("ab"));
        probe.setSelection(0, 1);
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&probe, &right);
        return probe.cursorPosition() == 1;
    }();
    return collapse;
}

// Defines a word for double clicks only; word moves by keyboard follow the line's SkipWords
// positions. Marks count, so a combining accent does not cut a word in two.
bool wordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_');
}

} // namespace

ChunkedLineEdit::ChunkedLineEdit(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setBackgroundRole(QPalette::Base);
    // Key compression can deliver several typed characters in one event, which is why
    // keyPressEvent() inserts the whole of e->text().
    setAttribute(Qt::WA_KeyCompression);
    setMouseTracking(true);
    setAttribute(Qt::WA_MacShowFocusRect);
    m_line.setFont(font());
}

ChunkedLineEdit::~ChunkedLineEdit() = default;

// Replaces the text without asking the validator or sending textEdited. The undo history is
// dropped, because its positions refer to the old text, and the cursor goes to the end with
// nothing selected. The old cursor and selection are noted first, so that signals go out only for
// what changed.
void ChunkedLineEdit::setText(const QString& text)
{
    const QString given = text.left(m_maxLength);
    const bool changed = given != m_line.text();
    const int oldCursor = m_cursor;
    const bool hadSelection = hasSelectedText();
    m_preedit.clear();
    m_line.setPreedit(0, QString());
    m_line.setText(given);
    m_cursor = m_anchor = int(given.size());
    m_history.clear();
    m_undoState = 0;
    m_separateNext = true;
    update();
    if (changed)
        emit textChanged(m_line.text());
    if (oldCursor != m_cursor)
        emit cursorPositionChanged(oldCursor, m_cursor);
    if (hadSelection)
        emit selectionChanged();
}

void ChunkedLineEdit::setMaxLength(int length)
{
    m_maxLength = std::clamp(length, 0, 32767);
    if (m_line.text().size() > m_maxLength)
        setText(m_line.text());
}

// The text already present is not checked again; the validator takes effect from the next edit()
// or Enter key.
void ChunkedLineEdit::setValidator(const QValidator* validator)
{
    m_validator = validator;
}

void ChunkedLineEdit::setFrame(bool frame)
{
    m_frame = frame;
    update();
}

void ChunkedLineEdit::setCursorPosition(int pos)
{
    moveCursor(std::clamp(pos, 0, int(m_line.text().size())), false);
}

QString ChunkedLineEdit::selectedText() const
{
    if (!hasSelectedText())
        return QString();
    return m_line.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

int ChunkedLineEdit::selectionStart() const
{
    return hasSelectedText() ? std::min(m_anchor, m_cursor) : -1;
}

int ChunkedLineEdit::selectionEnd() const
{
    return hasSelectedText() ? std::max(m_anchor, m_cursor) : -1;
}

void ChunkedLineEdit::setSelection(int start, int length)
{
    const int size = int(m_line.text().size());
    const int from = std::clamp(start, 0, size);
    // A negative length puts the cursor before the anchor: start 5 and length -2 on a long enough
    // text give anchor 5 and cursor 3.
    const int to = std::clamp(start + length, 0, size);
    const int oldCursor = m_cursor;
    const int oldAnchor = m_anchor;
    separate();
    m_anchor = from;
    m_cursor = to;
    finishSelection(oldCursor, oldAnchor);
}

void ChunkedLineEdit::deselect()
{
    const int oldAnchor = m_anchor;
    m_anchor = m_cursor;
    finishSelection(m_cursor, oldAnchor);
}

void ChunkedLineEdit::selectAll()
{
    setSelection(0, int(m_line.text().size()));
}

void ChunkedLineEdit::clear()
{
    const int size = int(m_line.text().size());
    // The removal is an undo step of its own, so undo() brings the text back; unlike setText()
    // with an empty text, it can be refused by the validator.
    if (size > 0)
        edit(0, size, QString(), true);
    separate();
}

void ChunkedLineEdit::home(bool mark)
{
    moveCursor(0, mark);
}

void ChunkedLineEdit::end(bool mark)
{
    moveCursor(int(m_line.text().size()), mark);
}

void ChunkedLineEdit::cursorForward(bool mark, int steps)
{
    int pos = m_cursor;
    // The sign of steps picks the loop, so cursorBackward() can share this code. The steps are
    // added up first, and the move sends its signals once.
    for (; steps > 0; --steps)
        pos = m_line.nextCursorPosition(pos, QTextLayout::SkipCharacters);
    for (; steps < 0; ++steps)
        pos = m_line.previousCursorPosition(pos, QTextLayout::SkipCharacters);
    moveCursor(pos, mark);
}

void ChunkedLineEdit::cursorBackward(bool mark, int steps)
{
    cursorForward(mark, -steps);
}

void ChunkedLineEdit::cursorWordForward(bool mark)
{
    moveCursor(m_line.nextCursorPosition(m_cursor, QTextLayout::SkipWords), mark);
}

void ChunkedLineEdit::cursorWordBackward(bool mark)
{
    moveCursor(m_line.previousCursorPosition(m_cursor, QTextLayout::SkipWords), mark);
}

void ChunkedLineEdit::insert(const QString& text)
{
    const int from = hasSelectedText() ? selectionStart() : m_cursor;
    const int removed = hasSelectedText() ? selectionEnd() - from : 0;
    edit(from, removed, text, removed > 0);
}

void ChunkedLineEdit::backspace()
{
    if (hasSelectedText()) {
        edit(selectionStart(), selectionEnd() - selectionStart(), QString(), true);
        return;
    }
    if (m_cursor == 0)
        return;
    // One character back, both halves of a surrogate pair at once, as QLineEdit.
    const QString& text = m_line.text();
    // For a character stored as units 4 and 5 with the cursor at 6, from goes from 5 to 4 and both
    // units are removed.
    int from = m_cursor - 1;
    if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
        --from;
    edit(from, m_cursor - from, QString(), false);
}

void ChunkedLineEdit::del()
{
    if (hasSelectedText()) {
        edit(selectionStart(), selectionEnd() - selectionStart(), QString(), true);
        return;
    }
    // The line decides where the next character ends, so one press can take several UTF-16 units.
    // With no later position nothing happens.
    const int next = m_line.nextCursorPosition(m_cursor, QTextLayout::SkipCharacters);
    if (next > m_cursor)
        edit(m_cursor, next - m_cursor, QString(), false);
}

void ChunkedLineEdit::undo()
{
    if (m_undoState == 0)
        return;
    const int oldCursor = m_cursor;
    // Steps are undone backwards up to and including the one that starts the unit. Typing "ab" and
    // then pressing Backspace records an insertion of "ab" marked as separator and a removal of
    // "b" without the mark, so one undo() puts "b" back, removes "ab" and restores the cursor from
    // before the typing.
    while (m_undoState > 0) {
        const Step& step = m_history[size_t(--m_undoState)];
        applyStep(step.pos, int(step.inserted.size()), step.removed);
        m_cursor = step.cursorBefore;
        m_anchor = step.anchorBefore;
        if (step.separator)
            break;
    }
    // Typing after an undo must not be merged into the step that is now last.
    m_separateNext = true;
    announceEdit(oldCursor, false);
}

void ChunkedLineEdit::redo()
{
    if (m_undoState >= int(m_history.size()))
        return;
    const int oldCursor = m_cursor;
    // The first step is redone in any case, then the loop goes on until the step ahead starts a
    // new unit; undo() instead looks at the step it has just reverted.
    do {
        const Step& step = m_history[size_t(m_undoState++)];
        applyStep(step.pos, int(step.removed.size()), step.inserted);
        m_cursor = m_anchor = step.pos + int(step.inserted.size());
    } while (m_undoState < int(m_history.size()) && !m_history[size_t(m_undoState)].separator);
    m_separateNext = true;
    announceEdit(oldCursor, false);
}

void ChunkedLineEdit::cut()
{
    if (!hasSelectedText())
        return;
    // The copy must come first, since del() removes the selection it reads. If the validator
    // refuses the removal, the clipboard has the text all the same.
    copy();
    del();
}

void ChunkedLineEdit::copy() const
{
    const QString selected = selectedText();
    if (!selected.isEmpty())
        QGuiApplication::clipboard()->setText(selected);
}

void ChunkedLineEdit::paste()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty() && !hasSelectedText())
        return;
    separate();
    const int from = hasSelectedText() ? selectionStart() : m_cursor;
    edit(from, hasSelectedText() ? selectionEnd() - from : 0, clip, true);
    separate();
}

// New changes to the text enter the history here. Returns false, with text, cursor and redo steps
// untouched, when nothing is left to do or the validator finds the result Invalid; an Intermediate
// result is let through. separateStep makes the change an undo unit of its own, cut off from the
// edits on both sides.
bool ChunkedLineEdit::edit(int pos, int removed, QString inserted, bool separateStep)
{
    const int size = int(m_line.text().size());
    // With a limit of 10, a text of 9 and 3 units to be removed, room is 4, so "hello" is cut to
    // "hell". The cut comes before validation, so the validator judges what would really be
    // stored.
    const int room = m_maxLength - (size - removed);
    if (inserted.size() > room)
        inserted.truncate(std::max(room, 0));
    if (inserted.isEmpty() && removed == 0)
        return false;
    if (m_validator) {
        QString candidate = m_line.text();
        candidate.replace(pos, removed, inserted);
        int at = pos + int(inserted.size());
        if (m_validator->validate(candidate, at) == QValidator::Invalid)
            return false;
    }
    const int oldCursor = m_cursor;
    const bool hadSelection = hasSelectedText();
    // A new edit after undo() drops the undone steps, so redo() has nothing left.
    m_history.resize(size_t(m_undoState));
    const bool startsUnit = separateStep || m_separateNext || m_history.empty();
    Step* last = m_history.empty() ? nullptr : &m_history.back();
    // Typing joins the last step when it goes on exactly where that step's text ends: "ab"
    // inserted at 3 takes in a "c" at 5, as 3 + 2 = 5.
    if (!startsUnit && removed == 0 && last && last->removed.isEmpty()
        && last->pos + last->inserted.size() == pos) {
        last->inserted += inserted; // typing on: one step, so the history stays short
    } else {
        // The removed text, cursor and anchor have to be read before applyStep() changes the line,
        // as undo() restores them from here.
        m_history.push_back(Step{pos, m_line.text().mid(pos, removed), inserted, m_cursor, m_anchor, startsUnit});
    }
    m_undoState = int(m_history.size());
    m_separateNext = separateStep;
    applyStep(pos, removed, inserted);
    m_cursor = m_anchor = pos + int(inserted.size());
    announceEdit(oldCursor, hadSelection);
    return true;
}

// Undo and redo come through here too, so they also send textEdited and set m_edited, which later
// lets focusOutEvent() send editingFinished. Text and cursor must already be final, because slots
// may read them.
void ChunkedLineEdit::announceEdit(int oldCursor, bool hadSelection)
{
    m_edited = true;
    emit textEdited(m_line.text());
    emit textChanged(m_line.text());
    if (oldCursor != m_cursor)
        emit cursorPositionChanged(oldCursor, m_cursor);
    if (hadSelection)
        emit selectionChanged();
    restartBlink();
    update();
}

void ChunkedLineEdit::applyStep(int pos, int removed, const QString& inserted)
{
    m_line.replace(pos, removed, inserted);
}

void ChunkedLineEdit::separate()
{
    m_separateNext = true;
}

void ChunkedLineEdit::moveCursor(int pos, bool mark)
{
    const int oldCursor = m_cursor;
    const int oldAnchor = m_anchor;
    if (pos != m_cursor)
        separate();
    m_cursor = pos;
    if (!mark)
        m_anchor = pos;
    finishSelection(oldCursor, oldAnchor);
}

void ChunkedLineEdit::finishSelection(int oldCursor, int oldAnchor)
{
    // Compares the selected range, not its direction: going from anchor 2, cursor 5 to anchor 5,
    // cursor 2 sends cursorPositionChanged but not selectionChanged. Callers set the new values
    // first and pass in the old ones.
    const bool hadSelection = oldCursor != oldAnchor;
    const bool selectionMoved = hadSelection != hasSelectedText()
                                || (hasSelectedText()
                                    && (std::min(oldCursor, oldAnchor) != selectionStart()
                                        || std::max(oldCursor, oldAnchor) != selectionEnd()));
    restartBlink();
    update();
    if (oldCursor != m_cursor)
        emit cursorPositionChanged(oldCursor, m_cursor);
    if (selectionMoved)
        emit selectionChanged();
}

void ChunkedLineEdit::restartBlink()
{
    // The cursor is shown at once after an action and blinks from there. A flash time below 2,
    // such as 0 for no blinking, starts no timer and leaves it solid; 1000 ms toggles it every 500
    // ms.
    m_blinkOn = true;
    m_blink.stop();
    const int flash = QApplication::cursorFlashTime();
    if (m_cursorShown && flash >= 2)
        m_blink.start(flash / 2, this);
}

void ChunkedLineEdit::setCursorShown(bool shown)
{
    m_cursorShown = shown;
    restartBlink();
    update();
}

void ChunkedLineEdit::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_blink.timerId()) {
        QWidget::timerEvent(e);
        return;
    }
    m_blinkOn = !m_blinkOn;
    update();
}

// The same option serves painting, the contents rectangle and the size hints, so the frame is
// drawn and measured alike; lineWidth 0 stands for no frame.
QStyleOptionFrame ChunkedLineEdit::panelOption() const
{
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.rect = contentsRect();
    panel.lineWidth = m_frame ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this) : 0;
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    panel.features = QStyleOptionFrame::None;
    return panel;
}

QRect ChunkedLineEdit::lineRect() const
{
    const QStyleOptionFrame panel = panelOption();
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    const QFontMetrics fm = fontMetrics();
    // The line's height: the font's, or the text's glyphs' where they reach further.
    const int height = std::max(qRound(m_line.boundingHeight()), fm.height());
    const int top = r.y() + (r.height() - height + 1) / 2;
    return QRect(r.x() + kHorizontalMargin, top, r.width() - 2 * kHorizontalMargin, height);
}

qreal ChunkedLineEdit::cursorX() const
{
    return m_line.cursorToX(m_cursor, m_preedit.isEmpty() ? 0 : m_preeditCursor);
}

void ChunkedLineEdit::updateScroll(const QRect& line) const
{
    const int cix = qRound(cursorX());
    const int widthUsed = qRound(m_line.naturalWidth()) + 1;
    // Text that fits is not scrolled, but right-to-left text gets a negative offset that pushes it
    // to the right edge: 61 used of 100 gives -38.
    if (widthUsed <= line.width())
        m_hscroll = m_line.isRightToLeft() ? widthUsed - line.width() + 1 : 0;
    else if (cix - m_hscroll >= line.width())
        m_hscroll = cix - line.width() + 1;
    else if (cix - m_hscroll < 0 && m_hscroll < widthUsed)
        m_hscroll = cix;
    else if (widthUsed - m_hscroll < line.width())
        m_hscroll = widthUsed - line.width() + 1;
    else
        m_hscroll = std::max(0, m_hscroll);
}

void ChunkedLineEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const QStyleOptionFrame panel = panelOption();
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    p.setClipRect(r);
    const QRect line = lineRect();
    // Must run before topLeft is worked out, since that uses m_hscroll.
    updateScroll(line);
    const QFontMetrics fm = fontMetrics();
    // The baseline stays where the font puts it when another script's font is taller.
    const QPoint topLeft = line.topLeft() - QPoint(m_hscroll, qRound(m_line.ascent()) - fm.ascent());
    p.setPen(pal.text().color());
    const int from = hasSelectedText() ? selectionStart() : 0;
    const int to = hasSelectedText() ? selectionEnd() : 0;
    m_line.draw(p, topLeft, r, from, to, pal);
    if (m_cursorShown && m_blinkOn)
        m_line.drawCursor(p, topLeft, m_cursor, m_preedit.isEmpty() ? 0 : m_preeditCursor,
                          style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel));
}

// Undoes the shift that paintEvent() applies: with contents at x 3, offset 81 and margin 2, a
// click at 30 is 30 - 3 + 81 - 2 = 106 in the line. The offset is the one left by the last
// updateScroll().
int ChunkedLineEdit::xToPos(int x) const
{
    const QStyleOptionFrame panel = panelOption();
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return m_line.xToCursor(x - r.x() + m_hscroll - kHorizontalMargin);
}

bool ChunkedLineEdit::overridesShortcut(QKeyEvent* e) const
{
    // The keys an editor answers itself go to it before any window's shortcut, as in QLineEdit.
    static const QKeySequence::StandardKey own[] = {
        QKeySequence::Copy,
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Redo,
        QKeySequence::Undo,
        QKeySequence::MoveToNextWord,
        QKeySequence::MoveToPreviousWord,
        QKeySequence::MoveToStartOfDocument,
        QKeySequence::MoveToEndOfDocument,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectAll,
        QKeySequence::SelectEndOfDocument,
        QKeySequence::DeleteCompleteLine,
    };
    for (const QKeySequence::StandardKey key : own) {
        if (e->matches(key))
            return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    // Qt gives special keys values from Key_Escape up, so lower ones are characters; with at most
    // Shift held they are text for the editor.
    if (e->key() < Qt::Key_Escape)
        return true;
    switch (e->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

bool ChunkedLineEdit::acceptableKey(const QKeyEvent* e) const
{
    const QString text = e->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Format characters such as the zero-width joiner are let in before the Ctrl test, so they can
    // be typed even with Ctrl held.
    if (c.category() == QChar::Other_Format)
        return true;
    // Only Ctrl alone or with Shift is refused. Ctrl with Alt passes, as AltGr characters can
    // arrive that way.
    if (e->modifiers() == Qt::ControlModifier || e->modifiers() == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse
           || (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

bool ChunkedLineEdit::event(QEvent* e)
{
    // Accepting a ShortcutOverride makes Qt send the key as an ordinary key press instead of
    // triggering a shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (overridesShortcut(key)) {
            key->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void ChunkedLineEdit::keyPressEvent(QKeyEvent* e)
{
    // The signals go out only when the text is Acceptable; Intermediate, which edit() allows, is
    // not enough. m_edited is cleared first, so losing focus afterwards does not send
    // editingFinished again. The event is ignored either way, so that a parent, such as a dialog
    // with a default button, can act on it.
    if (e->key() == Qt::Key_Enter || e->key() == Qt::Key_Return) {
        QString typed = m_line.text();
        int at = m_cursor;
        if (!m_validator || m_validator->validate(typed, at) == QValidator::Acceptable) {
            emit returnPressed();
            m_edited = false;
            emit editingFinished();
        }
        e->ignore();
        return;
    }
    bool known = true;
    if (e == QKeySequence::Undo)
        undo();
    else if (e == QKeySequence::Redo)
        redo();
    else if (e == QKeySequence::SelectAll)
        selectAll();
    else if (e == QKeySequence::Copy)
        copy();
    else if (e == QKeySequence::Paste)
        paste();
    else if (e == QKeySequence::Cut)
        cut();
    else if (e == QKeySequence::DeleteEndOfLine) {
        setSelection(m_cursor, int(m_line.text().size()) - m_cursor);
        copy();
        del();
    } else if (e == QKeySequence::MoveToStartOfLine || e == QKeySequence::MoveToStartOfBlock)
        home(false);
    else if (e == QKeySequence::MoveToEndOfLine || e == QKeySequence::MoveToEndOfBlock)
        end(false);
    else if (e == QKeySequence::SelectStartOfLine || e == QKeySequence::SelectStartOfBlock)
        home(true);
    else if (e == QKeySequence::SelectEndOfLine || e == QKeySequence::SelectEndOfBlock)
        end(true);
    else if (e == QKeySequence::MoveToNextChar) {
        if (hasSelectedText() && arrowsCollapseSelection())
            moveCursor(selectionEnd(), false);
        else
            cursorForward(false, 1);
    } else if (e == QKeySequence::SelectNextChar)
        cursorForward(true, 1);
    else if (e == QKeySequence::MoveToPreviousChar) {
        if (hasSelectedText() && arrowsCollapseSelection())
            moveCursor(selectionStart(), false);
        else
            cursorForward(false, -1);
    } else if (e == QKeySequence::SelectPreviousChar)
        cursorForward(true, -1);
    else if (e == QKeySequence::MoveToNextWord)
        cursorWordForward(false);
    else if (e == QKeySequence::MoveToPreviousWord)
        cursorWordBackward(false);
    else if (e == QKeySequence::SelectNextWord)
        cursorWordForward(true);
    else if (e == QKeySequence::SelectPreviousWord)
        cursorWordBackward(true);
    else if (e == QKeySequence::Delete)
        del();
    else if (e == QKeySequence::DeleteEndOfWord) {
        if (!hasSelectedText())
            cursorWordForward(true);
        if (hasSelectedText())
            del();
    } else if (e == QKeySequence::DeleteStartOfWord) {
        if (!hasSelectedText())
            cursorWordBackward(true);
        // At the start of the text nothing gets selected, and del() without a selection would
        // remove the character ahead.
        if (hasSelectedText())
            del();
    } else if (e == QKeySequence::DeleteCompleteLine) {
        selectAll();
        copy();
        del();
    } else if ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_Backspace) {
        cursorWordBackward(true);
        del();
    } else if (!(e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_Backspace) {
        backspace();
    } else {
        known = false;
    }
    // No editing key matched: acceptable text is typed in, anything else is ignored so that the
    // parent widget can have it.
    if (!known) {
        if (acceptableKey(e)) {
            insert(e->text());
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    if (QGuiApplication::clipboard()->supportsSelection() && hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    e->accept();
}

void ChunkedLineEdit::inputMethodEvent(QInputMethodEvent* e)
{
    if (!e->commitString().isEmpty() || e->replacementLength() > 0) {
        int from = hasSelectedText() ? selectionStart() : m_cursor;
        int removed = hasSelectedText() ? selectionEnd() - from : 0;
        // replacementStart() counts from the cursor: with the cursor at 5, start -2 and length 2,
        // units 3 and 4 are replaced. A selection, when there is one, is replaced instead.
        if (!hasSelectedText() && e->replacementLength() > 0) {
            from = std::clamp(m_cursor + e->replacementStart(), 0, int(m_line.text().size()));
            removed = std::min(e->replacementLength(), int(m_line.text().size()) - from);
        }
        edit(from, removed, e->commitString(), true);
    }
    m_preedit = e->preeditString();
    m_preeditCursor = int(m_preedit.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            m_preeditCursor = a.start;
    }
    // The commit above may have moved m_cursor, so the preedit text is placed only now.
    m_line.setPreedit(m_cursor, m_preedit);
    restartBlink();
    update();
    e->accept();
}

QVariant ChunkedLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return isEnabled();
    case Qt::ImCursorRectangle: {
        const QRect line = lineRect();
        // The query can come before the next paint, so the offset is brought up to date first.
        updateScroll(line);
        const int x = line.x() - m_hscroll + qRound(cursorX());
        return QRect(x, line.y(), 1, line.height());
    }
    case Qt::ImAnchorRectangle: return inputMethodQuery(Qt::ImCursorRectangle);
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return m_cursor;
    case Qt::ImSurroundingText: return m_line.text();
    case Qt::ImCurrentSelection: return selectedText();
    case Qt::ImMaximumTextLength: return m_maxLength;
    case Qt::ImAnchorPosition: return m_anchor;
    case Qt::ImTextBeforeCursor: return m_line.text().left(m_cursor);
    case Qt::ImTextAfterCursor: return m_line.text().mid(m_cursor);
    default: return QWidget::inputMethodQuery(query);
    }
}

void ChunkedLineEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    const int pos = xToPos(qRound(e->position().x()));
    moveCursor(pos, e->modifiers() & Qt::ShiftModifier);
    m_selecting = true;
    e->accept();
}

void ChunkedLineEdit::mouseMoveEvent(QMouseEvent* e)
{
    if (m_selecting && (e->buttons() & Qt::LeftButton))
        moveCursor(xToPos(qRound(e->position().x())), true);
    QWidget::mouseMoveEvent(e);
}

void ChunkedLineEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        m_selecting = false;
        if (QGuiApplication::clipboard()->supportsSelection() && hasSelectedText())
            QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    }
    QWidget::mouseReleaseEvent(e);
}

void ChunkedLineEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The word under the mouse.
    const QString& text = m_line.text();
    const int pos = xToPos(qRound(e->position().x()));
    // Grows both ways from the clicked position: in "foo bar", position 5 gives 4 to 7, "bar".
    // With no word character on either side, the one character after the position is taken.
    int start = pos;
    int end = pos;
    while (start > 0 && wordCharacter(text.at(start - 1)))
        --start;
    while (end < text.size() && wordCharacter(text.at(end)))
        ++end;
    if (start == end && end < text.size())
        ++end;
    setSelection(start, end - start);
    m_selecting = false;
}

void ChunkedLineEdit::focusInEvent(QFocusEvent* e)
{
    if ((e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
         || e->reason() == Qt::ShortcutFocusReason)
        && !hasSelectedText())
        selectAll();
    setCursorShown(true);
    QWidget::focusInEvent(e);
}

void ChunkedLineEdit::focusOutEvent(QFocusEvent* e)
{
    // The selection survives a popup or a change of window, so the context menu can still act on
    // it. A popup does not end the editing either, so editingFinished waits.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        deselect();
    setCursorShown(false);
    if (e->reason() != Qt::PopupFocusReason && m_edited) {
        m_edited = false;
        emit editingFinished();
    }
    QWidget::focusOutEvent(e);
}

// The menu is a child of the editor and lives as long as it does unless deleted earlier, as
// contextMenuEvent() arranges. Entries are enabled by the state at this moment, so a menu should
// be built anew each time it is shown.
QMenu* ChunkedLineEdit::createStandardContextMenu()
{
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("qt_edit_menu"));
    QAction* action = popup->addAction(lineEditItem("&Undo", QKeySequence::Undo), this, &ChunkedLineEdit::undo);
    action->setEnabled(isUndoAvailable());
    setThemeIcon(action, QStringLiteral("edit-undo"));
    action = popup->addAction(lineEditItem("&Redo", QKeySequence::Redo), this, &ChunkedLineEdit::redo);
    action->setEnabled(isRedoAvailable());
    setThemeIcon(action, QStringLiteral("edit-redo"));
    popup->addSeparator();
    action = popup->addAction(lineEditItem("Cu&t", QKeySequence::Cut), this, &ChunkedLineEdit::cut);
    action->setEnabled(hasSelectedText());
    setThemeIcon(action, QStringLiteral("edit-cut"));
    action = popup->addAction(lineEditItem("&Copy", QKeySequence::Copy), this, &ChunkedLineEdit::copy);
    action->setEnabled(hasSelectedText());
    setThemeIcon(action, QStringLiteral("edit-copy"));
    action = popup->addAction(lineEditItem("&Paste", QKeySequence::Paste), this, &ChunkedLineEdit::paste);
    action->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
    setThemeIcon(action, QStringLiteral("edit-paste"));
    action = popup->addAction(QCoreApplication::translate("QLineEdit", "Delete"), this, &ChunkedLineEdit::del);
    action->setEnabled(!m_line.text().isEmpty() && hasSelectedText());
    setThemeIcon(action, QStringLiteral("edit-delete"));
    popup->addSeparator();
    action = popup->addAction(lineEditItem("Select All", QKeySequence::SelectAll), this,
                              &ChunkedLineEdit::selectAll);
    // With no selection both ends are -1 and the difference is 0, so the item is enabled as long
    // as there is text.
    action->setEnabled(!m_line.text().isEmpty() && selectionEnd() - selectionStart() != m_line.text().size());
    setThemeIcon(action, QStringLiteral("edit-select-all"));
    return popup;
}

void ChunkedLineEdit::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void ChunkedLineEdit::changeEvent(QEvent* e)
{
    // The line is given the font separately, so each change has to be passed on; the constructor
    // passes the first one.
    if (e->type() == QEvent::FontChange)
        m_line.setFont(font());
    else if (e->type() == QEvent::ActivationChange && !palette().isEqual(QPalette::Active, QPalette::Inactive))
        update();
    else if (e->type() == QEvent::StyleChange)
        update();
    QWidget::changeEvent(e);
}

QSize ChunkedLineEdit::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(font());
    const int h = std::max(fm.height(), 14) + 2 * kVerticalMargin;
    // Room for 17 letters x: at 7 pixels each, 17 * 7 + 4 = 123 wide before the style adds its
    // frame.
    const int w = fm.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
    const QStyleOptionFrame opt = panelOption();
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, h), this);
}

QSize ChunkedLineEdit::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics fm = fontMetrics();
    const int h = fm.height() + std::max(2 * kVerticalMargin, fm.leading());
    const int w = fm.maxWidth() + 2 * kHorizontalMargin;
    const QStyleOptionFrame opt = panelOption();
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, h), this);
}

} // namespace platform
