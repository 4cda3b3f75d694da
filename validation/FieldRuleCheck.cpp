// Check 2: every field and subfield against its definition.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "validation/CompiledRules.h"
#include "validation/RecordSubfields.h"
#include "validation/RuleMatching.h"
#include "validation/RuleReader.h"
#include "validation/ValidatorState.h"

#include <QVarLengthArray>

namespace validation {

namespace {

// checkSubNecessary on a record split already.
void subNecessary(CheckContext& ctx, const RecordSubfields& split, const QString& tag, const QStringList& codes,
                  int fieldPosition)
{
    // Field positions count from 1 and the list from 0, so position 1 reads element 0.
    const field& f = *split.record().fields().at(fieldPosition - 1);
    for (const QString& code : codes) {
        // The subfield is found in a data field that has it.
        bool found = false;
        // In a field with empty indicators no subfield is looked for, so each listed code is
        // reported as missing.
        if (!f.indicator().isEmpty()) {
            // Listed codes come without the delimiter that the record's codes carry: "a" matches
            // "|a", whose size 2 is 1 + 1.
            for (const SubfieldView& s : split.of(fieldPosition - 1))
                found = found
                        || (s.code.size() == code.size() + 1 && s.code.startsWith(QLatin1Char('|'))
                            && sameCode(s.code.mid(1), code));
        }
        if (found)
            continue;
        if (!ctx.state.mayReport())
            return;
        ctx.state.addCheckError(8, tag, fieldPosition, 0, {code});
    }
}

// Judges the fields of one record in turn, with the compiled rules and the record's split fetched
// once for all of them. Its bool answers mean "go on", not "no finding": false travels up from
// report to checkField, which then stops.
class FieldRules
{
public:
    FieldRules(CheckContext& ctx, const colfield& record, const QString& format)
        : m_ctx(ctx), m_record(record), m_rules(compiledRules(ctx, format)), m_split(splitOf(ctx, record, m_own))
    {
    }
    // False once the limit ended the check. previousTag: the tag of the
    // field before, none for the first.
    bool checkOne(int position, const QString* previousTag);

private:
    // The findings of this class pass through here, so the limit is asked about before each one is
    // added.
    bool report(int kind, const QString& tag, int position, int n, const QStringList& s = {})
    {
        if (!m_ctx.state.mayReport())
            return false;
        m_ctx.state.addCheckError(kind, tag, position, n, s);
        return true;
    }
    bool checkIndicators(const field& f, const TagRules& rules, const QString& tag, int position);
    bool checkLength(int length, int limit, const QString& tag, int position);
    bool checkSubfields(TagRules& rules, const QString& tag, int position);
    bool checkCode(std::span<const SubfieldView> subs, int j, QVarLengthArray<bool, 32>& handled, TagRules& rules,
                   const QString& tag, int position);
    // Inline: asked of every subfield, and most have the length or no rule.
    bool lengthOfSubfield(const SubfieldView& s, int k, int limit, const QString& tag, int position)
    {
        const int length = int(s.data.size());
        return limit <= 0 || length == limit || wrongLength(s, k, length, limit, tag, position);
    }
    bool wrongLength(const SubfieldView& s, int k, int length, int limit, const QString& tag, int position);

