#pragma once
// bmedit's input to a real cataloguing window: keys by name, typed text and
// input-method text sent to the widget with the focus, the focus moved to a
// named box, a grid cell entered as a user would (the row-change check first),
// the context menu opened and an entry of the open popup chosen. Prints its
// answers to the stream it is given.

#include <QKeySequence>
#include <QString>
#include <QStringList>

class QMenu;
class QTextStream;

namespace editor {
class Formbm;
}

namespace bmedit {

// "Enter", "Tab", "Up", "Delete", "Ctrl+A", "Alt+Right", "F2", ...; false when unknown.
bool parseKey(const QString& name, int& key, Qt::KeyboardModifiers& modifiers);

class WindowDriver
{
public:
    explicit WindowDriver(QTextStream& out) : m_out(out) {}

    void key(editor::Formbm& w, const QString& name);
    void keys(editor::Formbm& w, const QString& text);
    void ime(editor::Formbm& w, const QString& text);
    void focus(editor::Formbm& w, const QString& box);
    // Enters a cell and opens its editor; false when the move or the editor was refused.
    bool cell(editor::Formbm& w, int row, int col);
    void select(editor::Formbm& w, int row);
    void type(editor::Formbm& w, int col, const QString& text);
    void rclick(editor::Formbm& w);
    void pick(int n);

private:
    void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    // Selects the whole text of the widget with the focus (the open cell editor or a box).
    void selectAllInFocus();
    QStringList entries(QMenu* menu) const;

    QTextStream& m_out;
    QMenu* m_popup = nullptr;
};

} // namespace bmedit
