/*
 * Starts libsodium once and keeps the result; a failure is not retried.
 */
#include "platform/core/Sodium.h"

#include <sodium.h>

namespace platform {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace platform
