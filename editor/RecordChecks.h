#pragma once
// The seam to record validation, which is built separately: the window's
// CheckMarc, its "数据检测" command and the check-switch dialog are served by
// the implementation in the window's services (CataloguingServices). While there
// is none the window keeps those commands disabled and CheckMarc passes every
// record.

#include <QString>

namespace editor {

class Formbm;

class RecordChecks
{
public:
    virtual ~RecordChecks() = default;
    virtual bool CheckMarc(Formbm& window, int mode, const QString& selection) = 0;
    virtual void mnuCheckData_Click(Formbm& window) = 0;
    virtual void showcheckdialog(Formbm& window) = 0;
    // The check result list of the window shows text (a submit's data check).
    virtual void showcheckresults(Formbm& window, const QString& text)
    {
        (void)window;
        (void)text;
    }
};

} // namespace editor
