/*
 * Saves the record under edit as one row of the local store, in steps that each end the save when
 * they fail. The dialog's choices go into the window's upload state first, because the later steps
 * read the encoding and the action from there. The record text is then made from a copy, the user
 * is settled, and the row is written either as the cataloguer's version or as the checker's. The
 * step that fails shows its own message, so callers just pass false on.
 */
#include "submit/LocalSave.h"

#include "editor/EditorState.h"
#include "editor/RecordEdits.h"
#include "editor/SubmitWorkflow.h"
#include "platform/core/MessageSink.h"
#include "record/Iso2709Writer.h"
#include "record/field.h"
#include "shell/ErrorMessages.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/SinkMessages.h"
#include "submit/LocalSignIn.h"
#include "submit/SubmitServices.h"
#include "submit/UploadStatus.h"
#include "submit/UploadTargets.h"

namespace submit {

namespace {

// How often an add that met another program's lock or number is tried again.
constexpr int kAddAttempts = 20;

// Tells a clash with another program, worth another attempt, from a lasting failure. A taken
// number has an error code of its own. A lock comes under the general Failed, so it is recognised
// by "locked" or "busy" in the error text, lowered first so that "Database is locked" matches too.
bool retryable(const shell::LocalStore& store)
{
    if (store.lastError() == shell::LocalStoreError::DuplicateKey)
        return true;
    const QString text = store.lastErrorText().toLower();
    return store.lastError() == shell::LocalStoreError::Failed
           && (text.contains(QLatin1String("locked")) || text.contains(QLatin1String("busy")));
}

} // namespace

LocalSave::LocalSave(editor::SubmitContext& context, const SubmitServices& services, Purpose purpose)
    : m_ctx(context), m_services(services), m_purpose(purpose)
{
}

int LocalSave::languageOption(const QString& language)
{
    // Tested before lowering, so this match is exact: "utf-8" gives 2 but "UTF-8" falls through to
    // 0, while "UCS-2" still gives 1.
    if (language == QLatin1String("utf-8"))
        return 2;
    const QString lower = language.toLower();
    if (lower == QLatin1String("unicode") || lower == QLatin1String("ucs-2"))
        return 1;
    return 0;
}

bool LocalSave::editMode() const
{
    const editor::RecordOrigin& origin = m_ctx.state.origin;
    // Either flag is enough. After a first add newinstore is cleared, and handoverEditMode alone
    // keeps later saves on the cataloguer's side.
    return origin.handoverEditMode || origin.newinstore;
}

int LocalSave::preselection(shell::LocalStore& store) const
{
    // -1 means there is no stored row to go by, because the window has no row number or the lookup
    // gave nothing. It must stay apart from 0, which is a real encoding option.
    const qint64 id = m_ctx.state.origin.localrecordid;
    if (id == 0)
        return -1;
    const std::optional<shell::MarcRow> row = store.records().find(id);
    return row ? languageOption(row->language) : -1;
}

QByteArray LocalSave::recordText()
{
    editor::EditorState& s = m_ctx.state;
    // Empty fields are removed from this copy, so the cataloguer's record keeps them on screen
    // even when the save fails later.
    ColfieldPtr copy = editor::copyRecord(*s.editrecord, s.marcformat);
    if (m_services.removeEmptyFields && !m_services.removeEmptyFields(*copy, s.marcformat)) {
        m_ctx.messages.show(QStringLiteral("删除空字段出错"), platform::Buttons::Ok, platform::Icon::None,
                            QString());
        return QByteArray();
    }
    Iso2709WriteStatus written;
    const QByteArray text = writeIso2709(s.upload.uploadcharset, s.marcformat, *copy, written);
    // The writer can fail with an error number or just give no text. The second case has no number
    // of its own and is reported as ErrDatabaseFailed. Both return an empty array, which the
    // caller takes as already reported.
    if (written.errorNumber != 0 || text.isEmpty()) {
        // What the cataloguer can mend is named; the error report follows as for any failure.
        shell::tell(m_ctx.messages, recordErrorText(written));
        shell::showFixedError(m_ctx.messages,
                              written.errorNumber != 0 ? written.errorNumber : shell::ErrDatabaseFailed);
        return QByteArray();
    }
    return text;
}

bool LocalSave::signedInFor(bool editmode, LocalUser& user)
{
    LocalSignIn& signIn = *m_services.pieces.localSignIn;
    // user is filled for the caller, whose number ends up in the row. It is read again after a
    // sign-in, since the first reading was of nobody.
    user = signIn.currentUser();
    if (!user.signedIn()) {
        // The store's edit view opens for any user, its check view only for
        // right 2 or more: a save asks the same of whoever signs in for it.
        if (!signIn.signIn(editmode)) {
            m_ctx.messages.show(QStringLiteral("没找到该用户"), platform::Buttons::Ok, platform::Icon::None,
                                QString());
            return false;
        }
        user = signIn.currentUser();
    }
    // Needed even after signIn, because a user who was already signed in never went through it.
    // Right 1 may save in edit mode but is refused for a checker's save.
    if (!editmode && user.right < 2) {
        m_ctx.messages.show(QStringLiteral("权限不够"), platform::Buttons::Ok, platform::Icon::None, QString());
        return false;
    }
    return true;
}

bool LocalSave::savetolocalstore()
{
    editor::EditorState& s = m_ctx.state;
    checkuploadtarget(m_ctx.settings, m_ctx.messages, s.upload.uploadtargetflags);
    shell::LocalStore* store = m_ctx.localStore ? m_ctx.localStore() : nullptr;
    if (!store || !store->isOpen()) {
        shell::showFixedError(m_ctx.messages, shell::ErrDatabasePath);
        return false;
    }
    UploadStatus& dialog = *m_services.pieces.uploadStatus;
    dialog.specialflag = preselection(*store);
    m_services.pieces.uploadStatusDialog->showUploadStatus(dialog, m_ctx.settings);
    if (!dialog.okflag)
        return false;
    // The dialog's options count from 0 and the stored values from 1: option 1 becomes action 2,
    // which saveEdited takes as an update of the own row.
    s.upload.uploadaction = dialog.opbeditstatusflag + 1;
    const int status = dialog.opbfinishstatusflag + 1;
    // Must be set before recordText, which encodes with it, and before the row is filled, which
    // records it as the row's language.
    s.upload.uploadcharset = dialog.languageName();
    if (m_ctx.checkmarc && !m_ctx.checkmarc(-1, QStringLiteral("00000")))
        return false;
    const QByteArray text = recordText();
    if (text.isEmpty())
        return false;
    // Read once, so that the right asked for and the version written follow the same mode.
    const bool editmode = editMode();
    LocalUser user;
    if (!signedInFor(editmode, user))
        return false;
    return editmode ? saveEdited(*store, user, text, status) : saveChecked(*store, user, text, status);
}

void LocalSave::fillEdited(shell::MarcRow& row, const LocalUser& user, const QByteArray& text, int status) const
{
    const editor::EditorState& s = m_ctx.state;
    // Owner and format are set on a new row only, so an update cannot change whose row it is. The
    // checker's fields are left alone in both cases.
    if (row.recordid == 0) {
        row.editid = QString::number(user.id);
        row.marctype = s.marcformat;
    }
    row.editmarc = text;
    row.editstatus = status;
    row.language = s.upload.uploadcharset;
    row.edittime = m_ctx.today().toString(QStringLiteral("yyyyMMdd"));
    row.message = m_ctx.note ? m_ctx.note() : QString();
}

qint64 LocalSave::addRow(shell::LocalStore& store, const shell::MarcRow& row)
{
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        // The number is handed back only when the transaction as a whole succeeds, so a number
        // from a failed attempt never reaches the window. If 41 is the largest number and another
        // program stores 42 first, the next attempt can take 43.
        qint64 id = 0;
        // recordid 0: the table takes its largest number plus one inside the
        // same transaction as the insert.
        if (store.transaction([&] { return (id = store.records().insert(row)) != 0; }))
            return id;
        // Other errors end the loop at once. The store's last error is then left for the caller to
        // report.
        if (!retryable(store))
            break;
    }
    return 0;
}

