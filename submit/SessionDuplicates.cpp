// The follow-ups on the union server: after a merge the merged record comes
// into this window; a record the server already holds is fetched for the
// duplicate dialog, then opened for maintenance in a new window or sent again
// marked as not the same record (997).

#include "submit/SubmitSession.h"

#include "editor/EditorState.h"
#include "editor/RecordEdits.h"
#include "editor/RecordViews.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "record/Iso2709Format.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordConversion.h"
#include "record/RecordLookup.h"
#include "record/UploadImage.h"
#include "record/field.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/TickSource.h"
#include "shell/WindowOpener.h"
#include "submit/DuplicateRecordChoice.h"
#include "submit/PriceStrip.h"
#include "submit/SessionTexts.h"
#include "validation/FieldFinder.h"
#include "z39_50_control/Tarnic.h"

namespace submit {

namespace {

const QString kUploadSet = QStringLiteral("upload");

} // namespace

ColfieldPtr SubmitSession::readFetched(const QByteArray& bytes, bool reportErrors)
{
    Q_UNUSED(reportErrors);
    const editor::UploadState& up = m_ctx.state.upload;
    // The image is unpacked with the upload's character set, then parsed with the one
    // parseCharset(1) gives. Null stands for an empty or oversized record, and OnPresentResponse
    // treats it like a record without fields.
    const QByteArray record = record::recordFromImage(up.uploadcharset, bytes);
    if (record.isEmpty() || record.size() > iso2709::kMaxRecordLength)
        return nullptr;
    return readIso2709(parseCharset(1), m_ctx.state.marcformat, true, record);
}

// No hit ends the follow-up here: the connection is closed and the message names the number.
// Otherwise the first record of the result set is requested, and OnPresentResponse carries on when
// it arrives.
void SubmitSession::OnSearchResponse(int resultCount)
{
    editor::UploadState& up = m_ctx.state.upload;
    Tarnic& ctl = control(1);
    if (resultCount == 0) {
        stopWatchdog(1);
        setControlsEnabled(true);
        ctl.Close(QStringLiteral("0"), 0);
        shell::tell(m_ctx.messages, texts::kNotFound + up.maintaincontrolnumber);
        up.unionbusy = false;
        m_window.setModeText(texts::kIdle);
        return;
    }
    // A duplicate is fetched with Present because it is first shown with the question; its
    // FullPresent follows only if the user chooses maintenance. A merge result goes straight into
    // the window, so it is requested with FullPresent at once.
    if (up.uploadstate == editor::UploadFollowUp::DuplicateFetch)
        ctl.Present(kUploadSet, kUploadSet, 1, 1, QString());
    else
        ctl.FullPresent(kUploadSet, kUploadSet, 1, 1);
    startWatchdog(1);
    m_window.setModeText(texts::kFetching);
}

// uploadstate tells what the fetched record is for: MergeFetch puts it in this window,
// DuplicateFetch asks the user about it, DuplicateDownload opens it in a new window. A duplicate
// chosen for maintenance therefore passes through here twice. Every path ends in finishFollowUp
// except the two that go on to wait for another answer.
void SubmitSession::OnPresentResponse(int returned, const Returned& fetched)
{
    editor::EditorState& st = m_ctx.state;
    editor::UploadState& up = st.upload;
    if (returned == 0 || fetched.length <= 0) {
        finishFollowUp();
        return;
    }
    const ColfieldPtr record = readFetched(fetched.bytes, true);
    if (!record || record->count() == 0) {
        shell::tell(m_ctx.messages, texts::kReturnedRecordBroken);
        finishFollowUp();
        return;
    }
    if (up.uploadstate == editor::UploadFollowUp::MergeFetch) {
        st.editrecord = record;
        // The restore and submit copies are made separately from editrecord, so later edits in the
        // window do not reach them.
        st.restorecopy = editor::copyRecord(*record, st.marcformat);
        st.submitcopy = editor::copyRecord(*record, st.marcformat);
        // The selection and the pending edits belong to the replaced record, so they are cleared
        // before the views are rebuilt from the new one.
        st.selection.chosen.rowkind = editing::RowKind::None;
        st.selection.chosen.cursorcol = 0;
        st.pending.add.forfield = false;
        st.pending.celldirty = 0;
        m_ctx.views.buildviews(false);
        m_window.showrecordtype();
        finishFollowUp();
        return;
    }
    if (up.uploadstate == editor::UploadFollowUp::DuplicateDownload) {
        // Runs before the handover, so the new window gets the record with this rule already
        // applied.
        dropForeign920(*record, st.marcformat, platform::readValue(m_ctx.settings, platform::Setting::Drop920),
                       platform::readValue(m_ctx.settings, platform::Setting::InstitutionName));
        const QString number = getMarcValue(*record, {.tag = QStringLiteral("001"), .format = st.marcformat});
        addStatistic(texts::kDownload, 1, number);
        shell::CatalogHandover handover;
        handover.recordHandedOver = true;
        handover.handoverRecord = record;
        handover.handoverFormat = st.marcformat;
        // The server and database names are read while the connection is still open;
        // finishFollowUp closes it only after the window has been opened.
        handover.handoverServer = control(1).Server();
        handover.handoverDatabase = control(1).TmpDbName();
        handover.handoverEditMode = true;
        handover.originalCataloguing = false;
        m_opener.openCatalogWindow(handover);
        finishFollowUp();
        return;
    }
    if (up.uploadstate != editor::UploadFollowUp::DuplicateFetch) {
        finishFollowUp();
        return;
    }
    const QString question = duplicatequestion(up.maintaincontrolnumber);
    // Without the hook a default DuplicateAnswer decides. Choice 1 fetches the record for
    // maintenance, choice 0 sends the user's own record again, and any other value ends the
    // follow-up with nothing sent.
    const DuplicateAnswer answer = m_hooks.askDuplicate ? m_hooks.askDuplicate(*record, question)
                                                        : DuplicateAnswer{};
    if (answer.choice == 1) {
        control(1).FullPresent(kUploadSet, kUploadSet, 1, 1);
        // Makes the next response take the DuplicateDownload branch. The connection must stay open
        // for it, so finishFollowUp is left to that pass.
        up.uploadstate = editor::UploadFollowUp::DuplicateDownload;
        startWatchdog(1);
        return;
    }
    if (answer.choice == 0) {
        sendAgainConfirmed(answer.email);
        return;
    }
    finishFollowUp();
}

void SubmitSession::sendAgainConfirmed(const QString& email)
{
    editor::EditorState& st = m_ctx.state;
    editor::UploadState& up = st.upload;
    // The changes below go to a copy, so the record in the window gets neither the 997 nor the
    // price strip.
    const ColfieldPtr copy = editor::copyRecord(*st.editrecord, st.marcformat);
    if (st.kind.langgroup == 1)
        stripprices(*copy);
    // Worked out after the price strip, on the record as it will be sent, and before the stamp,
    // which takes it as an argument.
    const QString level = validation::cataloginglevel(*copy, st.marcformat, int(st.kind.doctype),
                                                      int(st.kind.langgroup), m_ctx.settings);
    if (m_hooks.stampcatalogingsource)
        m_hooks.stampcatalogingsource(*copy, false, level);
    if (m_hooks.applyupdaterights)
        m_hooks.applyupdaterights(*copy, int(st.kind.langgroup));
    if (m_hooks.removeemptyfields)
        m_hooks.removeemptyfields(*copy);
    // The dialog checked the address: nothing but an address reaches 997.
    copy->append(QStringLiteral("997"), QStringLiteral("  "), duplicate997(email), st.marcformat,
                 QStringLiteral("nothing"));
    // Encoded last, since a change made to the copy after this would not be in the upload.
    setUploadRecord(*copy);
    up.uploadstate = editor::UploadFollowUp::SentAgain;
    // Goes on over the connection the fetch used, which is why this path does not call
    // finishFollowUp.
    continueafterinit(1);
}

// Common end of a follow-up, reached after success and failure alike. The mode text goes idle only
// when the local server is not busy, since an accepted merge can have started a chain to it in the
// meantime.
void SubmitSession::finishFollowUp()
{
    editor::UploadState& up = m_ctx.state.upload;
    stopWatchdog(1);
    setControlsEnabled(true);
    control(1).Close(QStringLiteral("0"), 0);
    up.unionbusy = false;
    if (!up.localbusy)
        m_window.setModeText(texts::kIdle);
}

} // namespace submit
