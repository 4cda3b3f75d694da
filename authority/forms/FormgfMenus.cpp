/*
 * Turns three static tables into widgets in the constructor and routes their triggers into the
 * single command signal. One forward pass over the menu table creates menus and leaf items,
 * addItem does the leaves of both the bar and the context menu, and the buttons follow. Along the
 * way the name hashes fill for lookup, m_commandOrder collects what can be run, and m_captionIds
 * remembers which texts setCaptions may later replace. Menus and separators can be looked up by
 * name but are not commands.
 */
#include "authority/forms/FormgfMenus.h"

#include "editor/EditorTexts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace authority {

namespace {

// depth 0: a menu of the bar; 1 its items; 2 a submenu's. "-" is a separator.
struct MenuEntry
{
    // The table is read top to bottom, so a row belongs to the nearest earlier row of depth one
    // less. The first row must therefore have depth 0.
    int depth;
    const char* name;
    const char* caption;
    // 0 means the text has no number and keeps the built-in caption.
    int captionId;
};

const MenuEntry kMenuBar[] = {
    {0, "mnuFile", "文件(&F)", 0},
    {1, "mnuOriginEdit", "原编", 0},
    {1, "mnuFileLoad", "加载", 0},
    {1, "mnuFileSave", "保存", 0},
    {1, "mnuFileSaveAs", "另存为", 0},
    {1, "mnuClose", "关闭(&C)", 0},
    {1, "mnuLine7", "-", 0},
    {1, "mnuSubmit", "提交(&S)", 0},
    {1, "mnuLine8", "-", 0},
    {1, "mnuPrint", "打印", 0},
    {1, "mnuPreview", "打印预览", 0},
    {1, "mnuPrintSetup", "打印设置", 0},
    {1, "mnuLine9", "-", 0},
    {1, "mnuExit", "退出(&E)", 0},
    {0, "mnuedit", "编辑", 0},
    {1, "mnuEditCut", "剪切", 2012},
    {1, "mnuEditCopy", "拷贝", 2013},
    {1, "mnuEditPaste", "粘贴", 2014},
    {1, "mnuLine10", "-", 0},
    {1, "mnueditedit", "修改", 0},
    {1, "mnuEditDelete", "删除", 2015},
    {1, "mnuEditInsert", "插入", 2016},
    {2, "mnuEditInsertWord", "字段", 2017},
    {2, "mnuEditInsertSubword", "子字段", 2018},
    {1, "mnuLine11", "-", 0},
    {1, "mnufullscreen", "全屏编辑", 0},
    {1, "mnuEditReset", "重置", 2019},
    {0, "mnumoduleedit", "模板", 0},
    {1, "mnumoduleload", "打开模板", 0},
    {1, "mnumodulesave", "存储模板", 0},
    {1, "mnumodulesaveas", "另存模板", 0},
    {1, "mnuLine12", "-", 0},
    {1, "mnumoduleChg", "切换模板", 0},
    {1, "mnumoddefault", "设置缺省模板", 0},
    {0, "mnuOption", "选项", 0},
    {1, "mnuOptionTool", "工具条", 0},
    {1, "mnuOptionStatus", "状态条", 0},
    {1, "mnuLine13", "-", 0},
    {1, "mnuOptionSetting", "Marc设置", 0},
    {1, "mnulogin", "登录(&L)", 0},
    {0, "mnuWindow", "窗口", 0},
    {0, "mnuhelp", "帮助", 2051},
    {1, "mnuhelptopic", "帮助主题", 2052},
};

const MenuEntry kPopup[] = {
    {1, "pop_addzd", "增加字段(&A)", 2061},
    {1, "pop_addsubzd", "增加子字段(&S)", 2062},
    {1, "pop_delete", "删除(&D)", 2063},
    {1, "pop_edit", "编辑(&E)", 2064},
    {1, "pop_line", "-", 0},
    {1, "pop_cut", "剪切(&T)", 2065},
    {1, "pop_copy", "复制(&C)", 2066},
    {1, "pop_paste", "粘贴(&P)", 2067},
};

struct ButtonEntry
{
    // Becomes the command name with "tool:" in front, which keeps the button "save" apart from any
    // menu item name.
    const char* key;
    const char* tooltip;
    bool separatorBefore;
};

const ButtonEntry kButtons[] = {
    {"load", "加载", false},   {"submit", "提交", false},   {"save", "保存", false},
    {"reset", "重置", false},  {"cut", "剪切", true},       {"copy", "复制", false},
    {"paste", "粘贴", false},  {"addzd", "增加字段", true}, {"addsubzd", "增加子字段", false},
    {"delete", "删除", false},
};

} // namespace

