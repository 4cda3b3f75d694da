/*
 * Builds the customisation dialog and ties its widgets to m_custom, which holds the choices. A
 * widget's signal calls a command there, and refresh then rewrites the widgets from m_custom, with
 * the signals of the lists, search key boxes and rule tree blocked so that the rewriting is not
 * taken for user input. The pages must exist before connectCommands uses their widgets, and the
 * data must be loaded before the first refresh. Rules are edited in a separate modal dialog, after
 * which everything is refreshed.
 */
#include "config/frmCustom.h"

#include "config/ConfigTexts.h"
#include "config/FormHelpers.h"
#include "config/frmPara.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/HelpLauncher.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace config {

namespace {

// Under this role a top-level tree node keeps the index of its rule in m_custom.rules(); the index
// holds only until the rules change.
constexpr int kRuleRole = Qt::UserRole;
const QString kCustomHelpPage = QStringLiteral("custom.html");

// The button is created without a parent, so the caller has to put it into a layout, which gives
// it an owner.
QPushButton* button(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    return b;
}

QListWidget* list(const char* name)
{
    auto* l = new QListWidget;
    l->setObjectName(QLatin1String(name));
    return l;
}

void fillList(QListWidget* widget, const QStringList& entries, int selected)
{
    // Without the blocker, clear and setCurrentRow would emit currentRowChanged, and the handlers
    // would store passing rows as selections in m_custom. A selected of -1 leaves the list without
    // a current row.
    const QSignalBlocker blocker(widget);
    widget->clear();
    widget->addItems(entries);
    widget->setCurrentRow(selected);
}

} // namespace

frmCustom::frmCustom(platform::SettingsStore& settings, platform::MessageSink& messages, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_messages(messages), m_custom(settings, messages)
{
    setObjectName(QStringLiteral("frmCustom"));
    setWindowTitle(configText(textid::kCustomCaption));
    sstabCustom = new QTabWidget;
    sstabCustom->setObjectName(QStringLiteral("sstabCustom"));
    sstabCustom->addTab(buildSearchPage(), configText(textid::kSearchTab));
    sstabCustom->addTab(buildDisplayPage(), configText(textid::kDisplayTab));
    sstabCustom->addTab(buildSortPage(), QStringLiteral("排序"));
    sstabCustom->addTab(buildPageSizePage(), QStringLiteral("显示设置"));
    // The index is set before connectCommands, so this change reaches neither pageChanged nor
    // m_page; the starting value of m_page has to name the same page.
    sstabCustom->setCurrentIndex(Customisation::PageSizePage);
    cmdDefault = button(configText(textid::kOk), "cmdDefault");
    cmdDefault->setDefault(true);
    cmdCustomCancel = button(configText(textid::kCancel), "cmdCustomCancel");
    cmdcustomHelp = button(configText(textid::kHelp), "cmdcustomHelp");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sstabCustom, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdDefault, cmdCustomCancel, cmdcustomHelp})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connectCommands();
    m_custom.load();
    refresh();
}

QWidget* frmCustom::buildSearchPage()
{
    auto* frame = new QGroupBox(configText(textid::kSearchKeys));
    frame->setObjectName(QStringLiteral("fraquery"));
    auto* form = new QGridLayout(frame);
    for (int i = 0; i < Customisation::kSearchKeys; ++i) {
        // The first four captions are found by counting up from kSearchKey1, so those text numbers
        // must stay consecutive. Later ones are composed: i = 4 gives "检索关键字5".
        const QString caption = i < 4 ? configText(textid::kSearchKey1 + i)
                                      : QStringLiteral("检索关键字") + QString::number(i + 1);
        cboCustomKey.at(i) = new QComboBox;
        cboCustomKey.at(i)->setObjectName(QStringLiteral("cboCustomKey") + QString::number(i + 1));
        // The keys run down in blocks of four rows, each block taking two grid columns: i = 5
        // lands in row 1, with its label in column 2 and its combo box in column 3.
        form->addWidget(new QLabel(caption), i % 4, (i / 4) * 2);
        form->addWidget(cboCustomKey.at(i), i % 4, (i / 4) * 2 + 1);
    }
    return page(frame);
}

QWidget* frmCustom::buildDisplayPage()
{
    lstCustomDisplay = list("lstCustomDisplay");
    cmdup = button(configText(textid::kUp), "cmdup");
    cmdDown = button(configText(textid::kDown), "cmdDown");
    cmdInclude = button(configText(textid::kInclude), "cmdInclude");
    cmdExclude = button(configText(textid::kExclude), "cmdExclude");
    treCustomRule = new QTreeWidget;
    treCustomRule->setObjectName(QStringLiteral("treCustomRule"));
    treCustomRule->setHeaderHidden(true);
    cmdAdd = button(configText(textid::kAddRule), "cmdAdd");
    cmdDelete = button(configText(textid::kDeleteRule), "cmdDelete");
    cmdModify = button(configText(textid::kModifyRule), "cmdModify");
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);
    grid->addWidget(new QLabel(QStringLiteral("显示字段")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("显示字段配置")), 0, 2);
    grid->addWidget(lstCustomDisplay, 1, 0);
    grid->addWidget(column({cmdup, cmdDown}), 1, 1);
    grid->addWidget(treCustomRule, 1, 2);
    grid->addWidget(row({cmdInclude, cmdExclude}), 2, 0);
    grid->addWidget(row({cmdAdd, cmdDelete, cmdModify}), 2, 2);
    return widget;
}

