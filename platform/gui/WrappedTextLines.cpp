/*
 * Keeps m_lines, the ordered list of wrapped lines, in step with the text, font, option and width.
 * The setters wrap everything through rewrapAll(), while replace() wraps a stretch around the
 * change and splices it in; both use wrapFrom(), which calls wrapLine() for single lines or
 * wrapParagraph() for whole paragraphs. Drawing and cursor methods get a line's layout from
 * laidOut(), which builds it at first use. The list holds at least one line, even for an empty
 * text, and the lookups rely on that.
 */
#include "platform/gui/WrappedTextLines.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The text laid out to find a line's break: enough for a line or two of a
// box's width, doubled while the line reaches its end.
constexpr int kFirstWindow = 256;
// A break this far before the window's end cannot depend on where the window ends.
constexpr int kWindowSlack = 32;
// Where a line's own layout puts the next line's characters: out of any view.
constexpr qreal kOutOfView = 1e7;

// Directional controls count even when they are left to right: an embedding or isolate opened on
// one line reaches into the next ones, so a line could not be laid out from its own text alone.
bool rightToLeft(QChar c)
{
    switch (c.direction()) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
    case QChar::DirFSI:
    case QChar::DirPDF:
    case QChar::DirPDI: return true;
    default: return false;
    }
}

// A line's height unrounded, as its natural text rectangle has it.
qreal exactHeight(const QTextLine& line)
{
    return line.ascent() + line.descent() + std::max<qreal>(0, line.leading());
}

// A line's place in the text's height as QPlainTextDocumentLayout adds it up.
qreal advanceOf(const QTextLine& line)
{
    // Negative leading is not part of height(), so it is taken off here, rounded up: height 20 and
    // leading -1.5 give 20 - 1 = 19.
    return line.height() + (line.leading() < 0 ? std::ceil(line.leading()) : 0);
}

bool breaksInsideWord(QChar last)
{
    // Breaks after a space or a Han character are ordinary ones. Others count as inside a word,
    // even after a hyphen, which at worst makes replace() start further back than it has to.
    return !last.isSpace() && last.script() != QChar::Script_Han;
}

} // namespace

WrappedTextLines::WrappedTextLines()
{
    m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    rewrapAll();
}

WrappedTextLines::~WrappedTextLines() = default;

void WrappedTextLines::setFont(const QFont& font)
{
    m_font = font;
    rewrapAll();
}

void WrappedTextLines::setTextOption(const QTextOption& option)
{
    m_option = option;
    rewrapAll();
}

void WrappedTextLines::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    rewrapAll();
}

void WrappedTextLines::setText(const QString& text)
{
    m_text = text;
    m_rightToLeft = 0;
    countRightToLeft(m_text, 1);
    rewrapAll();
}

void WrappedTextLines::setPreedit(int pos, const QString& preedit)
{
    // Paragraph layouts (right-to-left text) show no composing text.
    auto forget = [this](int at) {
        if (at >= 0 && at <= m_text.size() && !m_lines[lineAt(at)].shared)
            m_lines[lineAt(at)].layout.reset();
    };
    // A line's own layout holds the composing text, so both the old and the new line must lose
    // theirs; laidOut() builds them again when next asked.
    forget(m_preeditPos);
    m_preedit = preedit;
    m_preeditPos = preedit.isEmpty() ? -1 : pos;
    forget(m_preeditPos);
}

void WrappedTextLines::countRightToLeft(QStringView text, int sign)
{
    for (const QChar c : text)
        if (rightToLeft(c))
            m_rightToLeft += sign;
}

int WrappedTextLines::paragraphEnd(int pos) const
{
    const int end = int(m_text.indexOf(QChar::ParagraphSeparator, pos));
    return end < 0 ? int(m_text.size()) : end;
}

