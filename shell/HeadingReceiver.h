#pragma once
// What a window that asked for an authority heading offers the authority find
// window that answers it: the field the lookup was opened for, and a way to
// apply that field once the heading (or the empty look-up mark) is written
// into it. A child window that asks for headings returns one from
// ChildWindow::headingReceiver(); the find window reaches it through the
// shell's slot table and never names the window's class. The receiver belongs
// to its window and lives as long as the window does; it trusts nothing the
// find window writes into the field beyond its being a field.

#include "record/colfield.h"

namespace shell {

class HeadingReceiver
{
public:
    virtual ~HeadingReceiver() = default;
    // Item 1 is the field the lookup was opened for (null: no lookup pending).
    virtual ColfieldPtr pickedField() = 0;
    // Applies item 1 of the picked field to the record and ends the lookup.
    virtual void applyPickedField() = 0;
};

} // namespace shell
