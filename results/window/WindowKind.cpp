/*
 * Works out the kind of a search window from its state string and supplies the menu and toolbar
 * steps for that kind. The steps are plain data meant to be applied in list order, and one name
 * may appear several times, first for its caption and later for its state. A state a step leaves
 * unset is not the same as false. Toolbar buttons are listed apart, each tied to a command name.
 */
#include "results/window/WindowKind.h"

#include "platform/core/VbRuntime.h"

namespace results {

// The pattern is tested first, so an authority pick stays one even when localView is set.
WindowKind windowKind(const QString& winstate, bool localView)
{
    if (vb::like(winstate, QStringLiteral("gf_default*")))
        return WindowKind::Authority;
    return localView ? WindowKind::Local : WindowKind::Search;
}

// Exactly one character, 1 or 2, must follow: "gf_default1" matches, while "gf_default" and
// "gf_default12" do not, although windowKind counts both as Authority.
bool isAuthorityPick(const QString& winstate)
{
    return vb::like(winstate, QStringLiteral("gf_default[1-2]"));
}

namespace {

// Both states stay unset, so a caption step neither shows nor hides its item.
MenuStep caption(const char* name, int id)
{
    return {QString::fromLatin1(name), id, std::nullopt, std::nullopt};
}

// The id 0 leaves the caption alone, so this can follow a caption step for the same name.
MenuStep shown(const char* name, bool visible)
{
    return {QString::fromLatin1(name), 0, visible, std::nullopt};
}

void addShown(QList<MenuStep>& steps, std::initializer_list<const char*> names, bool visible)
{
    for (const char* name : names)
        steps.append(shown(name, visible));
}

// An authority pick has its own short list: items it hides get no caption step, and items not
// named here are left as they are.
QList<MenuStep> authoritySteps()
{
    // Some names take other captions than in a bibliographic window: mnuSession is 3021 here and
    // 3001 there, mnuClose 3602 and 3003. Items that need a caption and a state in one step are
    // written out in full.
    QList<MenuStep> steps{caption("mnuSession", 3021),
                          caption("mnuNew", 3601),
                          {QStringLiteral("mnuClose"), 3602, true, std::nullopt},
                          {QStringLiteral("mnuCloseAll"), 3603, true, true},
                          caption("mnuExit", 3011),
                          caption("mnuQueryBuilder", 3037),
                          {QStringLiteral("mnuQuery"), 3012, true, std::nullopt},
                          caption("mnuSearch", 3014),
                          caption("mnuNextBatch", 3017)};
    addShown(steps, {"mnuLine5", "mnuPrint"}, true);
    addShown(steps,
             {"mnuselecthost", "mnuStop", "mnuLine6", "mnuhistory", "mnuexport", "mnufee", "mnuLine1",
              "mnuDisconnect", "mnuconnect", "mnuReconnect", "mnuline2", "mnuPrintSetup", "mnuPreview", "mnuline3",
              "mnuFile", "mnuOption"},
             false);
    // The local store's commands have no records to act on in a pick.
    addShown(steps, {"mnudeletedata", "mnushow"}, false);
    steps.append(caption("mnuWindow", 3035));
    steps.append(caption("mnuhelp", 3036));
    return steps;
}

// Captions come first and are the same for both kinds; the visibility steps after them make the
// difference between a search and a local window.
QList<MenuStep> bibliographicSteps(bool local)
{
    // The eight mnuLine entries are all given the same id, 3040. Some items captioned here are
    // hidden further down.
    static const std::pair<const char*, int> captions[] = {
        {"mnuSession", 3001},      {"mnuNew", 3002},          {"mnuClose", 3003},        {"mnuDisconnect", 3004},
        {"mnuconnect", 3006},      {"mnuPrintSetup", 3008},   {"mnuPrint", 3009},        {"mnuPreview", 3010},
        {"mnuExit", 3011},         {"mnuQuery", 3012},        {"mnuQueryBuilder", 3037}, {"mnuSearch", 3014},
        {"mnuNextBatch", 3017},    {"mnuFile", 3019},         {"mnuAllExport", 3018},    {"mnuFileLoad", 3020},
        {"mnuedit", 3021},         {"mnuCopyFull", 3022},     {"mnuCopyList", 3023},     {"mnuSelectAll", 3024},
        {"mnuSelectEntire", 3025}, {"mnuEditItem", 3026},     {"mnuEditOrigin", 3027},   {"mnuOption", 3028},
        {"mnuSettingHost", 3032},  {"mnuSettingQuery", 3034}, {"mnuWindow", 3035},       {"mnuhelp", 3036},
        {"mnuLine1", 3040},        {"mnuline2", 3040},        {"mnuline3", 3040},        {"mnuLine4", 3040},
        {"mnuLine5", 3040},        {"mnuLine6", 3040},        {"mnuLine8", 3040},        {"mnuLine11", 3040}};
    QList<MenuStep> steps;
    for (const auto& [name, id] : captions)
        steps.append(caption(name, id));
    const bool search = !local;
    // With local true this hides the connection items, with local false it shows them, so either
    // kind sets the state outright.
    addShown(steps, {"mnuLine1", "mnuDisconnect", "mnuconnect", "mnuline2", "mnuline3"}, search);
    addShown(steps, {"mnuPrintSetup", "mnuPreview"}, false);
    addShown(steps, {"mnuPrint", "mnuFile", "mnuOption"}, true);
    addShown(steps, {"mnuQuery"}, search);
    // A search window gets no step for mnuClose beyond its caption, so its visibility stays as it
    // was.
    if (local)
        addShown(steps, {"mnuClose"}, true);
    addShown(steps, {"mnudeletedata", "mnushow"}, local);
    // A local window gets no visibility step for these names; they keep their state rather than
    // being hidden.
    if (search) {
        addShown(steps, {"mnuselecthost", "mnuLine5", "mnuLine6", "mnuhistory", "mnuexport"}, true);
        addShown(steps, {"mnufee"}, false);
    }
    // Captions only; whether these items are shown is not decided here.
    for (const auto& [name, id] : {std::pair{"mnuSpace", 3040}, std::pair{"mnutimespace", 3040},
                                   std::pair{"mnuOnlineUpdate", 8106}, std::pair{"mnuConTimePut", 8107}})
        steps.append(caption(name, id));
    if (local) {
        steps.append(caption("mnuWindow", 3035));
        steps.append(caption("mnuhelp", 3036));
    }
    return steps;
}

} // namespace

// Search and Local share one builder and differ by its argument; Authority has a separate one.
QList<MenuStep> windowMenuSteps(WindowKind kind)
{
    return kind == WindowKind::Authority ? authoritySteps() : bibliographicSteps(kind == WindowKind::Local);
}

// The legend button is enabled for Local and disabled for Search, its visibility untouched. An
// authority pick gets an empty list here because authorityToolbarSteps covers its buttons.
QList<MenuStep> windowToolbarSteps(WindowKind kind)
{
    if (kind == WindowKind::Authority)
        return {};
    return {{QStringLiteral("colorexp"), 0, std::nullopt, kind == WindowKind::Local}};
}

QList<MenuStep> authorityToolbarSteps()
{
    QList<MenuStep> steps;
    addShown(steps, {"connect", "query", "search", "colorexp"}, false);
    addShown(steps, {"newgf", "gfok", "gfcancel"}, true);
    // Adds the enabled state to the button shown above: gfok is visible but starts disabled, while
    // gfcancel can be used at once.
    steps.append({QStringLiteral("gfok"), 0, std::nullopt, false});
    steps.append({QStringLiteral("gfcancel"), 0, std::nullopt, true});
    return steps;
}

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The list order is the toolbar order, and the keys are the names the toolbar steps use.
const QList<ToolbarButton>& toolbarButtons()
{
    static const QList<ToolbarButton> buttons{
        {QStringLiteral("new"), QStringLiteral("新建会话"), QStringLiteral("mnuNew")},
        {QStringLiteral("defaulthost"), QStringLiteral("缺省主机"), QStringLiteral("mnucondefault")},
        {QStringLiteral("dbhost"), QStringLiteral("选择主机和数据库 "), QStringLiteral("mnuselecthost")},
        {QStringLiteral("connect"), QStringLiteral("重新连接"), QStringLiteral("mnuconnect")},
        {QStringLiteral("query"), QStringLiteral("建立查询"), QStringLiteral("mnuQueryBuilder")},
        {QStringLiteral("search"), QStringLiteral("重新查询"), QStringLiteral("mnuSearch")},
        {QStringLiteral("login"), QStringLiteral("登录远程服务器"), QStringLiteral("mnulogremote")},
        {QStringLiteral("newgf"), QStringLiteral("新建规范记录"), QStringLiteral("newauthorityrecord")},
        {QStringLiteral("gfok"), QStringLiteral("确认"), QStringLiteral("sendauthorityheading")},
        {QStringLiteral("gfcancel"), QStringLiteral("取消"), QStringLiteral("mnuCloseAll")},
        {QStringLiteral("setting"), QStringLiteral("查询设置"), QStringLiteral("mnuSettingQuery")},
        {QStringLiteral("colorexp"), QStringLiteral("颜色说明"), QString()},
        {QStringLiteral("butup"), QStringLiteral("上一页"), QStringLiteral("mnuupbatch")},
        {QStringLiteral("butdown"), QStringLiteral("下一页"), QStringLiteral("mnuNextBatch")},
        {QStringLiteral("refresh"), QStringLiteral(" 刷新"), QStringLiteral("mnurefresh")},
        {QStringLiteral("backscan"), QStringLiteral("返回到浏览结果"), QString()},
        {QStringLiteral("origin"), QStringLiteral("原编"), QStringLiteral("mnuEditOrigin")},
        {QStringLiteral("edit"), QStringLiteral("查看临时库记录"), QStringLiteral("mnueditrecord")},
        {QStringLiteral("check"), QStringLiteral("校对临时库记录"), QStringLiteral("mnuCheckData")},
        {QStringLiteral("select"), QStringLiteral("全选"), QString()},
        {QStringLiteral("corisbn"), QStringLiteral("维护ISBN信息"), QString()},
        {QStringLiteral("print"), QStringLiteral("打印记录"), QStringLiteral("mnuPrint")},
        {QStringLiteral("viewnotify"), QStringLiteral("查看通知"), QString()},
        {QStringLiteral("MergeRecord"), QStringLiteral("合并记录请求"), QStringLiteral("requestmergerecords")},
        {QStringLiteral("DelRecord"), QStringLiteral("删除记录请求"), QStringLiteral("requestdeleterecords")},
    };
    return buttons;
}

// The button "search" gives "mnuSearch"; "colorexp" has no menu command and gives "colorexp". A
// new button without a menu therefore needs its key handled as a command.
QString buttonCommand(const ToolbarButton& button)
{
    return button.menu.isEmpty() ? button.key : button.menu;
}

} // namespace results
