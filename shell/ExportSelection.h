#pragma once
// The rules of the export dialog: which rows of the local store's table_marc
// an export takes, in which character set, and whether they go afterwards.
// The dialog's choices come in as values and leave as a MarcSelection that the
// store binds, never as statement text. Rights are applied here, not only by
// hiding options: below the checking right the selection is always the
// logged-in user's own, never every row and never the proofread versions.
// Owns nothing; trusts no choice of the dialog.

#include "shell/LocalRecordTable.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
} // namespace platform

namespace shell {

class LocalStore;
struct LoginState;

// The dialog's controls as values.
struct ExportChoices
{
    int stateIndex = 0; // cboouttype: all, being edited, edit finished
    QString language = QStringLiteral("GBK");
    QString marctype = QStringLiteral("cnmarc");
    bool allUsers = false; // optuser 1
    bool period = false;   // optdate 1
    QString startText;     // the date boxes as shown, "_" unfilled
    QString endText;
    bool everything = false;  // chkall
    bool deleteAfter = false; // chkdel
};

class ExportSelection
{
public:
    static constexpr int kCheckingRight = 2;

    static QStringList stateEntries(bool checkingRight);
    static QStringList languages();
    static QStringList marcTypes();
    // Nobody logged in to the local store: the dialog does not open.
    static bool mayOpen(const LoginState& login, platform::MessageSink& messages);
    // The file type of an export in charset (a code of charsetCode): c, u or
    // s by the selection's format, then o, then u (ucs-2), f (utf-8) or l.
    static QString fileSuffix(const MarcSelection& selection, const QString& charset);

    ExportSelection(LocalStore& store, const LoginState& login, platform::MessageSink& messages);

    bool showsAllOptions() const;

    enum class Step { Close, StayOpen };
    // OK: builds and tries the selection; Close when the dialog is done.
    Step accept(const ExportChoices& choices, const QDate& today = QDate::currentDate());
    void cancel();

    // The results, kept as the dialog's public fields.
    MarcSelection selection;
    QString outputlanguage;
    bool outputok = false;
    bool deleteafter = false;

private:
    bool buildSelection(const ExportChoices& choices, const QDate& today, MarcSelection& out);
    bool readDateBox(const QString& text, QString& date);

    LocalStore& m_store;
    const LoginState& m_login;
    platform::MessageSink& m_messages;
};

} // namespace shell
