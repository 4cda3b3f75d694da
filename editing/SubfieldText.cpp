/*
 * Finds, places and removes subfields by their one-letter codes. The merge cuts a text at its
 * delimiters, filters the pieces by code, and asks findsubfieldbycodes where each one belongs; an
 * index of 0 means "none" throughout and turns into an append. The removers work on plain text
 * instead and never touch a subfield collection.
 */
#include "editing/SubfieldText.h"

#include <QStringList>

namespace editing {

QString headingsubfieldcodes(const QString& format, const QString& tag)
{
    if (format == QLatin1String("cnmarc")) {
        if (tag == QLatin1String("701") || tag == QLatin1String("702"))
            return QStringLiteral("aAbcdgf37");
        if (tag == QLatin1String("711") || tag == QLatin1String("712"))
            return QStringLiteral("aAbBcdefgh37");
        if (tag == QLatin1String("721") || tag == QLatin1String("722"))
            return QStringLiteral("aAf37");
        if (tag == QLatin1String("500"))
            return QStringLiteral("aAbhiklmnqrsuw37");
        return QString();
    }
    static const QStringList usTags = {QStringLiteral("100"), QStringLiteral("700"), QStringLiteral("110"),
                                       QStringLiteral("710"), QStringLiteral("111"), QStringLiteral("711")};
    if (format == QLatin1String("usmarc") && usTags.contains(tag))
        return QStringLiteral("abcdq907");
    return QString();
}

int findsubfieldbycodes(const colsubfield& subfields, const QString& codes, int occurrence)
{
    if (codes.isEmpty())
        return 0;
    int matches = 0;
    for (int i = 1; i <= subfields.count(); ++i) {
        const QString& id = subfields.Item(i)->subid;
        if (id.isEmpty())
            continue;
        // Only the last character is compared, so an id of "|a" matches the code "a".
        const QChar letter = id.back();
        const bool hit = codes.size() == 1 ? codes.at(0) == letter : codes.contains(letter);
        if (!hit)
            continue;
        // With occurrence 0 the first hit returns at once and the counter is never raised.
        if (occurrence == 0 || ++matches == occurrence)
            return i;
    }
    return 0;
}

namespace {

QString trailingDigits(const QString& order)
{
    // For "aAbcdgf37" this stops after the "f" and gives "37"; an order with no digits at its end
    // gives an empty string.
    int start = order.size();
    while (start > 0 && order.at(start - 1).isDigit())
        --start;
    return order.mid(start);
}

void placeBefore(colsubfield& subfields, int k, const QString& code, const QString& data)
{
    if (k > 0)
        subfields.insert(code, data, k);
    else
        subfields.append(code, data);
}

// The first subfield whose code comes after c in order; 0 when c is absent or last.
int afterInOrder(const colsubfield& subfields, const QString& order, QChar c)
{
    // The position counted from 1 is also the index of the next code: in "aAf37", "A" gives 2, and
    // the codes searched for are "f37". An absent code gives 0.
    const int pos = int(order.indexOf(c)) + 1;
    if (pos == 0 || pos == order.size())
        return 0;
    return findsubfieldbycodes(subfields, order.mid(pos), 0);
}

} // namespace

void mergesubfields(colsubfield& subfields, const QString& text, const QString& order, const QString& filter,
                    bool exclude, bool tailfirst)
{
    const QString tail = exclude && tailfirst ? trailingDigits(order) : QString();
    // Skipping empty parts is what makes piece.at(0) valid. Text in front of the first delimiter
    // would be read as a piece too, its first character taken as the code.
    for (const QString& piece : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QChar c = piece.at(0);
        const QString code = QStringLiteral("|") + c;
        const QString data = piece.mid(1);
        const bool listed = filter.contains(c);
        if (exclude == listed)
            continue;
        // Looked up again for each piece, since every insertion shifts the indexes. It stays 0, an
        // append, when tailfirst is set without exclude.
        int before = 0;
        if (exclude && tailfirst)
            before = findsubfieldbycodes(subfields, tail, 0);
        else if (!tailfirst)
            before = afterInOrder(subfields, order, c);
        placeBefore(subfields, before, code, data);
    }
}

QString removefirstsubfield(const QString& text, const QString& code)
{
    const qsizetype p = text.indexOf(code);
    // An empty code is found at position 0, so it needs its own test.
    if (p < 0 || code.isEmpty())
        return text;
    // The search starts past p because the code itself begins with a delimiter: "|aX|7Y|bZ"
    // without "|7" becomes "|aX|bZ".
    const qsizetype q = text.indexOf(QLatin1Char('|'), p + 1);
    return q < 0 ? text.left(p) : text.left(p) + text.mid(q);
}

QString removesubfields(const QString& text, const QString& code)
{
    QString result = text;
    // Each pass shortens the text by at least the code, so the loop ends; an empty code is always
    // contained and would never let it.
    while (!code.isEmpty() && result.contains(code))
        result = removefirstsubfield(result, code);
    return result;
}

} // namespace editing
