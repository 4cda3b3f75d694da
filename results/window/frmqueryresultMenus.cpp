// The search window's menus and toolbar, and the commands of the window
// itself: new window, close, cancel a pick, cascade, exit, field captions,
// the 920 switch, statistics, about, help, the settings dialogs, and the
// toolbar's own keys. The session's commands are forwarded to it.

#include "results/window/frmqueryresult.h"

#include "aids/CatalogAids.h"
#include "config/frmCustom.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/HelpLauncher.h"
#include "results/SearchSession.h"
#include "results/listing/ResultGrid.h"
#include "results/window/WindowSettings.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellState.h"
#include "shell/WindowCommands.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpener.h"
#include "shell/SinkMessages.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace results {

namespace {

// One menu entry. Its name serves at once as the command to run, the action's object name and the
// key in m_menus, so a changed name must be changed wherever it is looked up.
struct Item
{
    const char* name;
    const char* caption; // the design caption; setwindowmenus sets most of them again
};

// One menu of the bar with its entries in display order. The items list refers to an array it does
// not own, so a TopMenu must not outlive the table it is written in.
struct TopMenu
{
    const char* name;
    const char* caption;
    std::initializer_list<Item> items;
};

// The prefix is compared without regard to case because the table spells it both mnuLine1 and
// mnuline2. A command whose name starts that way would turn into a separator; the two space names
// must match exactly.
bool isSeparatorName(const QString& name)
{
    return name.startsWith(QLatin1String("mnuLine"), Qt::CaseInsensitive) || name == QLatin1String("mnuSpace")
           || name == QLatin1String("mnutimespace");
}

const std::initializer_list<TopMenu>& menuDesign()
{
    // Static, so that the arrays behind the nested lists stay valid after the function returns its
    // reference.
    static const std::initializer_list<TopMenu> design{
        {"mnuSession",
         "连接",
         {{"mnuNew", "新建"},
          {"mnuClose", "关闭"},
          {"mnuCloseAll", "取消"},
          {"mnuLine1", ""},
          {"mnucondefault", "缺省主机"},
          {"mnuselecthost", "选择主机和数据库"},
          {"mnuconnect", "重新连接"},
          {"mnuDisconnect", "关闭所有连接"},
          {"mnuStop", "停止"},
          {"mnuline2", ""},
          {"mnulogremote", "登录远程服务器"},
          {"mnuloglocale", "登录客户端临时库"},
          {"mnuPrintSetup", "打印设置"},
          {"mnuPreview", "打印预览"},
          {"mnuPrint", "打印"},
          {"mnuline3", ""},
          {"mnuExit", "退出"}}},
        {"mnuQuery",
         "查询",
         {{"mnuQueryBuilder", "新建查询"},
          {"mnuSearch", "重新查询"},
          {"mnuNextBatch", "取下一批数据"},
          {"mnuupbatch", "上一页"},
          {"mnurefresh", "刷新"},
          {"mnuJump", "转到记录"},
          {"mnuLine5", ""},
          {"mnuhistory", "结果集"},
          {"mnusort", "排序"},
          {"mnuLine6", ""},
          {"mnuexport", "导出"},
          {"mnufee", "计费查询"},
          {"mnufinddata", "查找临时库记录"}}},
        {"mnuFile",
         "文件",
         {{"mnusavetodb", "保存到临时库"},
          {"mnuAllExport", "数据导出"},
          {"mnuimportfile", "数据导入"},
          {"mnuoutputdata", "导出临时库记录"},
          {"mnuFileLoad", "打开记录"},
          {"mnuLine4", ""},
          {"mnueditrecord", "查看临时库记录"},
          {"mnuCheckData", "校对临时库记录"},
          {"mnudeletedata", "删除记录"},
          {"mnushow", "对比记录"},
          {"mnucleardata", "清空临时库记录"},
          {"mnuselectdb", "设置客户端临时库路径"}}},
        {"mnuedit",
         "编辑记录",
         {{"mnuEditItem", "编辑选择的条目"},
          {"mnuEditOrigin", "编目(缺省模板)"},
          {"mnuCopyFull", "拷贝完全记录"},
          {"mnuCopyList", "拷贝列表记录"},
          {"mnuSelectAll", "选择所有记录"},
          {"mnuSelectEntire", "选择整条记录"},
          {"mnuLine8", ""},
          {"mnuexplain", "字段说明开关"},
          {"mnu920", "馆藏开关"}}},
        {"mnuOption",
         "选项",
         {{"mnuSettingHost", "主机数据库"},
          {"mnuSettingQuery", "查询设置"},
          {"mnuSpace", ""},
          {"mnuOnlineUpdate", "在线升级"},
          {"mnutimespace", ""},
          {"mnuConTimePut", "设置定时升级"}}},
        {"mnuWindow", "窗口", {{"mnuCascade", "层叠(&C)"}}},
        {"mnuhelp",
         "帮助",
         {{"mnuhelpcon", "帮助主题(&T)"},
          {"mnuLine11", ""},
          {"mnu_upsum", "上载合计"},
          {"mnu_downsum", "下载合计"},
          {"mnuabout", "关于Quillon(&A)"}}},
    };
    return design;
}

} // namespace

