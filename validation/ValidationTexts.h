#pragma once
// The validation texts of the string table in the interface language.
#include <QString>

namespace validation {

// Makes the validator's entries available to the string table.
void registerValidationStrings();
// Entry id in the interface language (shell::uiLanguage()).
QString validationString(int id);

} // namespace validation
