#pragma once
// The leader editor's logic: the seven editable leader characters (positions
// 05, 06, 07, 08, 09, 17, 18), the default for each format, the captions and
// code lists per position and format, and what ticking a code does to the
// text. The text is free: anything the user types stands, of any length.

#include <QString>
#include <QStringList>

namespace aids {

class LeaderModel
{
public:
    static constexpr int kPositions = 7;
    static constexpr int kLength = 7;

    explicit LeaderModel(const QString& format = QString(), const QString& text = QString());

    static QString defaultText(const QString& format);
    static QString caption(const QString& format, int position);
    static QStringList codeList(const QString& format, int position);
    // The code of a list entry: its first character, "#" a blank.
    static QChar entryCode(const QString& entry);

    QString format() const { return m_format; }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    // The character of a position's box (empty past the text's end).
    QString positionText(int position) const { return m_boxes.value(position); }

    // The entry ticked when a position is selected: the first whose code is the
    // box's character, or -1.
    int matchingEntry(int position) const;
    // Ticking (or unticking) an entry writes its code at the position.
    void applyEntry(int position, const QString& entry);

    // What OK returns: the text, filled with blanks to seven characters and no longer.
    QString result() const;

private:
    QString m_format;
    QString m_text;
    QStringList m_boxes;
};

} // namespace aids
