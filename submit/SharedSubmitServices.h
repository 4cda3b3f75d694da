#pragma once
// What the submit workflows of every window share: the one upload
// options state and how its dialog is shown (the cataloguing and the
// authority window share both, so each showing starts from what the last one
// of either left), who works in the local store and the sign-in a save asks
// for, the server-duplicate question, the problem report's text and the
// upload trace. quillcat::Program fills them from its ProgramSubmitPieces, a
// test or tool with its own. Nothing here is owned.
//
// A member left null is absent, and what needs it is not offered (no local
// save without the dialog and the sign-in, no record requests without the
// report dialog; a duplicate nobody is asked about counts as cancelled).

#include <QString>

#include <functional>

namespace submit {

class DuplicateRecordDialog;
class LocalSignIn;
class ReportDialog;
class UploadStatus;
class UploadStatusDialog;

struct SharedSubmitServices
{
    UploadStatus* uploadStatus = nullptr;
    UploadStatusDialog* uploadStatusDialog = nullptr;
    LocalSignIn* localSignIn = nullptr;
    DuplicateRecordDialog* duplicateDialog = nullptr;
    ReportDialog* reportDialog = nullptr;
    // One line for each Init, upload and statistics row of the upload
    // sessions and for a run-time error that ended one, for the scripting
    // tool's reader; unset: none.
    std::function<void(const QString& line)> uploadTrace = nullptr;
};

} // namespace submit
