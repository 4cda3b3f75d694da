/*
 * Fills the menu bar, the context menu and the toolbar from three constant tables while the object
 * is being constructed. The two menu passes register their actions by name in one shared lookup
 * and note which of them have a string-table id, so that a later setCaptions call can replace the
 * built-in captions. The toolbar pass registers its actions by key in a lookup of its own. A
 * triggered item or button only emits the command signal with its name, so the receiver decides
 * what happens. All three passes append to one command list, so the order they run in is the order
 * of that list.
 */
#include "editor/FormbmMenus.h"

#include "editor/EditorTexts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace editor {

namespace {

// One entry of a menu: depth 0 is a menu of the bar, 1 its items, 2 a
// submenu's items. A caption "-" is a separator; a menu is an entry whose
// next entry is deeper. captionId names the string-table caption (0 none).
struct MenuEntry
{
    int depth;
    const char* name;
    const char* caption;
    int captionId;
    // Applied by buildMenuBar only; the entry is still created and registered, so it can be found
    // by name and shown later.
    bool hidden;
};

// Row order is the structure: a depth 2 row belongs to the nearest depth 1 row above it, so
// mnusaveas1 and mnusaveas2 hang under mnusaveastemp. A depth 1 row put between those two would
// itself become a submenu and take mnusaveas2. Names must be unique across this table and kPopup,
// separators included, because both fill m_items and a second insert replaces the first.
const MenuEntry kMenuBar[] = {
    {0, "mnuFile", "文件(&F)", 2001, false},
    {1, "mnunewquery", "新建查询(&N)", 2002, false},
    {1, "mnuline22", "-", 0, false},
    {1, "mnudefault", "原编(缺省模板)", 0, false},
    {1, "mnuFileLoad", "打开记录(&L)", 2004, false},
    {1, "mnusaveastemp", "保存记录", 0, false},
    {2, "mnusaveas1", "2709格式", 0, false},
    {2, "mnusaveas2", "文本格式", 0, false},
    {1, "mnuexport", "导出记录", 0, false},
    {1, "mnuClose", "关闭(&C)", 2007, false},
    {1, "mnuLine7", "-", 0, false},
    {1, "mnusavetodb", "存入客户端临时库", 0, false},
    {1, "mnu_replace", "覆盖记录", 0, false},
    {1, "mnuSubmit", "提交(&T)", 2008, false},
    {1, "mnuline3", "-", 0, false},
    {1, "mnuPrint", "打印", 0, false},
    {1, "mnulinefile", "-", 0, true},
    {1, "mnulastfile1", "", 0, true},
    {1, "mnuLine15", "-", 0, false},
    {1, "mnuExit", "退出(&X)", 2009, false},
    {0, "mnuedit", "编辑(&E)", 2011, false},
    {1, "mnurestore", "恢复原记录", 0, false},
    {1, "mnuInsertS", "插入符号", 0, false},
    {1, "mnuCheckData", "数据检测", 0, false},
    {1, "mnucheckmarc", "约束检查", 0, false},
    {1, "mnuline23", "-", 0, false},
    {1, "mnuEditCut", "剪切(&T)", 2012, false},
    {1, "mnuEditCopy", "复制(&C)", 2013, false},
    {1, "mnuEditPaste", "粘贴(&P)", 2014, false},
    {1, "mnuline30", "-", 0, false},
    {1, "mnueditedit", "修改", 0, false},
    {1, "mnuEditDelete", "删除(&D)", 2015, false},
    {1, "mnuEditInsert", "插入(&I)", 2016, false},
    {2, "mnuEditInsertWord", "字段(&A)", 2017, false},
    {2, "mnuEditInsertSubword", "子字段(&S)", 2018, false},
    {1, "mnuLine10", "-", 0, false},
    {1, "mnuEditReset", "重置(&R)", 2019, true},
    // Shown, so the boxes beside the tree (and the content box's authority
    // lookup) can be reached: every record opens in the grid-only view.
    {1, "mnufullscreen", "全屏编辑", 0, false},
    {0, "mnumoduleedit", "模板(&M)", 2021, false},
    {1, "mnuselect", "选择模板", 0, false},
    {1, "mnutemplatesave", "保存模板", 0, false},
    {1, "mnusaveastemplate", "另存模板", 0, false},
    {1, "mnuline21", "-", 0, false},
    {1, "mnumoduleChg", "切换模板(&C)", 2025, false},
    {1, "mnumoddefault", "设置缺省模板(&T)", 2026, false},
    {0, "mnuOption", "选项(&O)", 2031, false},
    {1, "mnulogin", "登录(&L)", 2036, false},
    {2, "mnulogremote", "登录远程服务器", 0, false},
    {2, "mnuloglocale", "登录客户端临时库", 0, false},
    {1, "mnupy", "生成所有拼音", 0, false},
    {1, "mnumemo", "备注", 0, false},
    {1, "mnuusermanage", "用户管理", 0, false},
    {0, "mnuset", "设置(&S)", 0, false},
    {1, "mnusetlibcode", "设置馆代码", 0, true},
    {1, "mnuOptionSetting", "MARC设置(&S)", 2034, false},
    {1, "mnudbset", "主机数据库", 0, false},
    {1, "mnucolor", "颜色设置(&Z)", 0, false},
    {1, "mnusavecolwidth", "保存窗体大小设置", 0, false},
    {1, "mnudbpath", "客户端临时库路径设置", 0, true},
    {1, "mnuspansubfields", "展开子字段开关", 0, false},
    {0, "mnuWindow", "窗口(&W)", 2041, false},
    {1, "mnuCascade", "层叠(&C)", 2042, false},
    {1, "mnutile", "平铺(&T)", 0, true},
    {1, "mnuarrange", "平铺(&P)", 2043, false},
    {0, "mnuhelp", "帮助(&H)", 2051, false},
    {1, "mnuhelptopic", "帮助主题(&H)", 2052, false},
    {1, "mnuabout", "关于Quillon", 0, false},
};

// A flat list: buildPopup reads neither depth nor hidden, so a deeper row here would not open a
// submenu.
const MenuEntry kPopup[] = {
    {1, "pop_addzd", "增加字段(&A)", 2061, false},
    {1, "pop_addsubzd", "增加子字段(&S)", 2062, false},
    {1, "pop_delete", "删除(&D)", 2063, false},
    {1, "pop_edit", "编辑(&E)", 2064, false},
    {1, "pop_controlledvol", "受控词表(&V)", 0, false},
    {1, "pop_ReportRecord", "著录问题(&R)", 0, false},
    {1, "pop_HelpMarc", "MARC21官方网站", 0, false},
    {1, "pop_RDAtoolkit", "RDA TOOLkit", 0, false},
    {1, "pop_line", "-", 0, false},
    {1, "pop_cut", "剪切(&T)", 2065, false},
    {1, "pop_copy", "复制(&C)", 2066, false},
    {1, "pop_paste", "粘贴(&P)", 2067, false},
    {1, "pop_line24", "-", 0, false},
    {1, "pop_restore", "恢复原记录", 0, false},
};

struct ButtonEntry
{
    const char* key;
    // Also the text on the button, since the toolbar shows text only.
    const char* tooltip;
    bool separatorBefore;
};

const ButtonEntry kButtons[] = {
    {"load", "打开记录", false},
    {"savetodb", "存入客户端临时库", false},
    {"submit", "提交", false},
    {"USubmit", "更新记录", false},
    {"save", "保存", false},
    {"reset", "重置", false},
    {"login", "登录", false},
    {"cut", "剪切字段或子字段", true},
    {"copy", "复制字段或子字段", false},
    {"paste", "粘贴字段或子字段", false},
    {"addzd", "增加字段", true},
    {"addsubzd", "增加子字段", false},
    {"delete", "删除", false},
    {"addgc", "添加馆藏字段", true},
    {"createpyzd", "生成拼音子字段", false},
    {"createallpy", "生成所有拼音", false},
    {"special", "特殊字符输入", false},
    {"specialall", "插入符号", false},
    {"chgmodule", "切换模板", true},
    {"setmoduledef", "设置缺省模板", false},
    {"replace", "覆盖记录", false},
    {"createrelative", "全部自动生成关联字段", false},
    {"corisbn", "修改出版社信息", false},
    {"checkdata", "数据检测", false},
    {"viewnotify", "查看通知", false},
    {"ReportRecord", "问题报告", false},
    {"DelRecord", "删除记录请求", false},
};

} // namespace