QWidget* frmCustom::buildSortPage()
{
    auto* frame = new QGroupBox(QStringLiteral("排序"));
    lstOrder = list("lstOrder");
    // These two move the selected field up and down the list; they do not choose an ascending or
    // descending order.
    cmdasc = button(QStringLiteral("上移"), "cmdasc");
    cmddec = button(QStringLiteral("下移"), "cmddec");
    auto* layout = new QGridLayout(frame);
    layout->addWidget(new QLabel(QStringLiteral("排序字段")), 0, 0);
    layout->addWidget(lstOrder, 1, 0);
    layout->addWidget(column({cmdasc, cmddec}), 1, 1);
    return page(frame);
}

QWidget* frmCustom::buildPageSizePage()
{
    auto* frame = new QGroupBox(QStringLiteral("每次显示的记录最大数"));
    cbobatch = new QComboBox;
    cbobatch->setObjectName(QStringLiteral("cbobatch"));
    txtEmail = new QLineEdit;
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    auto* layout = new QFormLayout(frame);
    layout->addRow(cbobatch);
    layout->addRow(QStringLiteral("Email地址："), txtEmail);
    return page(frame);
}

void frmCustom::connectCommands()
{
    // i is captured by value, so each combo box reports its own key number. No refresh follows, as
    // the box already shows the new choice.
    for (int i = 0; i < Customisation::kSearchKeys; ++i)
        connect(cboCustomKey.at(i), &QComboBox::currentIndexChanged, this,
                [this, i](int item) { m_custom.chooseSearchKey(i, item); });
    connect(cbobatch, &QComboBox::currentIndexChanged, this, [this](int item) { m_custom.choosePageSize(item); });
    // textEdited fires for typing but not for setText, so the address that refresh puts in does
    // not come back through this handler.
    connect(txtEmail, &QLineEdit::textEdited, this, [this](const QString& text) { m_custom.setEmail(text); });
    connect(sstabCustom, &QTabWidget::currentChanged, this, [this](int page) {
        // pageChanged is told which page is being left, so it has to run before m_page takes the
        // new index.
        m_custom.pageChanged(m_page);
        m_page = page;
        refresh();
    });
    // Wraps a command so that the widgets are rewritten once it has run. The command is captured
    // by value because the connection outlives this function.
    auto then = [this](auto command) {
        return [this, command] {
            command();
            refresh();
        };
    };
    using List = Customisation::List;
    // A new selection changes no list content, so updating the buttons is enough here.
    connect(lstCustomDisplay, &QListWidget::currentRowChanged, this, [this](int entry) {
        m_custom.select(List::Display, entry);
        refreshButtons();
    });
    connect(lstOrder, &QListWidget::currentRowChanged, this, [this](int entry) {
        m_custom.select(List::Sort, entry);
        refreshButtons();
    });
    connect(cmdup, &QPushButton::clicked, this, then([this] { m_custom.moveUp(List::Display); }));
    connect(cmdDown, &QPushButton::clicked, this, then([this] { m_custom.moveDown(List::Display); }));
    connect(cmdasc, &QPushButton::clicked, this, then([this] { m_custom.moveUp(List::Sort); }));
    connect(cmddec, &QPushButton::clicked, this, then([this] { m_custom.moveDown(List::Sort); }));
    connect(cmdInclude, &QPushButton::clicked, this, then([this] {
                // The tree may make an item current when it gains the focus, so treePick is read
                // only after setFocus.
                if (!treCustomRule->currentItem())
                    treCustomRule->setFocus();
                m_custom.include(treePick());
            }));
    connect(cmdExclude, &QPushButton::clicked, this, then([this] { m_custom.exclude(); }));
    // itemClicked also comes when the node that is already current is clicked again, which a
    // change of the current item would not report.
    connect(treCustomRule, &QTreeWidget::itemClicked, this, [this] {
        m_custom.pickNode(treePick());
        refreshButtons();
    });
    // The refresh matters here: after a deletion the indexes kept in the tree nodes no longer fit,
    // and the rebuild numbers them anew.
    connect(cmdDelete, &QPushButton::clicked, this, then([this] { m_custom.deleteRule(treePick()); }));
    // Not wrapped in then, because openRuleDialog refreshes by itself.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { openRuleDialog(false); });
    connect(cmdModify, &QPushButton::clicked, this, [this] {
        // With a node below a rule current, the click does nothing, since only top-level nodes
        // stand for rules.
        if (treePick().kind == Customisation::TreePick::Rule)
            openRuleDialog(true);
    });
    connect(cmdDefault, &QPushButton::clicked, this, &frmCustom::onOk);
    connect(cmdCustomCancel, &QPushButton::clicked, this, &frmCustom::reject);
    connect(cmdcustomHelp, &QPushButton::clicked, this, [this] {
        if (!platform::HelpLauncher().show(kCustomHelpPage))
            shell::tell(m_messages, QStringLiteral("文件没找到"));
    });
}