WrappedTextLines::Wrapped WrappedTextLines::wrapLine(int start, int end) const
{
    for (int window = kFirstWindow;; window *= 2) {
        const int stop = end - start <= window ? end : start + window;
        QTextLayout layout(m_text.mid(start, stop - start), m_font);
        layout.setTextOption(m_option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        Wrapped wrapped;
        if (line.isValid()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_width);
            // Takes at least one character when there is one, otherwise wrapFrom() would never
            // move on.
            wrapped.length = std::max(line.textLength(), stop > start ? 1 : 0);
            wrapped.height = line.height();
            wrapped.exact = exactHeight(line);
            wrapped.advance = advanceOf(line);
        }
        layout.endLayout();
        // With 256 characters laid out, a break at 80 is final, but one at 230 is past 256 - 32 =
        // 224, so 512 are tried. A window that reaches the paragraph's end needs no such margin.
        if (stop == end || start + wrapped.length < stop - kWindowSlack)
            return wrapped;
    }
}

void WrappedTextLines::wrapParagraph(int start, std::vector<Line>& out) const
{
    const int end = paragraphEnd(start);
    auto layout = std::make_shared<QTextLayout>(m_text.mid(start, end - start), m_font);
    layout->setTextOption(m_option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (int n = 0;; ++n) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(m_width > 0 ? m_width : qreal(INT_MAX));
        line.setPosition(QPointF(0, y));
        y += line.height() + (line.leading() < 0 ? std::ceil(line.leading()) : 0);
        Line made;
        made.start = start + line.textStart();
        made.length = line.textLength();
        made.height = line.height();
        made.exact = exactHeight(line);
        made.layout = layout;
        made.shared = true;
        made.layoutLine = n;
        made.layoutStart = start;
        out.push_back(std::move(made));
    }
    layout->endLayout();
    if (layout->lineCount() == 0)
        return;
    out.back().paragraphEnd = true;
    out.back().length = end - out.back().start;
    for (size_t i = out.size() - layout->lineCount(); i < out.size(); ++i)
        out[i].advance = advanceOf(layout->lineAt(out[i].layoutLine));
}

void WrappedTextLines::rewrapAll()
{
    m_lines.clear();
    int syncLine = -1;
    // m_lines is at once the old lines and the output. It starts empty, and each new start lies
    // past the lines just made, so wrapFrom() never takes one of them for an old line to stop at.
    wrapFrom(0, -1, m_lines, syncLine);
    m_topsValid = false;
    m_lastRewrapped = lineCount();
}

// Wraps lines from start (a line's start) into out until a line would start
// where one of the old lines from firstKept on starts, which keeps its wrap
// (its text to its paragraph's end is unchanged); syncLine gets that old line,
// -1 when the text was wrapped to its end.
void WrappedTextLines::wrapFrom(int start, int firstKept, std::vector<Line>& out, int& syncLine) const
{
    syncLine = -1;
    const bool whole = wholeParagraphs();
    size_t old = firstKept < 0 ? m_lines.size() : size_t(firstKept);
    for (;;) {
        while (old < m_lines.size() && m_lines[old].start < start)
            ++old;
        // Whole paragraphs may stop only at an old paragraph's first line, since the lines of a
        // paragraph share one layout and cannot be split between old and new.
        if (old < m_lines.size() && m_lines[old].start == start
            && (!whole || old == 0 || m_lines[old - 1].paragraphEnd)) {
            syncLine = int(old);
            return;
        }
        if (whole) {
            wrapParagraph(start, out);
        } else {
            const int end = paragraphEnd(start);
            const Wrapped wrapped = wrapLine(start, end);
            Line line;
            line.start = start;
            line.layoutStart = start;
            line.length = wrapped.length;
            line.height = wrapped.height;
            line.exact = wrapped.exact;
            line.advance = wrapped.advance;
            line.paragraphEnd = start + wrapped.length >= end;
            if (line.paragraphEnd)
                line.length = end - start;
            out.push_back(std::move(line));
        }
        const Line& last = out.back();
        // A text that ends with a separator goes round once more: for "ab" and a separator, the
        // second line starts at 3, is empty and ends the text.
        if (last.paragraphEnd && last.start + last.length >= int(m_text.size()))
            return;
        start = last.start + last.length + (last.paragraphEnd ? 1 : 0);
    }
}

