/*
 * Registers the string resource once, outside the namespace as Q_INIT_RESOURCE requires, then
 * reloads the string table.
 */
#include "aids/AidsTexts.h"

#include "platform/core/StringTable.h"

static void initAidsStringsResource()
{
    Q_INIT_RESOURCE(aids_strings);
}

namespace aids {

void initAidsStrings()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    initAidsStringsResource();
    platform::reloadStringTable();
}

} // namespace aids
