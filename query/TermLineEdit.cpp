/*
 * Keeps a line edit's text fit for a query term by filtering keys before QLineEdit sees them and
 * trimming the ends afterwards. Trimming runs after a user's edit and again when the focus leaves,
 * which also covers text set by the program.
 */
#include "query/TermLineEdit.h"

#include "platform/core/MessageSink.h"
#include "query/QueryTexts.h"

#include <QKeyEvent>
#include <QTimer>

namespace query {

namespace {

bool isControlEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
}

} // namespace

QString trimControlCharacters(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isControlEnd(text[start]))
        ++start;
    while (end > start && isControlEnd(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

TermLineEdit::TermLineEdit(platform::MessageSink& sink, QWidget* parent) : QLineEdit(parent), m_sink(sink)
{
    connect(this, &QLineEdit::textEdited, this, [this] { trimControlEnds(); });
}

void TermLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: event->accept(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting keeps the key from reaching the dialog, whose default button would otherwise
        // be pressed as well.
        event->accept();
        emit enterPressed();
        return;
    default: break;
    }
    if (event->text().contains(QLatin1Char('"'))) {
        event->accept();
        // Called for its message, as the key is already swallowed. Pasted text does not come this
        // way, so a dialog still has to check the whole term.
        acceptTypedTerm(event->text(), m_sink);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TermLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
    emit focusEntered();
}

void TermLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    trimControlEnds();
    emit focusLeft();
}

void TermLineEdit::trimControlEnds()
{
    const QString trimmed = trimControlCharacters(text());
    if (trimmed != text()) {
        const int caret = cursorPosition();
        // setText moves the caret to the end and does not emit textEdited, so the caret is put
        // back by hand and the trimming does not call itself.
        setText(trimmed);
        setCursorPosition(qMin(caret, int(trimmed.size())));
    }
}

} // namespace query