void WrappedTextLines::replace(int pos, int removed, const QString& inserted)
{
    const QStringView gone = QStringView(m_text).mid(pos, removed);
    const bool wasWhole = wholeParagraphs();
    // gone is a view into m_text, so it must be counted before the text changes.
    countRightToLeft(gone, -1);
    const int first = lineAt(pos);
    m_text.replace(pos, removed, inserted);
    countRightToLeft(inserted, 1);
    // The first right-to-left character in, or the last one out, can change how every line is
    // made, so no old line is kept then.
    if (wasWhole != wholeParagraphs()) {
        rewrapAll();
        return;
    }
    // The line before the change may take the start of the changed one; a line
    // that is all one word broken across lines passes that on to the line before
    // it. Paragraph layouts wrap from their paragraph's start.
    int from = first;
    const bool whole = wholeParagraphs();
    auto endsInsideWord = [this](const Line& line) {
        // m_text is already the new text here, but the lines asked about end at or before pos,
        // where old and new agree.
        return line.length > 0 && breaksInsideWord(m_text.at(line.start + line.length - 1));
    };
    if (from > 0 && !m_lines[from - 1].paragraphEnd)
        --from;
    while (from > 0 && !m_lines[from - 1].paragraphEnd && (whole || endsInsideWord(m_lines[from])))
        --from;
    // Old lines that start after the change keep their wrap: their places move by delta.
    const int delta = int(inserted.size()) - removed;
    int firstKept = -1;
    for (int i = from; i < lineCount(); ++i) {
        Line& line = m_lines[i];
        // Line from starts at or before pos and is always wrapped anew, even when the insertion is
        // at its very start; its start is therefore not shifted and serves wrapFrom() below.
        if (line.start < pos + removed || (i == from && line.start <= pos))
            continue;
        if (firstKept < 0)
            firstKept = i;
        line.start += delta;
        line.layoutStart += delta;
    }
    std::vector<Line> fresh;
    int syncLine = -1;
    wrapFrom(m_lines[from].start, firstKept, fresh, syncLine);
    const int to = syncLine < 0 ? lineCount() : syncLine;
    // A line before the change that wrapped as it did keeps its layout.
    for (size_t i = 0; !whole && i < fresh.size() && from + int(i) < to; ++i) {
        const Line& old = m_lines[from + int(i)];
        if (fresh[i].start + fresh[i].length > pos || old.start != fresh[i].start || old.length != fresh[i].length)
            break;
        fresh[i].layout = old.layout;
    }
    m_lastRewrapped = int(fresh.size());
    m_lines.erase(m_lines.begin() + from, m_lines.begin() + to);
    m_lines.insert(m_lines.begin() + from, std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    m_topsValid = false;
}

qreal WrappedTextLines::lineTop(int line) const
{
    if (!m_topsValid) {
        // One entry more than there are lines: the last is the height of the whole text, which
        // height() reads.
        m_tops.resize(m_lines.size() + 1);
        qreal y = 0;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            m_tops[i] = y;
            y += m_lines[i].advance;
        }
        m_tops[m_lines.size()] = y;
        m_topsValid = true;
    }
    return m_tops[line];
}

qreal WrappedTextLines::height() const
{
    return lineTop(lineCount());
}

int WrappedTextLines::lineAt(int pos) const
{
    const auto after = std::upper_bound(m_lines.begin(), m_lines.end(), pos,
                                        [](int p, const Line& line) { return p < line.start; });
    return std::max(0, int(after - m_lines.begin()) - 1);
}

int WrappedTextLines::lineAtY(qreal y) const
{
    lineTop(0);
    const auto after = std::upper_bound(m_tops.begin(), m_tops.begin() + lineCount(), y);
    return std::clamp(int(after - m_tops.begin()) - 1, 0, lineCount() - 1);
}

