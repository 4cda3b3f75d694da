#pragma once
// Small helpers the record tests share: building records from short
// descriptions and showing them as comparable text.

#include "record/colfield.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <utility>

// Readable failures: gtest prints texts through this.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace recordtest {

struct FieldSpec
{
    const char* tag;
    const char* indicator;   // "" for a control field
    const char* content;     // text form ("|a..."), "|" written as is
};

// A record as the reader would make it: initialised, fields placed by append.
inline ColfieldPtr makeRecord(const QString& format, std::initializer_list<FieldSpec> fields)
{
    auto record = std::make_shared<colfield>();
    record->marctype = format;
    record->subseparator = 31;
    record->submarclen = 1;
    for (const FieldSpec& f : fields)
        record->append(QString::fromUtf8(f.tag), QString::fromUtf8(f.indicator),
                       QString::fromUtf8(f.content), format, QStringLiteral("nothing"));
    return record;
}

inline QStringList tags(const colfield& record)
{
    QStringList out;
    for (int i = 1; i <= record.count(); ++i)
        out << record.Item(i)->id();
    return out;
}

// Every field as "tag|indicator|content|code=data|...", so that two records
// compare with one equality.
inline QStringList describe(const colfield& record)
{
    QStringList out;
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        QString line = f->id() + QLatin1Char('#') + f->indicator() + QLatin1Char('#') + f->content();
        if (const ColsubfieldPtr subs = f->subfields()) {
            for (int j = 1; j <= subs->count(); ++j)
                line += QLatin1Char('#') + subs->Item(j)->subid + QLatin1Char('=')
                    + subs->Item(j)->subcontent;
        } else {
            line += QStringLiteral("#(control)");
        }
        out << line;
    }
    return out;
}

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace recordtest
