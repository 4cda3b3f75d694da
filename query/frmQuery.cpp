/*
 * Builds the query dialog and moves data between its widgets and the QueryWindowState it is given.
 * Construction makes both tabs and the button row first and loads the state into them last. A
 * query or scan copies the rows back to the state, asks the state to run and closes the dialog
 * only on success. The complex tab keeps no data of its own: changes go straight to the state's
 * tree, and the view is then rebuilt from that tree.
 */
#include "query/frmQuery.h"

#include "aids/CatalogAids.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/LiteralText.h"
#include "query/AttributeNames.h"
#include "query/LimitPanel.h"
#include "query/QueryTexts.h"
#include "query/QueryWindowState.h"
#include "query/QueryWindows.h"
#include "query/TermLineEdit.h"
#include "query/frmCustomField.h"
#include "shell/ResultWindow.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace query {

namespace {

// Item data role under which rebuildTree() stores the address of the node an item shows; nodeAt()
// reads it back.
constexpr int kNodeRole = Qt::UserRole + 1;

// The position of a caption is the k that its button passes to runQuery(), so reordering the
// captions changes what the buttons do.
const char* const kButtonCaptions[] = {"查询(&S)", "前方一致(&F)", "精确匹配(&P)", "包含(&H)", "模糊(&M)"};

} // namespace

frmQuery::frmQuery(QueryWindowState& state, platform::SettingsStore& settings, platform::MessageSink& sink,
                   QWidget* parent, aids::CatalogAids* aids)
    : QDialog(parent), m_state(state), m_settings(settings), m_sink(sink), m_aids(aids)
{
    setWindowTitle(QStringLiteral("查询窗体"));
    // The widgets are made without a parent; the layouts and the tab widget adopt them, and so the
    // dialog comes to own them.
    Toolbar1 = new QToolBar;
    mnu_limit = Toolbar1->addAction(QStringLiteral("限制条件"));
    mnu_limit->setObjectName(QStringLiteral("mnu_limit"));
    specialall = Toolbar1->addAction(QStringLiteral("特殊字符"));
    specialall->setObjectName(QStringLiteral("specialall"));
    specialall->setEnabled(false);
    Picset = new LimitPanel(m_settings, m_sink);
    sstabQuery = new QTabWidget;
    sstabQuery->addTab(buildSimpleTab(), queryText(texts::kSimpleTab));
    sstabQuery->addTab(buildComplexTab(), queryText(texts::kComplexTab));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Toolbar1);
    layout->addWidget(Picset);
    layout->addWidget(sstabQuery, 1);
    buildButtons(layout);

    connect(mnu_limit, &QAction::triggered, this, &frmQuery::openLimits);
    connect(specialall, &QAction::triggered, this, &frmQuery::pickSpecialCharacter);
    connect(Picset, &LimitPanel::closed, this, &frmQuery::limitPanelClosed);
    // Connected only now because adding the first tab already emits currentChanged, and
    // tabChanged() uses cmdscan and cmdqueryok, which exist only after buildButtons().
    connect(sstabQuery, &QTabWidget::currentChanged, this, &frmQuery::tabChanged);
    // Must come last: load() fills widgets of both tabs and reaches cmdset through
    // updateLimitButton().
    load();
}

