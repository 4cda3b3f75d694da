// Check 5: a present field (or subfield of it) obliges other fields or subfields.
#include "validation/ConfigurableChecks.h"

#include "record/RecordLookup.h"
#include "record/RecordTagIndex.h"
#include "validation/CompiledRules.h"
#include "validation/ValidatorState.h"

namespace validation {

// A reference without a code asks only for the field, so an exact tag match at a position above 0
// settles it. With a code, the subfield must also be found in the field that the block match
// returned.
bool isPresent(const RecordTagIndex& record, const FieldReference& reference, const QString& format)
{
    if (reference.code.isEmpty())
        return record.findFieldIndex(reference.tag, format, -1, false, TagMatch::Exact) > 0;
    // findMarcPos(TagMatch::Block, occurrence -1, the code's first): the first
    // field of the tag's block for a block tag.
    if (reference.code == QLatin1String("nothing"))
        return false;
    const int i = record.findFieldIndex(reference.tag, format, -1, false, TagMatch::Block);
    // The position test comes first, so the subfield lookup runs only with the position of a field
    // that was found.
    return i > 0 && findSubfieldIndex(record.record(), i, reference.code, 1, false) > 0;
}

void checkFieldLimit(CheckContext& ctx, const colfield& record, const QString& format)
{
    // One tag index serves the lookups of all obligations in this run.
    const RecordTagIndex tags(record);
    for (const Obligation& item : compiledRules(ctx, format).obligations()) {
        const FieldReference& condition = item.condition;
        if (!isPresent(tags, condition, format))
            continue;
        for (const FieldReference& required : item.references) {
            if (isPresent(tags, required, format))
                continue;
            // The limit is asked about only once a finding is due. Reaching it ends the whole
            // check, not just this obligation.
            if (!ctx.state.mayReport())
                return;
            // The kind tells which sides name a subfield. A condition with a code that requires a
            // bare tag gives 24 + 0 + 2 = 26, and its arguments are then the condition's code and
            // the required tag, in that order.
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
