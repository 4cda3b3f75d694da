/*
 * Looks up validation texts in the interface language, registering their resource on first use.
 */
#include "validation/ValidationTexts.h"

#include "platform/core/StringTable.h"
#include "shell/InterfaceTexts.h"

// Kept outside the namespace, as Q_INIT_RESOURCE must be used at global scope.
static void initValidationStringsResource()
{
    Q_INIT_RESOURCE(validation_strings);
}

namespace validation {

void registerValidationStrings()
{
    static const bool registered = [] {
        shell::registerShellStrings();
        initValidationStringsResource();
        // Comes after both registrations, so the reload can find their entries.
        platform::reloadStringTable();
        return true;
    }();
    (void)registered;
}

QString validationString(int id)
{
    registerValidationStrings();
    return platform::loadString(id, shell::uiLanguage());
}

} // namespace validation
