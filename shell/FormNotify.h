#pragma once
// The notice window: the titles of the last notice list with their read marks.
// A click on a title opens its page in the web browser and marks it read.
// The notices, the store that keeps the read marks, the sink and the settings
// (the reminder opt-out) are the given services'.

#include "shell/ProgramServices.h"
#include "shell/ServerNotices.h"

#include <QDialog>

namespace platform {
class GridView;
}

class QCheckBox;
class QPushButton;

namespace shell {

class FormNotify : public QDialog
{
    Q_OBJECT
public:
    explicit FormNotify(const ProgramServices& services, QWidget* parent = nullptr);

    platform::GridView* Grid1;
    QCheckBox* Check1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Opening pages goes here; by default the system's web browser.
    std::function<void(const QUrl&)> openPage;

private:
    void fillList();
    void setMark(int row, bool read);
    void onCellClicked(int row, int column);
    void onOk();

    ProgramServices m_services;
    QList<Notice> m_notices;
};

} // namespace shell