const WrappedTextLines::Line& WrappedTextLines::laidOut(int index) const
{
    const Line& line = m_lines[index];
    // Whole paragraphs have their layout from wrapParagraph(), so only lines wrapped on their own
    // are built below, and m_width is above 0 there.
    if (line.layout)
        return line;
    // The line's own text and, inside a paragraph, the next line after it: the word
    // that did not fit still does not, so the layout breaks where the line does.
    const int end = line.paragraphEnd         ? line.start + line.length
                    : index + 1 < lineCount() ? m_lines[index + 1].start + m_lines[index + 1].length
                                              : paragraphEnd(line.start);
    auto layout = std::make_shared<QTextLayout>(m_text.mid(line.start, end - line.start), m_font);
    layout->setTextOption(m_option);
    layout->setCacheEnabled(true);
    const bool composing = m_preeditPos >= line.start && lineAt(m_preeditPos) == index;
    if (composing)
        layout->setPreeditArea(m_preeditPos - line.start, m_preedit);
    layout->beginLayout();
    QTextLine first = layout->createLine();
    first.setLeadingIncluded(true);
    first.setLineWidth(m_width);
    first.setPosition(QPointF(0, 0));
    if ((first.textLength() == line.length || line.paragraphEnd) && !composing) {
        QTextLine rest = layout->createLine();
        if (rest.isValid()) {
            rest.setLeadingIncluded(true);
            // Keeps all the following text on one line, so that none of it wraps back into view.
            rest.setLineWidth(qreal(INT_MAX));
            rest.setPosition(QPointF(0, kOutOfView));
        }
        layout->endLayout();
    } else {
        // Wrapped in a way of its own, or showing composing text: the line alone, unwrapped.
        layout->endLayout();
        layout = std::make_shared<QTextLayout>(m_text.mid(line.start, line.length), m_font);
        QTextOption option = m_option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        if (composing)
            layout->setPreeditArea(m_preeditPos - line.start, m_preedit);
        layout->beginLayout();
        QTextLine alone = layout->createLine();
        alone.setLeadingIncluded(true);
        alone.setLineWidth(m_width);
        alone.setPosition(QPointF(0, 0));
        layout->endLayout();
    }
    line.layout = layout;
    return line;
}

// Needs a line that has been through laidOut(); a line taken straight from m_lines may have no
// layout yet.
QTextLine WrappedTextLines::textLine(const Line& line) const
{
    return line.layout->lineAt(line.layoutLine);
}

qreal WrappedTextLines::naturalWidth(int line) const
{
    return textLine(laidOut(line)).naturalTextWidth();
}

qreal WrappedTextLines::cursorToX(int pos) const
{
    const Line& line = laidOut(lineAt(pos));
    return textLine(line).cursorToX(pos - line.layoutStart);
}

int WrappedTextLines::xToCursor(int index, qreal x) const
{
    const Line& line = laidOut(index);
    const int pos = textLine(line).xToCursor(x) + line.layoutStart;
    // The upper bound is the line's end, which lineAt() gives to the next line when this one wraps
    // inside its paragraph.
    return std::clamp(pos, line.start, line.start + line.length);
}

void WrappedTextLines::drawLine(QPainter& painter, int index, const QPointF& topLeft,
                                const QList<Selection>& selections, const QRectF& clip, Pass pass) const
{
    const Line& line = laidOut(index);
    const QTextLine text = textLine(line);
    QList<QTextLayout::FormatRange> ranges;
    for (const Selection& selection : selections) {
        QTextLayout::FormatRange range;
        range.start = selection.start - line.layoutStart;
        range.length = selection.end - selection.start;
        range.format = selection.format;
        if (pass == Pass::Selection)
            range.format.setForeground(Qt::transparent);
        else if (pass == Pass::Text)
            range.format.clearBackground();
        ranges.append(range);
    }
    const QPen pen = painter.pen();
    // Characters outside the selections take the painter's pen, so it too is made transparent
    // while only backgrounds are wanted.
    if (pass == Pass::Selection)
        painter.setPen(Qt::transparent);
    // Moves the layout up so that this line, not the layout's top, lands on topLeft: a paragraph's
    // line at y 40 is drawn from an origin 40 higher.
    line.layout->draw(&painter, topLeft - QPointF(0, text.y()), ranges, clip);
    painter.setPen(pen);
}

void WrappedTextLines::drawCursor(QPainter& painter, int pos, int preeditCursor, const QPointF& textTopLeft,
                                  int width) const
{
    const int index = lineAt(pos);
    const Line& line = laidOut(index);
    const QTextLine text = textLine(line);
    // textTopLeft is the corner of the whole text, unlike drawLine()'s topLeft, so the line's own
    // top is added first.
    const QPointF origin = textTopLeft + QPointF(0, lineTop(index) - text.y());
    line.layout->drawCursor(&painter, origin, pos - line.layoutStart + preeditCursor, width);
}

} // namespace platform
