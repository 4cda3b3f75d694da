// Check 4: when a trigger range holds one of the configured values, other
// ranges of the same text ("in") or of another field ("cross") must hold
// values of their lists.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "validation/CompiledRules.h"
#include "validation/RecordSubfields.h"
#include "validation/RuleMatching.h"
#include "validation/ValidatorState.h"

#include <QVarLengthArray>

namespace validation {

namespace {

struct Target
{
    QStringView text;
    int fieldPosition = 0;
};

using Targets = QVarLengthArray<Target, 16>;

// "applies" when the list begins with the piece and a comma or ends with a comma and the piece.
bool triggerValueApplies(const QString& list, QStringView piece)
{
    const qsizetype n = piece.size();
    return (list.size() > n && list.at(n) == QLatin1Char(',') && QStringView(list).left(n) == piece)
           || (list.size() > n && list.at(list.size() - n - 1) == QLatin1Char(',')
               && QStringView(list).right(n) == piece);
}

class PositionLimits
{
public:
    PositionLimits(CheckContext& ctx, const colfield& record, const QString& format)
        : m_ctx(ctx), m_record(record), m_format(format), m_split(splitOf(ctx, record, m_own))
    {
    }
    bool item(const LimitItem& item);

private:
    bool occurrence(const LimitItem& item, int pos);
    void crossTargets(const LimitConstraint& c, Targets& out) const;
    bool testTargets(const LimitTrigger& trigger, const LimitConstraint& c, const Targets& targets,
                     QStringView piece, int pos);
    void report(const LimitTrigger& trigger, const LimitConstraint& c, QStringView piece, int pieceStart, int pos,
                int targetPosition);
    const field& at(int pos) const { return *m_record.fields().at(pos - 1); }

    CheckContext& m_ctx;
    const colfield& m_record;
    const QString& m_format;
    std::optional<RecordSubfields> m_own;
    const RecordSubfields& m_split;
};

bool PositionLimits::item(const LimitItem& item)
{
    const QString& tag = item.trigger.tag;
    int pos = findFieldIndex(m_record, tag, m_format, -1, false, TagMatch::Exact);
    if (pos <= 0)
        return true;
    for (; pos <= m_record.count() && at(pos).id() == tag; ++pos) {
        if (!occurrence(item, pos))
            return false;
    }
    return true;
}

bool PositionLimits::occurrence(const LimitItem& item, int pos)
{
    const LimitTrigger& trigger = item.trigger;
    const field& f = at(pos);
    // Each piece with the text it was taken from, which an "in" rule tests.
    Targets pieces, ownTargets;
    auto take = [&](QStringView source) {
        const QStringView piece = source.mid(trigger.range.start - 1, trigger.range.length);
        if (!piece.isEmpty()) {
            pieces.append({piece, pos});
            ownTargets.append({source, pos});
        }
    };
    if (trigger.code.isEmpty()) {
        take(f.content());
    } else if (!f.indicator().isEmpty() && m_split.hasSubfields(pos - 1)) {
        for (const SubfieldView& s : m_split.of(pos - 1)) {
            if (s.code == trigger.code)
                take(s.data);
        }
    }
    Targets cross;
    for (const Target& p : pieces) {
        for (const LimitSubItem& sub : item.subItems) {
            if (!triggerValueApplies(sub.value, p.text))
                continue;
            for (const LimitConstraint& c : sub.constraints) {
                if (trigger.cross)
                    crossTargets(c, cross);
                if (!testTargets(trigger, c, trigger.cross ? cross : ownTargets, p.text, pos))
                    return false;
            }
        }
    }
    return true;
}

void PositionLimits::crossTargets(const LimitConstraint& c, Targets& out) const
{
    out.clear();
    int pos = findFieldIndex(m_record, c.targetTag, m_format, -1, false, TagMatch::Exact);
    if (pos <= 0)
        return;
    if (!c.targetCode.isEmpty()
        && !findMarcPos(m_record, TagMatch::Block, c.targetTag, m_format, -1, c.targetCode, 1, false).atSubfield())
        return;
    for (; pos <= m_record.count() && at(pos).id() == c.targetTag; ++pos) {
        const field& f = at(pos);
        if (c.targetCode.isEmpty()) {
            out.append({f.content(), pos});
            continue;
        }
        if (f.indicator().isEmpty() || !m_split.hasSubfields(pos - 1))
            continue;
        for (const SubfieldView& s : m_split.of(pos - 1)) {
            if (s.code == c.targetCode)
                out.append({s.data, pos});
        }
    }
}

bool PositionLimits::testTargets(const LimitTrigger& trigger, const LimitConstraint& c, const Targets& targets,
                                 QStringView piece, int pos)
{
    if (c.range.length % c.unit != 0)
        return true;
    for (const Target& target : targets) {
        for (int p = c.range.start; p < c.range.start + c.range.length; p += c.unit) {
            if (c.list.accepts(target.text.mid(p - 1, c.unit)))
                continue;
            if (!m_ctx.state.mayReport())
                return false;
            report(trigger, c, piece, p, pos, target.fieldPosition);
        }
    }
    return true;
}

void PositionLimits::report(const LimitTrigger& trigger, const LimitConstraint& c, QStringView pieceView,
                            int pieceStart, int pos, int targetPosition)
{
    const QString piece = pieceView.toString();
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
    const QList<LimitItem>& items = compiledRules(ctx, format).limitItems();
    if (items.isEmpty())
        return;
    PositionLimits limits(ctx, record, format);
    for (const LimitItem& item : items) {
        if (!limits.item(item))
            return;
    }
}

} // namespace validation
