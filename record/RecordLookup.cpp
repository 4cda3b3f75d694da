/*
 * Finds fields and subfields by tag, code and occurrence and reads their values. findFieldIndex
 * jumps to a tag's place by the record's tag order and then counts; findMarcPos and getMarcValue
 * build on it, the first returning positions, the second text. getSubfieldByIndicator instead
 * walks all fields and ranks the hits by indicator. The report flag adds a call to noOp on a miss
 * and does not change the result.
 */
#include "record/RecordLookup.h"

#include "record/TagRules.h"
#include "platform/core/VbRuntime.h"

#include <algorithm>

namespace {

void report(bool reportFlag, int code)
{
    if (reportFlag)
        noOp(code);
}

// A range bound read as a whole number (blanks around it allowed).
int rangeNumber(const QString& text)
{
    return tagNumber(text.trimmed());
}

// start counts from 1 and a length of -1 means to the end. A start below 1 or a length below -1
// throws, while a start past the end gives empty text.
QString cut(const QString& value, int start, int length = -1)
{
    if (start < 1 || length < -1)
        throw vb::RuntimeError(vb::InvalidProcedureCall);
    return value.mid(start - 1, length);
}

} // namespace

void noOp(int code)
{
    Q_UNUSED(code);
}

int findFieldIndex(const colfield& record, const QString& tag, const QString& format, int occurrence,
                   bool reportFlag, TagMatch match)
{
    int k = occurrence == -1 ? 1 : occurrence;
    const int n = record.count();
    if (n == 0)
        return 0;
    const TagOrder order(tag, format);
    const int high = record.firstNotBelow(order);

    if (order.byBlock() && match == TagMatch::Exact) {
        // The exact tag may sit anywhere in its block; start a little before the
        // block's first field and walk on.
        const int start = std::max(1, high - 2);
        // Occurrence 0 asks for the place where the walk would begin, so the field there need not
        // have the tag.
        if (k == 0)
            return start;
        if (k < 0)
            return 0;
        const int number = tagNumber(tag);
        int seen = 0;
        // Walked without a shared reference per field: the checks look tags
        // up at every record.
        const QList<FieldPtr>& fields = record.fields();
        for (int i = start; i <= n; ++i) {
            if (tagNumber(fields.at(i - 1)->id()) == number && ++seen == k)
                return i;
        }
        return 0;
    }

    // Block tags in another mode count along the block, other tags along the run
    // of fields with their number.
    const int key = order.referenceKey();
    const QList<FieldPtr>& fields = record.fields();
    // The bisection ends on a field from 1 to n even when the tag is absent, so the key there has
    // to be compared before the place is used.
    if (order.key(fields.at(high - 1)->id()) != key) {
        report(reportFlag, LookupFieldNotAtPlace);
        return 0;
    }
    if (k < 1)
        return high;
    // Fields with one key stand together, so testing the last one is enough: with high = 4 and k =
    // 3, p is 6, and a match there means 4 to 6 all match.
    const int p = high + k - 1;
    if (p > n || order.key(fields.at(p - 1)->id()) != key) {
        report(reportFlag, LookupOccurrenceBeyond);
        return 0;
    }
    return p;
}

QStringView firstSubfieldView(const field& f)
{
    QStringView text;
    if (f.hasSubfieldCollection())
        f.visitSubfields([&](QStringView, QStringView data) {
            text = data;
            return true;
        });
    return text;
}

QString firstSubfieldText(const field& f)
{
    return firstSubfieldView(f).toString();
}

int findSubfieldIndex(const colfield& record, int fieldPosition, const QString& subfieldCode, int occurrence,
                      bool reportFlag)
{
    const FieldPtr target = record.Item(fieldPosition);
    if (target->indicator().isEmpty() || !target->hasSubfieldCollection()) {
        report(reportFlag, LookupControlOrNoSubfield);
        return 0;
    }
    // Counted along the subfields without making their objects: the checks
    // look subfields up at every record.
    const int wanted = occurrence >= 1 ? occurrence : 1;
    // index counts all subfields passed, seen just those with the code: for codes a, b, a and the
    // second a, the result is 3.
    int index = 0;
    int seen = 0;
    const bool found = target->visitSubfields([&](QStringView code, QStringView) {
        ++index;
        return code == subfieldCode && ++seen == wanted;
    });
    if (found)
        return index;
    report(reportFlag, occurrence >= 1 ? LookupFewerSubfields : LookupControlOrNoSubfield);
    return 0;
}

