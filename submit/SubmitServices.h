#pragma once
// What the submit workflow of every cataloguing window uses besides its
// window: the one upload options dialog of the program with the way it is
// shown, the local sign-in, the empty-field removal of the upload copy, and
// the problem-report dialog and page window of the record requests.
// Registration fills it with the program's (submit/forms/SubmitWindows.cpp);
// a test with its own. Nothing here is owned.

#include "record/colfield.h"
#include "submit/RecordRequests.h"

#include <functional>

namespace submit {

class LocalSignIn;
class ReportDialog;
class UploadStatus;
class UploadStatusDialog;

struct SubmitServices
{
    UploadStatus* uploadStatus = nullptr;
    UploadStatusDialog* uploadStatusDialog = nullptr;
    LocalSignIn* signIn = nullptr;
    // Removes the empty fields of a record copy; false when it failed. Null:
    // the copy is stored as it is.
    std::function<bool(colfield& record, const QString& format)> removeEmptyFields;
    // The record requests; without a dialog the request items stay disabled.
    ReportDialog* reportDialog = nullptr;
    RecordRequests::PageShower showPage;
};

} // namespace submit
