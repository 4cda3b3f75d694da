#pragma once
// A Western record goes to the union catalogue without its price: every
// 020 $c is deleted once, and the subfield before it loses the ISBD colon it
// ended with; a 020 left empty goes. Works in place on an upload copy.

#include "record/colfield.h"

namespace submit {

void stripprices(colfield& copy);

} // namespace submit
