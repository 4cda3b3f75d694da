#pragma once
// A single-line editor that looks and answers like QLineEdit but lays out
// only the part of its text that an edit changed (ChunkedTextLine), so that
// a key costs the same in a field of 8,000 characters as in one of 200:
// QLineEdit lays out and measures its whole text at every key. It draws the
// style's line-edit frame, scrolls, selects, moves by characters and words,
// keeps an undo history, copies, cuts and pastes, takes input methods' text,
// and follows QLineEdit's keys, shortcut overrides, maximum length and
// validator; what text() gives is exactly what was typed. What it leaves
// out: echo modes, input masks, completers, placeholders, drag and drop and
// read-only editing (none of its users needs them).

#include "platform/gui/ChunkedTextLine.h"

#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

#include <vector>

class QMenu;
class QStyleOptionFrame;
class QValidator;

namespace platform {

class ChunkedLineEdit : public QWidget
{
    Q_OBJECT
public:
    explicit ChunkedLineEdit(QWidget* parent = nullptr);
    ~ChunkedLineEdit() override;

    QString text() const { return m_line.text(); }
    void setText(const QString& text);
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);
    const QValidator* validator() const { return m_validator; }
    void setValidator(const QValidator* validator);
    bool hasFrame() const { return m_frame; }
    void setFrame(bool frame);

    int cursorPosition() const { return m_cursor; }
    void setCursorPosition(int pos);
    bool hasSelectedText() const { return m_anchor != m_cursor; }
    QString selectedText() const;
    int selectionStart() const; // -1 without a selection
    int selectionEnd() const;
    void setSelection(int start, int length);
    void deselect();
    void home(bool mark);
    void end(bool mark);
    void cursorForward(bool mark, int steps = 1);
    void cursorBackward(bool mark, int steps = 1);
    void cursorWordForward(bool mark);
    void cursorWordBackward(bool mark);
    // Typed or given text in place of the selection, at the cursor.
    void insert(const QString& text);
    void backspace();
    void del();
    bool isUndoAvailable() const { return m_undoState > 0; }
    bool isRedoAvailable() const { return m_undoState < int(m_history.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QMenu* createStandardContextMenu();
    // For tests: how many chunks the text is laid out in.
    int chunkCount() const { return m_line.chunkCount(); }

public slots:
    void selectAll();
    void clear();
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();

signals:
    void textChanged(const QString& text);
    void textEdited(const QString& text);
    void cursorPositionChanged(int oldPos, int newPos);
    void selectionChanged();
    void returnPressed();
    void editingFinished();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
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
    void timerEvent(QTimerEvent* e) override;

private:
    // One step of the undo history: the text at pos that was removed and the text put there.
    struct Step
    {
        int pos = 0;
        QString removed;
        QString inserted;
        int cursorBefore = 0;
        int anchorBefore = 0;
        bool separator = false; // a step that starts a new undo unit
    };

    bool overridesShortcut(QKeyEvent* e) const;
    bool acceptableKey(const QKeyEvent* e) const;
    // Replaces [pos, pos + removed) with inserted as a user's edit; false when refused.
    bool edit(int pos, int removed, QString inserted, bool separate);
    void applyStep(int pos, int removed, const QString& inserted);
    // The signals and repaint of a change of the text by the user.
    void announceEdit(int oldCursor, bool hadSelection);
    void moveCursor(int pos, bool mark);
    void separate();
    void finishSelection(int oldCursor, int oldAnchor);
    void restartBlink();
    void setCursorShown(bool shown);
    QStyleOptionFrame panelOption() const;
    QRect lineRect() const;
    int xToPos(int x) const;
    void updateScroll(const QRect& line) const;
    qreal cursorX() const;

    ChunkedTextLine m_line;
    int m_cursor = 0;
    int m_anchor = 0;
    int m_maxLength = 32767;
    QPointer<const QValidator> m_validator;
    bool m_frame = true;
    mutable int m_hscroll = 0;
    bool m_cursorShown = false;
    bool m_blinkOn = true;
    QBasicTimer m_blink;
    QString m_preedit;
    int m_preeditCursor = 0;
    bool m_edited = false;    // typed into since editingFinished
    bool m_selecting = false; // a mouse drag in progress
    std::vector<Step> m_history;
    int m_undoState = 0;
    bool m_separateNext = true;
};

} // namespace platform
