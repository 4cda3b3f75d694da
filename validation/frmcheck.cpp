/*
 * Lays out five check boxes and three buttons, and moves the boxes' state between the settings
 * store, the screen and a callable. Box, caption and settings key belong together by index, so the
 * lists behind checkCaptions and checkSwitchKeys must keep the same order. The store is read once,
 * at the end of construction, and written only when the first button is clicked. The third button
 * passes the current boxes on as a string, without saving them or closing the dialog.
 */
#include "validation/frmcheck.h"

#include "platform/core/SettingKeys.h"
#include "validation/CheckMarc.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace validation {

frmcheck::frmcheck(platform::SettingsStore& settings, RunChecks run, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_run(std::move(run))
{
    setObjectName(QStringLiteral("frmcheck"));
    setWindowTitle(QStringLiteral("约束检查"));
    auto* frame = new QGroupBox(this);
    auto* boxes = new QVBoxLayout(frame);
    for (int k = 0; k < 5; ++k) {
        m_checks[k] = new QCheckBox(checkCaptions().at(k), frame);
        // Object names count from 1 while the arrays count from 0: m_checks[0] is "Check1".
        m_checks[k]->setObjectName(QStringLiteral("Check%1").arg(k + 1));
        boxes->addWidget(m_checks[k]);
    }
    auto* buttons = new QVBoxLayout;
    const QStringList captions = {QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("检查记录")};
    for (int k = 0; k < 3; ++k) {
        m_commands[k] = new QPushButton(captions.at(k), this);
        m_commands[k]->setObjectName(QStringLiteral("Command%1").arg(k + 1));
        buttons->addWidget(m_commands[k]);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Saves before accept(), so the store already holds the new switches when the caller sees the
    // dialog accepted.
    connect(m_commands[0], &QPushButton::clicked, this, [this] {
        saveSwitches();
        accept();
    });
    connect(m_commands[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_commands[2], &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a callable the button does nothing.
        if (m_run)
            m_run(selection());
    });
    // Needs the boxes made above, as it sets them through m_checks.
    loadSwitches();
}

// One character per box in index order: with only the first and third ticked the result is
// "10100".
QString frmcheck::selection() const
{
    QString out;
    for (QCheckBox* box : m_checks)
        out += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

void frmcheck::loadSwitches()
{
    for (int k = 0; k < 5; ++k) {
        const QString value = platform::readListEntry(m_settings, platform::SettingList::CheckSwitches,
                                                      checkSwitchKeys().at(k));
        m_checks[k]->setChecked(switchIsOn(value));
    }
}

void frmcheck::saveSwitches()
{
    for (int k = 0; k < 5; ++k) {
        // Cleared boxes are written too, as "false", so an earlier "true" does not survive.
        platform::writeListEntry(m_settings, platform::SettingList::CheckSwitches, checkSwitchKeys().at(k),
                                 m_checks[k]->isChecked() ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

} // namespace validation
