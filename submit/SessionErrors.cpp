/*
 * Reports a run-time error by number, taking the trace line before the message so that the order
 * stays fixed.
 */
#include "submit/SessionErrors.h"

#include "editor/SubmitWorkflow.h"
#include "shell/ErrorMessages.h"
#include "submit/SessionHooks.h"

namespace submit {

void showSessionError(const editor::SubmitContext& ctx, const SessionHooks& hooks, int number)
{
    if (hooks.trace)
        hooks.trace(QStringLiteral("error ") + QString::number(number));
    // An empty callback and a null store both lead here.
    if (shell::LocalStore* store = ctx.localStore ? ctx.localStore() : nullptr)
        shell::showError(ctx.messages, *store, number);
    else
        shell::showFixedError(ctx.messages, number);
}

} // namespace submit
