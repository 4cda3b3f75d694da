#pragma once
// "连接窗体": the modal chooser of hosts and databases of a search window. It
// builds its own tree from the host settings; "确定" rebuilds the search
// window's host tree (the model the window handed over as testnodes) from the
// ticked nodes and sets flag3, which the window reads when the dialog
// returns; "取消" and the close box leave the window's tree alone.
// "设为缺省值" stores the ticks as default search hosts. "主机信息" opens the
// Explain browser for the chosen host when the window factory it was handed
// has one, and stays disabled otherwise. Help opens the shipped help page.
//
//     platform::KeyedTreeModel* tree = treserver->tree();
//     if (config::frmconnect::chooseHosts(services, *tree, this)) reconnect();

#include "config/HostChooser.h"

#include "platform/gui/HelpLauncher.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform {
class KeyedTreeModel;
class KeyedTreeView;
class TreeNode;
} // namespace platform

namespace shell {
class WindowFactory;
struct ProgramServices;
} // namespace shell

namespace config {

class frmconnect : public QDialog
{
    Q_OBJECT
public:
    // testnodes: the search window's host tree, which OK rebuilds. The
    // dialog works on the services' settings and sink and opens the Explain
    // browser of their window factory; all must outlive it.
    frmconnect(const shell::ProgramServices& services, platform::KeyedTreeModel* testnodes,
               QWidget* parent = nullptr);

    // Shows the dialog modally on the services; the resulting flag3.
    static bool chooseHosts(const shell::ProgramServices& services, platform::KeyedTreeModel& testnodes,
                            QWidget* parent = nullptr);

    bool flag3 = false; // true after OK
    // The help page this dialog opens, and what it opens it with (the program's help).
    static const QString kHelpPage;
    platform::HelpLauncher help;

    QLabel* lbltitle;
    platform::KeyedTreeView* trehost1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
    QPushButton* cmdDefault;
    QPushButton* cmdexplain;

private:
    void onOk();
    void onNodeClick(platform::TreeNode* node);
    void onExplain();
    void onHelp();

    platform::MessageSink& m_messages;
    const shell::WindowFactory& m_windows;
    HostChooser m_chooser;
    platform::KeyedTreeModel* m_testnodes;
};

} // namespace config
