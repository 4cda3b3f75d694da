#pragma once
// A wrapped multi-line plain-text editor that looks and answers like
// QPlainTextEdit but wraps again only the lines an edit changed
// (WrappedTextLines) and draws only the lines in view, so that a key costs
// the same in a paragraph of 8,000 characters as in one of 200:
// QPlainTextEdit lays out, shapes and measures the whole paragraph at every
// key, several times.
//
// Its text, cursor, selection and undo history are a QTextDocument and a
// QTextCursor, edited as QPlainTextEdit's own control edits them, so what
// toPlainText() gives, where the cursor goes and what undo takes back are
// QPlainTextEdit's. It draws the frame, margins, wrapped lines, selection
// and cursor QPlainTextEdit draws, scrolls by lines as it does, moves by
// characters, words, lines and pages, takes the mouse, copies, cuts and
// pastes, takes input methods' text and can be read-only. What it leaves
// out: rich text, line wrap modes other than the widget's width, overwrite
// mode, drag and drop, centring on scroll and placeholders (none of its
// users needs them).

#include "platform/gui/WrappedTextLines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextCursor>

class QMenu;
class QTextDocument;

namespace platform {

class ChunkedTextEdit : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ChunkedTextEdit(QWidget* parent = nullptr);
    ~ChunkedTextEdit() override;

    QString toPlainText() const;
    void setPlainText(const QString& text);
    QTextDocument* document() const { return m_document; }
    QTextCursor textCursor() const { return m_cursor; }
    void setTextCursor(const QTextCursor& cursor);
    bool moveCursor(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    void ensureCursorVisible();
    QRect cursorRect() const;
    QMenu* createStandardContextMenu();
    // For tests: how many lines the text is wrapped in, and how many the last edit wrapped again.
    int wrappedLineCount() const { return m_lines.lineCount(); }
    int lastRewrapped() const { return m_lines.lastRewrapped(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public slots:
    void selectAll();
    void clear();
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    static int unplainCharacters(QStringView text);
    void documentChanged(int pos, int removed, int added);
    bool moveKey(QKeyEvent* e);
    bool editKey(QKeyEvent* e);
    void insertInBlock(const QString& text, bool joinsTyping);
    bool acceptableInput(const QKeyEvent* e) const;
    static bool commonEditingKey(const QKeyEvent* e);
    bool moveVertically(int lines, QTextCursor::MoveMode mode);
    bool moveToLineEdge(bool end, QTextCursor::MoveMode mode);
    void pageUpDown(bool down, QTextCursor::MoveMode mode);
    // After the cursor or the selection moved: the signals, the blink and the repaint.
    void cursorMoved(int oldPosition, int oldAnchor);
    void rewrapToWidth();
    void adjustScrollBar();
    void setTopLine(int line);
    qreal margin() const;
    int paragraphStartLine(int line) const;
    qreal naturalOffset(int line) const;
    qreal verticalOffset() const;
    // y of a line's top in the viewport.
    qreal lineY(int line) const;
    int positionAt(const QPointF& point) const;
    void setBlinking(bool blinking);
    void showCursorNow();

    QTextDocument* m_document;
    QTextCursor m_cursor;
    WrappedTextLines m_lines;
    int m_topLine = 0;
    qreal m_fraction = 0; // of a pixel, left by the last scroll
    int m_maxTopLine = 0;
    bool m_readOnly = false;
    int m_unplain = 0;       // characters toPlainText() gives as others
    qreal m_desiredX = -1;   // the x that Up and Down keep to
    bool m_cursorOn = false; // drawn now (it blinks while the editor has the focus)
    QBasicTimer m_blink;
    bool m_selecting = false;
    bool m_adjusting = false;
    QString m_preedit;
    int m_preeditCursor = 0;
    int m_insertEnd = -1; // where the last change inserted text ended; -1 after any other
};

} // namespace platform
