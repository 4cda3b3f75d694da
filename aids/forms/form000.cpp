/*
 * Edits a short fixed-length text one position at a time, with LeaderModel holding the text and
 * the code lists. Picking an option runs selectPosition(), which lists that position's codes and
 * ticks the one matching the text; ticking another runs itemTicked(), which writes it through the
 * model and refreshes the text box and the small box. Typing in the text box goes straight to the
 * model. The result is set by the OK handler or by done(), and is read through valuestring() after
 * closing.
 */
#include "aids/forms/form000.h"

#include "aids/forms/DialogButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace aids {

form000::form000(const QString& text, const QString& format, QWidget* parent)
    : QDialog(parent),
      m_model(format, text),
      m_txtContent(new QLineEdit(m_model.text(), this)),
      m_list(new QListWidget(this)),
      m_submit(new QPushButton(QStringLiteral("确定"), this))
{
    setObjectName(QStringLiteral("form000"));
    setWindowTitle(QStringLiteral("头标定长字段编辑"));
    auto* rows = new QGridLayout;
    for (int p = 0; p < LeaderModel::kPositions; ++p) {
        auto* option = new QRadioButton(LeaderModel::caption(format, p), this);
        auto* box = new QLineEdit(m_model.positionText(p), this);
        box->setMaxLength(1);
        box->setFixedWidth(28);
        box->setReadOnly(true);
        rows->addWidget(option, p, 0);
        rows->addWidget(box, p, 1);
        m_options.append(option);
        m_boxes.append(box);
        // The options share a parent, so Qt unchecks the old one when another is checked; that
        // signal arrives with on false and is ignored.
        connect(option, &QRadioButton::toggled, this, [this, p](bool on) {
            if (on)
                selectPosition(p);
        });
    }
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        m_model.setText(m_txtContent->text());
        m_valuestring = m_model.result();
        QDialog::done(Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_txtContent, &QLineEdit::textEdited, this, [this](const QString& t) { m_model.setText(t); });
    connect(m_list, &QListWidget::itemChanged, this, &form000::itemTicked);

    auto* middle = new QHBoxLayout;
    middle->addLayout(rows);
    middle->addWidget(m_list, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_txtContent);
    layout->addLayout(middle);
    layout->addLayout(buttonRow(m_submit, cancel));
    resize(560, 320);
    // Checked last, once the signal is connected, so that it runs selectPosition(0) and the list
    // starts out filled.
    m_options.first()->setChecked(true);
}

void form000::selectPosition(int position)
{
    m_position = position;
    // Setting the flags and check state of items in the list emits itemChanged, which would
    // otherwise write entries into the text while the list is being built.
    m_filling = true;
    m_list->clear();
    const int ticked = m_model.matchingEntry(position);
    const QStringList entries = LeaderModel::codeList(m_model.format(), position);
    for (int i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(entries.at(i), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i == ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (ticked >= 0)
        m_list->scrollToItem(m_list->item(ticked), QAbstractItemView::PositionAtTop);
    m_filling = false;
}

void form000::itemTicked(QListWidgetItem* item)
{
    if (m_filling)
        return;
    // Clearing another item's tick emits itemChanged for it; without the flag that would come back
    // here and write that item's entry too.
    m_filling = true;
    if (item->checkState() == Qt::Checked) {
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_list->item(i) != item)
                m_list->item(i)->setCheckState(Qt::Unchecked);
        }
    }
    m_filling = false;
    m_model.setText(m_txtContent->text());
    m_model.applyEntry(m_position, item->text());
    m_txtContent->setText(m_model.text());
    m_boxes[m_position]->setText(m_model.positionText(m_position));
}

void form000::done(int result)
{
    // Every close but OK, the frame's included, is a cancel.
    if (result != Accepted)
        m_valuestring = kDialogCancelled;
    QDialog::done(result);
}

} // namespace aids
