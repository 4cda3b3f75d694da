/*
 * Shows the upload options as three groups of radio buttons and passes the answer to an
 * UploadStatus, which holds the rules. The constructor builds the widgets and loads the stored
 * choice; a click on the edit status sends the whole choice through the rules and shows what comes
 * back. Every way of closing goes through finish, which stores the choice once.
 */
#include "submit/forms/frmuploadstatus.h"

#include "submit/UploadStatus.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace submit {

namespace {

// Button ids count from 0 in the order of the texts, and these ids are the numbers stored in
// UploadStatusChoice. Reordering the texts would change what a stored value selects: "修改记录" is 1
// because it comes second.
QButtonGroup* optionGroup(QWidget* parent, QBoxLayout* layout, std::initializer_list<const char*> texts)
{
    auto* group = new QButtonGroup(parent);
    int index = 0;
    for (const char* text : texts) {
        auto* button = new QRadioButton(QString::fromUtf8(text), parent);
        group->addButton(button, index++);
        layout->addWidget(button);
    }
    layout->addStretch();
    return group;
}

} // namespace

frmuploadstatus::frmuploadstatus(UploadStatus& logic, const platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_logic(logic)
{
    setWindowTitle(QStringLiteral("上载状态设置"));
    setObjectName(QStringLiteral("frmuploadstatus"));
    auto* layout = new QVBoxLayout(this);

    auto* store = new QGroupBox(QStringLiteral("客户端临时库选项"), this);
    auto* storeLayout = new QVBoxLayout(store);
    auto* editRow = new QHBoxLayout;
    opbeditstatus = optionGroup(store, editRow, {"新增记录", "修改记录"});
    storeLayout->addLayout(editRow);
    auto* finishRow = new QHBoxLayout;
    opbfinishstatus = optionGroup(store, finishRow, {"未编辑完成", "编辑完成", "需重新编辑"});
    storeLayout->addLayout(finishRow);
    layout->addWidget(store);

    languageFrame = new QGroupBox(QStringLiteral("编码选项"), this);
    auto* languageRow = new QHBoxLayout(languageFrame);
    opblanguage = optionGroup(languageFrame, languageRow, {"GBK", "unicode(UCS-2)", "unicode(UTF-8)"});
    layout->addWidget(languageFrame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdOK->setDefault(true);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    showChoice(m_logic.load(settings));
    // idClicked comes from user clicks, not from setChecked, so showChoice can set the buttons
    // here without calling this handler again.
    connect(opbeditstatus, &QButtonGroup::idClicked, this,
            [this](int index) { showChoice(m_logic.editStatusClicked(choice(), index)); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        finish(true);
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        finish(false);
        QDialog::reject();
    });
}

void frmuploadstatus::showChoice(const UploadStatusChoice& choice)
{
    opbeditstatus->button(choice.editstatus)->setChecked(true);
    opbfinishstatus->button(choice.finishstatus)->setChecked(true);
    opblanguage->button(choice.language)->setChecked(true);
    languageFrame->setEnabled(!choice.languageLocked);
}

UploadStatusChoice frmuploadstatus::choice() const
{
    UploadStatusChoice c;
    // checkedId is -1 while no button of the group is checked; max turns that into the first
    // option, 0.
    c.editstatus = std::max(opbeditstatus->checkedId(), 0);
    c.finishstatus = std::max(opbfinishstatus->checkedId(), 0);
    c.language = std::max(opblanguage->checkedId(), 0);
    // The lock has no field of its own: showChoice writes it as the frame's enabled state and it
    // is read back from there.
    c.languageLocked = !languageFrame->isEnabled();
    return c;
}

void frmuploadstatus::finish(bool ok)
{
    // The first answer wins. QDialog::closeEvent calls reject on a visible dialog, so the close
    // box arrives here twice and would otherwise unload twice.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_logic.unload(choice(), ok);
}

void frmuploadstatus::closeEvent(QCloseEvent* event)
{
    // The close box: the options are kept, the save does not go on.
    finish(false);
    QDialog::closeEvent(event);
}

void frmuploadstatus::reject()
{
    finish(false);
    QDialog::reject();
}

} // namespace submit
