#include "record/MarcLines.h"

#include "record/Iso2709Reader.h"
#include "record/RecordCharset.h"
#include "record/Iso2709Format.h"

namespace {

// The leader decoded as the reader decodes it, so that UCS-2 records show it too.
QString leaderText(const QByteArray& isoRecord, const QString& charset)
{
    const RecordCharset set = RecordCharset::forReading(charset);
    if (!set.isValid())
        return QString();
    const qsizetype bytes = std::min<qsizetype>(24 * set.width(), isoRecord.size());
    if (bytes <= 0)
        return QString();
    return set.decode(isoRecord.constData(), bytes);
}

void appendSubfield(QString& out, QStringView code, QStringView data)
{
    out += QLatin1String(" $");
    out += code;
    out += QLatin1Char(' ');
    out += data;
}

// Subfields one after another, each split off at separator and made of a
// one-character code and its data.
void appendSplitSubfields(QString& out, QStringView parts, QChar separator)
{
    for (QStringView part : parts.split(separator))
        appendSubfield(out, part.left(1), part.mid(1));
}

// A MARC 21 field below 010 is kept as a control field even when it holds
// indicators and subfields (as records of some national formats do); the dump
// shows such a value the way its bytes are laid out.
bool appendDelimitedValue(QString& out, const QString& value)
{
    constexpr char16_t delimiter = iso2709::kSubfieldDelimiter;
    if (value.size() < 3 || value.at(2) != QChar(delimiter))
        return false;
    out += QStringView(value).left(2);
    appendSplitSubfields(out, QStringView(value).mid(3), QChar(delimiter));
    return true;
}

void appendField(QString& out, const field& f)
{
    out += f.id();
    out += QLatin1Char(' ');
    if (f.subfieldsAreInContent()) {
        // Each "|" of the content starts a subfield with a one-character code.
        out += f.indicator();
        appendSplitSubfields(out, QStringView(f.content()).mid(1), QLatin1Char('|'));
        out += QLatin1Char('\n');
        return;
    }
    const ColsubfieldPtr subs = f.subfields();
    if (f.indicator().isEmpty() || !subs) {
        if (!appendDelimitedValue(out, f.content()))
            out += f.content();
    } else {
        out += f.indicator();
        for (int i = 1; i <= subs->count(); ++i) {
            const SubfieldPtr item = subs->Item(i);
            if (item->subid.isEmpty() && item->subcontent.isEmpty())
                continue;
            appendSubfield(out, QStringView(item->subid).mid(1), item->subcontent);
        }
    }
    out += QLatin1Char('\n');
}

} // namespace

QString marcLines(const QByteArray& isoRecord, const QString& charset, bool* ok, const QString& format)
{
    Iso2709ReadStatus status;
    const ColfieldPtr record = readIso2709Now(charset, format, false, isoRecord, &status);
    if (ok)
        *ok = status.ok();
    QString out;
    out.reserve(isoRecord.size() + 16 * record->count());
    out += leaderText(isoRecord, charset);
    out += QLatin1Char('\n');
    for (int i = 1; i <= record->count(); ++i) {
        const FieldPtr f = record->Item(i);
        if (i == 1 && f->id() == QLatin1String("000"))
            continue;
        appendField(out, *f);
    }
    out += QLatin1Char('\n');
    return out;
}
