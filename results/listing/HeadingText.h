#pragma once
// The texts a listed record shows in the display columns of the result grid,
// by the display rule of each column, and the heading and tracings an
// authority find window shows instead. Pure functions of the record and the
// rule; missing fields and subfields give empty texts, never errors. The
// record is trusted to be in tag order (as the reader builds it).
//
// A rule has two parts as the settings hold it: the tag part and the subfield
// part, split at the first blank, "nothing" where absent. Its kind:
//   Name       the author column (two tag and code pairs): built-in lists of
//              personal, corporate and meeting names, the configured tags unused
//   Indicator  subfield part contains "ind": the subfield by indicator priority
//   One        one code ("|a"): the first such subfield of the first such field
//   Several    several codes: their values in the tag, joined by blanks
//   None       no code: empty

#include "record/colfield.h"

#include <QString>
#include <QStringList>

namespace results {

inline const QString kNothing = QStringLiteral("nothing");

struct HeadingRule
{
    enum class Kind { Empty, Name, Indicator, One, Several, None };

    QString tagPart = kNothing;
    QString codePart = kNothing;

    // A stored rule text "tag codes": split at its first blank.
    static HeadingRule fromText(const QString& text);
    Kind kind() const;
    bool operator==(const HeadingRule&) const = default;
};

// The text of one display column for a record of format "usmarc" or
// "cnmarc"; tabs become blanks and the text is trimmed.
QString headingText(const colfield& record, const HeadingRule& rule, const QString& format);

// Every occurrence of the tag: the trimmed values of the subfields whose code
// occurs in the code list ("|a,|b,|9"), run together, the fields joined by ";".
QString collectnamesubfields(const colfield& record, const QString& codeList, const QString& tag,
                             const QString& format);

// The built-in name text: the first name tag of the format that gives a text.
QString nameHeadingText(const colfield& record, const QString& format);

// The "|a" of the first three occurrences of the tag, joined by ","; empty
// when the first occurrence has none.
QString collecttracings(const colfield& record, const QString& tag, const QString& format);

// What an authority find window shows of one authority record: the heading
// (first non-empty content of the heading tags), the see-from and the
// see-also tracings; each with the tag it came from for the column caption.
struct AuthorityRowTexts
{
    QString heading, headingTag;
    QString seeFrom, seeFromTag;
    QString seeAlso, seeAlsoTag;
};
AuthorityRowTexts authorityRowTexts(const colfield& record, const QString& format, const QStringList& headingTags,
                                    const QStringList& seeFromTags, const QStringList& seeAlsoTags);

} // namespace results
