// Check 1: every mandatory field present with content, every mandatory
// subfield present with content in each field of its tag.
#include "validation/ConfigurableChecks.h"

#include "platform/core/MessageSink.h"
#include "record/RecordTagIndex.h"
#include "validation/CompiledRules.h"
#include "validation/RecordSubfields.h"
#include "validation/ValidatorState.h"
#include "shell/SinkMessages.h"

namespace validation {

namespace {

bool hasFilledSubfield(std::span<const SubfieldView> subs, const QString& code)
{
    for (const SubfieldView& s : subs) {
        if (sameCode(s.code, code) && !isBlank(s.data))
            return true;
    }
    return false;
}

// False when the limit stopped the pass.
bool fieldPass(CheckContext& ctx, FormatRules& rules, const colfield& record)
{
    // The content getMarcValue gives of the tag's first field, found by number.
    const RecordTagIndex index(record);
    const QList<FieldPtr>& fields = record.fields();
    for (const QString& tag : rules.necessaryTags()) {
        const int at = index.findFieldIndex(tag, rules.format(), 1, false, TagMatch::Exact);
        if (at > 0 && !isBlank(fields.at(at - 1)->content()))
            continue;
        if (!ctx.state.mayReport())
            return false;
        ctx.state.addCheckError(1, tag, 1, 0);
    }
    return true;
}

void subfieldPass(CheckContext& ctx, FormatRules& rules, const colfield& record)
{
    std::optional<RecordSubfields> own;
    const RecordSubfields& split = splitOf(ctx, record, own);
    const QList<FieldPtr>& fields = record.fields();
    for (int i = 0; i < fields.size(); ++i) {
        const TagRules& tag = rules.tag(fields.at(i)->id());
        for (const RequiredSubfield& required : tag.required) {
            if (hasFilledSubfield(split.of(i), required.code))
                continue;
            if (!ctx.state.mayReport())
                return;
            ctx.state.addCheckError(1, required.reported, 1, 0);
        }
    }
}

} // namespace

FormatRules& compiledRules(CheckContext& ctx, const QString& format)
{
    return ctx.state.ruleCache().rules(ctx.settings, ctx.state.checkRuleRoot, format);
}

const RecordSubfields& splitOf(const CheckContext& ctx, const colfield& record,
                               std::optional<RecordSubfields>& own)
{
    if (ctx.subfields)
        return *ctx.subfields;
    return own.emplace(record);
}

bool checkNecessary(CheckContext& ctx, const colfield& record, const QString& format)
{
    FormatRules& rules = compiledRules(ctx, format);
    if (!rules.hasMembers()) {
        shell::tell(ctx.messages, QStringLiteral("注册表出错"));
        return false;
    }
    if (fieldPass(ctx, rules, record))
        subfieldPass(ctx, rules, record);
    return true;
}

} // namespace validation
