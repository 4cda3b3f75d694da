/*
 * Lays out, measures and draws one line of text as a row of separately shaped chunks. Edits split
 * the touched stretch again and clear m_measured; nothing is shaped until a query or a draw asks
 * for it. measure() then has layoutOf() make the missing layouts and adds up their widths in
 * m_left, which leads from an x to a chunk, as chunkOf() leads there from a text position.
 * m_chunks holds at least one chunk and covers the text without gaps; the lookups rely on both.
 */
#include "platform/gui/ChunkedTextLine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace platform {

namespace {

// Characters a chunk holds at least, so that an edit lays out a few hundred
// characters at most and a long line has a few hundred chunks at most.
constexpr int kChunkLength = 48;
// Word moves read the chunks around the position: a word longer than this
// many chunks on either side is crossed in more than one move.
constexpr int kWordWindow = 4;

bool cjk(char16_t u)
{
    return (u >= 0x2E80 && u < 0xA000) || (u >= 0xAC00 && u < 0xD7A4) || (u >= 0xF900 && u < 0xFB00)
           || (u >= 0xFE30 && u < 0xFE50) || (u >= 0xFF00 && u < 0xFFF0);
}

// What a single-line editor shows for the text: the control characters (but
// the tab) and the line and paragraph separators as blanks, as QLineEdit does.
QString shownText(QString text)
{
    // One character is swapped for one character, so positions in the shown text equal those in
    // m_text.
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09) || u == 0x2028 || u == 0x2029 || u == 0xFFFC)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

ChunkedTextLine::ChunkedTextLine()
{
    rebuild();
}

ChunkedTextLine::~ChunkedTextLine() = default;

// One character for which this is false puts the whole line into a single chunk. A range added
// here must neither reorder the text nor join across a place that boundaryAt() accepts.
bool ChunkedTextLine::plainCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u == 0x09)
        return false;                     // tab stops depend on the whole line
    return u < 0x0590                     // Latin, Greek, Cyrillic, Armenian, their marks
           || (u >= 0x1E00 && u < 0x2000) // Latin and Greek extended
           || (u >= 0x2010 && u < 0x2028) // punctuation, not the spaces, joiners and marks before it
           || (u >= 0x2030 && u < 0x2060) || (u >= 0x2070 && u < 0x2C00) // symbols
           || cjk(u) || (u >= 0xD800 && u < 0xE000);
}

// Keeps m_complex current from the changed characters alone, so an edit need not scan the whole
// text. What was added with 1 must be taken off with -1, or chunked() answers wrongly from then
// on.
void ChunkedTextLine::countComplex(const QString& text, int sign)
{
    for (const QChar c : text) {
        if (!plainCharacter(c))
            m_complex += sign;
    }
}

bool ChunkedTextLine::boundaryAt(int i) const
{
    if (i <= 0 || i >= m_text.size())
        return false;
    const QChar before = m_text.at(i - 1);
    const QChar after = m_text.at(i);
    // A mark belongs to the character before it and a surrogate pair is one character; a cut here
    // would shape the parts separately.
    if (after.isMark() || after.isLowSurrogate() || before.isHighSurrogate())
        return false;
    return before == QLatin1Char(' ') || (cjk(before.unicode()) && cjk(after.unicode()));
}

// Cuts [from, to) at the first boundary that leaves kChunkLength characters on both sides, and
// repeats. For 0 to 120 the search runs from 48 to 72; a boundary at 50 gives [0, 50), and the 70
// characters left are not above 96, so they form the last chunk. Without a boundary the rest stays
// one chunk, however long.
void ChunkedTextLine::rechunk(int from, int to, std::vector<Chunk>& out) const
{
    int start = from;
    while (to - start > 2 * kChunkLength) {
        int cut = -1;
        for (int i = start + kChunkLength; i <= to - kChunkLength; ++i) {
            if (boundaryAt(i)) {
                cut = i;
                break;
            }
        }
        if (cut < 0)
            break;
        Chunk chunk;
        chunk.start = start;
        chunk.length = cut - start;
        out.push_back(std::move(chunk));
        start = cut;
    }
    // Reached for from == to as well, so an empty text still gets a chunk, of length 0.
    Chunk last;
    last.start = start;
    last.length = to - start;
    out.push_back(std::move(last));
}

