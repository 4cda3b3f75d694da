/*
 * Edits one display rule as tag and code boxes for two record formats, and hands the result to the
 * owner window's Customisation. The constructor builds the form, fills the rule names and, in
 * modify mode, loads the rule selected in the owner's tree. ruleChosen() shows or hides the second
 * row of boxes whenever the name changes, since isAuthor() judges by the name in the combo. onOk()
 * collects the boxes, has them checked, builds both rule strings and stores them at the place the
 * owner's tree selection gives. The owner must outlive the dialog, which keeps a reference to it.
 */
#include "config/frmPara.h"

#include "config/ConfigTexts.h"
#include "config/FormHelpers.h"
#include "config/frmCustom.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace config {

namespace {

// The next control in tab order that takes the focus.
void moveFocusOn(QWidget* from)
{
    // The focus chain is a ring, so the walk ends on coming back to the start; if no other widget
    // qualifies, the focus stays where it is. The policy is tested as a bit: StrongFocus (11)
    // contains TabFocus (1) and qualifies, ClickFocus (2) does not. Hidden or disabled boxes are
    // passed over.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Enter in a tag box moves on as Tab does.
class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // The cast holds because box() installs this filter on line edits only. Returning true
        // ends the key press here, so neither the box nor the dialog acts on Enter.
        moveFocusOn(static_cast<QWidget*>(watched));
        return true;
    }
};

// Drops a key press whose text is exactly one blank and tells the user why. Other events go on to
// the box unchanged.
class NoBlanks : public QObject
{
public:
    NoBlanks(QObject* parent, platform::MessageSink& messages) : QObject(parent), m_messages(messages) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->text() != QLatin1String(" "))
            return false;
        shell::tell(m_messages, QStringLiteral("不要有空格"));
        return true;
    }

private:
    platform::MessageSink& m_messages;
};