// Describes the tree's current item in the terms of m_custom: a default TreePick without an item,
// Other with index -1 for a node below a rule, and Rule with the stored index for a top-level
// node.
Customisation::TreePick frmCustom::treePick() const
{
    const QTreeWidgetItem* item = treCustomRule->currentItem();
    if (!item)
        return {};
    if (item->parent())
        return {Customisation::TreePick::Other, -1};
    return {Customisation::TreePick::Rule, item->data(0, kRuleRole).toInt()};
}

void frmCustom::refresh()
{
    for (int i = 0; i < Customisation::kSearchKeys; ++i) {
        // clear and addItems change the current index on the way. Unblocked, they would call
        // chooseSearchKey with values such as -1 and overwrite the key before setCurrentIndex
        // reads it.
        const QSignalBlocker blocker(cboCustomKey.at(i));
        cboCustomKey.at(i)->clear();
        cboCustomKey.at(i)->addItems(m_custom.searchKeyItems());
        cboCustomKey.at(i)->setCurrentIndex(m_custom.searchKey(i));
    }
    fillList(lstCustomDisplay, m_custom.displayList(), m_custom.selected(Customisation::List::Display));
    fillList(lstOrder, m_custom.sortList(), m_custom.selected(Customisation::List::Sort));
    // value gives an empty text for an index outside the list, such as -1, where at would be
    // invalid.
    setItems(cbobatch, m_custom.pageSizes(), m_custom.pageSizes().value(m_custom.pageSize()));
    // setText moves the cursor to the end even for an equal text, so the box is left alone when
    // nothing changed.
    if (txtEmail->text() != m_custom.email())
        txtEmail->setText(m_custom.email());
    refreshRuleTree();
    refreshButtons();
}

void frmCustom::refreshRuleTree()
{
    // The selection follows its rule by name across a rebuild.
    const Customisation::TreePick before = treePick();
    // The name is copied before clear deletes the item it comes from.
    const QString selectedName = treCustomRule->currentItem() ? treCustomRule->currentItem()->text(0) : QString();
    const QSignalBlocker blocker(treCustomRule);
    treCustomRule->clear();
    const QList<RuleEntry>& rules = m_custom.rules();
    for (int i = 0; i < rules.size(); ++i) {
        auto* node = new QTreeWidgetItem(treCustomRule, {rules.at(i).name});
        node->setData(0, kRuleRole, i);
        // Each rule has two label nodes, each with the rule's text for that format as its single
        // child. They carry no index.
        auto* us = new QTreeWidgetItem(node, {QStringLiteral("usmarc")});
        new QTreeWidgetItem(us, {rules.at(i).usmarc});
        auto* cn = new QTreeWidgetItem(node, {QStringLiteral("cnmarc")});
        new QTreeWidgetItem(cn, {rules.at(i).cnmarc});
        // Names are compared because indexes shift: with A, B and C, deleting A moves B from 1 to
        // 0. If no rule has the old name any more, or a node below a rule was current, the tree
        // ends up without a current item.
        if (before.kind == Customisation::TreePick::Rule && rules.at(i).name == selectedName)
            treCustomRule->setCurrentItem(node);
    }
    treCustomRule->expandAll();
}

void frmCustom::refreshButtons()
{
    // cmdInclude and cmdExclude are not switched here, so they stay enabled whatever is selected.
    const Customisation::Buttons& b = m_custom.buttons();
    cmdup->setEnabled(b.up);
    cmdDown->setEnabled(b.down);
    cmdasc->setEnabled(b.asc);
    cmddec->setEnabled(b.dec);
    cmdAdd->setEnabled(b.add);
    cmdDelete->setEnabled(b.remove);
    cmdModify->setEnabled(b.modify);
    cmdCustomCancel->setEnabled(b.cancel);
}

void frmCustom::openRuleDialog(bool modify)
{
    // The mode is set before frmPara is built, as the new dialog receives a reference to this
    // form.
    flag_modify = modify;
    frmPara dialog(m_settings, m_messages, *this, this);
    // The result of exec is not looked at, so the refresh follows however the dialog was closed.
    dialog.exec();
    refresh();
}

void frmCustom::onOk()
{
    // While ok returns false the dialog stays open. It gets the index of the open tab because
    // pageChanged has run only for pages already left.
    if (m_custom.ok(sstabCustom->currentIndex()))
        QDialog::accept();
}

// Overrides the virtual QDialog slot, so Escape passes through here as well as cmdCustomCancel,
// and m_custom.cancel runs before the dialog closes.
void frmCustom::reject()
{
    // Cancel and the close box store nothing; rule changes are already stored.
    m_custom.cancel();
    QDialog::reject();
}

} // namespace config
