#pragma once
// The two entry dialogs of the ISBN tables: frmISBN adds a publisher prefix
// with its place, publisher, short name and web address; frmcbd, opened from
// it, adds a place of publication. The place box offers the places that begin
// with the typed text (taken literally) without replacing what was typed.
// Each keeps what it added for its caller: empty texts after a cancel or a close.

#include "aids/IsbnEntryLogic.h"
#include "aids/IsbnLookup.h"
#include "aids/ReferenceDatabase.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStringListModel;

namespace aids {

class frmcbd : public QDialog
{
    Q_OBJECT
public:
    frmcbd(const ReferenceFiles& files, platform::MessageSink& sink, QWidget* parent = nullptr);

    QLineEdit* txt_province() const { return m_province; }
    QLineEdit* txt_cbd() const { return m_place; }
    QLineEdit* txt_zip() const { return m_zip; }
    QPushButton* cmd_ok() const { return m_ok; }
    // The place added, empty after a cancel or a close.
    QString addedPlace() const { return m_result; }

protected:
    void done(int result) override;

private:
    IsbnEntryLogic m_logic;
    QString m_added;
    QString m_result;
    QLineEdit* m_province;
    QLineEdit* m_place;
    QLineEdit* m_zip;
    QPushButton* m_ok;
};

class frmISBN : public QDialog
{
    Q_OBJECT
public:
    frmISBN(const QString& prefix, const ReferenceFiles& files, platform::MessageSink& sink,
            QWidget* parent = nullptr);

    QComboBox* cmb_cbd() const { return m_place; }
    QLineEdit* txt_isbn() const { return m_isbn; }
    QLineEdit* txt_cbs() const { return m_publisher; }
    QLineEdit* txt_npub() const { return m_shortName; }
    QLineEdit* txt_www() const { return m_web; }
    QPushButton* cmd_add() const { return m_add; }
    QPushButton* cmd_addcbd() const { return m_addPlace; }
    QStringList suggestions() const;
    // Place "||" publisher and the place once added; empties after a cancel or a close.
    IsbnEntry entry() const { return m_entry; }

    // Shows the dialog for a prefix, its messages to the sink; place "||"
    // publisher and the place, or empties.
    static IsbnEntry enter(platform::MessageSink& messages, const QString& prefix, const ReferenceFiles& files,
                           QWidget* parent);

protected:
    void done(int result) override;

private:
    void completeplacename(const QString& typed);
    void addPlace();

    const ReferenceFiles& m_files;
    platform::MessageSink& m_sink;
    IsbnEntryLogic m_logic;
    QString m_added;
    IsbnEntry m_entry;
    QLineEdit* m_isbn;
    QComboBox* m_place;
    QStringListModel* m_completions;
    QLineEdit* m_publisher;
    QLineEdit* m_shortName;
    QLineEdit* m_web;
    QPushButton* m_addPlace;
    QPushButton* m_add;
};

} // namespace aids
