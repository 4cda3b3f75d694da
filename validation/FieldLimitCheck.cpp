// Check 5: a present field (or subfield of it) obliges other fields or subfields.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "validation/CompiledRules.h"
#include "validation/ValidatorState.h"

namespace validation {

FieldSpec probeFieldSpec(const colfield& record, const QString& reference, const QString& format)
{
    FieldSpec spec;
    const int blank = reference.indexOf(QLatin1Char(' '));
    spec.tag = blank < 0 ? reference : reference.left(blank);
    spec.code = blank < 0 ? QString() : reference.mid(blank + 1);
    if (spec.code.isEmpty())
        spec.present = findFieldIndex(record, spec.tag, format, -1, false, QStringLiteral("find")) > 0;
    else
        spec.present = findMarcPos(record, QString(), spec.tag, format, -1, spec.code, 1, false)
                           .contains(QLatin1Char(','));
    return spec;
}

void checkFieldLimit(CheckContext& ctx, const colfield& record, const QString& format)
{
    for (const Obligation& item : compiledRules(ctx, format).obligations()) {
        const FieldSpec condition = probeFieldSpec(record, item.condition, format);
        if (!condition.present)
            continue;
        for (const QString& reference : item.references) {
            const FieldSpec required = probeFieldSpec(record, reference, format);
            if (required.present)
                continue;
            if (!ctx.state.mayReport())
                return;
            const int kind = 24 + (required.code.isEmpty() ? 0 : 1) + (condition.code.isEmpty() ? 0 : 2);
            QStringList args;
            if (!condition.code.isEmpty())
                args.append(condition.code);
            args.append(required.tag);
            if (!required.code.isEmpty())
                args.append(required.code);
            ctx.state.addCheckError(kind, condition.tag, 1, 0, args);
        }
    }
}

} // namespace validation
