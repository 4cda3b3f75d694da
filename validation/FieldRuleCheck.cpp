// Check 2: every field and subfield against its definition.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "shell/ShellHelpers.h"
#include "validation/RuleMatching.h"
#include "validation/RuleReader.h"
#include "validation/ValidatorState.h"

#include <QList>

namespace validation {

namespace {

class FieldRules
{
public:
    FieldRules(CheckContext& ctx, const colfield& record, const QString& format)
        : m_ctx(ctx), m_record(record), m_rules(ctx.settings, ctx.state.checkRuleRoot, format)
    {
    }
    // False once the limit ended the check.
    bool checkOne(int position, QString& previousTag);

private:
    bool report(int kind, const QString& tag, int position, int n, const QStringList& s = {})
    {
        if (!m_ctx.state.mayReport())
            return false;
        m_ctx.state.addCheckError(kind, tag, position, n, s);
        return true;
    }
    bool checkIndicators(const field& f, const QString& tag, int position);
    bool checkLength(int length, const QString& limitText, const QString& tag, int position);
    bool checkSubfields(const field& f, const QString& tag, int position);
    bool checkCode(const QList<SubfieldPtr>& subs, int j, QList<bool>& handled, const QString& tag,
                   int position);
    bool lengthOfSubfield(const subfield& s, int k, int limit, const QString& tag, int position);

    CheckContext& m_ctx;
    const colfield& m_record;
    RuleReader m_rules;
};

bool FieldRules::checkOne(int position, QString& previousTag)
{
    const FieldPtr f = m_record.Item(position);
    const QString tag = f->id();
    const QString previous = previousTag;
    previousTag = tag;
    if (m_rules.value(tag, QStringLiteral("field")).isEmpty())
        return report(2, tag, position, 0);
    if (m_rules.value(tag, QStringLiteral("repeat")) == QLatin1String("NR") && tag == previous)
        return report(7, tag, position, 0);
    if (!checkIndicators(*f, tag, position))
        return false;
    if (!checkLength(int(f->content().size()), m_rules.value(tag, QStringLiteral("length")), tag, position))
        return false;
    const QString required = m_rules.value(tag, QStringLiteral("subnecessary"));
    if (!required.isEmpty() && !(required.startsWith(QLatin1Char('(')) && required.endsWith(QLatin1Char(')')))) {
        checkSubNecessary(m_ctx, m_record, tag, required, position);
        if (!m_ctx.state.mayReport())
            return false;
    }
    const bool noRules = m_rules.value(tag, QStringLiteral("indicator1")).isEmpty()
        && m_rules.value(tag, QStringLiteral("indicator2")).isEmpty();
    if (noRules)
        return f->indicator().isEmpty() || report(9, tag, position, 0);
    if (f->indicator().isEmpty())
        return report(10, tag, position, 0);
    return checkSubfields(*f, tag, position);
}

bool FieldRules::checkIndicators(const field& f, const QString& tag, int position)
{
    const QString ind = f.indicator();
    const QString rules[2] = {m_rules.value(tag, QStringLiteral("indicator1")),
                              m_rules.value(tag, QStringLiteral("indicator2"))};
    if (ind.size() > 2 || (ind.size() < 2 && !rules[0].isEmpty() && !rules[1].isEmpty()))
        return report(12, tag, position, 0, {ind});
    for (int j = 0; j < 2; ++j) {
        const QString c = j < ind.size() ? ind.mid(j, 1) : QString();
        const int r = matchIndicatorRule(rules[j], c);
        if (r > 1 && !report(r + 1, tag, position, j + 1, {c, rules[j]}))
            return false;
    }
    return true;
}

bool FieldRules::checkLength(int length, const QString& limitText, const QString& tag, int position)
{
    const int limit = ruleNumber(limitText);
    if (limit <= 0 || length == limit)
        return true;
    return report(6, tag, position, length < limit ? 0 : 1, {QString::number(limit)});
}

bool FieldRules::lengthOfSubfield(const subfield& s, int k, int limit, const QString& tag, int position)
{
    const int length = int(s.subcontent.size());
    if (limit <= 0 || length == limit)
        return true;
    return report(15, tag, position, length < limit ? 0 : 1,
                  {QString::number(k), s.subid, QString::number(limit)});
}

bool FieldRules::checkSubfields(const field& f, const QString& tag, int position)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return true;
    const QList<SubfieldPtr>& items = subs->items();
    QList<bool> handled(items.size(), false);
    for (int j = 0; j < items.size(); ++j) {
        if (!handled[j] && !checkCode(items, j, handled, tag, position))
            return false;
    }
    return true;
}

bool FieldRules::checkCode(const QList<SubfieldPtr>& subs, int j, QList<bool>& handled,
                           const QString& tag, int position)
{
    const QString code = subs[j]->subid;
    if (code.size() != 2)
        return report(11, tag, position, j + 1, {code});
    // The definitions keep |A as |A1 so that it stays apart from |a.
    const QString section = tag + QLatin1Char('\\') + shell::subfieldKey(false, code);
    if (m_rules.value(section, QStringLiteral("subfield")).isEmpty())
        return report(14, tag, position, j + 1, {code});
    const bool nonRepeatable = m_rules.value(section, QStringLiteral("repeat")) == QLatin1String("NR");
    const int limit = ruleNumber(m_rules.value(section, QStringLiteral("length")));
    if (!nonRepeatable) {
        for (int k = j; k < subs.size(); ++k) {
            if (subs[k]->subid != code)
                continue;
            if (!lengthOfSubfield(*subs[k], k + 1, limit, tag, position))
                return false;
            handled[k] = true;
        }
        return true;
    }
    bool repeated = false;
    for (int k = j + 1; k < subs.size(); ++k) {
        if (subs[k]->subid == code) {
            handled[k] = true;
            repeated = true;
        }
    }
    if (repeated && !report(13, tag, position, j + 1, {code}))
        return false;
    return lengthOfSubfield(*subs[j], j + 1, limit, tag, position);
}

} // namespace

void checkField(CheckContext& ctx, const colfield& record, const QString& format)
{
    FieldRules rules(ctx, record, format);
    QString previousTag;
    const int n = record.count();
    for (int i = 1; i <= n; ++i) {
        if (!rules.checkOne(i, previousTag))
            return;
    }
}

void checkSubNecessary(CheckContext& ctx, const colfield& record, const QString& tag,
                       const QString& list, int fieldPosition)
{
    for (const QString& code : list.split(QLatin1Char(','))) {
        if (findSubfieldIndex(record, fieldPosition, QLatin1Char('|') + code, 1, false) > 0)
            continue;
        if (!ctx.state.mayReport())
            return;
        ctx.state.addCheckError(8, tag, fieldPosition, 0, {code});
    }
}

} // namespace validation
