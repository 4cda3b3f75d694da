#pragma once
// "配置窗体": the search and display customisation over a Customisation: the
// eight search keys, the display columns with their rules (edited one at a
// time in frmPara), the sort keys, the page size and the e-mail address. It
// opens on page "显示设置"; OK stores the settings of the page showing plus the
// page size and the e-mail address; rule changes are stored at once.
//
// The search window reads the result after the dialog has closed:
//
//     config::frmCustom dialog(services.settings, services.messages, this);
//     dialog.exec();
//     const config::CustomisationResult& r = dialog.custom().result();
//     if (!r.cancelled) { columns = r.displayColumns; sortFields = r.sortFields; ... }

#include "config/Customisation.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace config {

class frmCustom : public QDialog
{
    Q_OBJECT
public:
    frmCustom(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent = nullptr);

    Customisation& custom() { return m_custom; }
    // The selected node as the customisation's commands take it.
    Customisation::TreePick treePick() const;
    // Rebuilds every control from the customisation (after the rule dialog too).
    void refresh();

    // False: the rule dialog adds a rule; true: it modifies the selected one.
    bool flag_modify = false;

    QTabWidget* sstabCustom;
    std::array<QComboBox*, Customisation::kSearchKeys> cboCustomKey{};
    QListWidget* lstCustomDisplay;
    QPushButton* cmdup;
    QPushButton* cmdDown;
    QPushButton* cmdInclude;
    QPushButton* cmdExclude;
    QTreeWidget* treCustomRule;
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdModify;
    QListWidget* lstOrder;
    QPushButton* cmdasc;
    QPushButton* cmddec;
    QComboBox* cbobatch;
    QLineEdit* txtEmail;
    QPushButton* cmdDefault;
    QPushButton* cmdCustomCancel;
    QPushButton* cmdcustomHelp;

protected:
    void reject() override;

private:
    QWidget* buildSearchPage();
    QWidget* buildDisplayPage();
    QWidget* buildSortPage();
    QWidget* buildPageSizePage();
    void connectCommands();
    void refreshRuleTree();
    void refreshButtons();
    void openRuleDialog(bool modify);
    void onOk();

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    Customisation m_custom;
    int m_page = Customisation::PageSizePage;
};

} // namespace config
