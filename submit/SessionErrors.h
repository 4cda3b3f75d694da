#pragma once
// How a run-time error that ended a submit command or an upload session is
// shown: an "error N" line for the scripting tool's reader when the hooks
// trace, then its fixed message through the context's sink, and after a
// missing table the context's local store opened again. Trusts the context
// and the hooks to be alive; owns nothing.

namespace editor {
struct SubmitContext;
}

namespace submit {

struct SessionHooks;

// shell::showError over the context's local store; shell::showFixedError when
// the context has none open.
void showSessionError(const editor::SubmitContext& ctx, const SessionHooks& hooks, int number);

} // namespace submit
