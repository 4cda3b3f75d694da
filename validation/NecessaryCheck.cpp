// Check 1: every mandatory field present with content, every mandatory
// subfield present with content in each field of its tag.
#include "validation/ConfigurableChecks.h"

#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"
#include "record/RecordLookup.h"
#include "shell/ShellHelpers.h"
#include "validation/RuleReader.h"
#include "validation/ValidatorState.h"

namespace validation {

namespace {

bool hasFilledSubfield(const field& f, const QString& code)
{
    const ColsubfieldPtr subs = f.subfields();
    if (!subs)
        return false;
    for (const SubfieldPtr& s : subs->items()) {
        if (s->subid == code && !vb::trim(s->subcontent).isEmpty())
            return true;
    }
    return false;
}

// False when the limit stopped the pass.
bool fieldPass(CheckContext& ctx, const RuleReader& rules, const colfield& record,
               const QStringList& tags)
{
    for (const QString& tag : tags) {
        if (rules.value(tag, QStringLiteral("necessary")) != QLatin1String("M"))
            continue;
        const QString content = getMarcValue(record, QStringLiteral("find"), false, tag, rules.format(),
                                             1, QStringLiteral("nothing"), 1, QStringLiteral("nothing"));
        if (!vb::trim(content).isEmpty())
            continue;
        if (!ctx.state.mayReport())
            return false;
        ctx.state.addCheckError(1, tag, 1, 0);
    }
    return true;
}

void subfieldPass(CheckContext& ctx, const RuleReader& rules, const colfield& record)
{
    for (const FieldPtr& f : record.fields()) {
        const QString tag = f->id();
        for (const QString& member : rules.members(tag + QStringLiteral("\\member"))) {
            const QString section = tag + QLatin1Char('\\') + member;
            if (rules.value(section, QStringLiteral("necessary")) != QLatin1String("M"))
                continue;
            // The definitions keep |A as |A1; the record holds |A.
            if (hasFilledSubfield(*f, shell::subfieldKey(true, member)))
                continue;
            if (!ctx.state.mayReport())
                return;
            ctx.state.addCheckError(1, tag + shell::subfieldKey(true, member), 1, 0);
        }
    }
}

} // namespace

bool checkNecessary(CheckContext& ctx, const colfield& record, const QString& format)
{
    const RuleReader rules(ctx.settings, ctx.state.checkRuleRoot, format);
    const QStringList tags = rules.members(QStringLiteral("member"));
    if (tags.isEmpty()) {
        ctx.messages.show(QStringLiteral("注册表出错"), platform::Buttons::Ok, platform::Icon::None,
                          platform::kProductTitle);
        return false;
    }
    if (fieldPass(ctx, rules, record, tags))
        subfieldPass(ctx, rules, record);
    return true;
}

} // namespace validation
