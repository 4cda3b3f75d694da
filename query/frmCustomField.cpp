/*
 * Asks for the value and attributes of one condition on a given query point. The constructor
 * creates five attribute boxes, fills them from the settings and hides them until cmdmore is
 * clicked. A listed entry shows a display name but carries the stored label, which storedLabel
 * recovers. confirm checks the term, then builds the node text, the condition and its tag from the
 * term, the point and the labels, and only then closes the dialog.
 */
#include "query/frmCustomField.h"

#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "query/AttributeNames.h"
#include "query/QueryTexts.h"
#include "query/TermLineEdit.h"
#include "shell/SinkMessages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace query {

frmCustomField::frmCustomField(const QString& point, platform::SettingsStore& settings,
                               platform::MessageSink& sink, QWidget* parent)
    : QDialog(parent), m_point(point), m_settings(settings), m_sink(sink)
{
    setWindowTitle(QStringLiteral("设置域属性"));
    lblQueryValue = new QLabel(queryText(texts::kEnterValue));
    cboValue = new TermLineEdit(m_sink);
    cmdFieldOK = new QPushButton(queryText(texts::kOk));
    cmdFieldCancel = new QPushButton(queryText(texts::kCancel));
    cmdFieldHelp = new QPushButton(queryText(texts::kHelp));
    cmdmore = new QPushButton(queryText(texts::kAttributes));
    lblRelation = new QLabel(queryText(texts::kRelation));
    lblTrunction = new QLabel(queryText(texts::kTruncation));
    lblStructure = new QLabel(QStringLiteral("结构"));
    lblposition = new QLabel(QStringLiteral("位置"));
    lblCompleteness = new QLabel(QStringLiteral("完整性"));
    auto* attributes = new QGridLayout;
    // The second of each pair is the address of the member pointer, so the loop below can create
    // the box and store it in the member. fillList is handed those members and has to come after
    // the loop.
    const QList<QPair<QLabel*, QComboBox**>> rows = {{lblRelation, &cboRelation},
                                                     {lblTrunction, &cboTrunction},
                                                     {lblStructure, &cboStructure},
                                                     {lblposition, &cboPosition},
                                                     {lblCompleteness, &cboCompleteness}};
    for (int i = 0; i < rows.size(); ++i) {
        *rows[i].second = new QComboBox;
        (*rows[i].second)->setEditable(true);
        attributes->addWidget(rows[i].first, i, 0);
        attributes->addWidget(*rows[i].second, i, 1);
        m_attributeRows << rows[i].first << *rows[i].second;
    }
    fillList(cboRelation, platform::SettingList::QueryRelations, true);
    fillList(cboTrunction, platform::SettingList::QueryTruncations, true);
    fillList(cboStructure, platform::SettingList::QueryStructures, false);
    fillList(cboPosition, platform::SettingList::QueryPositions, false);
    fillList(cboCompleteness, platform::SettingList::QueryCompleteness, false);
    // A widget hidden explicitly stays hidden when its dialog is shown, so the rows wait for
    // showAttributes.
    for (QWidget* w : m_attributeRows)
        w->setVisible(false);

    auto* left = new QVBoxLayout;
    left->addWidget(lblQueryValue);
    left->addWidget(cboValue);
    left->addLayout(attributes);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdFieldOK, cmdFieldCancel, cmdFieldHelp, cmdmore})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(440, 130);

    cmdFieldOK->setDefault(true);
    connect(cmdFieldOK, &QPushButton::clicked, this, &frmCustomField::confirm);
    // Enter in the box arrives as enterPressed, since TermLineEdit does not let the key through to
    // the default button.
    connect(cboValue, &TermLineEdit::enterPressed, this, &frmCustomField::confirm);
    connect(cmdFieldCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdmore, &QPushButton::clicked, this, &frmCustomField::showAttributes);
}

void frmCustomField::fillList(QComboBox* box, platform::SettingList attributes, bool reportEmpty)
{
    const platform::SettingPairs values = platform::readList(m_settings, attributes);
    if (values.isEmpty() && reportEmpty)
        shell::tell(m_sink, queryText(texts::kSectionEmpty));
    // Shown by its Chinese name; the stored label stays the item's data, the key of its value.
    for (const auto& value : values)
        box->addItem(attributeDisplayName(value.first), value.first);
    // Adding the first item to an empty box selects it, so the choice is cleared here; an
    // untouched box then shows an empty text.
    box->setCurrentIndex(-1);
}

// The stored label of the box's choice: a listed name's label, else the text as typed.
QString frmCustomField::storedLabel(const QComboBox* box)
{
    const int at = box->findText(box->currentText());
    return at >= 0 ? box->itemData(at).toString() : box->currentText();
}

void frmCustomField::showAttributes()
{
    for (QWidget* w : m_attributeRows)
        w->setVisible(true);
    cmdmore->setVisible(false);
    // The window grows if the revealed rows need more height but never shrinks, and its width
    // stays.
    resize(width(), qMax(height(), sizeHint().height()));
}

bool frmCustomField::confirm()
{
    platform::MessageSink& sink = m_sink;
    const QString term = cboValue->text();
    if (term.isEmpty()) {
        shell::tell(sink, queryText(texts::kAddValue));
        return false;
    }
    if (!acceptTypedTerm(term, sink))
        return false;
    // The members are filled by position, in the order relation, position, structure, truncation,
    // completeness, which is not the order of the rows on screen. Swapping two of them would still
    // compile, since all five are texts.
    const AttributeChoice choice{storedLabel(cboRelation), storedLabel(cboPosition), storedLabel(cboStructure),
                                 storedLabel(cboTrunction), storedLabel(cboCompleteness)};
    // These results are set before accept() so that they are ready when the dialog ends; a failed
    // check returns earlier and leaves them as they were.
    tmpNodeText = makeNodeText(term, m_point, choice.relation);
    condition = Createtag(m_settings, sink, term, m_point, choice);
    tmpNodeTag = condition.tag();
    accept();
    return true;
}

} // namespace query
