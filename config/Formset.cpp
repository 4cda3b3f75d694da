/*
 * Shows the fields and subfields of one MARC format as a tree, with the properties of the clicked
 * node beside it, and lets the user change, add and delete them. loadDefinitionTree creates a
 * FieldDefinitionStore for the chosen format and builds the tree from it. A click sets
 * m_selectedNode and m_selectedLevel, and the editing commands act on that pair, not on the tree's
 * current item. They write to the store first and touch the tree or list only if it reports
 * success. m_nodes maps lower-cased keys to bare item pointers, so it must change together with
 * the tree.
 */
#include "config/Formset.h"

#include "config/ConfigTexts.h"
#include "config/FieldDefinitionStore.h"
#include "config/StoreNames.h"
#include "config/frmdlg.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/HelpLauncher.h"
#include "platform/gui/WindowsColor.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace config {

// 0 stands for USMARC and 1 for CNMARC. It is shared by all windows and outlives them, so the next
// window opens with the format chosen last.
int Formset::formatIndex = 0;

namespace {

// In the tree this role holds the key under which the item is found in m_nodes; in the property
// list it holds the stored name of the value.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kMinimumPaneTwips = 1500;
const QString kRootKey = QStringLiteral("root");
const QString kFormsetHelpPage = QStringLiteral("formset.html");

struct PropertyRow
{
    const char* name;
    const char* usLabel;
    const char* cnLabel; // null: no row for CNMARC
    bool fieldOnly;
};

// The rows appear in this order. For CNMARC the two rows without a cnLabel drop out, which leaves
// five for a field with indicators and three for a subfield.
const PropertyRow kRows[] = {
    {"caption", "caption", "名称", false},         {"repeat", "repeat", "可重复性", false},
    {"necessary", "necessary", "必备性", false},   {"indicator1", "indicator1", "指示符1", true},
    {"indicator2", "indicator2", "指示符2", true}, {"Rusupdate", "Russian", nullptr, false},
    {"cncaption", "cncaption", nullptr, false},
};

bool isTrueText(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

Formset::Formset(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages)
{
    setObjectName(QStringLiteral("Formset"));
    // Text typed by the user comes in through this function, so replacing it changes how
    // changeProperty, addField and addSubfield ask. It must return frmdlg::kCancelled when the
    // user gives up.
    askValue = [this](const QString& caption, const QString& text) {
        return frmdlg::ask(m_messages, caption, text, this);
    };
    tvwdb = new QTreeWidget;
    tvwdb->setObjectName(QStringLiteral("tvwdb"));
    tvwdb->setHeaderHidden(true);
    tvwdb->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvwdb->setContextMenuPolicy(Qt::CustomContextMenu);
    lvw = new QTreeWidget;
    lvw->setObjectName(QStringLiteral("lvw"));
    lvw->setColumnCount(2);
    lvw->setHeaderLabels({QStringLiteral("标题"), QStringLiteral("内容")});
    lvw->setRootIsDecorated(false);
    lvw->setEditTriggers(QAbstractItemView::NoEditTriggers);
    splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(tvwdb);
    splitter->addWidget(lvw);
    splitter->setChildrenCollapsible(false);
    const int minimum = platform::twipsToPixels(kMinimumPaneTwips);
    tvwdb->setMinimumWidth(minimum);
    lvw->setMinimumWidth(minimum);
    // Has to run before the layout below, which finds the menus by object name and places
    // Toolbar1.
    buildMenus();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar;
    bar->addMenu(findChild<QMenu*>(QStringLiteral("mnuFile")));
    bar->addMenu(findChild<QMenu*>(QStringLiteral("mnuEdit")));
    bar->addMenu(findChild<QMenu*>(QStringLiteral("mnuHelpMenu")));
    layout->setMenuBar(bar);
    layout->addWidget(Toolbar1);
    layout->addWidget(splitter, 1);
    move(0, 0);
    resize(platform::twipsToPixels(8000), platform::twipsToPixels(6000));
    setMinimumSize(platform::twipsToPixels(6000), platform::twipsToPixels(4000));
    SizeControls(platform::pixelsToTwips(width()) / 3);

    connect(tvwdb, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { clickNode(item); });
    // The popup works on the node clicked last, not on the item under the pointer; with no field
    // or subfield selected preparePopup returns false and nothing opens.
    connect(tvwdb, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (preparePopup())
            pop_modify->exec(tvwdb->viewport()->mapToGlobal(at));
    });
    connect(lvw, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (m_propertyMode)
            return;
        // A tag selects its field in the tree; the properties wait for a click there.
        if (QTreeWidgetItem* field = node(QStringLiteral("u") + item->text(0))) {
            tvwdb->setCurrentItem(field);
            tvwdb->scrollToItem(field);
        }
    });
    connect(lvw, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { changeProperty(lvw->indexOfTopLevelItem(item)); });
    // SizeControls calls setSizes, which does not emit splitterMoved, so this does not loop.
    connect(splitter, &QSplitter::splitterMoved, this,
            [this](int position) { SizeControls(platform::pixelsToTwips(position)); });

