#pragma once
// One line of text laid out in chunks, so that an edit lays out again only
// the few chunks around it and not the whole line: what a single-line editor
// needs to keep the cost of a key independent of the text's length. Each
// chunk is a QTextLayout of its own; the chunks stand side by side with their
// baselines on the line's baseline, so the glyphs land where one layout of
// the whole line puts them.
//
// A chunk ends only where shaping cannot join its two sides: after a blank,
// or between two CJK characters, never in front of a combining mark. Text
// that needs more than that (right-to-left or bidirectional text, the scripts
// whose shaping joins across blanks, tabs, joiners) is laid out as one chunk,
// as a single layout would do it. Positions are those of the text; a preedit
// (an input method's text being composed) is shown at its position without
// being part of the text.

#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;
class QPalette;

namespace platform {

class ChunkedTextLine
{
public:
    ChunkedTextLine();
    ~ChunkedTextLine();
    ChunkedTextLine(const ChunkedTextLine&) = delete;
    ChunkedTextLine& operator=(const ChunkedTextLine&) = delete;

    void setFont(const QFont& font);
    void setText(const QString& text);
    // The text's characters [pos, pos + removed) replaced by inserted.
    void replace(int pos, int removed, const QString& inserted);
    // An input method's composing text shown at pos (an empty text: none).
    void setPreedit(int pos, const QString& preedit);

    const QString& text() const { return m_text; }
    int chunkCount() const { return int(m_chunks.size()); }

    // Whether the text reads right to left (its first strong character does).
    bool isRightToLeft() const;
    qreal naturalWidth() const;
    qreal ascent() const;
    qreal descent() const;
    // The height of the union of the glyphs' bounding boxes, as QFontMetricsF::boundingRect gives it.
    qreal boundingHeight() const;
    // x of a text position; preeditCursor: the position inside the preedit at pos.
    qreal cursorToX(int pos, int preeditCursor = 0) const;
    // The text position nearest x, between characters.
    int xToCursor(qreal x) const;
    int nextCursorPosition(int pos, QTextLayout::CursorMode mode) const;
    int previousCursorPosition(int pos, QTextLayout::CursorMode mode) const;

    // Draws the chunks that meet clip, with [selectionStart, selectionEnd) selected.
    void draw(QPainter& painter, const QPointF& topLeft, const QRectF& clip, int selectionStart, int selectionEnd,
              const QPalette& palette) const;
    void drawCursor(QPainter& painter, const QPointF& topLeft, int pos, int preeditCursor, int width) const;

private:
    // A run of the text and its own layout, made when first needed.
    struct Chunk
    {
        int start = 0;
        int length = 0;
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
        qreal ascent = 0;
        qreal descent = 0;
        qreal boundsTop = 0;
        qreal boundsBottom = 0;
    };

    static bool plainCharacter(QChar c);
    bool chunked() const { return m_complex == 0 && m_preedit.isEmpty(); }
    bool boundaryAt(int i) const;
    void rechunk(int from, int to, std::vector<Chunk>& out) const;
    void rebuild();
    void countComplex(const QString& text, int sign);
    int chunkOf(int pos) const; // the chunk holding the character at pos (the last at the end)
    const QTextLayout& layoutOf(const Chunk& chunk) const;
    void measure() const;
    int localPosition(const Chunk& chunk, int pos) const;
    int textPosition(const Chunk& chunk, int local) const;

    QFont m_font;
    QString m_text;
    int m_complex = 0; // characters that need the whole line laid out at once
    int m_preeditPos = -1;
    QString m_preedit;
    std::vector<Chunk> m_chunks;
    mutable bool m_measured = false;
    mutable std::vector<qreal> m_left; // each chunk's x
    mutable qreal m_width = 0;
    mutable qreal m_ascent = 0;
    mutable qreal m_descent = 0;
    mutable qreal m_boundsTop = 0;
    mutable qreal m_boundsBottom = 0;
    mutable bool m_evenHeights = true;
};

} // namespace platform
