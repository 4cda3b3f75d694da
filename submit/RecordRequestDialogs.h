#pragma once
// The dialogs the upload and the record requests ask when they need the
// cataloguer: the duplicate record question and the problem report's text.
// The submit windows' registration installs the program's dialogs
// (installRequestDialogs, submit/forms/frmReport.h); a test or the scripting
// tool sets scripted ones first. Nothing here owns them.

namespace submit {

class DuplicateRecordDialog;
class ReportDialog;

struct RequestDialogs
{
    DuplicateRecordDialog* duplicate = nullptr;
    ReportDialog* report = nullptr;
};

// The program's dialogs; null members until someone sets them.
RequestDialogs& requestDialogs();

} // namespace submit
