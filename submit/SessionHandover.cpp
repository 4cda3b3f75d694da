// The record hand-over after Init: the library code, the union copy prepared
// again with the editor's source fields, the bytes, the database and the
// Extended Services update (or the search for the server's copy).

#include "submit/SubmitSession.h"

#include "config/HostSettings.h"
#include "editor/EditorState.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/RecordLookup.h"
#include "record/UploadImage.h"
#include "record/field.h"
#include "shell/SinkMessages.h"
#include "shell/TarnicHost.h"
#include "submit/SessionTexts.h"
#include "submit/UploadHandover.h"
#include "validation/FieldFinder.h"
#include "z39_50_control/Tarnic.h"

namespace submit {

namespace {

// Case-sensitive, and the blank counts: "MRV 12" and "MRVB12" pass, "MRV12" does not.
bool isUnionNumber(const QString& number)
{
    return number.startsWith(QLatin1String("MRV ")) || number.startsWith(QLatin1String("MRVB"));
}

// Returns the first match. A missing subfield and an empty one look the same to the caller. The
// code carries its delimiter, as in "|a", and items count from 1.
QString handoverSubfield(const field& f, const QString& code)
{
    const ColsubfieldPtr subs = f.subfields();
    for (int k = 1; subs && k <= subs->count(); ++k) {
        if (subs->Item(k)->subid == code)
            return subs->Item(k)->subcontent;
    }
    return QString();
}

} // namespace

// Names the charset for reading the bytes back only; setUploadRecord still writes with
// uploadcharset. With IsMervoSer true, usmarc in "utf-8" is read as "unicode(utf-8)", while cnmarc
// in "utf-8" keeps its name.
QString SubmitSession::parseCharset(int which) const
{
    const editor::UploadState& up = m_ctx.state.upload;
    if (instance(which).host->control().IsMervoSer() && m_ctx.state.marcformat == QLatin1String("usmarc")
        && up.uploadcharset == QLatin1String("utf-8"))
        return QStringLiteral("unicode(utf-8)");
    return up.uploadcharset;
}

// Replaces the upload bytes with a fresh encoding of the copy. A failed write is told to the user
// and then thrown before either upload field changes, so the old bytes and length still belong
// together.
void SubmitSession::setUploadRecord(const colfield& copy)
{
    editor::UploadState& up = m_ctx.state.upload;
    Iso2709WriteStatus status;
    const QByteArray written = writeIso2709(up.uploadcharset, m_ctx.state.marcformat, copy, status);
    if (written.isEmpty()) {
        shell::tell(m_ctx.messages, recordErrorText(status));
        throw vb::RuntimeError(status.errorNumber ? status.errorNumber : vb::InvalidProcedureCall);
    }
    up.uploadbytes = record::uploadImage(up.uploadcharset, written);
    // Taken from the finished image, not from the written record, because uploadFits compares this
    // length with the size of the bytes.
    up.uploadlength = long(up.uploadbytes.size());
}

// Reached from OnInitResponse after an accepted login, or straight from startUpload when the
// session is still open. One call leads to at most one request, a Search or an Upload.
void SubmitSession::continueafterinit(int which)
{
    editor::UploadState& up = m_ctx.state.upload;
    editor::EditorState& st = m_ctx.state;
    Instance& in = instance(which);
    Tarnic& ctl = control(which);
    in.tag = ConnectionTag::InitAnswered;
    m_window.setConnectionText(ctl.Server() + texts::kInitialised);
    // Only this tag lets startUpload reuse the connection; with another one it connects again.
    in.tag = ConnectionTag::Initialised;

    const int targetdb = int(st.kind.langgroup);
    // Only ever raised here; startUpload clears it for each submit.
    if (in.servesUnion && grantsLangGroup(ctl.LibraryCode(), targetdb))
        up.databasegranted = true;
    // The granted union copy goes from image to record, is adjusted, and is encoded again. If it
    // can't be parsed, the bytes prepared earlier are sent unchanged.
    if (in.servesUnion && up.databasegranted) {
        const QByteArray bytes = record::recordFromImage(up.uploadcharset, up.uploadbytes);
        const ColfieldPtr copy = readIso2709(parseCharset(which), st.marcformat, false, bytes);
        if (copy) {
            prepareafterinit(*copy);
            setUploadRecord(*copy);
        }
    }
    // The same floor as in uploadFits: a length of 10 stops here, 11 goes on.
    if (up.uploadlength <= 10)
        return;

    const bool fetching = which == 1 && in.servesUnion && editor::searchesForFollowUp(up.uploadstate);
    // In the MergeFetch state instance 1 hands over no record bytes.
    if (!(which == 1 && up.uploadstate == editor::UploadFollowUp::MergeFetch)) {
        ctl.PrepareUploadRecord(int(up.uploadlength));
        const QString syntax = recordSyntaxOid(st.marcformat);
        if (!syntax.isEmpty())
            ctl.setRecordSyntax(syntax);
        ctl.setUploadRecordBytes(up.uploadbytes);
    }

    // The database of the server this instance serves.
    const QString db = platform::readValue(m_ctx.settings,
                                           in.servesUnion ? platform::Setting::UploadDatabase
                                                          : platform::Setting::LocalDatabase,
                                           databaseGroup(st.marcformat, targetdb));
    ctl.setTmpDbName(db);
    // No answer will come without a request, so what startSession set is undone here. The tag
    // stays Initialised, and the next submit can use the open session.
    if (db.trimmed().isEmpty()) {
        shell::tell(m_ctx.messages, texts::kNoDatabase);
        stopWatchdog(which);
        busyFlag(which) = false;
        m_window.setModeText(texts::kIdle);
        setControlsEnabled(true);
        m_window.focusGrid();
        return;
    }
    startWatchdog(which);
    if (fetching) {
        ctl.Search(QStringLiteral("upload"), QStringLiteral("upload"), db,
                   serverCopyQuery(up.maintaincontrolnumber, up.uploadcharset, m_ctx.messages));
        return;
    }
    // Stays empty for a host outside the union; the control's code is then left alone and the
    // trace shows "-".
    const QString libraryCode = in.servesUnion ? uploadLibraryCode(int(st.kind.doctype), targetdb) : QString();
    if (in.servesUnion)
        ctl.setLibraryCode(libraryCode);
    // The host's package as the settings hold it now: a change reaches a session
    // that is already open (empty: the package the union server takes).
    ctl.setUpdatePackageOid(
        config::HostSettings(m_ctx.settings, m_ctx.messages).connection(in.hostName).updatePackage);
    const int action = in.insertInstead ? 1 : up.uploadaction;
    if (m_hooks.trace)
        m_hooks.trace(
            QStringLiteral("upload %1 %2 %3 %4 %5 %6 %7")
                .arg(which)
                .arg(db)
                .arg(action)
                .arg(recordSyntaxOid(st.marcformat), libraryCode.isEmpty() ? QStringLiteral("-") : libraryCode)
                .arg(up.uploadlength)
                .arg(ctl.UpdatePackageOid()));
    // Set before the call, so that a close arriving during it already counts as a lost upload.
    // OnClosed ignores reason 7 only while this is false.
    in.awaitingAnswer = true;
    ctl.Upload(db, action);
}

// Changes the copy in place and only reads the edited record. Unless every condition below holds,
// the copy stays as it was parsed.
void SubmitSession::prepareafterinit(colfield& copy)
{
    const editor::EditorState& st = m_ctx.state;
    const QString& format = st.marcformat;
    const bool newrecord = validation::isnewunionrecord(copy, format);
    const QString number001 = getMarcValue(copy, {.tag = QStringLiteral("001"), .format = format});
    // A record that is not new and whose 001 starts with "MRV " gets X without asking
    // cataloginglevel.
    const QString level = !newrecord && number001.startsWith(QLatin1String("MRV "))
                              ? QStringLiteral("X")
                              : validation::cataloginglevel(copy, format, int(st.kind.doctype),
                                                            int(st.kind.langgroup), m_ctx.settings);
    const int at099 = findFieldIndex(copy, QStringLiteral("099"), format, -1, false, TagMatch::Block);
    const FieldPtr f099 = at099 > 0 ? copy.Item(at099) : FieldPtr();
    const QString number = f099 ? handoverSubfield(*f099, QStringLiteral("|a")) : QString();
    const QString status = f099 ? handoverSubfield(*f099, QStringLiteral("|b")) : QString();
    const QString region = platform::readValue(m_ctx.settings, platform::Setting::InstitutionRegion);
    // A missing 099 gives an empty number and ends here. The hook runs only after the cheaper
    // tests pass, but before the level is looked at; language group 3 needs no X.
    if (!isUnionNumber(number) || status != QLatin1String("u") || region.isEmpty() || !m_hooks.collectfieldkeys
        || !m_hooks.collectfieldkeys() || !(level == QLatin1String("X") || st.kind.langgroup == 3))
        return;
    const colfield& edited = *st.editrecord;
    if (format == QLatin1String("cnmarc")) {
        int p = 0;
        // Drops the 8xx fields ahead of the first 9xx and leaves that field's position in p, or 0
        // if there is none. After a removal k stays, since the next field has moved into its
        // place.
        for (int k = 1; k <= copy.count();) {
            const QString tag = copy.Item(k)->id();
            if (tag.startsWith(QLatin1Char('9'))) {
                p = k;
                break;
            }
            if (tag.startsWith(QLatin1Char('8'))) {
                copy.remove(k);
                continue;
            }
            ++k;
        }
        // With 001, 200, 905 left in the copy, p is 3. Two edited 8xx fields go in with positions
        // 2 and 3, keeping their order ahead of 905.
        for (int k = 1; k <= edited.count(); ++k) {
            const FieldPtr f = edited.Item(k);
            if (f->id().startsWith(QLatin1Char('9')))
                break;
            if (!f->id().startsWith(QLatin1Char('8')))
                continue;
            if (p != 0) {
                copy.insert(f->id(), f->indicator(), f->content(), p - 1);
                ++p;
            } else {
                copy.append(f->id(), f->indicator(), f->content(), format, QStringLiteral("nothing"));
            }
        }
    } else if (format == QLatin1String("usmarc")) {
        const int p = findFieldIndex(copy, QStringLiteral("040"), format, -1, false, TagMatch::Block);
        // The copy's own 040 goes even when the edited record has none.
        if (p > 0)
            copy.remove(p);
        const int own = findFieldIndex(edited, QStringLiteral("040"), format, -1, false, TagMatch::Block);
        if (own > 0) {
            const FieldPtr f = edited.Item(own);
            copy.insert(f->id(), f->indicator(), f->content(), p - 1);
        }
    }
    // Only the leader's first character comes from the edited record: "abc" over "xyz" gives
    // "ayz". An empty content on either side leaves it alone.
    if (copy.count() > 0 && edited.count() > 0) {
        const FieldPtr leader = copy.Item(1);
        const QString own = edited.Item(1)->content();
        if (leader->id() == QLatin1String("000") && !own.isEmpty() && !leader->content().isEmpty())
            leader->setContent(own.left(1) + leader->content().mid(1));
    }
}

} // namespace submit
