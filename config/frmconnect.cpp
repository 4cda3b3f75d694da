/*
 * Lets the user pick hosts in a tree and delivers the choice by rebuilding the caller's tree model
 * from it. The HostChooser fills the tree at the end of the constructor, saves the default choice
 * on request and does the rebuild on OK. flag3 carries the outcome to chooseHosts(). The host
 * information button depends both on the clicked node and on whether the program has an explain
 * browser.
 */
#include "config/frmconnect.h"

#include "config/ConfigTexts.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/HelpLauncher.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "shell/ProgramServices.h"
#include "shell/SinkMessages.h"
#include "shell/WindowFactory.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace config {

const QString frmconnect::kHelpPage = QStringLiteral("connect.html");

// testnodes may be null, in which case OK still works but delivers no tree. Otherwise the model
// must outlive the dialog, which keeps only the pointer.
frmconnect::frmconnect(const shell::ProgramServices& services, platform::KeyedTreeModel* testnodes,
                       QWidget* parent)
    : QDialog(parent),
      m_messages(services.messages),
      m_windows(services.windows),
      m_chooser(services.settings, services.messages),
      m_testnodes(testnodes)
{
    setObjectName(QStringLiteral("frmconnect"));
    setWindowTitle(configText(textid::kConnectCaption));
    lbltitle = new QLabel(configText(textid::kChooseTitle));
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    trehost1 = new platform::KeyedTreeView;
    trehost1->setObjectName(QStringLiteral("trehost1"));
    trehost1->setHeaderHidden(true);
    trehost1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdOK = button(configText(textid::kOk), "cmdOK");
    cmdCancel = button(configText(textid::kCancel), "cmdCancel");
    cmdHelp = button(configText(textid::kHelp), "cmdHelp");
    cmdDefault = button(QStringLiteral("设为缺省值"), "cmdDefault");
    cmdexplain = button(QStringLiteral("主机信息"), "cmdexplain");
    // Nothing has been clicked yet; onNodeClick() decides from then on.
    cmdexplain->setEnabled(false);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdOK, cmdCancel, cmdDefault, cmdexplain, cmdHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(lbltitle, 0, 0, 1, 2);
    layout->addWidget(trehost1, 1, 0);
    layout->addLayout(buttons, 1, 1);
    resize(420, 360);

    connect(cmdOK, &QPushButton::clicked, this, &frmconnect::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        // chooseHosts() returns flag3 and not the result of exec(), so cancelling has to clear the
        // flag itself.
        flag3 = false;
        reject();
    });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { m_chooser.saveDefault(*trehost1->tree()); });
    connect(cmdexplain, &QPushButton::clicked, this, &frmconnect::onExplain);
    connect(cmdHelp, &QPushButton::clicked, this, &frmconnect::onHelp);
    connect(trehost1, &platform::KeyedTreeView::nodeClick, this, &frmconnect::onNodeClick);

    m_chooser.build(*trehost1->tree());
}

bool frmconnect::chooseHosts(const shell::ProgramServices& services, platform::KeyedTreeModel& testnodes,
                             QWidget* parent)
{
    frmconnect dialog(services, &testnodes, parent);
    dialog.exec();
    return dialog.flag3;
}

void frmconnect::onOk()
{
    platform::KeyedTreeModel scratch;
    // Without a caller's model the rebuild goes into a local one that is dropped on return, so the
    // chooser's verdict still decides whether the window may close. If it returns false, the
    // window stays open and flag3 keeps its value.
    platform::KeyedTreeModel& window = m_testnodes ? *m_testnodes : scratch;
    if (!m_chooser.rebuild(*trehost1->tree(), window))
        return;
    flag3 = true;
    accept();
}

void frmconnect::onNodeClick(platform::TreeNode* node)
{
    const bool registered = m_windows.hasExplainBrowser();
    // Both conditions must hold: an explain browser is registered, and HostChooser allows the
    // clicked node.
    cmdexplain->setEnabled(registered && HostChooser::explainEnabled(node));
}

void frmconnect::onExplain()
{
    const platform::TreeNode* node = trehost1->currentNode();
    // The node is tested again because the button's state dates from the last click, while the
    // current node may have changed since or be null. The node's text is passed on as the host
    // name.
    if (node && HostChooser::explainEnabled(node))
        m_windows.showExplainBrowser(this, node->text());
}

void frmconnect::onHelp()
{
    // A false result from the help launcher is reported to the user, and the dialog carries on.
    if (!help.show(kHelpPage))
        shell::tell(m_messages, QStringLiteral("文件没找到"));
}

} // namespace config
