#pragma once
// A text of paragraphs wrapped into lines of a given width, kept so that an
// edit wraps again only from the line before the change until the lines
// fall where they were: what a multi-line editor needs for a key to cost the
// same in a paragraph of 8,000 characters as in one of 200 (a QTextLayout of
// the paragraph lays out and shapes all of it at every change).
//
// A line is wrapped by laying out a window of the text from the line's start
// with the paragraph's text option, so its break falls where one layout of
// the whole paragraph puts it: a line's break depends only on the text from
// its start. Each line in view is drawn from a layout of its own text (and
// the next line's, so that it draws as a line inside a paragraph does). Text that reads right to left anywhere is wrapped and drawn a
// paragraph at a time, as one layout would do it. Positions are those of the
// text, paragraphs separated by QChar::ParagraphSeparator as in
// QTextDocument's raw text.

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

class QPainter;

namespace platform {

class WrappedTextLines
{
public:
    WrappedTextLines();
    ~WrappedTextLines();
    WrappedTextLines(const WrappedTextLines&) = delete;
    WrappedTextLines& operator=(const WrappedTextLines&) = delete;

    void setFont(const QFont& font);
    void setTextOption(const QTextOption& option);
    // The width of a line; 0 or less: no wrapping limit.
    void setWidth(qreal width);
    void setText(const QString& text);
    // The text's characters [pos, pos + removed) replaced by inserted.
    void replace(int pos, int removed, const QString& inserted);
    // An input method's composing text shown at pos on pos's line (an empty text: none).
    void setPreedit(int pos, const QString& preedit);

    const QString& text() const { return m_text; }
    int lineCount() const { return int(m_lines.size()); }
    int lineStart(int line) const { return m_lines[line].start; }
    int lineLength(int line) const { return m_lines[line].length; }
    bool endsParagraph(int line) const { return m_lines[line].paragraphEnd; }
    // Top of a line from the top of the text, and its height as QTextLine::height() gives it.
    qreal lineTop(int line) const;
    qreal lineHeight(int line) const { return m_lines[line].height; }
    // Its height unrounded, as QTextLine::naturalTextRect() gives it.
    qreal lineExactHeight(int line) const { return m_lines[line].exact; }
    // What the line adds to the text's height (the last line of a paragraph: its exact height).
    qreal lineAdvance(int line) const { return m_lines[line].advance; }
    qreal height() const;
    qreal naturalWidth(int line) const;
    // The line holding a text position; a position where a line wraps is on the next line.
    int lineAt(int pos) const;
    // The line at y from the top of the text (the first or last beyond them).
    int lineAtY(qreal y) const;
    qreal cursorToX(int pos) const;
    // The text position on line nearest x.
    int xToCursor(int line, qreal x) const;
    // How many lines were wrapped again by the last edit (for tests).
    int lastRewrapped() const { return m_lastRewrapped; }

    struct Selection
    {
        int start = 0;
        int end = 0;
        QTextCharFormat format;
    };
    // What a draw puts down: one layout of a paragraph fills all its lines' selection
    // before it draws their text, so lines drawn one by one take two passes.
    enum class Pass { Whole, Selection, Text };
    // Whether line is drawn with the line before it, by their paragraph's layout.
    bool drawnWithPrevious(int line) const
    {
        return line > 0 && m_lines[line].shared && m_lines[line].layoutLine > 0;
    }
    // Draws line with its top-left at topLeft, the selections marked as one layout would mark them;
    // a paragraph's layout draws all its lines that meet clip.
    void drawLine(QPainter& painter, int line, const QPointF& topLeft, const QList<Selection>& selections,
                  const QRectF& clip, Pass pass = Pass::Whole) const;
    // The cursor at pos, preeditCursor characters into the composing text there.
    void drawCursor(QPainter& painter, int pos, int preeditCursor, const QPointF& textTopLeft, int width) const;

private:
    struct Line
    {
        int start = 0;
        int length = 0; // without the paragraph separator
        bool paragraphEnd = false;
        qreal height = 0;
        qreal exact = 0;
        qreal advance = 0;
        // The layout that draws the line: the line's own, or its paragraph's.
        mutable std::shared_ptr<QTextLayout> layout;
        bool shared = false; // layout is the paragraph's
        int layoutLine = 0;  // the line's number in layout
        int layoutStart = 0; // the text position of layout's first character
    };
    struct Wrapped
    {
        int length = 0;
        qreal height = 0;
        qreal exact = 0;
        qreal advance = 0;
    };

    bool wholeParagraphs() const { return m_rightToLeft > 0 || m_width <= 0; }
    int paragraphEnd(int pos) const;
    Wrapped wrapLine(int start, int end) const;
    void wrapParagraph(int start, std::vector<Line>& out) const;
    void wrapFrom(int start, int firstKept, std::vector<Line>& out, int& syncLine) const;
    void rewrapAll();
    void countRightToLeft(QStringView text, int sign);
    const Line& laidOut(int line) const;
    QTextLine textLine(const Line& line) const;

    QFont m_font;
    QTextOption m_option;
    qreal m_width = 0;
    QString m_text;
    int m_preeditPos = -1;
    QString m_preedit;
    int m_rightToLeft = 0; // characters that make a paragraph wrap as a whole
    std::vector<Line> m_lines;
    mutable std::vector<qreal> m_tops; // each line's top, rebuilt after an edit
    mutable bool m_topsValid = false;
    int m_lastRewrapped = 0;
};

} // namespace platform