    // Only a starting value: loadDefinitionTree sets m_format again from formatIndex.
    m_format = QStringLiteral("usmarc");
    loadDefinitionTree();
}

Formset::~Formset() = default;

void Formset::showDialog(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
{
    Formset window(settings, messages, parent);
    window.exec();
}

void Formset::buildMenus()
{
    auto action = [this](const QString& caption, const char* name) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mnucnmarc = action(QStringLiteral("CNMARC"), "mnucnmarc");
    mnuusmarc = action(QStringLiteral("USMARC"), "mnuusmarc");
    mnuClose = action(QStringLiteral("关闭"), "mnuClose");
    mnuEditDelete = action(configText(textid::kMenuDelete), "mnuEditDelete");
    mnuEditInsertWord = action(configText(textid::kMenuInsertField), "mnuEditInsertWord");
    mnuEditInsertSubword = action(configText(textid::kMenuInsertSubfield), "mnuEditInsertSubword");
    mnuhelp = action(QStringLiteral("帮助"), "mnuhelp");
    pop_addzd = action(configText(textid::kPopAddField), "pop_addzd");
    pop_addsubzd = action(configText(textid::kPopAddSubfield), "pop_addsubzd");
    pop_delete = action(configText(textid::kPopDelete), "pop_delete");

    auto* file = new QMenu(QStringLiteral("文件"), this);
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addActions({mnucnmarc, mnuusmarc});
    file->addSeparator();
    file->addAction(mnuClose);
    auto* edit = new QMenu(QStringLiteral("编辑"), this);
    edit->setObjectName(QStringLiteral("mnuEdit"));
    edit->addAction(mnuEditDelete);
    QMenu* insert = edit->addMenu(configText(textid::kMenuInsert));
    insert->setObjectName(QStringLiteral("mnuEditInsert"));
    insert->addActions({mnuEditInsertWord, mnuEditInsertSubword});
    auto* helpMenu = new QMenu(QStringLiteral("帮助"), this);
    helpMenu->setObjectName(QStringLiteral("mnuHelpMenu"));
    helpMenu->addAction(mnuhelp);
    pop_modify = new QMenu(this);
    pop_modify->setObjectName(QStringLiteral("pop_modify"));
    pop_modify->addActions({pop_addzd, pop_addsubzd, pop_delete});

    Toolbar1 = new QToolBar;
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->addAction(mnuusmarc);
    Toolbar1->addAction(mnucnmarc);

    connect(mnuusmarc, &QAction::triggered, this, [this] { showFormat(0); });
    connect(mnucnmarc, &QAction::triggered, this, [this] { showFormat(1); });
    connect(mnuClose, &QAction::triggered, this, &QDialog::accept);
    connect(mnuhelp, &QAction::triggered, this, &Formset::help);
    // The menu bar and the popup have separate actions for the same command, so disabling one in
    // preparePopup leaves the other usable. The slots therefore make their own checks.
    for (QAction* a : {mnuEditDelete, pop_delete})
        connect(a, &QAction::triggered, this, &Formset::deleteSelected);
    for (QAction* a : {mnuEditInsertWord, pop_addzd})
        connect(a, &QAction::triggered, this, &Formset::addField);
    for (QAction* a : {mnuEditInsertSubword, pop_addsubzd})
        connect(a, &QAction::triggered, this, &Formset::addSubfield);
}

void Formset::help()
{
    if (!platform::HelpLauncher().show(kFormsetHelpPage))
        shell::tell(m_messages, QStringLiteral("文件没找到"));
}

// Ignores letter case and gives null for an unknown key. Field keys look like "u245" and subfield
// keys like "245|a", so the two kinds do not meet.
QTreeWidgetItem* Formset::node(const QString& key) const
{
    return m_nodes.value(key.toLower());
}

QString Formset::keyOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void Formset::showFormat(int index)
{
    formatIndex = index == 1 ? 1 : 0;
    loadDefinitionTree();
}

void Formset::loadDefinitionTree()
{
    m_format = formatIndex == 1 ? QStringLiteral("cnmarc") : QStringLiteral("usmarc");
    m_store = std::make_unique<FieldDefinitionStore>(m_settings, m_messages, m_format);
    // The clear() below deletes the tree's items, so the pointers to them are dropped along with
    // it; a kept m_selectedNode would dangle.
    m_selectedNode = nullptr;
    m_selectedLevel = 0;
    tvwdb->clear();
    m_nodes.clear();
    showTagList({});
    m_root = new QTreeWidgetItem(tvwdb, {configText(textid::kFieldsRoot)});
    m_root->setData(0, kKeyRole, kRootKey);
    m_root->setData(0, kTagRole, QStringLiteral(" "));
    m_nodes.insert(kRootKey, m_root);
    setWindowTitle(QStringLiteral("MARC设置－[") + m_format.toUpper() + QLatin1Char(']'));
    const QStringList tags = m_store->fields();
    if (tags.isEmpty()) {
        shell::tell(m_messages, QStringLiteral("注册表有误"));
        return;
    }
    for (const QString& tag : tags) {
        QTreeWidgetItem* field = addFieldNode(tag);
        // A tag listed twice, or differing only in letter case, is skipped together with its
        // subfields.
        if (!field)
            continue;
        for (const QString& key : m_store->subfieldKeys(tag))
            addSubfieldNode(field, key);
    }
    showTagList(tags);
    m_root->setExpanded(true);
}

void Formset::showTagList(const QStringList& tags)
{
    m_propertyMode = false;
    lvw->clear();
    lvw->setHeaderHidden(true);
    lvw->setColumnHidden(1, true);
    for (const QString& tag : tags)
        new QTreeWidgetItem(lvw, {tag});
}

QTreeWidgetItem* Formset::addFieldNode(const QString& tag)
{
    const QString key = QStringLiteral("u") + tag;
    if (m_nodes.contains(key.toLower()))
        return nullptr;
    // Fields stay in tag order, also after one is added.
    int at = 0;
    // Plain string order puts digits before letters. With 100 and 245 present, 110 stops at index
    // 1 and goes between them.
    while (at < m_root->childCount() && m_root->child(at)->text(0) < tag)
        ++at;
    auto* item = new QTreeWidgetItem({tag});
    m_root->insertChild(at, item);
    item->setData(0, kKeyRole, key);
    item->setData(0, kTagRole, tag);
    m_nodes.insert(key.toLower(), item);
    return item;
}

// Appends the subfield, so the order is that of the store and a new one comes last. For field 245
// and key "|A1" the node is filed under "245|a1" and shows the display code "|A".
QTreeWidgetItem* Formset::addSubfieldNode(QTreeWidgetItem* field, const QString& key)
{
    const QString nodeKey = fieldTagOf(field) + key;
    if (m_nodes.contains(nodeKey.toLower()))
        return nullptr;
    auto* item = new QTreeWidgetItem(field, {shell::subfieldKey(true, key)});
    item->setData(0, kKeyRole, nodeKey);
    item->setData(0, kTagRole, key);
    m_nodes.insert(nodeKey.toLower(), item);
    return item;
}

// Relies on the tree having just the root, fields and subfields: an item whose parent is not the
// root must be a subfield, and its parent the field. Null and the root give an empty tag.
QString Formset::fieldTagOf(const QTreeWidgetItem* item) const
{
    if (!item || item == m_root)
        return QString();
    const QTreeWidgetItem* field = item->parent() == m_root ? item : item->parent();
    return field->data(0, kTagRole).toString();
}

// Empty for a field, the root or null. The store takes an empty code as the field itself, so
// callers can pass the result on without asking which kind of node it is.
QString Formset::subfieldKeyOf(const QTreeWidgetItem* item) const
{
    return item && item->parent() && item->parent() != m_root ? item->data(0, kTagRole).toString() : QString();
}

void Formset::clickNode(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (item == m_root) {
        // The node clicked before stays in m_selectedNode; level 1 is what keeps deleteSelected
        // and preparePopup from acting on it.
        m_selectedLevel = 1;
        return;
    }
    // Level 2 is a field, level 3 a subfield.
    m_selectedLevel = item->parent() == m_root ? 2 : 3;
    m_selectedNode = item;
    tvwdb->setCurrentItem(item);
    showDefinitionProperties(item, m_selectedLevel);
}

void Formset::showDefinitionProperties(QTreeWidgetItem* item, int level)
{
    m_propertyMode = true;
    lvw->clear();
    lvw->setHeaderHidden(false);
    lvw->setColumnHidden(1, false);
    lvw->setSortingEnabled(false);
    const bool cnmarc = formatIndex == 1;
    const QString tag = fieldTagOf(item);
    const QString code = level == 3 ? subfieldKeyOf(item) : QString();
    QHash<QString, QString> values;
    for (const auto& [name, value] : m_store->definition(tag, code))
        values.insert(name.toLower(), value);
    const bool withoutSubfields = level == 2 && isTrueText(values.value(QStringLiteral("nosubfieldflag")));
    // Its presence alone counts here, whatever its text: the Russian row then shows True instead
    // of the stored Rusupdate.
    const bool russianDefined = values.contains(QStringLiteral("rusdefine"));
    for (const PropertyRow& row : kRows) {
        if (cnmarc && !row.cnLabel)
            continue;
        // A field without subfields has no indicators either.
        if (row.fieldOnly && (level != 2 || withoutSubfields))
            continue;
        const QString name = QLatin1String(row.name);
        QString value = values.value(name.toLower());
        if (name == QLatin1String("Rusupdate") && russianDefined)
            value = QStringLiteral("True");
        auto* line = new QTreeWidgetItem(
            lvw, {cnmarc ? QString::fromUtf8(row.cnLabel) : QString::fromLatin1(row.usLabel), value});
        // The label depends on the format, so changeProperty reads the stored name from here.
        line->setData(0, kKeyRole, name);
    }
    lvw->resizeColumnToContents(0);
}

bool Formset::isUpdatable(const QTreeWidgetItem* item) const
{
    return m_store->isDefinitionUpdatable(fieldTagOf(item), subfieldKeyOf(item));
}

bool Formset::nosubfield(const QString& tag) const
{
    return isTrueText(m_store->readDefinitionFlag(tag, QStringLiteral("nosubfieldflag")));
}

void Formset::changeProperty(int row)
{
    QTreeWidgetItem* line = m_propertyMode ? lvw->topLevelItem(row) : nullptr;
    // After a deletion the list still shows the properties of the node that has gone, and
    // m_selectedNode is null; nothing may be edited then.
    if (!line || line->text(0).isEmpty() || !m_selectedNode)
        return;
    const QString name = line->data(0, kKeyRole).toString();
    const QString tag = fieldTagOf(m_selectedNode);
    const QString code = subfieldKeyOf(m_selectedNode);
    // These two follow the update value of the definition, Rusupdate follows Rusdefine, and the
    // other rows are open to change.
    const bool gated = name == QLatin1String("repeat") || name == QLatin1String("necessary");
    if ((gated && !isUpdatable(m_selectedNode))
        || (name == QLatin1String("Rusupdate") && !m_store->isRussianEditable(tag, code))) {
        shell::tell(m_messages, configText(textid::kNotModifiable));
        return;
    }
    const QString result = askValue(line->text(0), line->text(1));
    if (result == frmdlg::kCancelled)
        return;
    // The list line changes only after the store has taken the value, so that it does not show
    // text that was refused.
    if (m_store->saveDefinitionValue(tag, code, name, result))
        line->setText(1, result);
}

void Formset::addField()
{
    if (!m_selectedNode)
        return;
    const QString name = askValue(frmdlg::kNewField, QString());
    if (name == frmdlg::kCancelled)
        return;
    // The name becomes a section of the store: nothing but three letters or digits.
    if (!isValidTag(name)) {
        shell::tell(m_messages, QStringLiteral("字段名输入有误"));
        return;
    }
    // The lookup ignores case, so "24a" is refused when "24A" exists.
    if (node(QStringLiteral("u") + name)) {
        shell::tell(m_messages, QStringLiteral("不可添加重复字段"));
        return;
    }
    if (m_store->newFieldDefinition(name))
        addFieldNode(name);
}

// Works from a field as well as from one of its subfields, as fieldTagOf leads to the same tag for
// both.
void Formset::addSubfield()
{
    if (!m_selectedNode)
        return;
    const QString tag = fieldTagOf(m_selectedNode);
    if (m_selectedLevel == 2 && nosubfield(tag)) {
        shell::tell(m_messages, QStringLiteral("该字段不可增加子字段"));
        return;
    }
    const QString code = askValue(frmdlg::kNewSubfield, QString());
    if (code == frmdlg::kCancelled)
        return;
    // The length test admits the display code only; the key form "|A1" has three characters and is
    // refused.
    if (!isValidSubfieldCode(code) || code.size() != 2) {
        shell::tell(m_messages, QStringLiteral("子字段名输入有误"));
        return;
    }
    // The key keeps upper-case codes apart in m_nodes: "|A" becomes "|A1", while a bare "|A" would
    // be lower-cased and taken for "|a".
    const QString key = shell::subfieldKey(false, code);
    QTreeWidgetItem* field = node(QStringLiteral("u") + tag);
    if (!field)
        return;
    if (node(tag + key)) {
        shell::tell(m_messages, QStringLiteral("不可添加重复子字段"));
        return;
    }
    if (m_store->newSubfieldDefinition(tag, code))
        addSubfieldNode(field, key);
}

void Formset::deleteSelected()
{
    if (!m_selectedNode)
        return;
    const QString tag = fieldTagOf(m_selectedNode);
    if (m_selectedLevel == 2) {
        // A field goes only if its own update value reads true and it has no subfield nodes left;
        // the store would otherwise delete the subfields with it.
        if (!m_store->isDefinitionUpdatable(tag)) {
            shell::tell(m_messages, QStringLiteral("该字段不可删除"));
        } else if (m_selectedNode->childCount() > 0) {
            shell::tell(m_messages, QStringLiteral("该字段有子字段，不可删除"));
        } else if (m_store->deleteFieldDefinition(tag)) {
            // The map entry goes first, so node() cannot return the deleted item. Deleting an item
            // also takes it out of its tree.
            m_nodes.remove((QStringLiteral("u") + tag).toLower());
            delete m_selectedNode;
            m_selectedNode = nullptr;
        }
    } else if (m_selectedLevel == 3) {
        const QString key = subfieldKeyOf(m_selectedNode);
        if (!m_store->isDefinitionUpdatable(tag, key)) {
            shell::tell(m_messages, QStringLiteral("该子字段不可删除"));
        } else if (m_store->deleteSubfieldDefinition(tag, key)) {
            m_nodes.remove((tag + key).toLower());
            delete m_selectedNode;
            m_selectedNode = nullptr;
        }
    }
    // The commands wait for the next click once their node has gone.
    if (!m_selectedNode)
        m_selectedLevel = 0;
}

bool Formset::preparePopup()
{
    if (m_selectedLevel == 2) {
        pop_addsubzd->setEnabled(!nosubfield(fieldTagOf(m_selectedNode)));
        // Undoes the disabling that a popup on a subfield left behind.
        pop_addzd->setEnabled(true);
        return true;
    }
    if (m_selectedLevel == 3) {
        pop_addzd->setEnabled(false);
        return true;
    }
    return false;
}

// Takes the wanted width of the tree in twips and keeps at least 1500 for each pane. In a window
// of 6000 twips, 5500 becomes 4500 and 200 becomes 1500. The minimum size set in the constructor
// keeps the upper limit above the lower one.
void Formset::SizeControls(int x)
{
    const int windowTwips = platform::pixelsToTwips(width());
    x = qMax(x, kMinimumPaneTwips);
    x = qMin(x, windowTwips - kMinimumPaneTwips);
    const int left = platform::twipsToPixels(x);
    splitter->setSizes({left, qMax(0, splitter->width() - left - splitter->handleWidth())});
}

} // namespace config
