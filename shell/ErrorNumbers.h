#pragma once
// The error numbers the program reports through showError, and the kinds of
// local store failure with the number each one is reported as. Only numbers
// live here; their texts belong to the message service (ErrorMessages.h).

#include "platform/core/VbRuntime.h"

namespace shell {

// Error numbers the program reports; the run-time ones come from vb::RuntimeError,
// the database ones from the local store (localStoreErrorNumber).
enum ShellErrorNumber : int {
    ErrOutOfMemory = vb::OutOfMemory,
    ErrFileNotFound = vb::FileNotFound,
    ErrFileAlreadyOpen = 55,
    ErrInputPastEnd = 75,
    ErrPathNotFound = vb::PathNotFound,
    ErrObjectNotSet = 91,
    ErrDatabaseFailed = 3000, // any other database error; it has no fixed message
    ErrDuplicateKey = 3022,
    ErrDatabasePath = 3024,
    ErrDatabaseOpen = 3028,
    ErrDatabaseFolder = 3044,
    ErrSyntaxInExpression = 3075,
    ErrTableMissing = 3078,
};

// What went wrong in the local store.
enum class LocalStoreError {
    None,
    MissingFile,  // no mervobm.mdb in the folder, or one without any table
    BadPath,      // the folder does not exist or is not a folder
    NotADatabase, // the file is no database or cannot be opened
    MissingTable, // one of the five tables is missing
    DuplicateKey, // a unique value would be stored twice
    Failed,       // any other database error
};

// The error number showError takes for a kind (0 for None).
constexpr int localStoreErrorNumber(LocalStoreError error)
{
    switch (error) {
    case LocalStoreError::None: return 0;
    case LocalStoreError::MissingFile: return ErrDatabasePath;
    case LocalStoreError::BadPath: return ErrDatabaseFolder;
    case LocalStoreError::NotADatabase: return ErrDatabaseOpen;
    case LocalStoreError::MissingTable: return ErrTableMissing;
    case LocalStoreError::DuplicateKey: return ErrDuplicateKey;
    case LocalStoreError::Failed: return ErrDatabaseFailed;
    }
    return ErrDatabaseFailed;
}

} // namespace shell
