#pragma once
// A settings store of its own for a test of one rule (EditingTestSupport.h).

#include "../editing/EditingTestSupport.h"
