#pragma once
// Services of the application shell that libraries below it call. The libraries
// reach them through these hooks so that they can be built and tested without
// the shell; the shell installs the real ones at start-up.

#include <QString>
#include <functional>

namespace platform {

struct ShellHooks
{
    // getConfig(format, tag, value name, subfield code): a field-definition value.
    std::function<QString(const QString&, const QString&, const QString&, const QString&)> getConfig;
    // showError(error number, text): the fixed message for known error numbers.
    std::function<void(int, const QString&)> showError;
};

// The hooks in use; each member falls back to a plain default when unset
// (getConfig reads the settings store, showError writes to standard error).
ShellHooks& shellHooks();
QString callGetConfig(const QString& format, const QString& tag, const QString& valueName,
                      const QString& subfieldCode);
void callShowError(int errorNumber, const QString& text);

} // namespace platform
