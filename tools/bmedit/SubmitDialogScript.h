#pragma once
// bmedit's answers to the upload's and the record requests' dialogs, and the
// page window as a line: "dup 1|0 [EMAIL]|cancel" answers the next duplicate
// record dialog (FormRepDlg: 1 maintain the server's record, 0 a different
// record with the address), "report TEXT|cancel" the next problem report
// dialog (frmReport: TEXT confirmed, "\n" in it a line break), and a page
// the window would show prints "page CAPTION URL". Installed before the
// submit windows register, so the program's dialogs are not put in their
// place; the tool's message sink shows what the dialogs refuse.

#include "submit/DuplicateRecordDialog.h"
#include "submit/RecordRequestReport.h"

class QTextStream;

namespace platform {
class MessageSink;
}
namespace shell {
class WindowFactory;
}

namespace bmedit {

class SubmitDialogScript
{
public:
    SubmitDialogScript(platform::MessageSink& messages, QTextStream& out);
    ~SubmitDialogScript();

    // Makes the scripted dialogs the program's and prints pages instead of showing them.
    void install(shell::WindowFactory& windows);
    // The dialogs alone, for a headless window (which shows its pages by printPage).
    void installDialogs();
    void printPage(const QString& caption, const QString& url);
    // Runs "dup" and "report"; false for any other verb.
    bool run(const QString& verb, const QString& rest);

private:
    submit::ScriptedDuplicateDialog m_duplicates;
    submit::ScriptedReportDialog m_reports;
    QTextStream& m_out;
};

} // namespace bmedit
