/*
 * Shows the template choice as dependent drop-down lists and hands back what was picked when the
 * dialog closes. The TemplateChooser member holds the state: a language or material pick goes to
 * it by index, and showLists() then refills the boxes from it, because one pick can change the
 * other lists. m_filling stays set during a refill so that the signals it causes are not taken for
 * picks. done() turns the way of closing into the value of choice(), which callers read after
 * exec().
 */
#include "aids/forms/Formselmodule.h"

#include "aids/forms/DialogButtons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aids {

namespace {

void fill(QComboBox* box, const QStringList& items, int current)
{
    box->clear();
    box->addItems(items);
    // addItems() on an emptied box makes Qt select row 0 by itself, so the model's index has to be
    // set afterwards; -1 leaves the box without a selection.
    box->setCurrentIndex(current);
}

} // namespace

// m_label3 takes its text from m_chooser, so m_chooser must stay declared before it in the class.
Formselmodule::Formselmodule(const QString& mode, const TemplateChoice& preset, QWidget* parent)
    : QDialog(parent),
      m_chooser(mode, preset),
      m_label3(new QLabel(m_chooser.languageCaption(), this)),
      m_combo3(new QComboBox(this)),
      m_combo1(new QComboBox(this)),
      m_combo2(new QComboBox(this)),
      m_combo4(new QComboBox(this)),
      m_command1(new QPushButton(TemplateChooser::itemText(2101), this)),
      m_command2(new QPushButton(TemplateChooser::itemText(2102), this))
{
    setObjectName(QStringLiteral("Formselmodule"));
    setWindowTitle(QStringLiteral("选择模板窗体"));
    auto* frame = new QGroupBox(this);
    auto* form = new QFormLayout(frame);
    form->addRow(m_label3, m_combo3);
    form->addRow(new QLabel(TemplateChooser::itemText(2112), frame), m_combo1);
    form->addRow(new QLabel(TemplateChooser::itemText(2120), frame), m_combo2);
    auto* label4 = new QLabel(TemplateChooser::itemText(2160), frame);
    form->addRow(label4, m_combo4);
    label4->hide();
    m_combo4->hide();
    m_combo3->setEnabled(m_chooser.languageEnabled());
    m_combo1->setEnabled(m_chooser.materialEnabled());
    m_combo4->setEnabled(m_chooser.charsetEnabled());
    // Every mode offers Cancel: a change of template is given up by it, and a new
    // window whose template was not chosen closes again.

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttonRow(m_command1, m_command2));

    showLists();
    connect(m_combo3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) {
            m_chooser.pickLanguage(index);
            showLists();
        }
    });
    connect(m_combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) {
            m_chooser.pickMaterial(index);
            showLists();
        }
    });
    connect(m_combo2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling)
            m_chooser.pickSubtype(index);
    });
    connect(m_command1, &QPushButton::clicked, this, [this] { done(Accepted); });
    connect(m_command2, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 200);
}

void Formselmodule::showLists()
{
    // clear() can report index -1 and the refill reports further indexes; without the flag these
    // would reach pickLanguage() and pickMaterial() and overwrite the choice being shown.
    m_filling = true;
    fill(m_combo3, m_chooser.languages(), m_chooser.language());
    fill(m_combo1, m_chooser.materials(), m_chooser.material());
    fill(m_combo2, m_chooser.subtypes(), m_chooser.subtype());
    fill(m_combo4, m_chooser.charsets(), 0);
    m_filling = false;
}

void Formselmodule::done(int result)
{
    m_choice = result == Accepted ? m_chooser.ok() : TemplateChooser::cancel();
    QDialog::done(result);
}

} // namespace aids