// Makes nine term boxes, of which the first eight go into the grid beside their labels. The ninth,
// cbosample1[8], stands next to cbosample2 in the second group.
QWidget* frmQuery::buildSimpleTab()
{
    auto* page = new QWidget;
    auto* Frame2 = new QGroupBox(QStringLiteral("基本查询条件"));
    auto* rows = new QGridLayout(Frame2);
    cboTitle = new QComboBox;
    cboCreator = new QComboBox;
    chkCreator = new QCheckBox(QStringLiteral("规范"));
    // The creator combo and its check box share this holder, so showRows() can move or hide both
    // at once through cboCreator->parentWidget().
    auto* creator = new QWidget;
    auto* creatorLayout = new QHBoxLayout(creator);
    creatorLayout->setContentsMargins(0, 0, 0, 0);
    creatorLayout->addWidget(cboCreator, 1);
    creatorLayout->addWidget(chkCreator);
    for (int i = 0; i < 9; ++i) {
        cbosample1[i] = new TermLineEdit(m_sink);
        TermLineEdit* box = cbosample1[i];
        connect(box, &TermLineEdit::enterPressed, this, [this] { runQuery(0); });
        // focusLeft disables the action but does not clear m_lastBox, so pickSpecialCharacter()
        // still knows which box to fill after the focus has gone.
        connect(box, &TermLineEdit::focusEntered, this, [this, box] {
            m_lastBox = box;
            specialall->setEnabled(m_aids != nullptr);
        });
        connect(box, &TermLineEdit::focusLeft, this, [this] { specialall->setEnabled(false); });
    }
    for (int i = 0; i < 8; ++i) {
        // A row's label is the search point's name from the settings.
        lblsample1[i] = platform::literalLabel();
        rows->addWidget(lblsample1[i], i, 0);
        rows->addWidget(cbosample1[i], i, 1);
    }
    // The title and creator choices stand where their rows' labels would be;
    // showRows() moves them there.
    rows->addWidget(cboTitle, 0, 0);
    rows->addWidget(creator, 1, 0);
    rows->setColumnStretch(1, 1);

    auto* Frame3 = new QGroupBox(QStringLiteral("附加查询条件"));
    auto* extra = new QHBoxLayout(Frame3);
    cbosample2 = new QComboBox;
    extra->addWidget(cbosample2);
    extra->addWidget(cbosample1[8], 1);

    cbodbfont = new QFontComboBox;
    auto* font = new QHBoxLayout;
    font->addWidget(new QLabel(QStringLiteral("字体")));
    font->addWidget(cbodbfont, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3);
    layout->addLayout(font);
    layout->addStretch();

    // This fires for changes made by code as well as by the user, so filling the combo also writes
    // to the state. showRows() allows for that.
    connect(cboTitle, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_state.setTitleChoice(text); });
    connect(cboCreator, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_state.setCreatorChoice(text); });
    connect(chkCreator, &QCheckBox::toggled, this, [this](bool ticked) { m_state.setCreatorAuthority(ticked); });
    connect(cbodbfont, &QFontComboBox::currentFontChanged, this,
            [this](const QFont& f) { setTermFont(f.family()); });
    return page;
}