void frmqueryresult::buildMenus()
{
    for (const TopMenu& top : menuDesign()) {
        QMenu* sub = m_menuBar->addMenu(QString::fromUtf8(top.caption));
        const QString topName = QString::fromLatin1(top.name);
        // A top menu is kept twice: as a QMenu in m_topMenus, and as its action in m_menus, where
        // it can be looked up by name like an entry.
        m_topMenus.insert(topName, sub);
        m_menus.insert(topName, sub->menuAction());
        for (const Item& item : top.items) {
            const QString name = QString::fromLatin1(item.name);
            QAction* action = isSeparatorName(name) ? sub->addSeparator()
                                                    : sub->addAction(QString::fromUtf8(item.caption));
            // Separators get a name and an m_menus entry as well, so they can be found like the
            // other items.
            action->setObjectName(name);
            // The connection holds a copy of the name and passes it to runCommand at each click,
            // so the menu knows nothing of the handler behind it.
            connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
            m_menus.insert(name, action);
            applyEnabled(action, name);
        }
    }
    // The design hides these; setwindowmenus shows mnuCloseAll in a pick.
    for (const char* hidden : {"mnuCloseAll", "mnufee", "mnufinddata", "mnu_upsum"})
        m_menus.value(QString::fromLatin1(hidden))->setVisible(false);
    // The lookup gives a null pointer for a name that is not in the table, and the result is used
    // unchecked, so these names and the hidden ones above must match menuDesign letter for letter.
    for (const char* checkable : {"mnuexplain", "mnu920", "mnusort"})
        m_menus.value(QString::fromLatin1(checkable))->setCheckable(true);
}

