#pragma once
// The title and author keys of the duplicate-search proof: the forms in which
// a cataloguer may have searched for a record (the whole title or its start,
// with or without its initial article, the pinyin of a Chinese title or its
// initials, a name in written or inverted order, with or without dates),
// built from the record and asked of the search history, stopping at the
// first form found. MARC 21 ("usmarc") and CNMARC ("cnmarc") records only;
// another format yields no key. Reads the record, changes nothing.

#include "record/colfield.h"

#include <QString>
#include <QStringList>

namespace submit {

class HistoryLookup;

// The first character and every character after a blank, upper-cased
// ("Zhong guo tong shi" gives "ZGTS").
QString initialletters(const QString& text);
// The data of an embedded field's subfields without their marks, less the
// subfields its kind excludes: kind "2" (a 200) $f, $A, $g; kind "5" (a 5XX)
// $z and every capital code.
QString embeddedfieldtext(const QString& text, const QString& kind);
// Tab, line feed, carriage return and "-" as blanks.
QString blankcontrolchars(const QString& text);

class TitleAuthorKeys
{
public:
    TitleAuthorKeys(const colfield& record, const QString& format, HistoryLookup& history)
        : m_record(record), m_format(format), m_history(history)
    {
    }

    bool titlesearched(const QString& database);
    bool authorsearched(const QString& database);
    // The form the last successful question found, as it was asked.
    const QString& foundform() const { return m_found; }

private:
    using FieldQuestion = bool (TitleAuthorKeys::*)(const field&, const QString&);
    bool anyfieldsearched(const QStringList& cnmarcTags, const QStringList& usmarcTags, FieldQuestion cnmarc,
                          FieldQuestion usmarc, const QString& database);
    bool cnmarctitlesearched(const field& f, const QString& database);
    bool usmarctitlesearched(const field& f, const QString& database);
    bool cnmarcnamesearched(const field& f, const QString& database);
    bool usmarcnamesearched(const field& f, const QString& database);
    bool nameformsearched(const QString& database, const QString& part1, const QString& part2,
                          const QString& part3, int mode);
    bool found(bool yes, const QString& form);

    const colfield& m_record;
    QString m_format;
    HistoryLookup& m_history;
    QString m_found;
};

} // namespace submit