FormbmMenus::FormbmMenus(QWidget* parent)
    : QObject(parent), m_bar(new QMenuBar(parent)), m_popup(new QMenu(parent)), m_toolbar(new QToolBar(parent))
{
    m_popup->setObjectName(QStringLiteral("pop_modify"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildMenuBar();
    buildPopup();
    buildToolBar();
}

// Creates one leaf entry and registers it. Separators are registered by name as well, so item()
// finds them, but they stay out of the command list.
QAction* FormbmMenus::addItem(QMenu* parent, const QString& name, const QString& caption)
{
    QAction* action = caption == QLatin1String("-") ? parent->addSeparator() : parent->addAction(caption);
    action->setObjectName(name);
    m_items.insert(name, action);
    m_itemOrder << name;
    if (!action->isSeparator())
        m_commandOrder << name;
    // The name is captured by value because the lambda outlives this call and its reference
    // parameter.
    connect(action, &QAction::triggered, this, [this, name] { emit command(name); });
    return action;
}

void FormbmMenus::buildMenuBar()
{
    // The menu last opened at each depth, which is where the next deeper rows are added. The rows
    // must not go below depth 2.
    QMenu* menus[3] = {nullptr, nullptr, nullptr};
    const int count = int(std::size(kMenuBar));
    for (int i = 0; i < count; ++i) {
        const MenuEntry& e = kMenuBar[i];
        const QString name = QLatin1String(e.name);
        // A row is a menu when the row after it is deeper; the count check keeps the last row from
        // reading past the table. With mnusaveastemp at depth 1 and mnusaveas1 at 2, the first
        // becomes a submenu kept in menus[1], and the second is added to it through menus[2 - 1].
        // A depth 0 row with nothing under it would fall to the other branch and index menus[-1],
        // so each bar menu needs at least one item.
        const bool isMenu = i + 1 < count && kMenuBar[i + 1].depth > e.depth;
        QAction* action = nullptr;
        if (isMenu) {
            QMenu* menu = e.depth == 0 ? m_bar->addMenu(QString::fromUtf8(e.caption))
                                       : menus[e.depth - 1]->addMenu(QString::fromUtf8(e.caption));
            menu->setObjectName(name);
            menus[e.depth] = menu;
            m_menus.insert(name, menu);
            action = menu->menuAction();
            action->setObjectName(name);
            // A menu is registered through its own action, so hiding and captions work on it as on
            // a plain item: mnulogin, a submenu, gets caption 2036 this way. It is neither
            // connected to command nor put in m_commandOrder, as opening it runs nothing.
            m_items.insert(name, action);
            m_itemOrder << name;
        } else {
            action = addItem(menus[e.depth - 1], name, QString::fromUtf8(e.caption));
        }
        if (e.captionId)
            m_captionIds.insert(name, e.captionId);
        action->setVisible(!e.hidden);
    }
    // Relies on the table holding this name, since item() returns null for an unknown one. The
    // command signal carries only the name, so a handler has to read the new check state from the
    // action.
    item(QStringLiteral("mnuspansubfields"))->setCheckable(true);
}

void FormbmMenus::buildPopup()
{
    for (const MenuEntry& e : kPopup) {
        addItem(m_popup, QLatin1String(e.name), QString::fromUtf8(e.caption));
        if (e.captionId)
            m_captionIds.insert(QLatin1String(e.name), e.captionId);
    }
}

void FormbmMenus::buildToolBar()
{
    for (const ButtonEntry& b : kButtons) {
        if (b.separatorBefore)
            m_toolbar->addSeparator();
        const QString key = QLatin1String(b.key);
        QAction* action = m_toolbar->addAction(QString::fromUtf8(b.tooltip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        m_buttons.insert(key, action);
        m_buttonOrder << key;
        // The prefix separates a button's command from item names: the key "cut" is announced as
        // "tool:cut", while button() and the object name use the bare key. The string emitted
        // below must stay the same as the one listed here.
        m_commandOrder << QStringLiteral("tool:") + key;
        connect(action, &QAction::triggered, this, [this, key] { emit command(QStringLiteral("tool:") + key); });
    }
}

// Can be called again, for instance after a change of language, as it only sets texts on existing
// actions.
void FormbmMenus::setCaptions()
{
    for (auto it = m_captionIds.cbegin(); it != m_captionIds.cend(); ++it) {
        const QString caption = editorString(it.value());
        // An id with no text leaves the current caption in place. The lookup cannot give null,
        // because an id is noted only for a name already in m_items.
        if (!caption.isEmpty())
            m_items.value(it.key())->setText(caption);
    }
}

} // namespace editor
