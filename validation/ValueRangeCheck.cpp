// Check 3: the pieces of configured character ranges against value lists.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "validation/CompiledRules.h"
#include "validation/RecordSubfields.h"
#include "validation/RuleMatching.h"
#include "validation/ValidatorState.h"

#include <QVarLengthArray>

namespace validation {

namespace {

// A view of one value under test. It borrows the characters, so it must not outlive the field or
// split it was taken from.
struct TestedValue
{
    QStringView text;
    int subfieldPosition = 0; // 0: the field content
};

using TestedValues = QVarLengthArray<TestedValue, 16>;

// An empty pattern selects the whole field content, reported as position 0; any other pattern
// selects subfields by their code. out is cleared first, so one array can serve field after field.
void valuesToTest(const field& f, std::span<const SubfieldView> subs, const QString& pattern, TestedValues& out)
{
    out.clear();
    if (pattern.isEmpty()) {
        out.append({f.content(), 0});
        return;
    }
    // Without indicators a field yields nothing to a subfield pattern; only the empty pattern
    // above reaches it.
    if (f.indicator().isEmpty())
        return;
    for (size_t j = 0; j < subs.size(); ++j) {
        // The code is matched without its first character. Positions are stored one-based, which
        // keeps 0 free to mean the field content.
        if (subfieldPatternSelects(pattern, subs[j].code.mid(1).toString()))
            out.append({subs[j].data, int(j + 1)});
    }
}

class ValueRanges
{
public:
    ValueRanges(CheckContext& ctx, const colfield& record)
        : m_ctx(ctx), m_record(record), m_split(splitOf(ctx, record, m_own))
    {
    }
    bool item(const ValueItem& item, const QString& format);

private:
    bool rule(const TestedValue& v, const QString& pattern, const QString& tag, int pos, const ValueRule& r);
    CheckContext& m_ctx;
    const colfield& m_record;
    // Must stay declared before m_split: members are initialised in declaration order, and splitOf
    // is handed m_own while m_split is being bound.
    std::optional<RecordSubfields> m_own;
    const RecordSubfields& m_split;
    TestedValues m_values;
};

// Returns false only when the reporting limit stopped a rule, which tells checkValue to give up
// the remaining items. A tag the record lacks is no finding.
bool ValueRanges::item(const ValueItem& item, const QString& format)
{
    int pos = findFieldIndex(m_record, item.tag, format, -1, false, TagMatch::Exact);
    if (pos <= 0)
        return true;
    // pos is one-based, hence at(pos - 1). The walk covers the unbroken run of fields with this
    // tag and ends at the first field with another.
    for (; pos <= m_record.count() && m_record.fields().at(pos - 1)->id() == item.tag; ++pos) {
        const field& f = *m_record.fields().at(pos - 1);
        for (const ValueSubItem& sub : item.subItems) {
            valuesToTest(f, m_split.of(pos - 1), sub.pattern, m_values);
            for (const TestedValue& v : m_values) {
                for (const ValueRule& r : sub.rules) {
                    if (!rule(v, sub.pattern, item.tag, pos, r))
                        return false;
                }
            }
        }
    }
    return true;
}

bool ValueRanges::rule(const TestedValue& v, const QString& pattern, const QString& tag, int pos,
                       const ValueRule& r)
{
    // Cuts the range into pieces of r.unit characters, with p counted from 1. Start 5, length 4,
    // unit 2 tests p = 5 and p = 7, that is mid(4, 2) and mid(6, 2). The unit must be positive or
    // p would not advance. Where the text is too short the piece comes out shorter or empty and is
    // still put to the list.
    for (int p = r.range.start; p < r.range.start + r.range.length; p += r.unit) {
        const QStringView piece = v.text.mid(p - 1, r.unit);
        if (r.list.accepts(piece))
            continue;
        // The limit is asked only once a piece has failed, so accepted pieces cost nothing and do
        // not end the check.
        if (!m_ctx.state.mayReport())
            return false;
        // The two kinds order their arguments differently: 16 passes p as the number, 17 passes
        // the subfield position there and moves p into the list behind the pattern.
        if (v.subfieldPosition == 0)
            m_ctx.state.addCheckError(16, tag, pos, p, {QString::number(r.unit), r.values});
        else
            m_ctx.state.addCheckError(17, tag, pos, v.subfieldPosition,
                                      {pattern, QString::number(p), QString::number(r.unit), r.values});
    }
    return true;
}

} // namespace

void checkValue(CheckContext& ctx, const colfield& record, const QString& format)
{
    const QList<ValueItem>& items = compiledRules(ctx, format).valueItems();
    if (items.isEmpty())
        return;
    // Built after the empty test, so a format without value items does not pay for splitting the
    // record. One split then serves all items.
    ValueRanges ranges(ctx, record);
    for (const ValueItem& item : items) {
        if (!ranges.item(item, format))
            return;
    }
}

} // namespace validation
