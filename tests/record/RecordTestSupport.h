#pragma once
// Small helpers the record tests share: building records from short
// descriptions and showing them as comparable text.

#include "record/colfield.h"

#include <QByteArray>
#include <QFile>
#include <QList>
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

inline const QString kUsmarc = QStringLiteral("usmarc");
inline const QString kCnmarc = QStringLiteral("cnmarc");

// The bytes of a file; empty when it cannot be read.
inline QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The records of an ISO 2709 file, split by their leaders' lengths up to the
// first length that is no number or too short.
inline QList<QByteArray> splitRecords(const QByteArray& file)
{
    QList<QByteArray> out;
    qsizetype p = 0;
    while (p + 5 <= file.size()) {
        bool ok = false;
        const int length = file.mid(p, 5).toInt(&ok);
        if (!ok || length < 24)
            break;
        out << file.mid(p, length);
        p += length;
    }
    return out;
}

struct FieldSpec
{
    const char* tag;
    const char* indicator; // "" for a control field
    const char* content;   // text form ("|a..."), "|" written as is
};

// A record as the reader would make it: initialised, fields placed by append.
inline ColfieldPtr makeRecord(const QString& format, std::initializer_list<FieldSpec> fields)
{
    auto record = std::make_shared<colfield>();
    record->marctype = format;
    record->subseparator = 31;
    record->submarclen = 1;
    for (const FieldSpec& f : fields)
        record->append(QString::fromUtf8(f.tag), QString::fromUtf8(f.indicator), QString::fromUtf8(f.content),
                       format, QStringLiteral("nothing"));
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
                line += QLatin1Char('#') + subs->Item(j)->subid + QLatin1Char('=') + subs->Item(j)->subcontent;
        } else {
            line += QStringLiteral("#(control)");
        }
        out << line;
    }
    return out;
}

inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace recordtest
