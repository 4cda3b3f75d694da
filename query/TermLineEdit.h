#pragma once
// The single-line term box of the query windows: the Up and Down keys do
// nothing, Enter asks for the query, a typed double quote is refused (the query
// string has no escape for it) and line feeds, carriage returns and tabs never
// stay at either end of the text.

#include <QLineEdit>

namespace platform {
class MessageSink;
}

namespace query {

class TermLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    // sink: where the refusal of a double quote is said; it outlives the box.
    explicit TermLineEdit(platform::MessageSink& sink, QWidget* parent = nullptr);

signals:
    void enterPressed();
    void focusEntered();
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void trimControlEnds();

    platform::MessageSink& m_sink;
};

// Line feeds, carriage returns and tabs removed from both ends.
QString trimControlCharacters(const QString& text);

} // namespace query
