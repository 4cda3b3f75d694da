#pragma once
// How long the control's tests wait for something that must happen: an event, a script
// step, a peer process starting. It is a limit, not a delay (every wait ends as soon as
// its condition holds), so it is generous: a busy machine or a sanitizer build may be
// many times slower than a quiet one, and a test must not fail for that.

namespace tarnictest {

inline constexpr int kEventWaitMs = 60000;

} // namespace tarnictest
