#pragma once
// The central error message service and the message for configuration gaps.

#include "platform/core/VbRuntime.h"

#include <QString>

namespace shell {

// Error numbers the program reports; the run-time ones come from vb::RuntimeError,
// the database ones from LocalStore (localStoreErrorNumber).
enum ShellErrorNumber : int {
    ErrOutOfMemory = vb::OutOfMemory,
    ErrFileNotFound = vb::FileNotFound,
    ErrFileAlreadyOpen = 55,
    ErrInputPastEnd = 75,
    ErrPathNotFound = vb::PathNotFound,
    ErrObjectNotSet = 91,
    ErrDatabaseFailed = 3000,       // any other database error; it has no fixed message
    ErrDuplicateKey = 3022,
    ErrDatabasePath = 3024,
    ErrDatabaseOpen = 3028,
    ErrDatabaseFolder = 3044,
    ErrSyntaxInExpression = 3075,
    ErrTableMissing = 3078,
};

// The fixed message for a known error number, titled "Quillon"; unknown numbers
// show nothing. After a missing table the local database is opened again.
void showError(int errorNumber, const QString& text = QString());

// The fixed message of configuration error n (0..5); other n show nothing.
void showConfigError(int n);

} // namespace shell
