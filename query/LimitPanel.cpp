/*
 * Shows the limit rows as pairs of label and editable box, and hands the typed texts back for
 * saving. Opening reads the rows and builds the widgets; confirming saves and then closes through
 * the same path as cancelling, which hides the panel, deletes the widgets and emits closed().
 */
#include "query/LimitPanel.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "query/QueryTexts.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace query {

LimitPanel::LimitPanel(platform::SettingsStore& settings, platform::MessageSink& sink, QWidget* parent)
    : QFrame(parent), m_settings(settings), m_sink(sink)
{
    setFrameShape(QFrame::StyledPanel);
    m_rows = new QGridLayout;
    cmdOK = new QPushButton(QStringLiteral("确定"));
    cmdCancel = new QPushButton(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_rows);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &LimitPanel::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &LimitPanel::cancel);
    // The panel starts hidden and appears only when open() has rows to show.
    hide();
}

bool LimitPanel::open()
{
    // Removes the widgets of an earlier opening, so that a second open() does not stack new rows
    // on old ones.
    clearRows();
    m_limitRows = readLimitRows(m_settings);
    // Besides informing the user, this return guards the first() call below, which needs a
    // non-empty list.
    if (m_limitRows.isEmpty()) {
        shell::tell(m_sink, kNoLimitFields);
        return false;
    }
    for (int i = 0; i < m_limitRows.size(); ++i) {
        const LimitRow& row = m_limitRows[i];
        auto* label = new QLabel(row.label);
        auto* box = new QComboBox;
        box->setEditable(true);
        box->addItems(row.choices);
        // The box is editable, so a saved value that is not among the choices is still shown.
        box->setCurrentText(row.current);
        m_rows->addWidget(label, i, 0);
        m_rows->addWidget(box, i, 1);
        lbllimit.append(label);
        cbolimit.append(box);
    }
    show();
    cbolimit.first()->setFocus();
    return true;
}

bool LimitPanel::confirm()
{
    QStringList texts;
    // Boxes were appended in row order, so text i belongs to m_limitRows[i], as saveLimitChoices
    // expects.
    for (QComboBox* box : cbolimit)
        texts.append(box->currentText());
    if (!saveLimitChoices(m_settings, m_sink, m_limitRows, texts))
        return false;
    cancel();
    return true;
}

void LimitPanel::cancel()
{
    hide();
    clearRows();
    emit closed();
}

void LimitPanel::clearRows()
{
    // Deleting a widget also takes it out of the grid. The lists are cleared afterwards because
    // their pointers are then dangling.
    qDeleteAll(lbllimit);
    qDeleteAll(cbolimit);
    lbllimit.clear();
    cbolimit.clear();
}

} // namespace query
