// Check 4: when a trigger range holds one of the configured values, other
// ranges of the same text ("in") or of another field ("cross") must hold
// values of their lists.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "validation/RuleMatching.h"
#include "validation/RuleReader.h"
#include "validation/ValidatorState.h"

namespace validation {

namespace {

struct Trigger
{
    QString tag;
    bool cross = false;
    QString code;           // with its delimiter; empty: the field content
    PositionRange range;
};

struct Target
{
    QString text;
    int fieldPosition = 0;
};

struct Constraint
{
    QString targetTag;      // cross only
    QString targetCode;     // cross only; empty: the field content
    PositionRange range;
    int unit = 0;
    QString values;
};

bool onlyReferenceCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('|') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

// "applies" when the list begins with the piece and a comma or ends with a comma and the piece.
bool triggerValueApplies(const QString& list, const QString& piece)
{
    return list.startsWith(piece + QLatin1Char(',')) || list.endsWith(QLatin1Char(',') + piece);
}

class PositionLimits
{
public:
    PositionLimits(CheckContext& ctx, const colfield& record, const QString& format)
        : m_ctx(ctx), m_record(record), m_rules(ctx.settings, ctx.state.checkRuleRoot, format)
    {
    }
    bool item(int i);

private:
    bool readTrigger(const QString& section, Trigger* trigger) const;
    bool occurrence(const Trigger& trigger, const QString& section, int m, int pos);
    bool readConstraint(const Trigger& trigger, const QString& section, int t, Constraint* c) const;
    QList<Target> crossTargets(const Constraint& c) const;
    bool testTargets(const Trigger& trigger, const Constraint& c, const QList<Target>& targets,
                     const QString& piece, int pos);
    void report(const Trigger& trigger, const Constraint& c, const QString& piece, int pieceStart,
                int pos, int targetPosition);

