#pragma once
// libsodium's one-time start, shared by everything that hashes or encrypts:
// sodium_init() must have succeeded before any other call into the library.

namespace platform {

// True once libsodium is ready; initialises it on the first call (thread-safe).
bool sodiumReady();

} // namespace platform
