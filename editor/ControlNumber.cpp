/*
 * Builds the new text of field 099 and judges control numbers. controlnumber099 takes the field
 * text apart at its delimiters, settles which $a numbers stay and joins it again, while the
 * remaining functions test a number or read it from a record. A number should pass
 * validcontrolnumber before it is put into a field.
 */
#include "editor/ControlNumber.h"

#include "record/RecordLookup.h"

#include <QStringList>

namespace editor {

namespace {

bool isUnionNumber(const QString& data)
{
    return data.startsWith(QLatin1String("mrv "), Qt::CaseInsensitive);
}

bool isOtherNumber(const QString& data)
{
    return data.startsWith(QLatin1String("mrvs"), Qt::CaseInsensitive);
}

} // namespace

bool validcontrolnumber(const QString& number)
{
    // A "|" inside the number would start a new subfield once the number is joined into the field
    // text.
    if (number.trimmed().isEmpty() || number.contains(QLatin1Char('|')))
        return false;
    for (const QChar c : number) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString controlnumber099(const QString& current, const QString& number)
{
    // For example "|amrv 12|amrvs7|bu" keeps its union number and becomes "|amrv 12|bu". Without
    // the "|bu", a returned "MRV 99" gives "|aMRV 99|amrvs7".
    const QStringList pieces = current.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList numbers; // the $a data in order
    QStringList others;  // every other subfield, "|" included
    bool updated = false;
    for (const QString& piece : pieces) {
        if (piece.startsWith(QLatin1Char('a')))
            numbers << piece.mid(1).trimmed();
        else
            others << QLatin1Char('|') + piece;
        if (piece.startsWith(QLatin1Char('b')) && piece.mid(1).trimmed() == QLatin1String("u"))
            updated = true;
    }
    const bool known = std::any_of(numbers.cbegin(), numbers.cend(), isUnionNumber);
    if (known && updated) {
        numbers.removeIf(isOtherNumber);
    } else {
        // Old union numbers go before the new one is put first, so the field ends up with just
        // one. An empty field text also comes this way and yields "|a" and the number.
        numbers.removeIf(isUnionNumber);
        numbers.prepend(number);
    }
    QString text;
    // All $a subfields are written first, so one that stood behind another subfield moves in front
    // of it.
    for (const QString& n : numbers)
        text += QStringLiteral("|a") + n;
    return text + others.join(QString());
}

bool isunioncontrolnumber(const QString& number)
{
    const QStringView head = QStringView(number).left(4);
    return head == QLatin1String("MRV ") || head == QLatin1String("MRVB");
}

QString unionrecordnumber(const colfield& record, const QString& format)
{
    return getMarcValue(record,
                        {.tag = QStringLiteral("099"), .format = format, .subfieldCode = QStringLiteral("|a")});
}

bool isunionrecord(const colfield& record, const QString& format)
{
    return isunioncontrolnumber(unionrecordnumber(record, format));
}

} // namespace editor
