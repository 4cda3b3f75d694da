#pragma once
// "主机和数据库配置": the settings window for everything a connection needs, a
// modal dialog of six tab pages (query points, hosts and databases, authority
// host, upload targets, upload settings, proxy). Each page saves with its own
// button straight into the store through its logic class; the window keeps
// nothing and "关闭"/"取消" both close without saving. The authority page and
// the inner page "上载主机2" are shown greyed and cannot be opened.
//
// The widgets carry the program's control names as object names, so that
// tests and other windows find them. The store and the sink are the caller's.

#include "config/AuthorityTarget.h"
#include "config/HostSettings.h"
#include "config/ProxyPage.h"
#include "config/UploadOptions.h"
#include "config/UploadTargets.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace config {

class frmDbhost : public QDialog
{
    Q_OBJECT
public:
    enum Tab { QueryTab, HostTab, AuthorityTab, TargetTab, OptionsTab, ProxyTab };

    // Builds the window and runs its Load.
    frmDbhost(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent = nullptr);

    // Opens the shared dialog modally on the given store and sink.
    static void showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent);

    QTabWidget* SSTab1;
    QTabWidget* SSTab2;
    QPushButton* cmdOK;   // "关闭"
    QPushButton* cmdHelp; // "取消"

    // Tab 0
    QComboBox* cboqueryall;
    QLineEdit* txtqueryname;
    QLineEdit* txtquerynum;
    QPushButton* cmdqueryAdd;
    QPushButton* cmdqueryDel;
    // Tab 1
    QComboBox* cbohostname;
    QLineEdit* txtdescription;
    QLineEdit* txtport;
    QLineEdit* txturl;
    QComboBox* cbolanguage;
    QComboBox* cbodb;
    QCheckBox* Checkuser;
    QLineEdit* txtusername;
    QLineEdit* txtpasswd;
    QCheckBox* CheckPasswd;
    QRadioButton* Opt_multidb[2];
    QRadioButton* Option3[2];
    QPushButton* cmdhostadd;
    QPushButton* cmdhostDel;
    QPushButton* cmddbadd;
    QPushButton* cmddbDel;
    // Tab 2
    QComboBox* cbonorm;
    QComboBox* cbocnname_nom;
    QComboBox* cbocntitle_nom;
    QComboBox* cbousname_nom;
    QComboBox* cboustitle_nom;
    QPushButton* Command1;
    // Tab 3, upload and local sub-pages
    struct TargetWidgets
    {
        QComboBox* host;
        QComboBox* cn;
        QComboBox* us;
        QComboBox* ru;
        QComboBox* jp;
        QLabel* jpLabel;
        QComboBox* jpHost;
        QToolButton* delJp;
        QToolButton* addJp;
    };
    TargetWidgets upload; // cbodefault, cbocn_def ... cbodefaultJP, cmdDelJP, cmdAddJP
    TargetWidgets local;  // Cbolocale, cbocn_loc ... CbolocaleJP, cmdDellocJP, cmdAddlocJP
    QPushButton* Cmdsave;
    // Tab 4
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QRadioButton* Option1[3];
    QCheckBox* Check_Default;
    QCheckBox* Check_Unicode;
    QCheckBox* Check_utf;
    QPushButton* Command2;
    QComboBox* cboloadtype;
    QPushButton* cmdloadsave;
    // Tab 5
    QCheckBox* chkproxy;
    QLineEdit* txtproxyip;
    QLineEdit* txtproxyport;
    QLineEdit* txtproxyun;
    QLineEdit* txtproxyps;
    QPushButton* cmdproxyok;

private:
    QWidget* buildQueryTab();
    QWidget* buildHostTab();
    QWidget* buildAuthorityTab();
    QWidget* buildTargetTab();
    QWidget* buildTargetHalf(TargetWidgets& w, TargetKind kind);
    QWidget* buildOptionsTab();
    QWidget* buildProxyTab();
    void wire();
    void wireTargets(TargetWidgets& w, TargetKind kind);

    void load();
    void report(bool ok, const QString& message);
    void onTabChanged(int index);

    // Tab 0
    void fillQueryPoints();
    void onQueryPointChosen();
    void onQueryAdd();
    void onQueryDel();
    // Tab 1
    void readHostPage();
    void showHostPage();
    void onHostChosen();
    void hostAction(bool (HostSettings::*action)(HostPage&));
    void onRememberClicked(bool checked);
    // Tab 2
    void showAuthorityPage();
    void readAuthorityPage();
    // Tab 3
    TargetHalf& half(TargetKind kind);
    TargetWidgets& widgets(TargetKind kind);
    void readTargets();
    void showTargets();
    void targetAction(TargetKind kind, const std::function<void(TargetHalf&)>& action);
    // Tab 4
    void readOptions();
    void showOptions();
    void showEncoding();
    void onEncodingTicked(QCheckBox* box, bool on);
    void showLoadType();
    // Tab 5
    void showProxy();
    void readProxy();

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    HostSettings m_hosts;
    HostPage m_hostPage;
    UploadTargets m_targets;
    TargetsPage m_targetsPage;
    UploadOptions m_options;
    OptionsPage m_optionsPage;
    AuthorityTarget m_authority;
    AuthorityPage m_authorityPage;
    ProxyPage m_proxy;
    ProxyValues m_proxyValues;
    QButtonGroup* m_afterGroup = nullptr;
    int m_shownTab = HostTab;
    bool m_updating = false; // the window sets widgets; their signals are not the user's
};

} // namespace config
