#pragma once
// The tag numbers of one record's fields, read once, for a caller that looks
// up many tags in the same record: the checks look up dozens in every record
// they check. findFieldIndex answers what the free function of that name
// answers on the record (the same bisection and the same walk, over the same
// keys), comparing numbers instead of reading each field's tag text. A record
// holding a tag of anything but three digits, or a tag asked for that is not
// three digits, is answered by the free function itself (RecordLookup's
// TagIndexAnswersAsTheLookup test holds the two to one answer). Refers to the
// record: make the index anew after any change to the record's fields.

#include "record/RecordLookup.h"
#include "record/colfield.h"

#include <QString>
#include <QVarLengthArray>

class RecordTagIndex
{
public:
    explicit RecordTagIndex(const colfield& record);

    const colfield& record() const { return m_record; }
    int findFieldIndex(const QString& tag, const QString& format, int occurrence, bool reportFlag,
                       TagMatch match) const;

private:
    int firstNotBelow(bool byBlock, int referenceKey) const;
    int keyAt(int position, bool byBlock) const
    {
        const int number = m_numbers[position - 1];
        return byBlock ? number / 100 : number;
    }

    const colfield& m_record;
    bool m_numbered = true; // every tag is three digits
    QVarLengthArray<short, 64> m_numbers;
};