    CheckContext& m_ctx;
    const colfield& m_record;
    FormatRules& m_rules;
    // Must stay declared before m_split: members are initialised in the order of declaration, and
    // the constructor passes this one to splitOf to obtain m_split.
    std::optional<RecordSubfields> m_own;
    const RecordSubfields& m_split;
};

// The order of the steps decides what a field gets reported for. An undefined tag or a forbidden
// repeat ends the judging of that field with a single finding, while indicator, length and
// missing-subfield findings can add up before the subfields are looked at.
bool FieldRules::checkOne(int position, const QString* previousTag)
{
    const field& f = *m_record.fields().at(position - 1);
    const QString& tag = f.id();
    // Only the field directly before is compared, so a repeat is noticed when equal tags stand
    // next to each other. The first field is compared with an empty tag.
    const bool sameAsPrevious = f.hasTag(previousTag ? *previousTag : QString());
    TagRules& rules = m_rules.tag(tag);
    if (!rules.defined)
        return report(2, tag, position, 0);
    if (rules.nonRepeatable && sameAsPrevious)
        return report(7, tag, position, 0);
    if (!checkIndicators(f, rules, tag, position))
        return false;
    if (!checkLength(int(f.content().size()), rules.length, tag, position))
        return false;
    if (!rules.subnecessary.isEmpty()) {
        subNecessary(m_ctx, m_split, tag, rules.subnecessary, position);
        // subNecessary returns nothing, so the limit is asked about again here to learn whether
        // the check must end.
        if (!m_ctx.state.mayReport())
            return false;
    }
    // A tag with no rule for either indicator is taken as one without indicators: having them is
    // kind 9. A tag with at least one rule must have them: lacking them is kind 10. In both cases
    // the subfields are not examined.
    const bool noRules = rules.indicators[0].text.isEmpty() && rules.indicators[1].text.isEmpty();
    if (noRules)
        return f.indicator().isEmpty() || report(9, tag, position, 0);
    if (f.indicator().isEmpty())
        return report(10, tag, position, 0);
    return checkSubfields(rules, tag, position);
}

bool FieldRules::checkIndicators(const field& f, const TagRules& rules, const QString& tag, int position)
{
    const QString& ind = f.indicator();
    const IndicatorRule* const r = rules.indicators;
    // More than two indicators are wrong for any tag, fewer than two only when both places have a
    // rule. The finding carries the whole indicator text, and the single places are then not
    // compared.
    if (ind.size() > 2 || (ind.size() < 2 && !r[0].text.isEmpty() && !r[1].text.isEmpty()))
        return report(12, tag, position, 0, {ind});
    for (int j = 0; j < 2; ++j) {
        // A place beyond the end of a short indicator text is matched as an empty view instead of
        // being read out of range.
        const QStringView c = j < ind.size() ? QStringView(ind).mid(j, 1) : QStringView();
        const int found = matchIndicator(r[j], c);
        // Results up to 1 are accepted. A higher one gives the kind by adding one, so a result of
        // 2 is reported as kind 3, with the place counted from 1.
        if (found > 1 && !report(found + 1, tag, position, j + 1, {c.toString(), r[j].text}))
            return false;
    }
    return true;
}

bool FieldRules::checkLength(int length, int limit, const QString& tag, int position)
{
    // The limit is an exact length, not a maximum, and 0 or less means no rule.
    if (limit <= 0 || length == limit)
        return true;
    // The number tells the direction: with a limit of 24, a length of 20 gives 0 and a length of
    // 30 gives 1.
    return report(6, tag, position, length < limit ? 0 : 1, {QString::number(limit)});
}

bool FieldRules::wrongLength(const SubfieldView& s, int k, int length, int limit, const QString& tag, int position)
{
    // The number argument already holds the direction, 0 for too short and 1 for too long, so the
    // subfield's place k travels as the first text.
    return report(15, tag, position, length < limit ? 0 : 1,
                  {QString::number(k), s.code.toString(), QString::number(limit)});
}

bool FieldRules::checkSubfields(TagRules& rules, const QString& tag, int position)
{
    if (!m_split.hasSubfields(position - 1))
        return true;
    const std::span<const SubfieldView> items = m_split.of(position - 1);
    // One flag per subfield, set when an earlier one with the same code has dealt with it, so that
    // no code is judged twice. Up to 32 flags need no heap memory.
    QVarLengthArray<bool, 32> handled(qsizetype(items.size()), false);
    for (int j = 0; j < int(items.size()); ++j) {
        if (!handled[j] && !checkCode(items, j, handled, rules, tag, position))
            return false;
    }
    return true;
}

bool FieldRules::checkCode(std::span<const SubfieldView> subs, int j, QVarLengthArray<bool, 32>& handled,
                           TagRules& rules, const QString& tag, int position)
{
    const QStringView code = subs[size_t(j)].code;
    // A code must be exactly two characters, the delimiter and one more. This is tested before the
    // definition is looked up.
    if (code.size() != 2)
        return report(11, tag, position, j + 1, {code.toString()});
    const SubfieldRules& definition = m_rules.subfield(rules, tag, code);
    if (!definition.defined)
        return report(14, tag, position, j + 1, {code.toString()});
    const int limit = definition.length;
    const int n = int(subs.size());
    // For a repeatable code all occurrences from j on are measured now and marked, so their length
    // findings come together, ahead of those for other codes standing between them.
    if (!definition.nonRepeatable) {
        for (int k = j; k < n; ++k) {
            if (!sameCode(subs[size_t(k)].code, code))
                continue;
            if (!lengthOfSubfield(subs[size_t(k)], k + 1, limit, tag, position))
                return false;
            handled[k] = true;
        }
        return true;
    }
    // A forbidden repeat is reported once, at the first occurrence, however many follow. With |a
    // |b |a, the call for j = 0 marks element 2, reports kind 13 with number 1, and measures only
    // the first |a.
    bool repeated = false;
    for (int k = j + 1; k < n; ++k) {
        if (sameCode(subs[size_t(k)].code, code)) {
            handled[k] = true;
            repeated = true;
        }
    }
    if (repeated && !report(13, tag, position, j + 1, {code.toString()}))
        return false;
    return lengthOfSubfield(subs[size_t(j)], j + 1, limit, tag, position);
}

} // namespace

void checkField(CheckContext& ctx, const colfield& record, const QString& format)
{
    FieldRules rules(ctx, record, format);
    const QList<FieldPtr>& fields = record.fields();
    const int n = record.count();
    for (int i = 1; i <= n; ++i) {
        // The field at position i is element i - 1, so the one before it is element i - 2: at i =
        // 3 the tag of the second field is passed.
        if (!rules.checkOne(i, i > 1 ? &fields.at(i - 2)->id() : nullptr))
            return;
    }
}

void checkSubNecessary(CheckContext& ctx, const colfield& record, const QString& tag, const QString& list,
                       int fieldPosition)
{
    record.Item(fieldPosition); // a position outside the record throws, as a lookup does
    // Declared here so that a split stored in it lives until subNecessary has finished.
    std::optional<RecordSubfields> own;
    subNecessary(ctx, splitOf(ctx, record, own), tag, list.split(QLatin1Char(',')), fieldPosition);
}

} // namespace validation
