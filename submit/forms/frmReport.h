#pragma once
// The problem report dialog "问题报告": the report text collected so far, for
// the cataloguer to complete before the report page opens. OK keeps the text
// without blank lines around it, Cancel the text it was opened with. Owns its
// widgets only. Also the program's page window as the record requests show it.

#include "submit/RecordRequestReport.h"
#include "submit/RecordRequests.h"

#include <QDialog>

#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace shell {
class WindowFactory;
}

namespace submit {

class frmReport : public QDialog
{
    Q_OBJECT
public:
    explicit frmReport(const QString& text, QWidget* parent = nullptr);

    QPlainTextEdit* Text1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The text confirmed with OK; nothing while the dialog was not confirmed.
    std::optional<QString> confirmed() const { return m_confirmed; }

private:
    void frmReport_Load(const QString& text);
    void cmdOK_Click();

    std::optional<QString> m_confirmed;
};

// The program's report dialog: frmReport over the active window.
class frmReportAsker : public ReportDialog
{
public:
    std::optional<QString> askReport(const QString& text) override;
};

// Shows a request page in the page window of the given factory, over parent.
// The factory must outlive the shower.
RecordRequests::PageShower programPageWindow(const shell::WindowFactory& windows, QWidget* parent = nullptr);

} // namespace submit