bool LocalSave::saveEdited(shell::LocalStore& store, const LocalUser& user, const QByteArray& text, int status)
{
    editor::EditorState& s = m_ctx.state;
    const QString editid = QString::number(user.id);
    bool add = s.upload.uploadaction != 2;
    // A submit looks for the known row whatever the dialog says. With row 42 known and action 1, a
    // submit updates row 42, while a plain save adds a new row without looking.
    const bool keepRow = m_purpose == Purpose::Submit && s.origin.localrecordid != 0;
    std::optional<shell::MarcRow> own;
    if (!add || keepRow) {
        // Looked up by user and number together, so another user's row counts as not found.
        own = store.records().find(editid, s.origin.localrecordid);
        // An empty result with an error is a failed read, not a missing row. Going on would add a
        // second row beside one that may exist.
        if (!own && store.lastError() != shell::LocalStoreError::None)
            return storeFailed(store), false;
        if (own) {
            add = false;
        } else if (!add) {
            // Asked only when the dialog chose an update. A submit that wanted a new row anyway
            // adds it without a question.
            if (m_ctx.messages.show(QStringLiteral("没找到原记录，是否添加新记录？"), platform::Buttons::YesNo,
                                    platform::Icon::None, QString())
                != platform::Answer::Yes)
                return false;
            add = true;
        }
    }
    if (add) {
        shell::MarcRow row;
        fillEdited(row, user, text, status);
        const qint64 id = addRow(store, row);
        if (id == 0)
            return storeFailed(store), false;
        // Set only after the row is stored, so a failed add leaves the window's origin as it was.
        // The next update then finds this row by the same user and number.
        s.origin.localrecordid = id;
        s.origin.localeditid = editid;
        s.origin.newinstore = false;
        s.origin.handoverEditMode = true;
        m_ctx.messages.show(QStringLiteral("保存到客户端临时库成功,记录号为") + QString::number(id),
                            platform::Buttons::Ok, platform::Icon::None, QString());
        return true;
    }
    // own holds a row here: each path that found none has returned or gone through the add above.
    fillEdited(*own, user, text, status);
    if (!store.transaction([&] { return store.records().update(*own); }))
        return storeFailed(store), false;
    m_ctx.messages.show(QStringLiteral("保存到客户端临时库成功"), platform::Buttons::Ok, platform::Icon::None,
                        QString());
    return true;
}

