// Check 5: a present field (or subfield of it) obliges other fields or subfields.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "validation/CompiledRules.h"
#include "validation/ValidatorState.h"

namespace validation {

bool isPresent(const colfield& record, const FieldReference& reference, const QString& format)
{
    if (reference.code.isEmpty())
        return findFieldIndex(record, reference.tag, format, -1, false, QStringLiteral("find")) > 0;
    return findMarcPosition(record, QString(), reference.tag, format, -1, reference.code, 1, false).subfield > 0;
}

void checkFieldLimit(CheckContext& ctx, const colfield& record, const QString& format)
{
    for (const Obligation& item : compiledRules(ctx, format).obligations()) {
        const FieldReference& condition = item.condition;
        if (!isPresent(record, condition, format))
            continue;
        for (const FieldReference& required : item.references) {
            if (isPresent(record, required, format))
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