QLabel* label(const QString& text, const char* name = nullptr)
{
    auto* l = new QLabel(text);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// Copies the owner's flag_modify once, so a later change of the flag does not switch an open
// dialog between adding and modifying.
frmPara::frmPara(platform::SettingsStore& settings, platform::MessageSink& messages, frmCustom& owner,
                 QWidget* parent)
    : QDialog(parent),
      m_messages(messages),
      m_rules(settings, messages),
      m_owner(owner),
      m_modify(owner.flag_modify)
{
    setObjectName(QStringLiteral("frmPara"));
    cboRule = new QComboBox;
    cboRule->setObjectName(QStringLiteral("cboRule"));
    txtusbyte = box("txtusbyte", true);
    txtussubbyte = box("txtussubbyte", false);
    txtusbyte2 = box("txtusbyte2", true);
    txtussubbyte2 = box("txtussubbyte2", false);
    txtcnbyte = box("txtcnbyte", true);
    txtcnsubbyte = box("txtcnsubbyte", false);
    txtcnbyte2 = box("txtcnbyte2", true);
    txtcnsubbyte2 = box("txtcnsubbyte2", false);
    lblusbyte2 = label(QStringLiteral("字段号2"), "lblusbyte2");
    lblussubbyte2 = label(QStringLiteral("子字段2"), "lblussubbyte2");
    lblcnbyte2 = label(QStringLiteral("字段号2"), "lblcnbyte2");
    lblcnsubbyte2 = label(QStringLiteral("子字段2"), "lblcnsubbyte2");
    cmdOK = new QPushButton(configText(textid::kOk));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton(configText(textid::kCancel));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* rule = new QGroupBox(configText(textid::kRuleFrame));
    auto* ruleLayout = new QHBoxLayout(rule);
    ruleLayout->addWidget(label(configText(textid::kRuleName)));
    ruleLayout->addWidget(cboRule, 1);
    // Lays out the two rows of one record format. The labels of the second row are passed in
    // because ruleChosen() must reach them later to hide them; those of the first row stay visible
    // and are made on the spot.
    auto format = [](const QString& title, QLineEdit* tag, QLineEdit* codes, QLabel* tagLabel2, QLineEdit* tag2,
                     QLabel* codesLabel2, QLineEdit* codes2) {
        auto* frame = new QGroupBox(title);
        auto* grid = new QGridLayout(frame);
        grid->addWidget(label(configText(textid::kTagLabel)), 0, 0);
        grid->addWidget(tag, 0, 1);
        grid->addWidget(label(configText(textid::kCodesLabel)), 0, 2);
        grid->addWidget(codes, 0, 3);
        grid->addWidget(tagLabel2, 1, 0);
        grid->addWidget(tag2, 1, 1);
        grid->addWidget(codesLabel2, 1, 2);
        grid->addWidget(codes2, 1, 3);
        return frame;
    };
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rule);
    layout->addWidget(format(configText(textid::kUsmarc), txtusbyte, txtussubbyte, lblusbyte2, txtusbyte2,
                             lblussubbyte2, txtussubbyte2));
    layout->addWidget(format(configText(textid::kCnmarc), txtcnbyte, txtcnsubbyte, lblcnbyte2, txtcnbyte2,
                             lblcnsubbyte2, txtcnsubbyte2));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    // setTabOrder() needs both widgets in the same window, so these calls come after the layouts
    // have put them into the dialog. Each call places its second widget after its first, so the
    // pairs must run from front to back. Enter in a tag box follows the same chain through
    // moveFocusOn().
    setTabOrder(txtusbyte, txtussubbyte);
    setTabOrder(txtussubbyte, txtusbyte2);
    setTabOrder(txtusbyte2, txtussubbyte2);
    setTabOrder(txtussubbyte2, txtcnbyte);
    setTabOrder(txtcnbyte, txtcnsubbyte);
    setTabOrder(txtcnsubbyte, txtcnbyte2);
    setTabOrder(txtcnbyte2, txtcnsubbyte2);
    setTabOrder(txtcnsubbyte2, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cboRule);

    connect(cboRule, &QComboBox::currentIndexChanged, this, &frmPara::ruleChosen);
    connect(cmdOK, &QPushButton::clicked, this, &frmPara::onOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Hides the second row already now, while the combo is empty, so that it is also hidden when
    // the constructor returns early below.
    ruleChosen();

    QStringList points;
    for (const auto& pair : platform::readList(settings, platform::SettingList::QueryPoints))
        points.append(pair.second);
    if (points.isEmpty()) {
        shell::tell(m_messages, configText(textid::kNoQueryPointsStored));
        return;
    }
    {
        // Adding items to an empty combo selects the first one and signals it. The blocker keeps
        // that from reaching ruleChosen(), and index -1 then leaves no rule chosen. The block ends
        // before the fill below, whose selection does signal.
        const QSignalBlocker blocker(cboRule);
        cboRule->addItems(points);
        cboRule->setCurrentIndex(-1);
    }
    setWindowTitle(configText(textid::kRuleCaption));
    if (m_modify)
        fillFromSelectedRule();
    // Needed in add mode, where the signals were blocked, and in modify mode when no rule node was
    // selected and the fill did nothing.
    ruleChosen();
}

// Makes a tag box (at most three characters, filtered keys, Enter moves on) or a code box (no
// typed blanks). Each filter created here is a child of its edit and is deleted with it. Qt asks
// the filter installed last first, so EnterMovesOn sees a key before filters installed earlier.
QLineEdit* frmPara::box(const char* name, bool tag)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    if (tag) {
        edit->setMaxLength(3);
        installDigitFilter(edit, QStringLiteral("%(."));
        edit->installEventFilter(new EnterMovesOn(edit));
    } else {
        edit->installEventFilter(new NoBlanks(edit, m_messages));
    }
    return edit;
}

bool frmPara::isAuthor() const
{
    const QString author = m_rules.authorPointName();
    // Without the empty test, a missing author point would equal the empty text of a combo with no
    // selection, and the second row would appear.
    return !author.isEmpty() && cboRule->currentText() == author;
}

