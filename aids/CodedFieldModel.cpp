/*
 * Edits a fixed-length coded string through boxes, each covering a run of character numbers.
 * load() must come first: it picks the lengths for the code, reads the captions and takes each
 * box's place from the brackets in its caption. type() checks a character against the scope in the
 * database, while choose() and setPositionText() write without that check; all three end in
 * writeDisplay(), which carries the change into the whole string. result() hands that string back
 * padded. Database lookups use the code with its material as one key and the bracketed numbers as
 * the other.
 */
#include "aids/CodedFieldModel.h"

#include "aids/AidsTexts.h"
#include "platform/core/MessageSink.h"
#include "platform/core/StringTable.h"
#include "platform/core/VbRuntime.h"
#include "shell/SinkMessages.h"

#include <QHash>

namespace aids {

namespace {

// total caps the string when writeDisplay() overwrites inside it; pad is the length that load()
// and result() fill short text to. rows is the number of captions to try, which can exceed the
// number of boxes made.
struct CodeShape
{
    int total;
    int material; // -1: the record's (008)
    int pad;
    int rows; // 0: by material (008)
};

// Callers look up an unknown code with an all-zero default or get a default shape, so such a code
// has no rows and load() makes no boxes for it.
const QHash<QString, CodeShape>& shapes()
{
    static const QHash<QString, CodeShape> table = {
        {"008", {40, -1, 40, 0}}, {"100a", {36, 0, 36, 12}}, {"105a", {13, 0, 13, 7}},  {"106a", {1, 0, 1, 1}},
        {"110a", {11, 1, 11, 9}}, {"115a", {20, 4, 20, 15}}, {"115b", {15, 4, 15, 10}}, {"116a", {18, 4, 18, 7}},
        {"120a", {13, 3, 13, 6}}, {"121a", {9, 3, 9, 7}},    {"121b", {9, 3, 8, 7}},    {"125a", {2, 2, 2, 2}},
        {"125b", {2, 2, 2, 1}},   {"126a", {15, 2, 15, 10}}, {"126b", {3, 2, 3, 3}},    {"128a", {2, 2, 2, 1}},
        {"128b", {4, 2, 4, 2}},   {"128c", {4, 2, 4, 2}},    {"130a", {11, 4, 11, 9}},  {"192a", {2, 2, 2, 1}},
        {"192b", {4, 2, 4, 2}},   {"192c", {4, 2, 4, 2}},
    };
    return table;
}

// The digit a material gives the caption sets that depend on it; none for others.
QString materialDigit(int material)
{
    switch (material) {
    case 0: return QStringLiteral("1");
    case 1:
    case 11: return QStringLiteral("2");
    case 2: return QStringLiteral("3");
    case 3: return QStringLiteral("4");
    case 4: return QStringLiteral("5");
    case 5: return QStringLiteral("6");
    default: return QString();
    }
}

// The caption id of row n: a set prefix, then the row number n + 1, two digits
// below 10 unless the set numbers its rows plainly after the prefix.
int captionId(const QString& code, int material, const QString& format, int n)
{
    static const QHash<QString, QString> fixed = {
        {"100a", "51"}, {"106a", "42"}, {"116a", "45"}, {"121a", "44"},
        {"121b", "54"}, {"126a", "43"}, {"128a", "33"}, {"192a", "33"},
    };
    static const QHash<QString, QString> plain = {
        {"115b", "752"}, {"125b", "731"}, {"126b", "432"}, {"128b", "331"},
        {"128c", "331"}, {"192b", "331"}, {"192c", "331"}, {"130a", "451"},
    };
    static const QStringList byMaterial = {"105a", "110a", "115a", "120a", "125a"};
    // Plain numbering would turn the tenth row into 75210, so it has an id of its own. The rows
    // before it run from 7521 to 7529.
    if (code == QLatin1String("115b") && n == 9)
        return 7530;
    if (plain.contains(code))
        return (plain.value(code) + QString::number(n + 1)).toInt();
    // Two-digit numbering from here on: row 0 of "100a" is 5101 and row 9 is 5110.
    QString prefix = fixed.value(code);
    // These sets take the material fixed in shapes(), not the one passed in. "110a" has material
    // 1, digit 2, so its row 0 is 7201.
    if (byMaterial.contains(code))
        prefix = QStringLiteral("7") + materialDigit(shapes().value(code).material);
    else if (code == QLatin1String("008")) {
        const QString digit = materialDigit(material);
        // Material 6 ends here: rowCount() gives it 19 rows, but without a digit there are no
        // captions and load() makes no boxes.
        if (digit.isEmpty())
            return 0;
        // For material 2 the digit is 3, so row 4 is 6305, or 9305 under "usmarc-rus".
        prefix = (format == QLatin1String("usmarc-rus") ? QStringLiteral("9") : QStringLiteral("6")) + digit;
    }
    if (prefix.isEmpty())
        return 0;
    return (prefix + QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'))).toInt();
}

bool likeOrFree(QChar ch, const QString& pattern)
{
    try {
        return vb::like(QString(ch), pattern);
    } catch (...) {
        return true; // a broken scope in the table does not lock the position
    }
}

} // namespace

CodedFieldModel::CodedFieldModel(ReferenceDatabase* database, platform::MessageSink& sink)
    : m_db(database), m_sink(sink)
{
}

QString CodedFieldModel::caption(const QString& code, int material, const QString& format, int row)
{
    // The table must be registered before the first loadString(); this is static and may run
    // before a model exists.
    initAidsStrings();
    const int id = captionId(code, material, format, row);
    return id > 0 ? platform::loadString(id) : QString();
}

int CodedFieldModel::rowCount(const QString& code, int material)
{
    if (code != QLatin1String("008"))
        return shapes().value(code, {0, 0, 0, 0}).rows;
    switch (material) {
    case 0:
    case 3:
    case 6: return 19;
    case 1:
    case 11: return 21;
    case 2: return 16;
    case 4: return 17;
    case 5: return 15;
    default: return 1;
    }
}

QString CodedFieldModel::positionKey(const QString& caption)
{
    const int open = int(caption.indexOf(QLatin1Char('(')));
    const int close = int(caption.indexOf(QLatin1Char(')')));
    // A missing ")" gives -1, which also lies below open, so one test covers both the missing and
    // the reversed bracket.
    if (open < 0 || close < open)
        return QString();
    return caption.mid(open + 1, close - open - 1);
}

void CodedFieldModel::load(const CodedFieldRequest& request, const QDate& today)
{
    m_code = request.key;
    const CodeShape shape = shapes().value(m_code, {0, 0, 0, 0});
    m_total = shape.total;
    m_pad = shape.pad;
    // The format is kept for 008 alone. For other codes it is empty, which valueList() treats as
    // not Russian.
    m_format = m_code == QLatin1String("008") ? request.format : QString();
    m_material = shape.material < 0 ? request.material : shape.material;
    m_display = request.text;
    // A stamped date is not padded: an empty 008 becomes six digits, so boxes beyond them start
    // empty. Other empty codes stay empty, and result() then returns an empty string unless
    // something is entered.
    if (m_display.isEmpty() && m_code == QLatin1String("008"))
        m_display = today.toString(QStringLiteral("yyMMdd"));
    else if (m_display.isEmpty() && m_code == QLatin1String("100a"))
        m_display = today.toString(QStringLiteral("yyyyMMdd"));
    else if (!m_display.isEmpty() && m_display.size() < m_pad)
        m_display = m_display.leftJustified(m_pad, QLatin1Char(' '));

    m_positions.clear();
    // Box texts are cut with this running cursor, whereas writes go to p.first. The captions must
    // therefore cover the string from character 0 without gaps, or a box would show other
    // characters than it writes.
    int cursor = 0;
    const int rows = rowCount(m_code, m_material);
    for (int n = 0; n < rows; ++n) {
        Position p;
        p.row = n;
        p.caption = caption(m_code, m_material, m_format, n);
        // A skipped caption takes no box and does not move the cursor, so an index in m_positions
        // can differ from the row number kept in p.row.
        if (p.caption.size() <= 1)
            continue;
        p.key = positionKey(p.caption);
        const QStringList ends = p.key.split(QLatin1Char('-'));
        p.first = ends.value(0).toInt();
        // "00-05" gives first 0 and width 5 - 0 + 1 = 6; "6" gives width 1. qMax keeps a reversed
        // pair from producing a width below 1.
        p.width = ends.size() > 1 ? qMax(1, ends.value(1).toInt() - p.first + 1) : 1;
        p.text = m_display.mid(cursor, p.width);
        cursor += p.width;
        m_positions.append(p);
    }
}

QString CodedFieldModel::fieldKey() const
{
    // Material 2 of 008 gives "0082"; "100a" with its fixed material 0 gives "100a0".
    return m_code + QString::number(m_material);
}

std::optional<SpecialFieldRow> CodedFieldModel::lookup(int position)
{
    if (!m_db || position < 0 || position >= m_positions.size())
        return std::nullopt;
    return m_db->specialField(fieldKey(), m_positions.at(position).key);
}

std::optional<QStringList> CodedFieldModel::valueList(int position)
{
    // Without the table the failure was told once already; the positions just have no lists.
    if (!m_db)
        return std::nullopt;
    const std::optional<SpecialFieldRow> row = lookup(position);
    if (!row) {
        shell::tell(m_sink, QStringLiteral("没找到记录"));
        return std::nullopt;
    }
    // An empty list says the row exists but offers nothing to choose, unlike nullopt, which says
    // there is no row.
    if (row->scope == QLatin1String("|n|") || row->selValue.isEmpty())
        return QStringList();
    QStringList items = row->selValue.split(QLatin1Char(','));
    if (m_format != QLatin1String("usmarc-rus") && items.last().startsWith(QLatin1String("| ")))
        items.removeLast();
    return items;
}

bool CodedFieldModel::fitsScope(const Position& p, int caretOffset, QChar ch)
{
    // The index comes from pointer arithmetic, so p must be an element of m_positions; a copy
    // would give a meaningless index.
    const std::optional<SpecialFieldRow> row = lookup(int(&p - m_positions.constData()));
    if (!row || row->scope == QLatin1String("$n$"))
        return true;
    QString scope = row->scope;
    // Music codes the table may lack but cataloguers use.
    if ((m_code == QLatin1String("128b") || m_code == QLatin1String("128c")) && p.key == QLatin1String("0-1"))
        scope += (scope.isEmpty() || scope.endsWith(QLatin1Char(',')) ? QString() : QStringLiteral(","))
                 + QStringLiteral("wu,wz,uu");
    // The scope becomes one bracketed Like set, so this only asks whether the character occurs
    // somewhere in it. Whether it fits at this place in a code is tested below.
    if (!likeOrFree(ch, QLatin1Char('[') + scope + QLatin1Char(']')))
        return false;
    if (scope == QLatin1String("|n|"))
        return true;
    // The first entry's length stands for the length of each code. A one-character entry, or one
    // whose set admits a hyphen itself, needs no more than the test above.
    const QString firstEntry = scope.section(QLatin1Char(','), 0, 0);
    if (firstEntry.size() <= 1 || likeOrFree(QLatin1Char('-'), QLatin1Char('[') + firstEntry + QLatin1Char(']')))
        return true;
    // The scope lists codes of one length. On a code's last character the code
    // typed must be one of them; before that, what the box holds of the code so
    // far (up to the character being overwritten) must begin one.
    const int length = int(firstEntry.size());
    // With scope "ab,cd" and "a" in the box, typing "b" at offset 1 looks for "ab" and passes; "d"
    // looks for "ad" and is refused.
    if ((caretOffset + 1) % length == 0)
        return scope.contains(p.text.mid(caretOffset - (length - 1), length - 1) + ch);
    // For codes of three, offset 4 starts its code at 4 - 1 = 3. In an empty box held is empty,
    // and since an empty string begins every scope the character passes.
    const int codeStart = caretOffset - caretOffset % length;
    const QString held = p.text.mid(codeStart, caretOffset - codeStart + 1);
    return scope.startsWith(held) || scope.contains(QLatin1Char(',') + held);
}

bool CodedFieldModel::type(int position, int caretOffset, QChar ch, bool* advance)
{
    if (advance)
        *advance = false;
    if (position < 0 || position >= m_positions.size())
        return false;
    // The commas between scope entries stand inside the Like brackets too, so a typed comma could
    // pass there; this filter turns it away first.
    const bool typable = ch == QLatin1Char(' ') || ch == QLatin1Char('+') || ch == QLatin1Char('-')
                         || ch == QLatin1Char('_') || (ch.unicode() < 128 && ch.isLetterOrNumber());
    Position& p = m_positions[position];
    const int offset = p.width == 1 ? 0 : qBound(0, caretOffset, p.width - 1);
    if (!typable || !fitsScope(p, offset, ch))
        return false;
    // Overwrites, never inserts, so later characters keep their numbers. A box shorter than the
    // offset is filled with blanks up to it.
    if (offset < p.text.size())
        p.text[offset] = ch;
    else
        p.text = p.text.leftJustified(offset, QLatin1Char(' ')) + ch;
    // writeDisplay() counts from 1: the first character of a box with first 6 is number 7.
    writeDisplay(p.first + offset + 1, QString(ch));
    if (advance)
        *advance = offset == p.width - 1;
    return true;
}

QString CodedFieldModel::itemCode(const QString& item)
{
    QString code = item.section(QLatin1Char(' '), 0, 0); // an item without a blank is its own code
    if (code == QLatin1String("#"))
        return QStringLiteral(" ");
    if (code == QLatin1String("##"))
        return QStringLiteral("  ");
    // Only the last mark becomes a blank: "a# text" gives "a" and a blank.
    if (code.size() > 1 && code.endsWith(QLatin1Char('#')))
        code.back() = QLatin1Char(' ');
    return code;
}

int CodedFieldModel::choose(int position, int caretNumber, const QString& item)
{
    if (position < 0 || position >= m_positions.size())
        return 0;
    Position& p = m_positions[position];
    const int c = qBound(1, caretNumber, p.width);
    const QString code = itemCode(item);
    const int length = int(code.size());
    QString s = p.text;
    // An empty box takes the code at its start, whatever the caret, and a longer code as wide as
    // the box replaces it whole. Otherwise the code overwrites from the caret: in "abcd" a code
    // "xy" at caret 2 gives "axyd", at caret 3 "abxy".
    if (s.isEmpty())
        s = code;
    else if (length > 1 && length == p.width)
        s = code;
    else if (s.size() > c + length - 1)
        s = s.left(c - 1) + code + s.mid(c - 1 + length);
    else
        s = s.left(c - 1) + code;
    setPositionText(position, s.left(p.width));
    // The offset is that of the code's first character; the caret is not moved past the code.
    return c - 1;
}

void CodedFieldModel::setPositionText(int position, const QString& text)
{
    if (position < 0 || position >= m_positions.size())
        return;
    Position& p = m_positions[position];
    p.text = text.left(p.width);
    writeDisplay(p.first + 1, p.text);
}

void CodedFieldModel::writeDisplay(int k, const QString& pending)
{
    if (k <= 0)
        return;
    QString& d = m_display;
    // Writing "s" at 7 into "240101" takes this branch, as six characters are enough to append.
    // Text handed over longer than m_total stays long until a write here cuts it.
    if (d.size() >= k - 1) {
        const bool longer = d.size() > m_total;
        d = d.left(k - 1) + pending + d.mid(k - 1 + pending.size());
        if (longer || d.size() > m_total)
            d = d.left(m_total);
    } else {
        d = d.leftJustified(k - 1, QLatin1Char(' ')) + pending;
    }
}

bool CodedFieldModel::skipsFirstRow() const
{
    // The first box is skipped only if it is really row 0, whose caption may have been left out,
    // and if there is another box to go to.
    return (m_code == QLatin1String("008") || m_code == QLatin1String("100a")) && m_positions.size() > 1
           && m_positions.first().row == 0;
}

int CodedFieldModel::nextPosition(int position) const
{
    if (m_positions.isEmpty())
        return -1;
    // With 19 boxes in 008, the step from index 18 wraps to 0 and then moves on to 1.
    int next = position + 1 >= m_positions.size() ? 0 : position + 1;
    if (next == 0 && skipsFirstRow())
        next = 1;
    return next;
}

int CodedFieldModel::previousPosition(int position) const
{
    if (m_positions.isEmpty())
        return -1;
    int previous = position - 1;
    // Going up from index 1 would land on the skipped box, so it wraps to the last one.
    if (previous < 0 || (previous == 0 && skipsFirstRow()))
        previous = int(m_positions.size()) - 1;
    return previous;
}

QString CodedFieldModel::result() const
{
    if (m_display.isEmpty())
        return m_display;
    // leftJustified() does not cut here, so a display longer than the pad length comes back whole.
    return m_display.leftJustified(m_pad, QLatin1Char(' '));
}

} // namespace aids
