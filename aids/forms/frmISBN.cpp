/*
 * Builds the two entry dialogs and leaves the adding itself to the IsbnEntryLogic each one owns.
 * An add button hands the texts as typed to that logic; an empty answer keeps the dialog open for
 * another try, any other answer is kept in m_added and ends the dialog through done(Accepted). The
 * done overrides turn m_added into the result that callers read once exec has returned. A place
 * added in frmcbd is then selected in frmISBN's box.
 */
#include "aids/forms/frmISBN.h"

#include "aids/forms/DialogButtons.h"
#include "platform/core/MessageSink.h"
#include "platform/core/VbRuntime.h"

#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace aids {

frmcbd::frmcbd(const ReferenceFiles& files, platform::MessageSink& sink, QWidget* parent)
    : QDialog(parent),
      m_logic(files, sink),
      m_province(new QLineEdit(this)),
      m_place(new QLineEdit(this)),
      m_zip(new QLineEdit(this)),
      m_ok(new QPushButton(QStringLiteral("确认"), this))
{
    setObjectName(QStringLiteral("frmcbd"));
    setWindowTitle(QStringLiteral("出版地录入窗口"));
    m_zip->setMaxLength(IsbnEntryLogic::kPlaceCodeLength);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("省"), m_province);
    form->addRow(QStringLiteral("出版地"), m_place);
    form->addRow(QStringLiteral("出版地代码"), m_zip);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(m_ok, cancel));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_added = m_logic.addplace(m_province->text(), m_place->text(), m_zip->text());
        if (!m_added.isEmpty())
            done(Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The buttons, Escape and the frame all end here, as QDialog sends reject and a close through
// done, so this is the one spot that decides the result.
void frmcbd::done(int result)
{
    m_result = result == Accepted ? m_added : QString();
    QDialog::done(result);
}

// files and sink are kept as references and used again when addPlace opens its dialog, so both
// must outlive this one.
frmISBN::frmISBN(const QString& prefix, const ReferenceFiles& files, platform::MessageSink& sink, QWidget* parent)
    : QDialog(parent),
      m_files(files),
      m_sink(sink),
      m_logic(files, sink),
      m_isbn(new QLineEdit(prefix, this)),
      m_place(new QComboBox(this)),
      m_completions(new QStringListModel(this)),
      m_publisher(new QLineEdit(this)),
      m_shortName(new QLineEdit(this)),
      m_web(new QLineEdit(this)),
      m_addPlace(new QPushButton(QStringLiteral("增加"), this)),
      m_add(new QPushButton(QStringLiteral("增加"), this))
{
    setObjectName(QStringLiteral("frmISBN"));
    setWindowTitle(QStringLiteral("ISBN录入窗口"));
    m_isbn->setEnabled(false);
    m_place->setEditable(true);
    m_place->setInsertPolicy(QComboBox::NoInsert);
    m_place->addItems(m_logic.placeList());
    // Filling an empty combo box selects its first item; clearing index and text makes the dialog
    // start without a place.
    m_place->setCurrentIndex(-1);
    m_place->setEditText(QString());
    // Suggestions only: what was typed stays, so "北京" and "北京市" can both be chosen.
    auto* completer = new QCompleter(m_completions, this);
    // The model already holds nothing but the matches completeplacename put there, so the
    // completer must not filter it again.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_place->setCompleter(completer);
    // textEdited reports the user's typing alone, so selecting an added place in addPlace opens no
    // suggestions.
    connect(m_place->lineEdit(), &QLineEdit::textEdited, this, &frmISBN::completeplacename);
    m_shortName->setMaxLength(IsbnEntryLogic::kShortNameLength);
    m_web->setMaxLength(IsbnEntryLogic::kWebAddressLength);

    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(m_place, 1);
    placeRow->addWidget(m_addPlace);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ISBN"), m_isbn);
    form->addRow(QStringLiteral("出版地"), placeRow);
    form->addRow(QStringLiteral("出版社"), m_publisher);
    form->addRow(QStringLiteral("出版社简称"), m_shortName);
    form->addRow(QStringLiteral("WWW地址"), m_web);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(m_add, cancel));
    connect(m_addPlace, &QPushButton::clicked, this, &frmISBN::addPlace);
    connect(m_add, &QPushButton::clicked, this, [this] {
        m_added = m_logic.addisbnprefix(m_isbn->text(), m_place->currentText(), m_publisher->text(),
                                        m_shortName->text(), m_web->text());
        if (!m_added.isEmpty())
            done(Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 220);
}

QStringList frmISBN::suggestions() const
{
    return m_completions->stringList();
}

void frmISBN::completeplacename(const QString& typed)
{
    // The list is replaced before the popup is asked for, so the popup fits the present text; an
    // emptied box clears the list and asks for no popup.
    m_completions->setStringList(typed.isEmpty() ? QStringList() : m_logic.placesStartingWith(typed));
    if (!typed.isEmpty())
        m_place->completer()->complete();
}

void frmISBN::addPlace()
{
    frmcbd dialog(m_files, m_sink, this);
    dialog.exec();
    const QString place = dialog.addedPlace();
    if (place.isEmpty())
        return;
    m_place->addItem(place);
    // addItem appends, so the new place has the last index: with 5 places before, count() is 6 and
    // index 5 is selected.
    m_place->setCurrentIndex(m_place->count() - 1);
}

void frmISBN::done(int result)
{
    // The place is read from the box as the dialog ends and trimmed here, while addisbnprefix was
    // given it untrimmed.
    m_entry = result == Accepted ? IsbnEntry{m_added, vb::trim(m_place->currentText())} : IsbnEntry{};
    QDialog::done(result);
}

IsbnEntry frmISBN::enter(platform::MessageSink& messages, const QString& prefix, const ReferenceFiles& files,
                         QWidget* parent)
{
    frmISBN dialog(prefix, files, messages, parent);
    dialog.exec();
    return dialog.entry();
}

} // namespace aids
