#include "record/MarcLineReader.h"

#include "record/Iso2709Format.h"
#include "record/Iso2709Reader.h"
#include "record/TagRules.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int kLeaderLength = 24;

// A record under construction, with its leader's stored positions as the
// leader field "000" (leader/05-09 and /17-18).
ColfieldPtr startRecord(const QString& leader, const QString& format)
{
    auto record = std::make_shared<colfield>();
    initRecord(*record, format, iso2709::kSubfieldDelimiter, 1, false);
    record->append(QStringLiteral("000"), QString(), leader.mid(5, 5) + leader.mid(17, 2), format,
                   QStringLiteral("nothing"));
    return record;
}

bool isTag(QStringView text)
{
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Whether position i of text starts a subfield: " $", a code, then a blank or the end.
bool subfieldAt(QStringView text, qsizetype i)
{
    return i + 2 < text.size() && text[i] == QLatin1Char(' ') && text[i + 1] == QLatin1Char('$')
           && (i + 3 == text.size() || text[i + 3] == QLatin1Char(' '));
}

// The subfields of " $a data $b data" in the exchange form (delimiter, code, data).
// In a field that embeds others (CNMARC linking fields) the dump shows the
// embedded field's delimiters in its $1 as "|"; they become delimiters again.
QString exchangeSubfields(QStringView text, bool embedding)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        out += QChar(iso2709::kSubfieldDelimiter);
        out += text[i + 2];
        qsizetype j = std::min(text.size(), i + 4);
        while (j < text.size() && !subfieldAt(text, j))
            ++j;
        QString data = text.mid(std::min(text.size(), i + 4), j - std::min(text.size(), i + 4)).toString();
        if (embedding && text[i + 2] == QLatin1Char('1'))
            data.replace(QLatin1Char('|'), QChar(iso2709::kSubfieldDelimiter));
        out += data;
        i = j;
    }
    return out;
}

// The rest of a field line is "I1I2" and subfields when it has that shape.
bool isDataPart(QStringView rest)
{
    return rest.size() >= 5 && subfieldAt(rest, 2);
}

bool addField(colfield& record, const QString& line, const QString& format)
{
    const QStringView tag = QStringView(line).left(3);
    if (!isTag(tag) || (line.size() > 3 && line.at(3) != QLatin1Char(' ')))
        return false;
    const QStringView rest = QStringView(line).mid(std::min<qsizetype>(4, line.size()));
    const bool control = tag.startsWith(QLatin1String("00"));
    const QString nothing = QStringLiteral("nothing");
    if (!isDataPart(rest))
        return control && record.append(tag.toString(), QString(), rest.toString(), format, nothing);
    const QString subfields = exchangeSubfields(rest.mid(2), isEmbeddingTag(tag.toString(), format));
    if (control) {
        // A control field laid out with indicators and delimiters keeps that layout
        // in its content, as the reader gives it.
        return bool(
            record.append(tag.toString(), QString(), rest.left(2).toString() + subfields, format, nothing));
    }
    return bool(record.append(tag.toString(), rest.left(2).toString(), subfields, format, QStringLiteral("org")));
}

QString lineError(int line, const QString& what)
{
    return QStringLiteral("第 %1 行%2").arg(line).arg(what);
}

} // namespace

bool readMarcLines(const QString& text, const QString& format, QList<MarcLineRecord>* records, QString* error)
{
    records->clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    ColfieldPtr current;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int number = int(n + 1);
        if (line.trimmed().isEmpty()) {
            current.reset();
            continue;
        }
        if (!current) {
            if (line.size() < kLeaderLength) {
                *error = lineError(number, QStringLiteral("不是24个字符的头标"));
                return false;
            }
            current = startRecord(line, format);
            records->append({current, number});
            continue;
        }
        if (!addField(*current, line, format)) {
            *error = lineError(number, QStringLiteral("不是字段行"));
            return false;
        }
    }
    return true;
}