bool LocalSave::saveChecked(shell::LocalStore& store, const LocalUser& user, const QByteArray& text, int status)
{
    editor::EditorState& s = m_ctx.state;
    bool found = false;
    // Reading and writing share one transaction, so the cataloguer's fields written back are those
    // just read, not an older state.
    const bool stored = store.transaction([&] {
        std::optional<shell::MarcRow> row = store.records().find(s.origin.localrecordid);
        if (!row)
            return false;
        found = true;
        row->checkmarc = text;
        row->checkid = QString::number(user.id);
        // Status 3 goes to the cataloguer's editstatus and leaves checkstatus as it was; status 2,
        // for example, changes checkstatus alone.
        if (status == 3)
            row->editstatus = 3;
        else
            row->checkstatus = status;
        row->checktime = m_ctx.today().toString(QStringLiteral("yyyyMMdd"));
        row->message = m_ctx.note ? m_ctx.note() : QString();
        row->checklan = s.upload.uploadcharset;
        return store.records().update(*row);
    });
    if (stored) {
        m_ctx.messages.show(QStringLiteral("保存到客户端临时库成功"), platform::Buttons::Ok, platform::Icon::None,
                            QString());
        return true;
    }
    // The transaction gives false for a missing row and for a store error alike. Only no row and
    // no error together mean that the record is gone.
    if (!found && store.lastError() == shell::LocalStoreError::None)
        m_ctx.messages.show(QStringLiteral("没找到记录，不可修改"), platform::Buttons::Ok, platform::Icon::None,
                            QString());
    else
        storeFailed(store);
    return false;
}

void LocalSave::storeFailed(shell::LocalStore& store)
{
    // Reads the store's last error, so it has to run before the store is used again. Failed and
    // None have no more exact meaning to show, so the store's own text is given; the other errors
    // have fixed numbers.
    const shell::LocalStoreError error = store.lastError();
    if (error == shell::LocalStoreError::Failed || error == shell::LocalStoreError::None)
        m_ctx.messages.show(QStringLiteral("保存到客户端临时库失败：") + store.lastErrorText(),
                            platform::Buttons::Ok, platform::Icon::None, QString());
    else
        shell::showError(m_ctx.messages, store, shell::localStoreErrorNumber(error));
}

} // namespace submit