void frmPara::ruleChosen()
{
    const bool author = isAuthor();
    // The boxes are only hidden and disabled, not cleared; their text is still there if the author
    // rule is chosen again.
    for (QLineEdit* second : {txtusbyte2, txtussubbyte2, txtcnbyte2, txtcnsubbyte2}) {
        second->setVisible(author);
        second->setEnabled(author);
    }
    for (QLabel* second : {lblusbyte2, lblussubbyte2, lblcnbyte2, lblcnsubbyte2})
        second->setVisible(author);
}

void frmPara::fillFromSelectedRule()
{
    const Customisation::TreePick pick = m_owner.treePick();
    if (pick.kind != Customisation::TreePick::Rule)
        return;
    const RuleEntry entry = m_owner.custom().rules().value(pick.rule);
    // The name must be set before isAuthor() is asked, because the answer decides how both strings
    // are parsed. A name no longer in the list gives index -1, and the rule is then parsed as a
    // non-author one.
    cboRule->setCurrentIndex(cboRule->findText(entry.name));
    const bool author = isAuthor();
    const DisplayRule us = DisplayRule::parse(entry.usmarc, author);
    const DisplayRule cn = DisplayRule::parse(entry.cnmarc, author);
    txtusbyte->setText(us.first().tag);
    txtussubbyte->setText(us.first().codes);
    txtusbyte2->setText(us.second().tag);
    txtussubbyte2->setText(us.second().codes);
    txtcnbyte->setText(cn.first().tag);
    txtcnsubbyte->setText(cn.first().codes);
    txtcnbyte2->setText(cn.second().tag);
    txtcnsubbyte2->setText(cn.second().codes);
}

void frmPara::onOk()
{
    const bool author = isAuthor();
    RuleBoxes boxes;
    boxes.name = cboRule->currentText();
    boxes.us = {txtusbyte->text(), txtussubbyte->text()};
    boxes.us2 = {txtusbyte2->text(), txtussubbyte2->text()};
    boxes.cn = {txtcnbyte->text(), txtcnsubbyte->text()};
    boxes.cn2 = {txtcnbyte2->text(), txtcnsubbyte2->text()};
    // An empty string means the boxes passed; otherwise it is the message to show, and the dialog
    // stays open with the entries intact.
    const QString refusal = checkRuleBoxes(boxes, author);
    if (!refusal.isEmpty()) {
        shell::tell(m_messages, refusal);
        return;
    }
    const RuleEntry entry{boxes.name, DisplayRule(author, boxes.us, boxes.us2).build(),
                          DisplayRule(author, boxes.cn, boxes.cn2).build()};
    Customisation& custom = m_owner.custom();
    const Customisation::TreePick pick = m_owner.treePick();
    bool stored = false;
    if (m_modify) {
        // Modifying needs a rule node selected in the owner's tree. With another kind of node
        // nothing is replaced, stored stays false and the dialog remains open.
        stored = pick.kind == Customisation::TreePick::Rule && custom.replaceRule(pick.rule, entry);
    } else if (custom.rules().isEmpty()) {
        // With no rules yet there is no node to insert after, so -1 is passed and no selection is
        // asked for.
        stored = custom.addRule(entry, -1);
    } else if (pick.kind == Customisation::TreePick::Nothing) {
        shell::tell(m_messages, configText(textid::kChooseNode));
        return;
    } else {
        // After the rule that holds the selected node, whatever its level.
        QTreeWidgetItem* item = m_owner.treCustomRule->currentItem();
        // Climbs to the top-level item, whose index is the position passed on: a node anywhere
        // below the second top-level item gives 1. The loop dereferences the current item at once,
        // so the tree must have one here.
        while (item->parent())
            item = item->parent();
        stored = custom.addRule(entry, m_owner.treCustomRule->indexOfTopLevelItem(item));
    }
    if (stored)
        accept();
}

} // namespace config