    CheckContext& m_ctx;
    const colfield& m_record;
    RuleReader m_rules;
};

bool PositionLimits::readTrigger(const QString& section, Trigger* trigger) const
{
    trigger->tag = m_rules.value(section, QStringLiteral("field"));
    const QString type = m_rules.value(section, QStringLiteral("type"));
    const QString identy = m_rules.value(section, QStringLiteral("identy"));
    const int dash = identy.indexOf(QLatin1Char('-'));
    if (trigger->tag.isEmpty() || (type != QLatin1String("in") && type != QLatin1String("cross")))
        return false;
    if (identy.isEmpty() || dash < 0 || !onlyReferenceCharacters(identy))
        return false;
    trigger->cross = type == QLatin1String("cross");
    trigger->code = dash > 0 ? QLatin1Char('|') + identy.left(dash) : QString();
    trigger->range = parsePositionRange(identy.mid(dash + 1));
    return trigger->range.length > 0;
}

bool PositionLimits::item(int i)
{
    const QString section = QStringLiteral("bitcurvalue\\") + QString::number(i);
    Trigger trigger;
    const int m = ruleNumber(m_rules.value(section, QStringLiteral("total")));
    if (m <= 0 || !readTrigger(section, &trigger))
        return true;
    int pos = findFieldIndex(m_record, trigger.tag, m_rules.format(), -1, false, QStringLiteral("find"));
    if (pos <= 0)
        return true;
    for (; pos <= m_record.count() && m_record.Item(pos)->id() == trigger.tag; ++pos) {
        if (!occurrence(trigger, section, m, pos))
            return false;
    }
    return true;
}

bool PositionLimits::occurrence(const Trigger& trigger, const QString& section, int m, int pos)
{
    const field& f = *m_record.Item(pos);
    QList<QPair<QString, QString>> pieces;    // piece, source
    auto take = [&](const QString& source) {
        const QString piece = source.mid(trigger.range.start - 1, trigger.range.length);
        if (!piece.isEmpty())
            pieces.append({piece, source});
    };
    if (trigger.code.isEmpty()) {
        take(f.content());
    } else if (!f.indicator().isEmpty() && f.subfields()) {
        for (const SubfieldPtr& s : f.subfields()->items()) {
            if (s->subid == trigger.code)
                take(s->subcontent);
        }
    }
    QList<Target> ownTargets;
    for (const auto& p : pieces)
        ownTargets.append({p.second, pos});
    // Only the sub-items and value lists the table holds: large stated counts cost nothing.
    const QList<int> subItems = m_rules.numberedSections(section, m);
    for (const auto& p : pieces) {
        for (int k : subItems) {
            const QString sub = section + QLatin1Char('\\') + QString::number(k);
            const int n = ruleNumber(m_rules.value(sub, QStringLiteral("total")));
            if (n <= 0 || !triggerValueApplies(m_rules.value(sub, QStringLiteral("value")), p.first))
                continue;
            for (int t : m_rules.numberedValues(sub, QStringLiteral("identyvalue"), n)) {
                Constraint c;
                if (!readConstraint(trigger, sub, t, &c))
                    continue;
                const QList<Target> targets = trigger.cross ? crossTargets(c) : ownTargets;
                if (!testTargets(trigger, c, targets, p.first, pos))
                    return false;
            }
        }
    }
    return true;
}

bool PositionLimits::readConstraint(const Trigger& trigger, const QString& section, int t,
                                    Constraint* c) const
{
    const QString suffix = QString::number(t);
    const QString unitText = m_rules.value(section, QStringLiteral("unitlen") + suffix);
    c->unit = unitText.isEmpty() ? 1 : ruleNumber(unitText);
    c->values = m_rules.value(section, QStringLiteral("identyvalue") + suffix);
    if (c->unit <= 0 || c->values.isEmpty())
        return false;
    QString reference = m_rules.value(section, QStringLiteral("identy") + suffix);
    if (trigger.cross) {
        const int first = reference.indexOf(QLatin1Char('-'));
        const int second = first < 0 ? -1 : reference.indexOf(QLatin1Char('-'), first + 1);
        if (first <= 0 || second < 0)
            return false;
        c->targetTag = reference.left(first);
        c->targetCode = reference.mid(first + 1, second - first - 1);
        reference = reference.mid(second + 1);
        if (!reference.contains(QLatin1Char('-')))
            return false;
    }
    c->range = parsePositionRange(reference);
    return c->range.length > 0;
}

QList<Target> PositionLimits::crossTargets(const Constraint& c) const
{
    QList<Target> out;
    const QString& format = m_rules.format();
    int pos = findFieldIndex(m_record, c.targetTag, format, -1, false, QStringLiteral("find"));
    if (pos <= 0)
        return out;
    if (!c.targetCode.isEmpty()
        && findMarcPos(m_record, QString(), c.targetTag, format, -1, c.targetCode, 1, false)
               .indexOf(QLatin1Char(',')) < 0)
        return out;
    for (; pos <= m_record.count() && m_record.Item(pos)->id() == c.targetTag; ++pos) {
        const field& f = *m_record.Item(pos);
        if (c.targetCode.isEmpty()) {
            out.append({f.content(), pos});
            continue;
        }
        if (f.indicator().isEmpty() || !f.subfields())
            continue;
        for (const SubfieldPtr& s : f.subfields()->items()) {
            if (s->subid == c.targetCode)
                out.append({s->subcontent, pos});
        }
    }
    return out;
}

bool PositionLimits::testTargets(const Trigger& trigger, const Constraint& c,
                                 const QList<Target>& targets, const QString& piece, int pos)
{
    if (c.range.length % c.unit != 0)
        return true;
    for (const Target& target : targets) {
        for (int p = c.range.start; p < c.range.start + c.range.length; p += c.unit) {
            if (matchValueRule(c.values, target.text.mid(p - 1, c.unit)) != 4)
                continue;
            if (!m_ctx.state.mayReport())
                return false;
            report(trigger, c, piece, p, pos, target.fieldPosition);
        }
    }
    return true;
}

void PositionLimits::report(const Trigger& trigger, const Constraint& c, const QString& piece,
                            int pieceStart, int pos, int targetPosition)
{
    const QString start = QString::number(trigger.range.start);
    const QString length = QString::number(trigger.range.length);
    const QString at = QString::number(pieceStart);
    const QString unit = QString::number(c.unit);
    ValidatorState& s = m_ctx.state;
    const QString& tag = trigger.tag;
    const bool fromSubfield = !trigger.code.isEmpty();
    if (!trigger.cross) {
        if (!fromSubfield)
            s.addCheckError(18, tag, pos, trigger.range.start, {length, piece, at, unit, c.values});
        else
            s.addCheckError(19, tag, pos, trigger.range.start, {length, trigger.code, piece, at, unit, c.values});
        return;
    }
    QStringList args;
    if (fromSubfield)
        args.append(trigger.code);
    args << start << length << piece << c.targetTag;
    if (!c.targetCode.isEmpty())
        args.append(c.targetCode);
    args << at << unit << c.values;
    const int kind = 20 + (c.targetCode.isEmpty() ? 0 : 1) + (fromSubfield ? 2 : 0);
    s.addCheckError(kind, tag, pos, targetPosition, args);
}

} // namespace

void checkBitLimit(CheckContext& ctx, const colfield& record, const QString& format)
{
    PositionLimits limits(ctx, record, format);
    const RuleReader rules(ctx.settings, ctx.state.checkRuleRoot, format);
    const int total = ruleNumber(rules.value(QStringLiteral("bitcurvalue"), QStringLiteral("total")));
    for (int i : rules.numberedSections(QStringLiteral("bitcurvalue"), total)) {
        if (!limits.item(i))
            return;
    }
}

} // namespace validation