namespace {

// The data findSubfieldIndex points to in the field, read without making its
// subfield objects (the checks look values up at every record); false, with
// the same report, where it finds none.
bool subfieldValue(const field& target, const QString& subfieldCode, int occurrence, bool reportFlag,
                   QString* value)
{
    if (target.indicator().isEmpty() || !target.hasSubfieldCollection()) {
        report(reportFlag, LookupControlOrNoSubfield);
        return false;
    }
    int seen = 0;
    const int wanted = occurrence >= 1 ? occurrence : 1;
    const bool found = target.visitSubfields([&](QStringView code, QStringView data) {
        // The || keeps ++seen from running for other codes; *value is written just on success.
        if (code != subfieldCode || ++seen < wanted)
            return false;
        *value = data.toString();
        return true;
    });
    if (!found)
        report(reportFlag, occurrence >= 1 ? LookupFewerSubfields : LookupControlOrNoSubfield);
    return found;
}

} // namespace

MarcPosition findMarcPos(const colfield& record, TagMatch match, const QString& tag, const QString& format,
                         int fieldOccurrence, const QString& subfieldCode, int subfieldOccurrence, bool reportFlag)
{
    const int i = findFieldIndex(record, tag, format, fieldOccurrence, reportFlag, match);
    if (i == 0)
        return {};
    if (subfieldCode == kWholeField)
        return {i, 0};
    const int j = findSubfieldIndex(record, i, subfieldCode, subfieldOccurrence, reportFlag);
    // A missing subfield voids the field position too, so found() is false for both kinds of miss.
    if (j == 0)
        return {};
    return {i, j};
}

QString getMarcValue(const colfield& record, const MarcValueQuery& query)
{
    const int i = findFieldIndex(record, query.tag, query.format, query.fieldOccurrence, query.reportFlag,
                                 query.match);
    if (i == 0)
        return QString();
    QString value;
    if (query.subfieldCode == kWholeField)
        value = record.Item(i)->content();
    else if (!subfieldValue(*record.Item(i), query.subfieldCode, query.subfieldOccurrence, query.reportFlag,
                            &value))
        return QString();
    const QString& range = query.range;
    if (range == kWholeField)
        return value;
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    // Without a dash the value is read to its end, so "3" acts like "3-".
    if (dash < 0)
        return cut(value, rangeNumber(range));
    const int from = rangeNumber(range.left(dash));
    if (dash == range.size() - 1)
        return cut(value, from);
    const int to = rangeNumber(range.mid(dash + 1));
    // Both ends count: "3-5" gives from 3 and length 3, the third to fifth characters.
    return cut(value, from, to - from + 1);
}

// Ranges from 0 to 44, the second indicator weighing more: "12" gives 21 and "21" gives 12. A
// blank, a missing indicator and digits above 4 count as 0.
int indicatorPriority(const QString& indicator)
{
    auto digit = [&](int index) {
        if (index >= indicator.size())
            return 0;
        const QChar c = indicator.at(index);
        return (c >= QLatin1Char('0') && c <= QLatin1Char('4')) ? c.unicode() - '0' : 0;
    };
    return 10 * digit(1) + digit(0);
}

// The strict comparison puts equal keys behind those already there: for 0, 10, 10, 21 the answer
// is 4 for key 10, and 0 for key 21, which the caller takes as "append".
int findSortedPos(int key, int n, const QList<int>& priorities)
{
    for (int k = 1; k <= n && k <= priorities.size(); ++k) {
        if (priorities.at(k - 1) > key)
            return k;
    }
    return 0;
}

QString getSubfieldByIndicator(const colfield& record, const QString& tag, const QString& subfieldCode)
{
    QList<int> priorities;
    QStringList texts;
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr candidate = record.Item(i);
        if (candidate->id() != tag)
            continue;
        // Only the fields of the tag are split into subfields.
        const ColsubfieldPtr subs = candidate->subfields();
        if (!subs)
            continue;
        for (int j = 1; j <= subs->count(); ++j) {
            const SubfieldPtr item = subs->Item(j);
            if (item->subid != subfieldCode)
                continue;
            const QString text = vb::trim(item->subcontent);
            if (text.isEmpty())
                continue;
            const int priority = indicatorPriority(candidate->indicator());
            const int pos = findSortedPos(priority, int(priorities.size()), priorities);
            // Turns the 1-based place into a list index, and 0 into the end. After a field with
            // indicators "12" (21), one with "11" (11) finds place 1 and goes in front; on a tie
            // the earlier field stays first.
            const int at = pos == 0 ? int(priorities.size()) : pos - 1;
            priorities.insert(at, priority);
            texts.insert(at, text);
            // One text per field is enough; blank subfields were passed over above, so a later one
            // with the code could still serve.
            break;
        }
    }
    return texts.isEmpty() ? QString() : texts.first();
}
