#pragma once
// bmedit's answers to the upload's and the record requests' dialogs, and the
// page window as a line: "dup 1|0 [EMAIL]|cancel" answers the next duplicate
// record dialog (FormRepDlg: 1 maintain the server's record, 0 a different
// record with the address), "report TEXT|cancel" the next problem report
// dialog (frmReport: TEXT confirmed, "\n" in it a line break), and a page
// the window would show prints "page CAPTION URL". Handed to the tool's
// program services before the program's pieces fill the rest; the tool's
// message sink shows what the dialogs refuse.

#include "submit/DuplicateRecordDialog.h"
#include "submit/RecordRequestReport.h"

class QTextStream;

namespace platform {
class MessageSink;
}
namespace shell {
class WindowFactory;
}
namespace submit {
struct SharedSubmitServices;
}

namespace bmedit {

class SubmitDialogScript
{
public:
    SubmitDialogScript(platform::MessageSink& messages, QTextStream& out);

    // Prints the pages the factory's page window would show.
    void install(shell::WindowFactory& windows);
    // The scripted dialogs become the services' duplicate and report dialogs.
    void handTo(submit::SharedSubmitServices& pieces);
    void printPage(const QString& caption, const QString& url);
    // Runs "dup" and "report"; false for any other verb.
    bool run(const QString& verb, const QString& rest);

private:
    submit::ScriptedDuplicateDialog m_duplicates;
    submit::ScriptedReportDialog m_reports;
    QTextStream& m_out;
};

} // namespace bmedit
