/*
 * Builds the authority query dialog and checks its input. The constructor lays out the controls
 * and connects the two buttons; confirm tests the text and both lists in turn, stops at the first
 * failure with the dialog still open, and otherwise copies the choices into the trans_ members
 * before closing. The caller reads those members once the dialog is done.
 */
#include "query/formtxt.h"

#include "platform/core/MessageSink.h"
#include "query/QueryTexts.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace query {

formtxt::formtxt(platform::MessageSink& sink, QWidget* parent) : QDialog(parent), m_sink(sink)
{
    setWindowTitle(QStringLiteral("规范查询条件"));
    Text1 = new QLineEdit;
    Combo3 = new QComboBox;
    Combo3->addItems({QStringLiteral("名称"), QStringLiteral("题名"), QStringLiteral("主题")});
    Label1 = new QLabel(QStringLiteral("Marc类型"));
    Combo1 = new QComboBox;
    Combo1->addItems({QStringLiteral("usmarc"), QStringLiteral("cnmarc")});
    // Index 1 is cnmarc, the value trans_marctype starts with.
    Combo1->setCurrentIndex(1);
    Label2 = new QLabel(QStringLiteral("数据库类型"));
    Combo2 = new QComboBox;
    Combo2->addItems({QStringLiteral("名称规范库"), QStringLiteral("主题规范库")});
    OKButton = new QPushButton(QStringLiteral("确定"));
    cancelbutton = new QPushButton(QStringLiteral("取消"));

    auto* text = new QHBoxLayout;
    text->addWidget(Text1, 1);
    text->addWidget(Combo3);
    auto* form = new QFormLayout;
    form->addRow(text);
    form->addRow(Label1, Combo1);
    form->addRow(Label2, Combo2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelbutton);
    form->addRow(buttons);
    // Installing the layout makes the dialog the parent of the controls created above without one,
    // so it deletes them with itself.
    setLayout(form);

    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &formtxt::confirm);
    connect(cancelbutton, &QPushButton::clicked, this, [this] {
        trans_txt = kCancelled;
        reject();
    });
}

bool formtxt::confirm()
{
    platform::MessageSink& sink = m_sink;
    const QString text = Text1->text();
    // Trimming serves this test only; the text is handed over as typed.
    if (text.trimmed().isEmpty()) {
        shell::tell(sink, QStringLiteral("请输入查询内容"));
        return false;
    }
    if (!acceptTypedTerm(text, sink))
        return false;
    if (Combo1->currentText().isEmpty()) {
        shell::tell(sink, QStringLiteral("请选择Marc类型"));
        return false;
    }
    if (Combo2->currentIndex() < 0) {
        shell::tell(sink, QStringLiteral("请选择数据库"));
        return false;
    }
    // Only a request that passed every check leaves its text for the caller.
    trans_txt = text;
    trans_cap = Combo3->currentIndex();
    trans_marctype = Combo1->currentText();
    // List positions count from 0 and the database types from 1: the subject database at index 1
    // gives 2.
    trans_databasetype = Combo2->currentIndex() + 1;
    accept();
    return true;
}

} // namespace query
