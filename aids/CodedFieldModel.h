#pragma once
// The coded-field editor's logic: the positions of an 008 or a CNMARC coded
// subfield (captions from the string table, each naming its character numbers),
// the whole coded string they tile, the value lists and typing rules of the
// specialfield table, and the moves between positions. The display is kept
// equal to the position boxes: every change of a box is written into it at the
// box's first character. The handed-over text is trusted only as text: it may
// be empty, short or long; positions beyond its end start empty.

#include "aids/CatalogAids.h"
#include "aids/ReferenceDatabase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class MessageSink;
}

namespace aids {


class CodedFieldModel
{
public:
    struct Position
    {
        int row = 0; // the caption's row number, 0-based
        QString caption;
        QString key;   // "00-05", "6"
        int first = 0; // first character number, 0-based
        int width = 1;
        QString text; // the box
    };

    // database may be null (no lookups: every list is missing, typing is free).
    CodedFieldModel(ReferenceDatabase* database, platform::MessageSink& sink);

    // Prepares the content and the positions; today stamps an empty 008 or 100 $a.
    void load(const CodedFieldRequest& request, const QDate& today = QDate::currentDate());

    QString code() const { return m_code; }
    QString format() const { return m_format; }
    int totalLength() const { return m_total; }
    int padLength() const { return m_pad; }
    QString fieldKey() const;
    const QList<Position>& positions() const { return m_positions; }
    QString display() const { return m_display; }

    // The caption of row n of a code's set (empty when the set has none).
    static QString caption(const QString& code, int material, const QString& format, int row);
    static int rowCount(const QString& code, int material);
    // The text between the first "(" and the first ")".
    static QString positionKey(const QString& caption);

    // The value list of a position; none (after "没找到记录") when the table has no
    // row, and none without a word when there is no database.
    std::optional<QStringList> valueList(int position);
    // Types ch at the caret offset of a position; false when the rules refuse it.
    // advance is set when the caret stood on the box's last character.
    bool type(int position, int caretOffset, QChar ch, bool* advance = nullptr);
    // Writes the code of a list item at the 1-based caret number; the new caret offset.
    int choose(int position, int caretNumber, const QString& item);
    // The box's text changed by other means; the display follows.
    void setPositionText(int position, const QString& text);

    // Tab/Down and Up: the next and previous position, wrapping, skipping the
    // date entered on file of 008 and 100 $a.
    int nextPosition(int position) const;
    int previousPosition(int position) const;

    // What OK returns: the display, filled with blanks to the pad length unless empty.
    QString result() const;

    // The code a list item stands for ("#" a blank).
    static QString itemCode(const QString& item);

private:
    std::optional<SpecialFieldRow> lookup(int position);
    bool fitsScope(const Position& p, int caretOffset, QChar ch);
    void writeDisplay(int characterNumber, const QString& pending);
    bool skipsFirstRow() const;

    ReferenceDatabase* m_db;
    platform::MessageSink& m_sink;
    QString m_code;
    QString m_format;
    int m_material = 0;
    int m_total = 0;
    int m_pad = 0;
    QString m_display;
    QList<Position> m_positions;
};

} // namespace aids