void frmqueryresult::buildToolbar()
{
    for (const ToolbarButton& button : toolbarButtons()) {
        // The trimmed tool tip serves as the button's text, while the tip itself keeps its spaces.
        QAction* action = Toolbar1->addAction(button.toolTip.trimmed());
        action->setObjectName(button.key);
        action->setToolTip(button.toolTip);
        // Copied for the handler, which runs long after the loop's button reference is gone.
        const QString key = button.key;
        connect(action, &QAction::triggered, this, [this, key] { toolbarClick(key); });
        m_buttons.insert(key, action);
        applyEnabled(action, key);
    }
    // The authority buttons belong to a pick only.
    for (const char* key : {"newgf", "gfok", "gfcancel"})
        m_buttons.value(QString::fromLatin1(key))->setVisible(false);
    m_buttons.value(QStringLiteral("defaulthost"))->setCheckable(true);
    // The spacer takes up the free width, so the page text added after it sits at the far end of
    // the bar.
    auto* spacer = new QWidget(Toolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar1->addWidget(spacer);
    Toolbar1->addWidget(txtbatch);
}

void frmqueryresult::toolbarClick(const QString& key)
{
    // Turns a button's key into its command through the same table that built the bar. The first
    // entry with the key counts, and an unknown key does nothing.
    for (const ToolbarButton& button : toolbarButtons()) {
        if (button.key != key)
            continue;
        runCommand(buttonCommand(button));
        return;
    }
}

void frmqueryresult::installOwnCommands()
{
    // Registers a handler without a condition; the commands that need one call add directly with a
    // third argument.
    const auto own = [this](const char* name, std::function<void()> handler) {
        commands().add(QString::fromLatin1(name), std::move(handler));
    };
    // The commands that open a new window are offered where the services can open one.
    const auto opens = [this] { return m_services.opener != nullptr; };
    commands().add(
        QStringLiteral("mnuNew"),
        [this] {
            // In an authority window the New item starts an authority record; in the others it
            // asks for a new select window.
            if (windowKind() == WindowKind::Authority) {
                runCommand(QStringLiteral("newauthorityrecord"));
                return;
            }
            shell::ResultWindowRequest request;
            request.kind = QStringLiteral("select");
            request.format = QStringLiteral("cnmarc");
            request.norightcheck = true;
            m_services.opener->openResultWindow(request);
        },
        opens);
    commands().add(
        QStringLiteral("newauthorityrecord"),
        [this] {
            shell::AuthorityHandover handover;
            handover.authorityNewRecord = true;
            m_services.opener->openAuthorityWindow(handover);
        },
        opens);
    own("mnuClose", [this] { closeCommand(); });
    own("mnuCloseAll", [this] { cancelPick(); });
    own("mnuCascade", [] { shell::cascadeChildWindows(); });
    own("mnuExit", [this] { exitProgram(); });
    own("mnuexplain", [this] { toggleFieldCaptions(); });
    own("mnu920", [this] { toggle920Command(); });
    own("mnu_upsum", [this] { shell::showStatistics(services(), this, QStringLiteral("upsum")); });
    own("mnu_downsum", [this] { shell::showStatistics(services(), this, QStringLiteral("downsum")); });
    own("mnuabout", [this] { shell::showAbout(services(), this); });
    own("mnuhelpcon", [] { platform::HelpLauncher().show(); });
    // This test and the one for m_aids are made once, at installation. If the dialog or the aids
    // are absent then, the command is not registered, and supplying them later does not add it.
    if (windows().hasHostsDialog())
        own("mnuSettingHost", [this] { windows().showHostsDialog(this); });
    own("mnuSettingQuery", [this] { querySettings(); });
    own("colorexp", [this] { toggleColourLegend(); });
    own("backscan", [this] { backToScanList(); });
    own("select", [this] { selectAllRows(); });
    own("mnuSelectAll", [this] { markAllRows(); });
    if (m_aids)
        own("corisbn", [this] { m_aids->showIsbnTable(this); });
    own("viewnotify", [this] { viewNotices(); });
}

void frmqueryresult::afterConnect(void (SearchSession::*connectStep)())
{
    (m_session.get()->*connectStep)();
    // A local-store view that connected to hosts is a search window now.
    if (isLocalView && !m_session->isLocalView()) {
        // The flag is cleared first so that the menus are set up for the window's new state.
        isLocalView = false;
        setwindowmenus();
    }
}

void frmqueryresult::installSessionCommands()
{
    using Step = void (SearchSession::*)();
    // These three may turn a local view into a search window, so they run through afterConnect;
    // the ones below go straight to the session.
    const std::pair<const char*, Step> connects[] = {{"mnucondefault", &SearchSession::mnucondefault},
                                                     {"mnuselecthost", &SearchSession::mnuselecthost},
                                                     {"mnuconnect", &SearchSession::mnuconnect}};
    for (const auto& [name, step] : connects)
        commands().add(QString::fromLatin1(name), [this, step = step] { afterConnect(step); });
    // The last three names are also registered by installLocalPaging, whose handlers look at
    // isLocalView first. The ones here go to the session in either case, so a local view pages
    // from the store just where the other handlers are in force.
    const std::pair<const char*, Step> others[] = {{"mnuDisconnect", &SearchSession::mnuDisconnect},
                                                   {"mnuQueryBuilder", &SearchSession::mnuQueryBuilder},
                                                   {"mnuSearch", &SearchSession::mnuSearch},
                                                   {"mnuhistory", &SearchSession::mnuhistory},
                                                   {"mnusort", &SearchSession::mnusort},
                                                   {"mnuNextBatch", &SearchSession::mnuNextBatch},
                                                   {"mnuupbatch", &SearchSession::mnuupbatch},
                                                   {"mnurefresh", &SearchSession::mnurefresh}};
    for (const auto& [name, step] : others)
        commands().add(QString::fromLatin1(name), [this, step = step] { (m_session.get()->*step)(); });
}

// ---- the window's own commands ----

void frmqueryresult::closeCommand()
{
    // An authority window does not close here itself: it runs the command that sends the heading,
    // and no question is asked.
    if (windowKind() == WindowKind::Authority) {
        runCommand(QStringLiteral("sendauthorityheading"));
        return;
    }
    // Any answer other than Ok leaves the window open.
    if (shell::tell(m_messages, windowText(3504), platform::Buttons::OkCancel, platform::Icon::Question,
                    windowText(3505))
        == platform::Answer::Ok)
        close();
}

void frmqueryresult::cancelPick()
{
    // Outside an authority window there is no pick to cancel, so the command does nothing.
    if (windowKind() != WindowKind::Authority)
        return;
    runCommand(QStringLiteral("authoritylinksubfields"));
    // Must be cleared before close(), which delivers the close event before it returns; set
    // afterwards, it would come too late for the closing window.
    handOverOnClose = false;
    close();
}

void frmqueryresult::exitProgram()
{
    // Done before the save questions, so it stays done even if the exit is then called off.
    forgetUnrememberedPasswords(m_settings);
    // Every editor may still ask to save before the program ends.
    shell::exitFromChild(*this, shell::ExitPrompt::AskToSave);
}

void frmqueryresult::toggleFieldCaptions()
{
    fieldCaptionsOn = !fieldCaptionsOn;
    // Qt flips a checkable item itself on a click. Setting the mark from the flag keeps the two in
    // step also when the command is run without the menu.
    menu(QStringLiteral("mnuexplain"))->setChecked(fieldCaptionsOn);
    shell::tell(m_messages, fieldCaptionsOn ? QStringLiteral("打开字段解释") : QStringLiteral("取消字段解释"));
}

void frmqueryresult::toggle920Command()
{
    // The free function returns the state after the switch, and the menu's mark follows it.
    menu(QStringLiteral("mnu920"))->setChecked(toggle920(m_settings));
}

void frmqueryresult::querySettings()
{
    config::frmCustom dialog(m_settings, m_messages, this);
    dialog.exec();
    const config::CustomisationResult& r = dialog.custom().result();
    // A cancelled dialog leaves the window's and the session's choices as they were.
    if (r.cancelled)
        return;
    displayFields = r.displayColumns;
    // The count is derived from the list and must change along with it, in the window and in the
    // session: row reading, cell colours and marksAllowed take their column ranges from it. Four
    // display columns give 4.
    displayFieldCount = int(displayFields.size());
    m_session->setDisplayFieldCount(displayFieldCount);
    sortCaseCode = r.nCap;
    sortOrderCode = r.nsort;
    // Order comes first and case second, the reverse of the two assignments above; mind this when
    // changing the call.
    m_session->setSortChoice(sortOrderCode, sortCaseCode);
    col_sortfield = r.sortFields;
}

// ---- the toolbar's own keys ----

void frmqueryresult::toggleColourLegend()
{
    // The colours stand for working states of local records, so a search window has no legend to
    // show.
    if (!isLocalView)
        return;
    frame1->setVisible(!frame1->isVisible());
    // Set at each toggle, because the edit and the proofreading view have different legends and
    // the window can switch between them.
    Label1->setText(colourLegend(isEditView));
}

void frmqueryresult::backToScanList()
{
    m_session->backToScanList();
}

void frmqueryresult::selectAllRows()
{
    // toggleSelectAll changes the marks and returns the tip the button is to show next, so the
    // button text follows the list's state.
    if (marksAllowed())
        toolButton(QStringLiteral("select"))->setToolTip(m_list->toggleSelectAll());
}

// 选择所有记录 marks every row, whatever the button last did.
void frmqueryresult::markAllRows()
{
    if (marksAllowed())
        toolButton(QStringLiteral("select"))->setToolTip(m_list->markAll(true));
}

bool frmqueryresult::marksAllowed() const
{
    // Marks need at least three columns beyond the display fields: with 5 fields the grid must
    // have 8. The one-column grid of NumberedRows therefore fails the test, and a scan list is
    // excluded whatever its width.
    return grid().cols() >= displayFieldCount + 3 && !m_session->scanListMode();
}

void frmqueryresult::viewNotices()
{
    m_session->requestNotices();
}

} // namespace results
