/*
 * Answers field lookups from tag numbers gathered once in the constructor. A tag that is not three
 * digits, in the record or in the question, sends the lookup to the free function. The two follow
 * the same steps and must change together to keep giving one answer.
 */
#include "record/RecordTagIndex.h"

#include "record/RecordLookup.h"
#include "record/TagRules.h"

#include <algorithm>

RecordTagIndex::RecordTagIndex(const colfield& record) : m_record(record)
{
    const QList<FieldPtr>& fields = record.fields();
    m_numbers.resize(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const int number = threeDigitNumber(fields.at(i)->id());
        if (number < 0) {
            // The numbers from here on stay unset, so none may be read while m_numbered is false.
            m_numbered = false;
            return;
        }
        m_numbers[i] = short(number);
    }
}

// colfield::firstNotBelow over the numbers.
int RecordTagIndex::firstNotBelow(bool byBlock, int referenceKey) const
{
    // With keys 0, 1, 2, 3 and reference 2, middle 2 moves low to 3, then middle 3 brings high to
    // 3. When all keys are lower it still ends on the last field.
    int low = 1;
    int high = int(m_numbers.size());
    while (low < high) {
        const int middle = (low + high) / 2;
        if (referenceKey > keyAt(middle, byBlock))
            low = middle + 1;
        else
            high = middle;
    }
    return high;
}

int RecordTagIndex::findFieldIndex(const QString& tag, const QString& format, int occurrence, bool reportFlag,
                                   TagMatch match) const
{
    const int number = threeDigitNumber(tag);
    if (!m_numbered || number < 0)
        return ::findFieldIndex(m_record, tag, format, occurrence, reportFlag, match);
    const int k = occurrence == -1 ? 1 : occurrence;
    const int n = int(m_numbers.size());
    // Has to come before the bisection: with no fields high would be 0 and keyAt would read before
    // the first number.
    if (n == 0)
        return 0;
    // TagOrder(tag, format), for a tag of three digits.
    const int block = number / 100;
    // In CNMARC, 245 gives block 2 and is ordered by key 2, while 100 is in block 1 and keeps its
    // number 100 as key.
    const bool byBlock = isCnmarc(format) ? block >= 2 : isUsmarc(format) && block >= 1;
    const int key = byBlock ? block : number;
    const int high = firstNotBelow(byBlock, key);

    if (byBlock && match == TagMatch::Exact) {
        const int start = std::max(1, high - 2);
        if (k == 0)
            return start;
        if (k < 0)
            return 0;
        int seen = 0;
        for (int i = start; i <= n; ++i) {
            if (m_numbers[i - 1] == number && ++seen == k)
                return i;
        }
        return 0;
    }

    if (keyAt(high, byBlock) != key) {
        if (reportFlag)
            noOp(LookupFieldNotAtPlace);
        return 0;
    }
    if (k < 1)
        return high;
    const int p = high + k - 1;
    if (p > n || keyAt(p, byBlock) != key) {
        if (reportFlag)
            noOp(LookupOccurrenceBeyond);
        return 0;
    }
    return p;
}