QWidget* frmQuery::buildComplexTab()
{
    auto* page = new QWidget;
    auto* fraComplex1 = new QGroupBox(queryText(texts::kComplexFirst));
    auto* add = new QGridLayout(fraComplex1);
    add->addWidget(new QLabel(queryText(texts::kComplexFirst + 1)), 0, 0, 1, 4);
    // Two lines of four below the heading: button 5 lands in grid row 1 + 5 / 4 = 2, column 1.
    for (int i = 0; i < 8; ++i) {
        cmdComplex1[i] = new QPushButton;
        add->addWidget(cmdComplex1[i], 1 + i / 4, i % 4);
        // The point is read from the caption at the moment of the click, because showRows() sets
        // the captions only after this connection is made.
        connect(cmdComplex1[i], &QPushButton::clicked, this, [this, i] { addCondition(cmdComplex1[i]->text()); });
    }
    add->addWidget(new QLabel(queryText(texts::kComplexFirst + 2)), 3, 0, 1, 2);
    cboAddition = new QComboBox;
    add->addWidget(cboAddition, 3, 2, 1, 2);
    // activated comes only from a choice by the user, so filling the list or resetting its index
    // in load() opens no attribute dialog.
    connect(cboAddition, &QComboBox::activated, this,
            [this](int index) { addCondition(cboAddition->itemText(index)); });

    treComplex = new QTreeView;
    m_treeModel = new QStandardItemModel(this);
    treComplex->setModel(m_treeModel);
    treComplex->header()->hide();
    treComplex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Must follow setModel(), which gives the view a new selection model. rebuildTree() clears the
    // model but does not replace it, so this connection lasts.
    connect(treComplex->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmQuery::treeSelectionChanged);

    auto* fraComplex2 = new QGroupBox(queryText(texts::kComplexFirst + 3));
    auto* ops = new QVBoxLayout(fraComplex2);
    optComplex1 = new QRadioButton(queryText(texts::kComplexFirst + 4));
    optComplex2 = new QRadioButton(queryText(texts::kComplexFirst + 5));
    optComplex3 = new QRadioButton(queryText(texts::kComplexFirst + 6));
    m_operators = new QButtonGroup(this);
    // The index of a word is also its button id: 0 "and", 1 "or", 2 "not". treeSelectionChanged()
    // maps a node's word back to the same ids, so the two must agree.
    const char* words[] = {"and", "or", "not"};
    int id = 0;
    for (QRadioButton* b : {optComplex1, optComplex2, optComplex3}) {
        ops->addWidget(b);
        b->setEnabled(false);
        m_operators->addButton(b, id);
        // clicked is not emitted by setChecked(), so treeSelectionChanged() can show a node's
        // operator without setting it again.
        connect(b, &QRadioButton::clicked, this,
                [this, word = QString::fromLatin1(words[id])] { setOperator(word); });
        ++id;
    }
    cmdComplexMod = new QPushButton(queryText(texts::kComplexFirst + 7));
    cmdComplexMod->hide();
    cmdComplexMod->setEnabled(false);
    cmdComplexDel = new QPushButton(queryText(texts::kComplexFirst + 8));
    cmdComplexDel->setEnabled(false);
    connect(cmdComplexDel, &QPushButton::clicked, this, &frmQuery::deleteNode);
    ops->addWidget(cmdComplexDel);
    ops->addWidget(cmdComplexMod);
    ops->addWidget(new QLabel(QStringLiteral("结果集")));
    cboresultset = new QComboBox;
    ops->addWidget(cboresultset);
    ops->addStretch();
    connect(cboresultset, &QComboBox::activated, this,
            [this](int index) { combineResultSet(cboresultset->itemText(index)); });

    auto* lower = new QHBoxLayout;
    lower->addWidget(treComplex, 1);
    lower->addWidget(fraComplex2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(fraComplex1);
    layout->addLayout(lower, 1);
    return page;
}

void frmQuery::buildButtons(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    for (int k = 0; k < 5; ++k) {
        cmdqueryok[k] = new QPushButton(QString::fromUtf8(kButtonCaptions[k]));
        row->addWidget(cmdqueryok[k]);
        connect(cmdqueryok[k], &QPushButton::clicked, this, [this, k] { runQuery(k); });
    }
    // Nothing processes "#" in a term yet.
    cmdqueryok[4]->setEnabled(false);
    cmdscan = new QPushButton(QStringLiteral("浏览(&B)"));
    cmdset = new QPushButton(QStringLiteral("限制条件"));
    cmdset->setCheckable(true);
    cmdQueryCancel = new QPushButton(queryText(texts::kCancel));
    for (QPushButton* b : {cmdscan, cmdset, cmdQueryCancel})
        row->addWidget(b);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of these. Enter in a term box already runs the query through enterPressed.
    for (QPushButton* b : cmdqueryok)
        b->setAutoDefault(false);
    connect(cmdscan, &QPushButton::clicked, this, &frmQuery::runScan);
    connect(cmdset, &QPushButton::clicked, this, &frmQuery::openLimits);
    connect(cmdQueryCancel, &QPushButton::clicked, this, [this] {
        m_state.flag2 = false;
        reject();
    });
    layout->addLayout(row);
}

// The point lists, rows and tree are shown whatever the outcome of loading; the result sets, the
// focus and the font are set only when it is Complete.
void frmQuery::load()
{
    const QueryWindowState::LoadOutcome outcome = m_state.load(m_settings, m_sink);
    cbosample2->addItems(m_state.pointLabels);
    // The box is not editable, so a stored label that is missing from the list is ignored and the
    // first entry stays current.
    cbosample2->setCurrentText(m_state.pointLabel);
    cboAddition->addItems(m_state.pointLabels);
    cboAddition->setCurrentIndex(-1);
    showRows();
    if (outcome == QueryWindowState::LoadOutcome::Complete) {
        // Without an active result window the state keeps the result sets it already had.
        if (shell::ResultWindow* window = activeResultWindow(shell::shellState().windows))
            m_state.resultSets = window->resultset;
        cboresultset->addItems(m_state.resultSets);
        cboresultset->setCurrentIndex(-1);
        if (m_state.firstRestoredRow > 0)
            cbosample1[m_state.firstRestoredRow]->setFocus();
        const QString stored = m_state.fontName;
        // A stored family that is not installed gives way to 宋体.
        const QString family = QFontDatabase::families().contains(stored) ? stored : QStringLiteral("宋体");
        cbodbfont->setCurrentFont(QFont(family));
        // Called directly because currentFontChanged is not emitted when the font box already
        // shows this font, and the term boxes would then keep their old one.
        setTermFont(cbodbfont->currentFont().family());
    }
    rebuildTree();
    updateLimitButton();
}

// Puts the state's rows into both tabs. A row without a search point stays visible but disabled,
// and so does its button on the complex tab.
void frmQuery::showRows()
{
    const bool hasRows = m_state.titleRow >= 0 || m_state.creatorRow >= 0
                         || std::any_of(m_state.rowPoints.begin(), m_state.rowPoints.end(),
                                        [](const QString& p) { return !p.isEmpty(); });
    // The labels became children of the group box when they were added to its grid, so this cast
    // holds only as long as buildSimpleTab() gives that box a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(lblsample1[0]->parentWidget()->layout());
    for (int i = 0; i < 8; ++i) {
        const QString& point = m_state.rowPoints[i];
        lblsample1[i]->setText(m_state.rowLabels[i]);
        // In the title and creator rows the combo takes the label's cell: with titleRow 2, label 2
        // is hidden and cboTitle moves to row 2, column 0.
        lblsample1[i]->setVisible(i != m_state.titleRow && i != m_state.creatorRow);
        cbosample1[i]->setText(m_state.terms[i]);
        cbosample1[i]->setEnabled(!point.isEmpty());
        cmdComplex1[i]->setText(point);
        cmdComplex1[i]->setEnabled(!point.isEmpty());
    }
    cboTitle->setVisible(m_state.titleRow >= 0);
    cboCreator->parentWidget()->setVisible(m_state.creatorRow >= 0);
    if (m_state.titleRow >= 0) {
        // Adding a widget that is already in the grid moves it, as Qt first takes it out of its
        // old cell.
        grid->addWidget(cboTitle, m_state.titleRow, 0);
        // Copied before the combo is filled, because addItems() makes the first entry current and
        // the signal writes that to the state. With choices A and B and B stored, the state
        // briefly holds A until setCurrentText() restores B.
        const QString choice = m_state.titleChoice;
        cboTitle->addItems(m_state.titleChoices);
        // A stored choice that is not in the list is added, since setCurrentText() on a box that
        // is not editable ignores unknown text.
        if (cboTitle->findText(choice) < 0)
            cboTitle->addItem(choice);
        cboTitle->setCurrentText(choice);
    }
    if (m_state.creatorRow >= 0) {
        grid->addWidget(cboCreator->parentWidget(), m_state.creatorRow, 0);
        const QString choice = m_state.creatorChoice;
        // Read before the combo is filled as well, so that nothing its signals do to the state can
        // change the tick shown.
        const bool ticked = m_state.creatorAuthority;
        cboCreator->addItems(m_state.creatorChoices);
        if (cboCreator->findText(choice) < 0)
            cboCreator->addItem(choice);
        cboCreator->setCurrentText(choice);
        chkCreator->setChecked(ticked);
    }
    cbosample1[8]->setText(m_state.terms[8]);
    // The extra term needs a point to choose in cbosample2 and at least one usable row above it.
    cbosample1[8]->setEnabled(cbosample2->count() > 0 && hasRows);
}

// Must run before the state runs a query or scan, which sees only its own copy. The title and
// creator choices are missing here because their signals have already stored them, and the tree
// lives in the state anyway.
void frmQuery::copyRowsToState()
{
    for (int i = 0; i < 9; ++i)
        m_state.terms[i] = cbosample1[i]->text();
    m_state.pointLabel = cbosample2->currentText();
    m_state.fontName = cbodbfont->currentFont().family();
    m_state.tab = sstabQuery->currentIndex() == 0 ? QueryWindowState::Tab::Simple : QueryWindowState::Tab::Complex;
}

void frmQuery::setTermFont(const QString& family)
{
    for (TermLineEdit* box : cbosample1) {
        // Starts from the box's own font so that only the family changes and the size and style
        // stay.
        QFont f = box->font();
        f.setFamily(family);
        box->setFont(f);
    }
}

// When the state returns false the dialog stays open with everything the user typed.
void frmQuery::runQuery(int k)
{
    copyRowsToState();
    if (m_state.runQuery(k, m_settings, m_sink))
        accept();
}

void frmQuery::runScan()
{
    copyRowsToState();
    if (m_state.runScan(m_settings, m_sink))
        accept();
}

void frmQuery::addCondition(const QString& point)
{
    m_state.str_addition = point;
    if (!m_state.canAddCondition(m_sink))
        return;
    frmCustomField dialog(point, m_settings, m_sink, this);
    dialog.exec();
    // The empty display text is the sign of a cancel, so the result of exec() is not needed.
    if (dialog.tmpNodeText.isEmpty())
        return;
    m_state.addCondition(dialog.condition);
    rebuildTree();
}

void frmQuery::combineResultSet(const QString& name)
{
    if (m_state.combineResultSet(name, m_sink))
        rebuildTree();
}

// The item holds a bare address, valid only while the node is in the state's tree. Code that
// removes nodes must therefore rebuild the view before this is called again.
QueryNode* frmQuery::nodeAt(const QModelIndex& index) const
{
    return index.isValid() ? reinterpret_cast<QueryNode*>(index.data(kNodeRole).value<quintptr>()) : nullptr;
}

void frmQuery::rebuildTree()
{
    QueryNode* selected = m_state.tree.selected();
    // Keeps treeSelectionChanged() from running on a half-built tree and selecting whatever row
    // becomes current. It is called once by hand at the end instead.
    const QSignalBlocker blocker(treComplex->selectionModel());
    m_treeModel->clear();
    QHash<const QueryNode*, QStandardItem*> items;
    QStandardItem* selectedItem = nullptr;
    // Preorder gives a parent before its children, so the lookup of node->parent finds an item
    // that already exists. For "and" over A and B the order is and, A, B; in another order the
    // lookup would give null.
    for (QueryNode* node : m_state.tree.preorder()) {
        // Operators read as the option buttons name them; their tokens stay and/or/not.
        auto* item = new QStandardItem(node->kind == QueryNode::Kind::Operator ? operatorDisplayName(node->word)
                                                                               : node->text());
        item->setData(QVariant::fromValue(quintptr(node)), kNodeRole);
        item->setToolTip(node->tag());
        QStandardItem* parent = node->parent ? items.value(node->parent) : m_treeModel->invisibleRootItem();
        parent->appendRow(item);
        items.insert(node, item);
        if (node == selected)
            selectedItem = item;
    }
    treComplex->expandAll();
    if (selectedItem)
        treComplex->setCurrentIndex(selectedItem->index());
    treeSelectionChanged();
}

// Passes the view's current row to the state, then sets the buttons from the state's selection.
// Without a current row the state's selection is left as it is.
void frmQuery::treeSelectionChanged()
{
    QueryNode* node = nodeAt(treComplex->currentIndex());
    if (node)
        m_state.tree.select(node);
    const QueryNode* selected = m_state.tree.selected();
    cmdComplexDel->setEnabled(selected != nullptr);
    const bool isOperator = selected && !selected->isLeaf();
    for (QAbstractButton* b : m_operators->buttons())
        b->setEnabled(isOperator);
    if (isOperator) {
        // The ids are those given in buildComplexTab(): "or" checks button 1, "not" button 2, and
        // "and" falls through to 0.
        const int id = selected->word == QLatin1String("or") ? 1 : selected->word == QLatin1String("not") ? 2 : 0;
        m_operators->button(id)->setChecked(true);
    }
}

void frmQuery::setOperator(const QString& word)
{
    if (m_state.tree.setOperator(word))
        rebuildTree();
}

// The rebuild follows at once, so that no item keeps the address of a deleted node.
void frmQuery::deleteNode()
{
    m_state.tree.deleteSelected(m_sink);
    rebuildTree();
}

// On the complex tab only the first query button stays enabled; scan and buttons 1 to 3 are for
// the simple rows.
void frmQuery::tabChanged(int index)
{
    const bool simple = index == 0;
    cmdscan->setEnabled(simple);
    for (int k = 1; k <= 3; ++k)
        cmdqueryok[k]->setEnabled(simple);
    cmdqueryok[4]->setEnabled(false);
}

void frmQuery::openLimits()
{
    if (Picset->isVisible())
        return;
    // The action is disabled only if the panel really opened; limitPanelClosed() enables it again.
    if (Picset->open())
        mnu_limit->setEnabled(false);
    // A click on the checkable cmdset has just flipped its mark, so the mark is set again from the
    // saved limit.
    updateLimitButton();
}

void frmQuery::limitPanelClosed()
{
    mnu_limit->setEnabled(true);
    updateLimitButton();
}

void frmQuery::updateLimitButton()
{
    // A saved limit narrows every query: the button says so.
    const QString summary = limitSummary(m_settings);
    cmdset->setChecked(!summary.isEmpty());
    cmdset->setToolTip(platform::literalToolTip(summary));
}

void frmQuery::pickSpecialCharacter()
{
    aids::CatalogAids* aids = m_aids;
    // The local copy keeps the target fixed while the picker is open, whatever focus changes do to
    // m_lastBox.
    TermLineEdit* box = m_lastBox;
    if (!aids || !box)
        return;
    const aids::SpecialCharResult result = aids->pickSpecialChar(this, QStringLiteral("all"), box->text(),
                                                                 box->cursorPosition());
    if (!result.accepted)
        return;
    // The picker returns the whole new text and the caret for it, so the text is replaced first
    // and the caret placed after.
    box->setText(result.text);
    box->setCursorPosition(result.caret);
    box->deselect();
}

} // namespace query
