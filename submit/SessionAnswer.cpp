// The answers of the servers to an upload: the union server's control number
// written back, its returned record kept in a file, the follow-ups for a
// merge or a duplicate, the statistics row and the chain to the local server;
// the local server's answer only reports and logs.

#include "submit/SubmitSession.h"

#include "editor/ControlNumber.h"
#include "editor/EditActions.h"
#include "editor/EditorState.h"
#include "editor/RecordEdits.h"
#include "editor/RecordFileWriter.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "record/Iso2709Format.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordLookup.h"
#include "record/UploadImage.h"
#include "record/field.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/Statistics.h"
#include "shell/TickSource.h"
#include "submit/ControlNumberCut.h"
#include "submit/SessionTexts.h"
#include "submit/UploadTargets.h"
#include "z39_50_control/Tarnic.h"

#include <QDir>

namespace submit {

namespace {

const QString kUpdated = QStringLiteral("更新");
const QString kSucceeded = QStringLiteral("成功");

// A book for the Chinese, Western or Russian database: the server reports its duplicates.
bool duplicatesReported(const editor::EditorState& st)
{
    // Language group 2 is left out, as is every other document type; for those a refused answer
    // with the duplicate phrase is shown as an ordinary refusal and starts no fetch.
    const long db = st.kind.langgroup;
    return st.kind.doctype == 0 && (db == 0 || db == 1 || db == 3);
}

QString returnedRecordFilter(const QString& charset)
{
    // The suffix matters later: keepReturnedRecord passes a byte-order mark to the writer only for
    // a path ending in "u", such as one from *.opu.
    if (record::isUtf16Upload(charset))
        return QStringLiteral(" unicode(UCS-2) Text (*.opu)|*.opu");
    if (charset == QLatin1String("utf-8"))
        return QStringLiteral(" unicode(UTF-8) Text (*.opf)|*.opf");
    return QStringLiteral(" GBK Text (*.opl)| *.opl");
}

} // namespace

QString SubmitSession::statisticServer(int which)
{
    const Tarnic& ctl = control(which);
    return ctl.Server() + QLatin1Char(':') + ctl.TmpDbName();
}

void SubmitSession::addStatistic(const QString& status, int which, const QString& number)
{
    // The store can be absent, because the callback is unset or because it returns null; the trace
    // line is still written, but no statistics row is added.
    shell::LocalStore* store = m_ctx.localStore ? m_ctx.localStore() : nullptr;
    if (m_hooks.trace)
        m_hooks.trace(QStringLiteral("stat ") + status + QLatin1Char(' ') + statisticServer(which));
    if (store)
        shell::addStatistic(*store, m_services.login, m_ctx.messages, number, status, statisticServer(which));
}

// Instance 1 can carry either server, so servesUnion decides together with the number; any other
// instance is handled as local.
void SubmitSession::OnESResponse(int which, const UploadAnswer& answer, const Returned& record)
{
    // Tarnic1 serves the local server when that is the only server target.
    if (which == 1 && m_tarnic1.servesUnion)
        unionAnswer(answer, record);
    else
        localAnswer(which, answer);
}

// The steps build on each other: the returned record is kept, acceptAnswer writes the number, and
// the follow-up and the local chain use the state this leaves. A failed upload is reported and
// counted and skips all of them, but still goes through endUnionAnswer.
void SubmitSession::unionAnswer(const UploadAnswer& answer, const Returned& record)
{
    editor::EditorState& st = m_ctx.state;
    editor::UploadState& up = st.upload;
    stopWatchdog(1);
    setControlsEnabled(true);
    if (!answer.successful()) {
        shell::tell(m_ctx.messages, answer.failureText(control(1).Server()));
        addStatistic(texts::kUploadFailure, 1);
        endUnionAnswer();
        return;
    }
    // With action 2, the replace, no file is asked for even when the target flag is set.
    if (up.uploadtargetflags[TargetReturnToServer] && up.uploadaction != 2)
        keepReturnedRecord(record);
    bool accepted = true;
    if (!answer.hasTexts()) {
        shell::tell(m_ctx.messages, texts::kSubmitDone);
    } else {
        // The first character is the verdict and the remainder the message: "1abc" gives flag "1"
        // and rest "abc" and is accepted, while "0abc" or an empty esError is a refusal. An answer
        // with no texts at all never gets here and counts as accepted.
        const QString flag = answer.esError.left(1);
        const QString rest = answer.esError.mid(1);
        accepted = flag == QLatin1String("1");
        const bool duplicate = hasDuplicatePhrase(rest) && duplicatesReported(st);
        if (accepted)
            acceptAnswer(rest, answer);
        else if (!duplicate)
            shell::tell(m_ctx.messages, answer.joinedTexts(rest));
        // acceptAnswer has to run before this, because it tests for MergeRequested to leave the
        // cataloguing source unstamped. Moving the state on makes OnPresentResponse take the next
        // fetched record as the merge result.
        if (up.uploadstate == editor::UploadFollowUp::MergeRequested) {
            up.uploadstate = editor::UploadFollowUp::MergeFetch;
            reconnectForFollowUp();
        }
        // The number found in the message is what the follow-up needs; when it is empty, the state
        // stays as it is and no reconnect is made.
        const QString number = duplicate ? duplicateControlNumber(rest) : QString();
        if (!number.isEmpty()) {
            up.maintaincontrolnumber = number;
            up.uploadstate = editor::UploadFollowUp::DuplicateFetch;
            reconnectForFollowUp();
        }
    }
    addStatistic(accepted ? texts::kUploadSuccess : texts::kUploadFailure, 1);
    // Comes after acceptAnswer, since encodeLocalChain puts the m_acceptedNumber set there into
    // the record for the local server.
    if (accepted && up.uploadtargetflags[TargetReturnToServer])
        chainToLocalServer();
    endUnionAnswer();
}

void SubmitSession::keepReturnedRecord(const Returned& returned)
{
    const QString charset = m_ctx.state.upload.uploadcharset;
    m_window.setModeText(texts::kIdle);
    if (returned.length <= 0 || returned.bytes.isEmpty())
        return; // nothing came back: no file to ask for
    const QByteArray bytes = record::recordFromImage(charset, returned.bytes);
    // The limit is tested on the converted record, not on the image received, because the
    // converted bytes are what goes into the file.
    if (bytes.isEmpty() || bytes.size() > iso2709::kMaxRecordLength) {
        shell::tell(m_ctx.messages, texts::kReturnedRecordBroken);
        return;
    }
    const QString folder = m_userDataFolder + QStringLiteral("submit/");
    // Created before the dialog opens, so the folder it is given exists unless mkpath fails.
    QDir().mkpath(folder);
    const QString path = m_window.askReturnedRecordFile(folder, returnedRecordFilter(charset));
    if (path.isEmpty())
        return; // cancelled: the answer goes on without the file
    // FF FE is the UTF-16 little-endian byte-order mark. The last letter of the chosen path
    // decides, in upper or lower case: "a.OPU" gets the mark, "a.opl" an empty head.
    const QByteArray head = path.endsWith(QLatin1Char('u'), Qt::CaseInsensitive) ? QByteArray("\xFF\xFE", 2)
                                                                                 : QByteArray();
    editor::RecordFileWriter writer;
    QString error;
    if (!writer.appendToFile(path, head, bytes, &error)) {
        shell::tell(m_ctx.messages, error);
        return;
    }
    // Set only after a successful append, so a cancelled or failed write leaves the previous path
    // in place.
    m_lastReturnedFile = path;
}

// Splits the message into a control number and the remaining words. Without a number the whole
// message is shown and nothing else happens. With one, the record is marked and stamped first,
// then the number is written, then the store is saved and the submit copy replaced, so those last
// two steps see the earlier changes.
void SubmitSession::acceptAnswer(const QString& rest, const UploadAnswer& answer)
{
    editor::EditorState& st = m_ctx.state;
    editor::UploadState& up = st.upload;
    const ControlNumberCut cut = cutControlNumber(rest);
    const QString words = answer.joinedTexts(cut.tail);
    if (cut.number.isEmpty()) {
        shell::tell(m_ctx.messages, answer.joinedTexts(rest));
        return;
    }
    // A number that cannot be written is reported by the writing alone: the
    // cut-off words around it say nothing true.
    if (editor::validcontrolnumber(cut.number))
        shell::tell(m_ctx.messages, words + texts::kControlNumber + cut.number);
    if (words.contains(kUpdated))
        editor::mark099AsUpdate(*st.editrecord, st.marcformat); // no 099: nothing to mark
    // The source is stamped only when no merge was requested, the message contains the success
    // word and databasegranted is not set. A number beginning with "MRV " including the blank
    // passes "X"; any other, such as one beginning "MRVB", passes an empty string.
    if (up.uploadstate != editor::UploadFollowUp::MergeRequested && rest.contains(kSucceeded)
        && !up.databasegranted && m_hooks.stampcatalogingsource)
        m_hooks.stampcatalogingsource(
            *st.editrecord, true, cut.number.startsWith(QLatin1String("MRV ")) ? QStringLiteral("X") : QString());
    // Only a number that was really written is remembered and clears the pending edit marks; after
    // a failed write the user's pending state stays.
    if (m_ctx.actions.writecontrolnumber(cut.number)) {
        m_acceptedNumber = cut.number;
        st.pending.add.forfield = false;
        st.pending.celldirty = 0;
    }
    if (up.uploadtargetflags[TargetReturnToStore] && m_hooks.savetolocalstore)
        m_hooks.savetolocalstore();
    replaceSubmitCopy();
}

void SubmitSession::replaceSubmitCopy()
{
    // initRecord works on a copy, so the record under edit does not take its changes.
    const ColfieldPtr copy = editor::copyRecord(*m_ctx.state.editrecord, m_ctx.state.marcformat);
    initRecord(*copy, m_ctx.state.marcformat, 31, 1, true);
    m_ctx.state.submitcopy = copy;
}

void SubmitSession::reconnectForFollowUp()
{
    // The old connection is closed and its tag set back to NotConnected before Connect, so the
    // follow-up starts from a fresh connection. The controls stay disabled and unionbusy stays set
    // until the follow-up finishes.
    setControlsEnabled(false);
    Tarnic& ctl = control(1);
    ctl.CloseTimeOut();
    m_tarnic1.tag = ConnectionTag::NotConnected;
    m_ctx.state.upload.unionbusy = true;
    ctl.Connect();
    startWatchdog(1);
}

void SubmitSession::endUnionAnswer()
{
    editor::UploadState& up = m_ctx.state.upload;
    // A running union timer means this answer started a follow-up, so the busy flag and the mode
    // text must stay. Otherwise the union side is done, and the window goes idle unless the local
    // server is still busy.
    if (!m_ticks.running(kUnionTimer)) {
        up.unionbusy = false;
        if (!up.localbusy)
            m_window.setModeText(texts::kIdle);
    }
    m_window.focusGrid();
}

void SubmitSession::chainToLocalServer()
{
    shell::tell(m_ctx.messages, texts::kToLocalServer);
    const QString host = platform::readValue(m_ctx.settings, platform::Setting::LocalHost);
    // Tested before anything is encoded, so a missing host leaves the prepared upload as it was.
    if (host.isEmpty()) {
        shell::tell(m_ctx.messages, texts::kNoDefaultHost);
        return;
    }
    // Encoded before the connection is made, so the upload already holds the new number when it is
    // sent. A failed login preparation returns before m_chaining is set.
    encodeLocalChain();
    if (!preparelocallogin(host))
        return;
    m_tarnic2.servesUnion = false;
    m_tarnic2.hostName = host;
    m_tarnic2.tag = ConnectionTag::NotConnected;
    // Reset for each chain, or insertAfterRefusedReplace would take its one retry as already used.
    // m_chaining is set before Connect because that method and localAnswer depend on it.
    m_tarnic2.insertInstead = false;
    m_chaining = true;
    control(2).Connect();
}

void SubmitSession::encodeLocalChain()
{
    // The local server gets the record as the union server took it: the
    // prepared upload with the control number the answer brought.
    if (m_acceptedNumber.isEmpty())
        return;
    editor::EditorState& st = m_ctx.state;
    editor::UploadState& up = st.upload;
    // Decoded from the prepared upload and not from editrecord, so changes made only for the
    // upload are kept. If the bytes give no record, the earlier upload stays untouched.
    const QByteArray bytes = record::recordFromImage(up.uploadcharset, up.uploadbytes);
    const ColfieldPtr copy = readIso2709(up.uploadcharset, st.marcformat, false, bytes);
    if (!copy || copy->count() == 0)
        return;
    const QString& format = st.marcformat;
    const int at001 = findFieldIndex(*copy, QStringLiteral("001"), format, -1, false, TagMatch::Block);
    // An index above 0 counts as found. An existing 001 is overwritten in place and a missing one
    // appended, so the accepted number is in the record either way.
    if (at001 > 0)
        copy->Item(at001)->setContent(m_acceptedNumber);
    else
        copy->append(QStringLiteral("001"), QString(), m_acceptedNumber, format, QStringLiteral("nothing"));
    const int at099 = findFieldIndex(*copy, QStringLiteral("099"), format, -1, false, TagMatch::Block);
    // The new 099 is worked out from the old content before that field is removed; after the
    // removal at099 would no longer point at it.
    const QString text099 = editor::controlnumber099(at099 > 0 ? copy->Item(at099)->content() : QString(),
                                                     m_acceptedNumber);
    if (at099 > 0)
        copy->remove(at099);
    copy->append(QStringLiteral("099"), QStringLiteral("  "), text099, format, QStringLiteral("nothing"));
    setUploadRecord(*copy);
}

bool SubmitSession::insertAfterRefusedReplace(int which, const UploadAnswer& answer)
{
    // The union's copy goes to the local server under the union's number, which
    // that server may never have held; a target refuses the replace of a record
    // it lacks as it refuses any other (Zebra: 224), so the record goes once
    // more as an insert, and that answer is the one reported.
    Instance& in = instance(which);
    // The retry needs the second instance, a running chain, a replace and an initialised
    // connection. It happens once: insertInstead is set before sending, so a second refusal fails
    // this test. A partial update (status 2) is not retried.
    if (which != 2 || !m_chaining || in.insertInstead || answer.successful() || answer.updateStatus == 2
        || m_ctx.state.upload.uploadaction != 2 || in.tag != ConnectionTag::Initialised)
        return false;
    in.insertInstead = true;
    continueafterinit(which);
    // True means the insert is under way and its answer is still to come; false lets localAnswer
    // report the refusal it already has.
    return in.awaitingAnswer;
}

void SubmitSession::localAnswer(int which, const UploadAnswer& answer)
{
    stopWatchdog(which);
    // Has to come before m_chaining is cleared below, or no retry would ever be made.
    if (insertAfterRefusedReplace(which, answer))
        return;
    if (which == 2)
        m_chaining = false;
    if (answer.successful()) {
        shell::tell(m_ctx.messages, answer.hasTexts() ? answer.joinedTexts() : texts::kSubmitDone);
        addStatistic(texts::kUploadSuccess, which);
    } else if (answer.updateStatus == 2) {
        // A partial update is reported before the error code is looked at, and the last branch is
        // left with neither. Only full success adds a statistics row.
        shell::tell(m_ctx.messages, texts::kUploadPartly);
    } else if (answer.errorCode != 0) {
        shell::tell(m_ctx.messages, answer.failureText(control(which).Server()));
    } else {
        if (answer.hasTexts())
            shell::tell(m_ctx.messages, answer.joinedTexts());
        shell::tell(m_ctx.messages, texts::kUploadFailed);
    }
    editor::UploadState& up = m_ctx.state.upload;
    // Cleared before the two flags are tested below, or this answer's own flag would keep the mode
    // text from going idle.
    busyFlag(which) = false;
    if (which == 1)
        setControlsEnabled(true);
    if (!up.unionbusy && !up.localbusy)
        m_window.setModeText(texts::kIdle);
    m_window.focusGrid();
}

} // namespace submit
