#pragma once
// The shell's labels and messages the authority window shows, by the names
// both editor windows use (editing/TextNumbers.h), as texts::kSubfield and so on.

#include "editing/TextNumbers.h"

namespace authority {

namespace texts = editing::texts;

} // namespace authority