FormgfMenus::FormgfMenus(QWidget* parent)
    : QObject(parent), m_bar(new QMenuBar(parent)), m_popup(new QMenu(parent)), m_toolbar(new QToolBar(parent))
{
    m_popup->setObjectName(QStringLiteral("pop_modify"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The latest menu opened at each depth. After the two rows under mnuEditInsert, mnuLine11 at
    // depth 1 goes back to menus[0], still the edit menu.
    QMenu* menus[3] = {nullptr, nullptr, nullptr};
    const int count = int(std::size(kMenuBar));
    for (int i = 0; i < count; ++i) {
        const MenuEntry& e = kMenuBar[i];
        const QString name = QLatin1String(e.name);
        // A row is a menu if it stands in the bar, even without items as mnuWindow does, or if the
        // next row is deeper: mnuEditInsert has depth 1 and its successor depth 2. The bound check
        // keeps the last row from reading past the table.
        const bool isMenu = e.depth == 0 || (i + 1 < count && kMenuBar[i + 1].depth > e.depth);
        if (isMenu) {
            QMenu* menu = e.depth == 0 ? m_bar->addMenu(QString::fromUtf8(e.caption))
                                       : menus[e.depth - 1]->addMenu(QString::fromUtf8(e.caption));
            menu->setObjectName(name);
            menus[e.depth] = menu;
            menu->menuAction()->setObjectName(name);
            // A QMenu's text is that of its menuAction, so storing the action lets setCaptions
            // treat menus and items alike.
            m_items.insert(name, menu->menuAction());
        } else {
            addItem(menus[e.depth - 1], name, QString::fromUtf8(e.caption));
        }
        if (e.captionId)
            m_captionIds.insert(name, e.captionId);
    }
    // Runs after the table pass, since item() finds nothing before it. setChecked emits toggled
    // rather than triggered, so no command goes out here.
    for (const char* name : {"mnuOptionTool", "mnuOptionStatus"}) {
        item(QLatin1String(name))->setCheckable(true);
        item(QLatin1String(name))->setChecked(true);
    }
    for (const MenuEntry& e : kPopup) {
        addItem(m_popup, QLatin1String(e.name), QString::fromUtf8(e.caption));
        if (e.captionId)
            m_captionIds.insert(QLatin1String(e.name), e.captionId);
    }
    for (const ButtonEntry& b : kButtons) {
        if (b.separatorBefore)
            m_toolbar->addSeparator();
        const QString key = QLatin1String(b.key);
        QAction* action = m_toolbar->addAction(QString::fromUtf8(b.tooltip));
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        m_buttons.insert(key, action);
        m_commandOrder << QStringLiteral("tool:") + key;
        // The key is captured by value because the loop's variable is gone when the button is
        // pressed.
        connect(action, &QAction::triggered, this, [this, key] { emit command(QStringLiteral("tool:") + key); });
    }
}

// Adds a leaf and registers it under its name. Names must be unique across the bar and the context
// menu, as both share m_items and a second insert would replace the first action.
QAction* FormgfMenus::addItem(QMenu* parent, const QString& name, const QString& caption)
{
    QAction* action = caption == QLatin1String("-") ? parent->addSeparator() : parent->addAction(caption);
    action->setObjectName(name);
    m_items.insert(name, action);
    if (!action->isSeparator()) {
        m_commandOrder << name;
        connect(action, &QAction::triggered, this, [this, name] { emit command(name); });
    }
    return action;
}

void FormgfMenus::setCaptions()
{
    for (auto it = m_captionIds.cbegin(); it != m_captionIds.cend(); ++it) {
        const QString caption = editor::editorString(it.value());
        // An empty text leaves the present caption standing. The lookup below cannot miss, because
        // the constructor enters every captioned name in m_items too.
        if (!caption.isEmpty())
            m_items.value(it.key())->setText(caption);
    }
}

} // namespace authority
