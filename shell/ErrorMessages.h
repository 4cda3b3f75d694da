#pragma once
// The central error message service and the message for configuration gaps.

#include "shell/ErrorNumbers.h"

#include <QString>

namespace shell {

// The fixed message for a known error number, titled "Quillon"; unknown numbers
// show nothing. After a missing table the local database is opened again.
void showError(int errorNumber, const QString& text = QString());

// The fixed message of configuration error n (0..5); other n show nothing.
void showConfigError(int n);

} // namespace shell
