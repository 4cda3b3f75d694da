// Check 3: the pieces of configured character ranges against value lists.
#include "validation/ConfigurableChecks.h"

#include "platform/core/VbRuntime.h"
#include "record/RecordLookup.h"
#include "validation/RuleMatching.h"
#include "validation/RuleReader.h"
#include "validation/ValidatorState.h"

namespace validation {

namespace {

struct TestedValue
{
    QString text;
    int subfieldPosition = 0;   // 0: the field content
};

QList<TestedValue> valuesToTest(const field& f, const QString& pattern)
{
    if (pattern.isEmpty())
        return {{f.content(), 0}};
    QList<TestedValue> out;
    const ColsubfieldPtr subs = f.indicator().isEmpty() ? nullptr : f.subfields();
    if (!subs)
        return out;
    for (int j = 1; j <= subs->count(); ++j) {
        const SubfieldPtr s = subs->Item(j);
        if (subfieldPatternSelects(pattern, s->subid.mid(1)))
            out.append({s->subcontent, j});
    }
    return out;
}

// The unit length of a rule: empty 1, anything but digits 0.
int unitLength(const QString& text)
{
    return text.isEmpty() ? 1 : ruleNumber(text);
}

class ValueRanges
{
public:
    ValueRanges(CheckContext& ctx, const colfield& record, const QString& format)
        : m_ctx(ctx), m_record(record), m_rules(ctx.settings, ctx.state.checkRuleRoot, format)
    {
    }
    bool item(int i);

private:
    bool subItem(const field& f, const QString& tag, int pos, const QString& section);
    bool rule(const TestedValue& v, const QString& pattern, const QString& tag, int pos,
              const QString& section, int t);
    CheckContext& m_ctx;
    const colfield& m_record;
    RuleReader m_rules;
};

bool ValueRanges::item(int i)
{
    const QString section = QStringLiteral("bitvalue\\") + QString::number(i);
    const QString tag = m_rules.value(section, QStringLiteral("field"));
    const int m = ruleNumber(m_rules.value(section, QStringLiteral("total")));
    if (tag.isEmpty() || m <= 0)
        return true;
    int pos = findFieldIndex(m_record, tag, m_rules.format(), -1, false, QStringLiteral("find"));
    if (pos <= 0)
        return true;
    // Only the sub-items the table holds: a large stated count costs nothing.
    const QList<int> subItems = m_rules.numberedSections(section, m);
    for (; pos <= m_record.count() && m_record.Item(pos)->id() == tag; ++pos) {
        for (int k : subItems) {
            if (!subItem(*m_record.Item(pos), tag, pos, section + QLatin1Char('\\') + QString::number(k)))
                return false;
        }
    }
    return true;
}

bool ValueRanges::subItem(const field& f, const QString& tag, int pos, const QString& section)
{
    const QString pattern = m_rules.value(section, QStringLiteral("subfield"));
    const QString total = m_rules.value(section, QStringLiteral("total"));
    if (!digitsOnly(total))
        return true;
    // A rule without a value list is ignored, so only those with one are read.
    const QList<int> rules = m_rules.numberedValues(section, QStringLiteral("value"), ruleNumber(total));
    for (const TestedValue& v : valuesToTest(f, pattern)) {
        for (int t : rules) {
            if (!rule(v, pattern, tag, pos, section, t))
                return false;
        }
    }
    return true;
}

bool ValueRanges::rule(const TestedValue& v, const QString& pattern, const QString& tag, int pos,
                       const QString& section, int t)
{
    const QString suffix = QString::number(t);
    const PositionRange range = parsePositionRange(m_rules.value(section, QStringLiteral("position") + suffix));
    const int unit = unitLength(m_rules.value(section, QStringLiteral("unitlen") + suffix));
    const QString values = m_rules.value(section, QStringLiteral("value") + suffix);
    if (range.length <= 0 || unit <= 0 || values.isEmpty() || range.length % unit != 0)
        return true;
    for (int p = range.start; p < range.start + range.length; p += unit) {
        const QString piece = v.text.mid(p - 1, unit);
        if (matchValueRule(values, piece) != 4)
            continue;
        if (!m_ctx.state.mayReport())
            return false;
        if (v.subfieldPosition == 0)
            m_ctx.state.addCheckError(16, tag, pos, p, {QString::number(unit), values});
        else
            m_ctx.state.addCheckError(17, tag, pos, v.subfieldPosition,
                                      {pattern, QString::number(p), QString::number(unit), values});
    }
    return true;
}

} // namespace

void checkValue(CheckContext& ctx, const colfield& record, const QString& format)
{
    ValueRanges ranges(ctx, record, format);
    const RuleReader rules(ctx.settings, ctx.state.checkRuleRoot, format);
    const int total = ruleNumber(rules.value(QStringLiteral("bitvalue"), QStringLiteral("total")));
    for (int i : rules.numberedSections(QStringLiteral("bitvalue"), total)) {
        if (!ranges.item(i))
            return;
    }
}

} // namespace validation