void ChunkedTextLine::rebuild()
{
    m_chunks.clear();
    if (chunked()) {
        rechunk(0, int(m_text.size()), m_chunks);
    } else {
        Chunk whole;
        whole.length = int(m_text.size());
        m_chunks.push_back(std::move(whole));
    }
    m_measured = false;
}

void ChunkedTextLine::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    rebuild();
}

void ChunkedTextLine::setText(const QString& text)
{
    m_text = text;
    m_complex = 0;
    countComplex(m_text, 1);
    rebuild();
}

void ChunkedTextLine::replace(int pos, int removed, const QString& inserted)
{
    // pos is settled first, because the room for removed depends on it: in a text of 10, pos 8 and
    // removed 5 become 8 and 2.
    pos = std::clamp(pos, 0, int(m_text.size()));
    removed = std::clamp(removed, 0, int(m_text.size()) - pos);
    const bool wasChunked = chunked();
    // The chunks the edit touches and one on either side: the boundaries around
    // them stand between characters the edit leaves alone, so they stay valid.
    const int first = std::max(chunkOf(std::max(pos - 1, 0)) - 1, 0);
    const int last = std::min(chunkOf(pos + removed) + 1, int(m_chunks.size()) - 1);
    countComplex(m_text.mid(pos, removed), -1);
    countComplex(inserted, 1);
    m_text.replace(pos, removed, inserted);
    // Patching works only if the line was in chunks and still is. An inserted tab, or the removal
    // of the last complex character, changes that and needs the full rebuild.
    if (!wasChunked || !chunked()) {
        rebuild();
        return;
    }
    // Positions behind the edit move by delta: 3 characters replaced by 5 give 2. from lies in
    // front of the edit and stays; to is the old end of the last touched chunk, moved along.
    const int delta = int(inserted.size()) - removed;
    const int from = m_chunks[first].start;
    const int to = m_chunks[last].start + m_chunks[last].length + delta;
    std::vector<Chunk> middle;
    rechunk(from, to, middle);
    // Chunks behind the edit keep their layouts, since only their place in the text has changed.
    for (size_t k = size_t(last) + 1; k < m_chunks.size(); ++k)
        m_chunks[k].start += delta;
    m_chunks.erase(m_chunks.begin() + first, m_chunks.begin() + last + 1);
    m_chunks.insert(m_chunks.begin() + first, std::make_move_iterator(middle.begin()),
                    std::make_move_iterator(middle.end()));
    m_measured = false;
}

// A preedit switches chunked() off, so the line is one chunk starting at 0 until the preedit is
// emptied. pos does not matter for an empty preedit, so clearing it twice keeps the layouts.
void ChunkedTextLine::setPreedit(int pos, const QString& preedit)
{
    if (preedit == m_preedit && (preedit.isEmpty() || pos == m_preeditPos))
        return;
    m_preedit = preedit;
    m_preeditPos = preedit.isEmpty() ? -1 : std::clamp(pos, 0, int(m_text.size()));
    rebuild();
}

// Finds the last chunk that starts at or before pos. With starts 0, 50 and 110, pos 50 gives chunk
// 1: a border belongs to the chunk behind it, so callers that want the one in front pass pos - 1.
int ChunkedTextLine::chunkOf(int pos) const
{
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), pos,
                                        [](int p, const Chunk& c) { return p < c.start; });
    return std::max(int(after - m_chunks.begin()) - 1, 0);
}

