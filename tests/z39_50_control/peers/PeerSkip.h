#pragma once
// Skips the current test when a server program is not installed, and fails it when the
// server is installed but does not come up.

#include <gtest/gtest.h>

#define QUILLON_START_PEER(server, type, ...)                                                                     \
    do {                                                                                                          \
        if (!type::available())                                                                                   \
            GTEST_SKIP() << #type " is not installed";                                                            \
        ASSERT_TRUE((server).start(__VA_ARGS__)) << qPrintable((server).lastError());                             \
    } while (false)
