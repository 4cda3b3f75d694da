#pragma once
// Questions the windows and the checks ask of a record: where is the n-th field
// with a tag, the m-th subfield with a code inside it, what is its value. They
// rely on the record's tag order (see colfield.h): the place of a tag is found by
// bisection, then only the run of its fields is walked. None changes the record.
//
// Conventions: positions are 1-based, 0 is "not found". TagMatch::Exact asks
// for the exact tag, TagMatch::Block for the tag's block when the tag is a
// block tag of the format. A field occurrence of -1 counts
// as 1; a subfield occurrence below 1 means the first. The subfield code
// "nothing" (kWholeField) means no subfield is wanted.

#include "record/colfield.h"

#include <QList>
#include <QString>

// The subfield code, and the range, that ask for the whole field.
inline const QString kWholeField = QStringLiteral("nothing");

// Error codes a failed lookup hands to noOp when the report flag is set.
enum LookupCode : int {
    LookupFieldNotAtPlace = 205,
    LookupControlOrNoSubfield = 206,
    LookupOccurrenceBeyond = 207,
    LookupFewerSubfields = 208,
};

// How a lookup matches the tag it is given.
enum class TagMatch { Exact, Block };

// Where a lookup points: field 0 for nothing found, subfield 0 for the field
// itself.
struct MarcPosition
{
    int field = 0;
    int subfield = 0;
    bool found() const { return field != 0; }
    bool atSubfield() const { return subfield != 0; }
};

// The field with the tag (its fieldOccurrence-th) and, unless the code is
// kWholeField, the subfieldOccurrence-th subfield with the code in it.
MarcPosition findMarcPos(const colfield& record, TagMatch match, const QString& tag, const QString& format,
                         int fieldOccurrence, const QString& subfieldCode, int subfieldOccurrence,
                         bool reportFlag);

int findFieldIndex(const colfield& record, const QString& tag, const QString& format, int occurrence,
                   bool reportFlag, TagMatch match);

int findSubfieldIndex(const colfield& record, int fieldPosition, const QString& subfieldCode, int occurrence,
                      bool reportFlag);

// The data of a field's first subfield, as its subfields() would give it (empty
// for a field without subfields), read without making the subfield objects: the
// checks read 100 $a of every record.
QString firstSubfieldText(const field& f);
// The same as a view of the field, which lasts while the field is left alone.
QStringView firstSubfieldView(const field& f);

// What getMarcValue reads: a field, and in it a subfield or its whole
// content, cut to a range. Name only what differs from the defaults.
struct MarcValueQuery
{
    QString tag;
    QString format;
    int fieldOccurrence = 1;
    QString subfieldCode = kWholeField; // kWholeField: the field's whole content
    int subfieldOccurrence = 1;
    QString range = kWholeField; // "n", "n-" (from n to the end), "a-b"; kWholeField: all
    TagMatch match = TagMatch::Exact;
    bool reportFlag = false;
};
// The value the query names; empty where the record has none.
QString getMarcValue(const colfield& record, const MarcValueQuery& query);

// The trimmed data of the first usable subfield with the code in the fields with
// the tag, preferring the field whose indicators give the lowest priority.
QString getSubfieldByIndicator(const colfield& record, const QString& tag, const QString& subfieldCode);

// 10 x second indicator + first indicator, each counted when it is 0-4.
int indicatorPriority(const QString& indicator);

// Position (1 to n) of the first of the n priorities greater than key; 0 if none.
int findSortedPos(int key, int n, const QList<int>& priorities);

// Where a failed lookup reports its code; it does nothing.
void noOp(int code);
