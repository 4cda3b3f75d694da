/*
 * Turns a selection of five characters into a run of rule checks and tells the user how each went.
 * The position k is the shared key: it picks the settings key, the success text and the case in
 * runCheck, so the lists and the switch must keep the same order. A check reports findings through
 * state.checkMessage, which CheckMarc reads after each one; findings end the run, otherwise the
 * next selected position follows.
 */
#include "validation/CheckMarc.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "validation/ConfigurableChecks.h"
#include "validation/RecordSubfields.h"
#include "validation/ValidatorState.h"
#include "shell/SinkMessages.h"

#include <optional>

namespace validation {

const QStringList& checkSwitchKeys()
{
    static const QStringList keys = {
        QStringLiteral("necessary"), QStringLiteral("field"),      QStringLiteral("value"),
        QStringLiteral("bitlimit"),  QStringLiteral("fieldlimit"),
    };
    return keys;
}

const QStringList& checkCaptions()
{
    static const QStringList captions = {
        QStringLiteral("字段必备性检测"),       QStringLiteral("字段检测"),
        QStringLiteral("内容取值范围检测"),     QStringLiteral("位间约束检测"),
        QStringLiteral("字段间必备性约束检测"),
    };
    return captions;
}

const QStringList& checkSuccessTexts()
{
    // Built once from the captions, so both lists keep the same length and order.
    static const QStringList texts = [] {
        QStringList out;
        for (const QString& caption : checkCaptions())
            out.append(caption + QStringLiteral("正确"));
        return out;
    }();
    return texts;
}

bool switchIsOn(const QString& value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString storedSelection(const platform::SettingsStore& settings)
{
    // Each switch by its name, which the store matches without letter case (as the dialog reads it).
    QString selection(5, QLatin1Char('0'));
    // With value alone switched on, k = 2 is set and the result is 00100.
    for (int k = 0; k < 5; ++k) {
        if (switchIsOn(
                platform::readListEntry(settings, platform::SettingList::CheckSwitches, checkSwitchKeys().at(k))))
            selection[k] = QLatin1Char('1');
    }
    return selection;
}

namespace {

// Runs check k (0-based); false when the check could not run (no rules), so
// that no success box is shown for it.
bool runCheck(int k, CheckContext& ctx, const colfield& record, const QString& format)
{
    switch (k) {
    case 0: return checkNecessary(ctx, record, format);
    case 1: checkField(ctx, record, format); return true;
    case 2: checkValue(ctx, record, format); return true;
    case 3: checkBitLimit(ctx, record, format); return true;
    default: checkFieldLimit(ctx, record, format); return true;
    }
}

} // namespace

bool CheckMarc(int mode, const QString& selection, const colfield& record, const QString& format,
               const platform::SettingsStore& settings, platform::MessageSink& messages, ValidatorState& state,
               const RecordSubfields* given)
{
    const QString chosen = mode == -1 ? storedSelection(settings) : selection;
    state.checkInit();
    // The checks only read the record: one split serves them all.
    std::optional<RecordSubfields> own;
    // A split handed in is used only if it was made from this very record object, compared by
    // address. own is declared outside the expression because ctx keeps a pointer to the split.
    const RecordSubfields& split = given && &given->record() == &record ? *given : own.emplace(record);
    CheckContext ctx{settings, messages, state, &split};
    for (int k = 0; k < 5; ++k) {
        // Positions past the end count as off: the selection 01 runs the second check alone.
        if (k >= chosen.size() || chosen.at(k) != QLatin1Char('1'))
            continue;
        if (k == 2 && format == QLatin1String("cnmarc")) {
            shell::tell(messages, QStringLiteral("暂不能检测"));
            continue;
        }
        const bool ran = runCheck(k, ctx, record, format);
        // Findings are told before any success text; a check that could not run and left no
        // message passes silently.
        if (!state.checkMessage.isEmpty()) {
            shell::tell(messages, state.checkMessage);
            return false;
        }
        if (ran)
            shell::tell(messages, checkSuccessTexts().at(k));
    }
    return true;
}

} // namespace validation