const QTextLayout& ChunkedTextLine::layoutOf(const Chunk& chunk) const
{
    if (chunk.layout)
        return *chunk.layout;
    auto& c = const_cast<Chunk&>(chunk);
    const QString shown = shownText(m_text.mid(chunk.start, chunk.length));
    c.layout = std::make_unique<QTextLayout>(shown, m_font);
    QTextOption option = c.layout->textOption();
    option.setTextDirection(isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    // A chunk may end in a blank. Without this flag the natural width would leave the blank out
    // and the next chunk would start too far left.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    c.layout->setTextOption(option);
    c.layout->setCacheEnabled(true);
    if (!m_preedit.isEmpty())
        c.layout->setPreeditArea(m_preeditPos - chunk.start, m_preedit);
    c.layout->beginLayout();
    const QTextLine line = c.layout->createLine();
    c.layout->endLayout();
    c.width = line.naturalTextWidth();
    c.ascent = line.ascent();
    c.descent = line.descent();
    QString measured = shown;
    if (!m_preedit.isEmpty())
        measured.insert(m_preeditPos - chunk.start, m_preedit);
    const QRectF bounds = QFontMetricsF(m_font).boundingRect(measured);
    c.boundsTop = bounds.top();
    c.boundsBottom = bounds.bottom();
    return *c.layout;
}

void ChunkedTextLine::measure() const
{
    if (m_measured)
        return;
    m_left.resize(m_chunks.size());
    m_width = 0;
    m_ascent = 0;
    m_descent = 0;
    m_boundsTop = 0;
    m_boundsBottom = 0;
    // layoutOf() has to run before the chunk's width and heights are read, since it sets them.
    // Three chunks with widths 300, 310 and 200 get the left edges 0, 300 and 610.
    for (size_t k = 0; k < m_chunks.size(); ++k) {
        const Chunk& chunk = m_chunks[k];
        layoutOf(chunk);
        m_left[k] = m_width;
        m_width += chunk.width;
        m_ascent = std::max(m_ascent, chunk.ascent);
        m_descent = std::max(m_descent, chunk.descent);
        // The first chunk sets the bounds instead of being merged with 0: glyphs that all lie
        // above the baseline have a negative bottom, which a maximum with 0 would lose.
        m_boundsTop = k == 0 ? chunk.boundsTop : std::min(m_boundsTop, chunk.boundsTop);
        m_boundsBottom = k == 0 ? chunk.boundsBottom : std::max(m_boundsBottom, chunk.boundsBottom);
    }
    m_evenHeights = std::all_of(m_chunks.begin(), m_chunks.end(),
                                [this](const Chunk& c) { return c.ascent == m_ascent && c.descent == m_descent; });
    m_measured = true;
}

bool ChunkedTextLine::isRightToLeft() const
{
    // Plain text holds no right-to-left character: only whole-line text is read.
    return !chunked() && m_text.isRightToLeft();
}

qreal ChunkedTextLine::naturalWidth() const
{
    measure();
    return m_width;
}

qreal ChunkedTextLine::ascent() const
{
    measure();
    return m_ascent;
}

qreal ChunkedTextLine::descent() const
{
    measure();
    return m_descent;
}

qreal ChunkedTextLine::boundingHeight() const
{
    measure();
    return m_boundsBottom - m_boundsTop;
}

// Turns a text position into one of the chunk's layout. With a preedit of 3 characters at 5,
// position 5 stays 5, in front of the preedit, and 6 becomes 9.
int ChunkedTextLine::localPosition(const Chunk& chunk, int pos) const
{
    int local = std::clamp(pos - chunk.start, 0, chunk.length);
    if (!m_preedit.isEmpty() && pos > m_preeditPos)
        local += int(m_preedit.size());
    return local;
}

// Undoes localPosition(). With the same preedit of 3 at 5, layout position 9 gives 6, while 6 to 8
// belong to the preedit and all give 5.
int ChunkedTextLine::textPosition(const Chunk& chunk, int local) const
{
    if (!m_preedit.isEmpty()) {
        const int at = m_preeditPos - chunk.start;
        if (local > at)
            local = std::max(at, local - int(m_preedit.size()));
    }
    return chunk.start + std::clamp(local, 0, chunk.length);
}

qreal ChunkedTextLine::cursorToX(int pos, int preeditCursor) const
{
    measure();
    const int k = chunkOf(pos);
    const Chunk& chunk = m_chunks[size_t(k)];
    return m_left[size_t(k)] + layoutOf(chunk).lineAt(0).cursorToX(localPosition(chunk, pos) + preeditCursor);
}

int ChunkedTextLine::xToCursor(qreal x) const
{
    measure();
    const auto after = std::upper_bound(m_left.begin(), m_left.end(), x);
    const int k = std::max(int(after - m_left.begin()) - 1, 0);
    const Chunk& chunk = m_chunks[size_t(k)];
    const int local = layoutOf(chunk).lineAt(0).xToCursor(x - m_left[size_t(k)],
                                                          QTextLine::CursorBetweenCharacters);
    return textPosition(chunk, local);
}

int ChunkedTextLine::nextCursorPosition(int pos, QTextLayout::CursorMode mode) const
{
    if (pos >= m_text.size())
        return int(m_text.size());
    // On a border this is the chunk behind pos, so the step has a character to cross;
    // previousCursorPosition() looks up pos - 1 for the same reason.
    const int k = chunkOf(pos);
    if (mode == QTextLayout::SkipCharacters || m_chunks.size() == 1) {
        const Chunk& chunk = m_chunks[size_t(k)];
        return textPosition(chunk, layoutOf(chunk).nextCursorPosition(localPosition(chunk, pos), mode));
    }
    // A word may run on into the next chunks: the move reads those as one text.
    const Chunk& last = m_chunks[size_t(std::min(k + kWordWindow, int(m_chunks.size()) - 1))];
    const int from = m_chunks[size_t(k)].start;
    const QTextLayout window(m_text.mid(from, last.start + last.length - from), m_font);
    return from + window.nextCursorPosition(pos - from, mode);
}

int ChunkedTextLine::previousCursorPosition(int pos, QTextLayout::CursorMode mode) const
{
    if (pos <= 0)
        return 0;
    const int k = chunkOf(pos - 1);
    if (mode == QTextLayout::SkipCharacters || m_chunks.size() == 1) {
        const Chunk& chunk = m_chunks[size_t(k)];
        return textPosition(chunk, layoutOf(chunk).previousCursorPosition(localPosition(chunk, pos), mode));
    }
    const Chunk& first = m_chunks[size_t(std::max(k - kWordWindow, 0))];
    const Chunk& chunk = m_chunks[size_t(k)];
    const int to = chunk.start + chunk.length;
    const QTextLayout window(m_text.mid(first.start, to - first.start), m_font);
    return first.start + window.previousCursorPosition(pos - first.start, mode);
}

void ChunkedTextLine::draw(QPainter& painter, const QPointF& topLeft, const QRectF& clip, int selectionStart,
                           int selectionEnd, const QPalette& palette) const
{
    measure();
    const qreal left = clip.left() - topLeft.x();
    const qreal right = clip.right() - topLeft.x();
    const auto after = std::upper_bound(m_left.begin(), m_left.end(), left);
    const bool selected = selectionStart < selectionEnd;
    // Chunks of different heights: the selection is filled at the line's height, as one
    // layout fills it, and each chunk draws only its selected text's colour.
    const bool ownSelection = selected && !m_evenHeights;
    for (size_t k = size_t(std::max(int(after - m_left.begin()) - 1, 0)); k < m_chunks.size(); ++k) {
        if (m_left[k] > right)
            break;
        const Chunk& chunk = m_chunks[k];
        const QTextLayout& layout = layoutOf(chunk);
        // Shifts a chunk of smaller ascent down onto the common baseline: with 14 for the line and
        // 11 for the chunk it is drawn 3 lower.
        const QPointF at(topLeft.x() + m_left[k], topLeft.y() + m_ascent - chunk.ascent);
        QList<QTextLayout::FormatRange> selections;
        const int from = std::max(selectionStart, chunk.start);
        const int to = std::min(selectionEnd, chunk.start + chunk.length);
        if (selected && from < to) {
            QTextLayout::FormatRange range;
            range.start = localPosition(chunk, from);
            range.length = localPosition(chunk, to) - range.start;
            range.format.setForeground(palette.brush(QPalette::HighlightedText));
            if (ownSelection) {
                const qreal x1 = at.x() + layout.lineAt(0).cursorToX(range.start);
                const qreal x2 = at.x() + layout.lineAt(0).cursorToX(range.start + range.length);
                painter.fillRect(QRectF(x1, topLeft.y(), x2 - x1, m_ascent + m_descent).toAlignedRect(),
                                 palette.brush(QPalette::Highlight));
            } else {
                range.format.setBackground(palette.brush(QPalette::Highlight));
            }
            selections.append(range);
        }
        layout.draw(&painter, at, selections, clip);
    }
}

void ChunkedTextLine::drawCursor(QPainter& painter, const QPointF& topLeft, int pos, int preeditCursor,
                                 int width) const
{
    measure();
    // The cursor takes the height of the text in front of it, as in one layout.
    const int k = pos > 0 ? chunkOf(pos - 1) : 0;
    const Chunk& chunk = m_chunks[size_t(k)];
    const QPointF at(topLeft.x() + m_left[size_t(k)], topLeft.y() + m_ascent - chunk.ascent);
    // pos may be the chunk's end here, which localPosition() lets through, so the cursor then
    // stands at the right edge of the chunk in front.
    layoutOf(chunk).drawCursor(&painter, at, localPosition(chunk, pos) + preeditCursor, width);
}

} // namespace platform
