/*
 * Takes the record under edit from the submit command to a running upload. mnuSubmit_Click wraps
 * run, which asks its questions, finds the targets, settles rules and document type, copies the
 * record, runs the local save, then checks and encodes the copy and starts the session. A step
 * that returns false ends the chain. The steps pass their results on through state.upload,
 * state.kind and one Rules value, which applyRules fills and chooseDocumentType may amend, so
 * their order matters.
 */
#include "submit/SubmitCommand.h"

#include "aids/CatalogAids.h"
#include "config/HostSettings.h"
#include "editor/EditActions.h"
#include "editor/EditorContext.h"
#include "editor/EditorState.h"
#include "editor/RecordClassifier.h"
#include "editor/RecordEdits.h"
#include "editor/SubmitView.h"
#include "editor/SubmitWorkflow.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/GridModel.h"
#include "record/Iso2709Writer.h"
#include "record/UploadImage.h"
#include "record/colsubfield.h"
#include "record/field.h"
#include "shell/LocalStore.h"
#include "shell/SinkMessages.h"
#include "submit/PriceStrip.h"
#include "submit/SearchProof.h"
#include "submit/SessionErrors.h"
#include "submit/SessionTexts.h"
#include "submit/SubmitSession.h"
#include "submit/UploadHandover.h"
#include "submit/UploadTargets.h"
#include "validation/DataCheck.h"
#include "validation/DocTypeRules.h"
#include "validation/FieldFinder.h"
#include "validation/HeadlessGrid.h"
#include "validation/IsbnIssn.h"
#include "z39_50_control/Tarnic.h"

namespace submit {

namespace {

// Shared by the cnmarc and usmarc branches of the update rules, so both refuse a changed language
// in the same words.
const QString kNoLanguageChange = QStringLiteral("更新记录时不允许改变语种，提交无效！");

// Gives the first 099 in record order, or a null pointer when there is none. firstValue and
// subfieldValues accept that null, so their callers need no test of their own.
FieldPtr first099(const colfield& record)
{
    for (const FieldPtr& f : record.fields())
        if (f->id() == QLatin1String("099"))
            return f;
    return FieldPtr();
}

// Collects the contents of all subfields with this code, in their order in the field. The code is
// compared with its bar, as in "|a", and Item counts from 1, hence the loop bounds. A null field
// gives an empty list.
QStringList subfieldValues(const FieldPtr& f, const char* code)
{
    QStringList values;
    const ColsubfieldPtr subs = f ? f->subfields() : ColsubfieldPtr();
    for (int k = 1; subs && k <= subs->count(); ++k)
        if (subs->Item(k)->subid == QLatin1String(code))
            values.append(subs->Item(k)->subcontent);
    return values;
}

// An empty result can mean a missing field, a missing subfield or an empty one; the callers treat
// these alike.
QString firstValue(const FieldPtr& f, const char* code)
{
    const QStringList values = subfieldValues(f, code);
    return values.isEmpty() ? QString() : values.first();
}

enum class Server { Union, Local };

// The server's host, or for group 2 its Japanese databases' own host when one is set.
QString hostOf(const platform::SettingsStore& settings, Server server, long group)
{
    using platform::Setting;
    const bool onUnion = server == Server::Union;
    // A group of -1 skips this branch. That is how run and targetHost ask for the general host
    // when both servers are targets.
    if (group == 2) {
        const QString japanese = platform::readValue(settings,
                                                     onUnion ? Setting::UploadGroupHost : Setting::LocalGroupHost,
                                                     QStringLiteral("jpdatabase"))
                                     .trimmed();
        // A blank entry is no error: the lookup falls through to the general host.
        if (!japanese.isEmpty())
            return japanese;
    }
    return platform::readValue(settings, onUnion ? Setting::UploadHost : Setting::LocalHost).trimmed();
}

// Any format other than cnmarc goes to the usmarc classifier. applyRules allows for a result
// outside 0 to 3.
int groupOf(editor::EditorState& state)
{
    return state.marcformat == QLatin1String("cnmarc") ? editor::langgroupcnmarc(state)
                                                       : editor::langgroupusmarc(state);
}

} // namespace

// The range is tested before the narrowing to int, so a large long cannot wrap round into a valid
// group.
QString SubmitCommand::databasecaption(long group)
{
    return group >= 0 && group <= 3 ? SearchProof::uniondatabasecaption(int(group)) : QString();
}

bool SubmitCommand::mnuSubmit_Click()
{
    // Stays false when an exception ends the run, so the caller does not take a failed command for
    // a started upload.
    bool started = false;
    // A run-time error ends the command with its number, as the sessions do.
    try {
        started = run();
    } catch (const vb::RuntimeError& error) {
        showSessionError(m_ctx, m_hooks, error.number());
    } catch (const TarnicError& error) {
        showSessionError(m_ctx, m_hooks, error.number());
    } catch (const std::exception&) {
        // Other exceptions carry no run-time error number, so the one for an invalid procedure
        // call is shown. This general handler has to stay last, because handlers are tried in
        // order.
        showSessionError(m_ctx, m_hooks, vb::InvalidProcedureCall);
    }
    // Reached after an error too, since the handlers above do not rethrow. The context's own focus
    // function is preferred to the view's.
    if (m_ctx.focusGrid)
        m_ctx.focusGrid();
    else if (m_ctx.view)
        m_ctx.view->focusGrid();
    return started;
}

bool SubmitCommand::run()
{
    editor::EditorState& st = m_ctx.state;
    editor::UploadState& up = st.upload;
    // Clears the follow-up left by an earlier submit. This must come before askAction, which sets
    // MergeRequested when 099 |b is m.
    up.uploadstate = editor::UploadFollowUp::None;
    if (!checkIsbnIssn() || !askAction())
        return false;
    // Fills the three target flags. They are read again by the local save, the checks and
    // targetHost below, so they must be settled first.
    checkuploadtarget(m_ctx.settings, m_ctx.messages, up.uploadtargetflags);
    if (!up.uploadtargetflags[TargetUnionServer] && !up.uploadtargetflags[TargetLocalServer]
        && !up.uploadtargetflags[TargetLocalStore]) {
        shell::tell(m_ctx.messages, QStringLiteral("请设置上载目的地"));
        return false;
    }
    Rules rules;
    if (!applyRules(rules) || !chooseDocumentType(rules))
        return false;

    // The upload's encoding and action are this submit's: the local save's
    // dialog may answer both for the store, the upload keeps its own encoding.
    const QString charset = defaultUploadLanguage(m_ctx.settings);
    if (m_ctx.checkmarc)
        m_ctx.checkmarc(-1, QStringLiteral("00000"));
    // Taken before the local save hook runs, so what that hook does to the record under edit does
    // not reach the upload. The steps from unionChecks to encode work on this copy.
    const ColfieldPtr copy = editor::copyRecord(*st.editrecord, st.marcformat);
    // Zero means not yet chosen. The local save may set 1 or 2; if it sets neither, a new union
    // record gives 1 and any other gives 2.
    up.uploadaction = 0;
    if (up.uploadtargetflags[TargetLocalStore] && m_hooks.savetolocalstore)
        m_hooks.savetolocalstore();
    if (up.uploadaction != 1 && up.uploadaction != 2)
        up.uploadaction = validation::isnewunionrecord(*st.editrecord, st.marcformat) ? 1 : 2;
    up.uploadcharset = charset;

    // With the local store as the one target the work ends here. False then means that no upload
    // started, not that the save failed.
    if (!up.uploadtargetflags[TargetUnionServer] && !up.uploadtargetflags[TargetLocalServer])
        return false;
    // Runs when the union server is the one server target. With the local server among the
    // targets, the copy skips the data check, price strip, stamp and rights filter.
    if (up.uploadtargetflags[TargetUnionServer] && !up.uploadtargetflags[TargetLocalServer]
        && !unionChecks(*copy, rules))
        return false;
    // Comes after unionChecks, which can change the copy, so that fields left empty there are also
    // seen before encoding.
    if (m_hooks.removeemptyfields)
        m_hooks.removeemptyfields(*copy);
    bool stop = false;
    const QString host = targetHost(stop);
    if (stop)
        return false;
    // Needs the host found above, because the language set for that host takes part in choosing
    // the encoding.
    if (!encode(*copy, host))
        return false;

    SubmitSession::UploadStart start;
    start.host1 = host;
    start.host1IsUnion = up.uploadtargetflags[TargetUnionServer];
    // targetHost gave the union host for this case, so the local server becomes the second host.
    // It is looked up with group -1, which means its general host.
    if (up.uploadtargetflags[TargetUnionServer] && up.uploadtargetflags[TargetLocalServer]) {
        start.host2 = hostOf(m_ctx.settings, Server::Local, -1);
        if (start.host2.isEmpty()) {
            shell::tell(m_ctx.messages, texts::kNoDefaultHost);
            return false;
        }
    }
    return m_session.startUpload(start);
}

// Works on the grid rows, so it judges the text as shown. A bad or empty number does not stop the
// submit by itself: it sets problem, and one question at the end decides. Without an editor there
// is nothing to walk and the check passes.
bool SubmitCommand::checkIsbnIssn()
{
    if (!m_ctx.editor)
        return true;
    const platform::GridModel& grid = m_ctx.editor->grid;
    const validation::IsbnIssnTags tags = validation::isbnissntags(m_ctx.state.marcformat);
    if (tags.isbn.isEmpty())
        return true; // no ISBN or ISSN tags to check in this format
    // One 099 row with |aMRVB, or |aMRV and a space, in either case and without |b, turns the ISBN
    // check off for the whole record. ISSN values are still checked.
    bool skipIsbn = false;
    for (int r = 1; r < grid.rows(); ++r) {
        const QString text = grid.text(r, editor::ColContent);
        if (grid.text(r, editor::ColTag) == QLatin1String("099")
            && (text.contains(QLatin1String("|aMRVB"), Qt::CaseInsensitive)
                || text.contains(QLatin1String("|aMRV "), Qt::CaseInsensitive))
            && !text.contains(QLatin1String("|b"), Qt::CaseInsensitive)) {
            skipIsbn = true;
            break;
        }
    }
    bool problem = false;
    // Follows one tag down the rows. A row with a tag opens or ends a field, and rows with an
    // empty tag belong to the field above. For the rows tag, |a, |z, tag, |a, occurrence ends at 2
    // and both |a rows are examined.
    const auto walk = [&](const QString& tag, const QString& kind, const QString& name) {
        int occurrence = 0;
        int fieldRow = 0;
        bool inside = false;
        for (int r = 1; r < grid.rows(); ++r) {
            const QString rowTag = grid.text(r, editor::ColTag);
            if (rowTag == tag) {
                ++occurrence;
                // Kept with occurrence because moveisbntoz has to be told which of several fields
                // with this tag to change.
                fieldRow = r;
                inside = true;
                continue;
            }
            if (!rowTag.isEmpty()) {
                inside = false;
                continue;
            }
            if (!inside || grid.text(r, editor::ColCode) != QLatin1String("|a"))
                continue;
            // Closing the field at its first |a means a second |a in it is not examined. A field
            // with no |a at all passes without a message.
            inside = false;
            if (kind == QLatin1String("isbn") && skipIsbn)
                continue;
            const QString value = grid.text(r, editor::ColContent);
            if (value.isEmpty()) {
                shell::tell(m_ctx.messages, name + QStringLiteral("为空"));
                problem = true;
            } else if (!validation::checkisbnissn(value, kind)) {
                if (shell::tell(m_ctx.messages,
                                QStringLiteral("是否将错误的") + name + value + QStringLiteral("移至|z?"),
                                platform::Buttons::YesNo)
                    == platform::Answer::Yes)
                    m_ctx.actions.moveisbntoz(fieldRow, occurrence, tag);
                // Set even when the user accepts the move to |z, so the closing question is still
                // asked.
                problem = true;
            }
        }
    };
    walk(tags.isbn, QStringLiteral("isbn"), QStringLiteral("ISBN"));
    walk(tags.issn, QStringLiteral("issn"), QStringLiteral("ISSN"));
    return !problem
           || shell::tell(m_ctx.messages, QStringLiteral("是否继续提交数据？"), platform::Buttons::YesNo)
                  == platform::Answer::Yes;
}

// Picks one question from 099 |b and stops the submit unless it is answered with Yes. A missing or
// blank 099, or a field that matches no case, passes without a question. The code is trimmed and
// lower-cased first, so "U " counts as u.
bool SubmitCommand::askAction()
{
    editor::EditorState& st = m_ctx.state;
    const FieldPtr f = first099(*st.editrecord);
    if (!f || f->content().trimmed().isEmpty())
        return true;
    const QString code = firstValue(f, "|b").trimmed().toLower();
    const QString number = firstValue(f, "|a").trimmed();
    QString question;
    if (code == QLatin1String("u")) {
        // For a replaced record the last letter of the number picks the wording: a number ending
        // in a small m asks about the second-level database, any other about a brief record.
        if (st.origin.replaced)
            question = number.endsWith(QLatin1Char('m')) ? QStringLiteral("是否要覆盖二级库记录？")
                                                         : QStringLiteral("是否要覆盖简编记录？");
        else
            question = validation::isnewunionrecord(*st.editrecord, st.marcformat)
                           ? QStringLiteral("是否要新增记录？")
                           : QStringLiteral("是否要更新原记录？");
    } else if (code == QLatin1String("n")) {
        question = QStringLiteral("是否要新增记录？");
    } else if (code == QLatin1String("m")) {
        // The one case that also writes state: the follow-up and the number to keep go into
        // state.upload, where the session finds them.
        st.upload.uploadstate = editor::UploadFollowUp::MergeRequested;
        st.upload.maintaincontrolnumber = number;
        question = QStringLiteral("是否要合并记录？");
    } else if (code == QLatin1String("d")) {
        question = QStringLiteral("是否要删除记录？");
    } else if (f->content().contains(QLatin1String("mrv "), Qt::CaseInsensitive)
               || f->content().contains(QLatin1String("mrvb"), Qt::CaseInsensitive)) {
        // Reached when |b is none of u, n, m and d. The whole field text is searched, so the mark
        // counts in whichever subfield it stands.
        question = QStringLiteral("是否要新增馆藏？");
    }
    return question.isEmpty()
           || shell::tell(m_ctx.messages, question, platform::Buttons::YesNo) == platform::Answer::Yes;
}

// Looks for the proof of a duplicate search in the local store. With no store the result is the
// same as for a search not made: the user is told which database to search, and the callers simply
// stop.
bool SubmitCommand::isduplicatechecked(int group)
{
    shell::LocalStore* store = m_ctx.localStore ? m_ctx.localStore() : nullptr;
    if (store
        && SearchProof(*m_ctx.state.editrecord, m_ctx.state.marcformat, m_ctx.settings, *store, m_ctx.messages)
               .isduplicatechecked(group))
        return true;
    shell::tell(m_ctx.messages, QStringLiteral("您没有在") + databasecaption(group)
                                    + QStringLiteral("中查重，请查重后再提交记录！"));
    return false;
}

// Applies the language rules to a usmarc update. sixth is the sixth character of the number in 099
// |a, or null when that number is too short, and group is what the record's present content is
// classed as.
bool SubmitCommand::updateRulesUsmarc(QChar sixth)
{
    editor::EditorState& st = m_ctx.state;
    const int group = editor::langgroupusmarc(st);
    if (sixth == QLatin1Char('4') && group == 1) {
        shell::tell(m_ctx.messages, kNoLanguageChange);
        return false;
    }
    // A number with 2 whose record is now classed as group 3 may go on, but only with one of the
    // five language codes below and the user's consent.
    if (sixth == QLatin1Char('2') && group == 3) {
        QString code;
        for (const FieldPtr& f : st.editrecord->fields())
            if (f->id() == QLatin1String("008")) {
                // Positions count from 0, so 35 to 37 need at least 38 characters. Shorter content
                // is taken whole, and then passes only if it is itself one of the listed codes.
                code = f->content().size() >= 38 ? f->content().mid(35, 3) : f->content();
                break;
            }
        static const QStringList cyrillic = {QStringLiteral("rus"), QStringLiteral("ukr"), QStringLiteral("bel"),
                                             QStringLiteral("bul"), QStringLiteral("scc")};
        if (!cyrillic.contains(code.toLower())) {
            shell::tell(m_ctx.messages, kNoLanguageChange);
            return false;
        }
        if (shell::tell(m_ctx.messages,
                        QStringLiteral("更新外文库记录时，将008/35-37修改为") + code
                            + QStringLiteral(",是否继续提交?"),
                        platform::Buttons::YesNo)
            != platform::Answer::Yes)
            return false;
    }
    // The group follows the number the record already carries, not the classifier. With 2 in the
    // sixth place the group becomes 1, even when the classifier said 3.
    st.kind.langgroup = sixth == QLatin1Char('4') ? 3 : 1;
    return true;
}

bool SubmitCommand::applyRules(Rules& rules)
{
    editor::EditorState& st = m_ctx.state;
    const colfield& record = *st.editrecord;
    if (!validation::isnewunionrecord(record, st.marcformat)) {
        const FieldPtr f = first099(record);
        if (firstValue(f, "|b") != QLatin1String("u"))
            return true;
        QString number;
        // The first |a with a union prefix wins, and other numbers in the field are passed over.
        // The prefix is matched in capitals only.
        for (const QString& a : subfieldValues(f, "|a"))
            if (a.startsWith(QLatin1String("MRV ")) || a.startsWith(QLatin1String("MRVB"))) {
                number = a;
                break;
            }
        // Index 5 is the sixth character: "MRVB03" gives 3. A number of five characters or fewer
        // gives a null QChar, which matches none of the digits tested below.
        const QChar sixth = number.size() > 5 ? number.at(5) : QChar();
        if (st.marcformat == QLatin1String("cnmarc")) {
            const int group = editor::langgroupcnmarc(st);
            // The digit and the present classification contradict each other here: 1 against group
            // 2, or 3 against group 0. Other pairs pass, and the digit alone then sets the group:
            // 3 gives 2, anything else gives 0.
            if ((sixth == QLatin1Char('1') && group == 2) || (sixth == QLatin1Char('3') && group == 0)) {
                shell::tell(m_ctx.messages, kNoLanguageChange);
                return false;
            }
            st.kind.langgroup = sixth == QLatin1Char('3') ? 2 : 0;
        } else if (!updateRulesUsmarc(sixth)) {
            return false;
        }
        rules.applied = true;
        // A record with a union control number counts as level X without being rated;
        // cataloginglevel is asked only for the others.
        rules.level = validation::hasUnionControlNumber(record, st.marcformat)
                          ? QStringLiteral("X")
                          : validation::cataloginglevel(record, st.marcformat, int(st.kind.doctype),
                                                        int(st.kind.langgroup), m_ctx.settings);
        rules.templateCode = QStringLiteral("001");
        return true;
    }
    rules.applied = true;
    rules.newRecord = true;
    const int group = groupOf(st);
    if (group < 0 || group > 3) {
        // The classifier could not settle the language, so it is left to the chooser. The
        // duplicate proof and the level both depend on it, and chooseDocumentType makes up for
        // them once a database is picked.
        rules.templateCode = QStringLiteral("101");
        return true;
    }
    if (!isduplicatechecked(group))
        return false;
    rules.level = validation::cataloginglevel(record, st.marcformat, int(st.kind.doctype), group, m_ctx.settings);
    rules.templateCode = QStringLiteral("001");
    return true;
}

// Shows the chooser until checkdoctype accepts the choice. Cancelling, a message with "ERROR:" or
// declining to choose again stops the submit. The accepted group, material and subtype go into
// state.kind, where unionChecks and targetHost read them.
bool SubmitCommand::chooseDocumentType(Rules& rules)
{
    editor::EditorState& st = m_ctx.state;
    // Reset before the early return, so a subtype from an earlier submit does not linger when no
    // rules apply.
    st.kind.subtype = 0;
    if (!rules.applied)
        return true;
    aids::CatalogAids* aids = m_ctx.editor ? m_ctx.editor->services.aids : nullptr;
    if (!aids)
        return false;
    for (;;) {
        aids::TemplateChoice preset;
        preset.database = int(st.kind.langgroup);
        preset.material = int(st.kind.doctype);
        preset.subtype = st.kind.subtype;
        const aids::TemplateChoice chosen = aids->chooseTemplate(nullptr,
                                                                 QStringLiteral("sel") + rules.templateCode,
                                                                 preset);
        if (chosen.subtype == -1 || chosen.cancelled())
            return false;
        // True for code 101 but not for 001. The two steps applyRules put off are done here, and
        // again in each round, because another database may have been chosen.
        if (rules.templateCode.startsWith(QLatin1Char('1'))) {
            if (!isduplicatechecked(chosen.database))
                return false;
            rules.level = validation::cataloginglevel(*st.editrecord, st.marcformat, int(st.kind.doctype),
                                                      chosen.database, m_ctx.settings);
        }
        // A reference into the state, so the text of the last check is still there after the
        // return. It is cleared so that one round's message does not run into the next.
        QString& message = st.checks.checktext;
        message.clear();
        if (validation::checkdoctype(*st.editrecord, st.marcformat, chosen.database, chosen.material,
                                     chosen.subtype, rules.level, message)) {
            st.kind.langgroup = chosen.database;
            st.kind.doctype = chosen.material;
            st.kind.subtype = chosen.subtype;
            return true;
        }
        if (message.contains(QLatin1String("ERROR:"))) {
            shell::tell(m_ctx.messages, message);
            return false;
        }
        if (shell::tell(m_ctx.messages, message + QStringLiteral("是否重新选择？"), platform::Buttons::YesNo)
            != platform::Answer::Yes)
            return false;
        // The next round opens on the refused database and subtype. The material is not carried
        // over, so its preset stays what state.kind already held.
        st.kind.langgroup = chosen.database;
        st.kind.subtype = chosen.subtype;
    }
}

// Prepares the copy for the union server. The order counts: the data check sees the copy before
// prices are stripped for group 1 and before the stamp is set, and the rights filter gets the
// result of both.
bool SubmitCommand::unionChecks(colfield& copy, const Rules& rules)
{
    editor::EditorState& st = m_ctx.state;
    if (rules.applied) {
        QString& message = st.checks.checktext;
        message.clear();
        validation::DataCheckInput input;
        input.format = st.marcformat;
        input.langgroup = int(st.kind.langgroup);
        input.doctype = int(st.kind.doctype);
        input.subtype = st.kind.subtype;
        input.level = rules.level;
        input.newRecord = rules.newRecord;
        input.messages = &m_ctx.messages;
        // Used when the window supplies no check grid. It is built over the same copy that
        // checkdata examines.
        validation::HeadlessGrid headless(copy);
        validation::CheckGrid& grid = m_ctx.checkGrid ? *m_ctx.checkGrid : headless;
        if (!validation::checkdata(copy, input, m_ctx.settings, grid, message)) {
            // Shown before the question below, which refers the user to these results. Any "ERROR"
            // in the text ends the submit without asking.
            if (m_ctx.showCheckResults)
                m_ctx.showCheckResults(message);
            if (message.contains(QLatin1String("ERROR")))
                return false;
            if (shell::tell(m_ctx.messages, QStringLiteral("见右上角的数据检测结果，请确定是否继续提交？"),
                            platform::Buttons::YesNo)
                != platform::Answer::Yes)
                return false;
        }
        if (st.kind.langgroup == 1)
            stripprices(copy);
        if (m_hooks.stampcatalogingsource)
            m_hooks.stampcatalogingsource(copy, false, rules.level);
    }
    // Stands outside the rules block, so an update to which no rules applied is filtered as well.
    if (m_hooks.applyupdaterights)
        m_hooks.applyupdaterights(copy, int(st.kind.langgroup));
    return true;
}

// With both servers as targets this returns the union host and leaves the local one to run. It
// passes -1 then, so a separate Japanese host is used only when there is a single server. stop is
// set exactly when the host is empty.
QString SubmitCommand::targetHost(bool& stop)
{
    const editor::UploadState& up = m_ctx.state.upload;
    const long group = m_ctx.state.kind.langgroup;
    QString host;
    if (up.uploadtargetflags[TargetUnionServer] && up.uploadtargetflags[TargetLocalServer])
        host = hostOf(m_ctx.settings, Server::Union, -1);
    else if (up.uploadtargetflags[TargetUnionServer])
        host = hostOf(m_ctx.settings, Server::Union, group);
    else
        host = hostOf(m_ctx.settings, Server::Local, group);
    stop = host.isEmpty();
    if (stop)
        shell::tell(m_ctx.messages, texts::kNoDefaultHost);
    return host;
}

bool SubmitCommand::encode(colfield& copy, const QString& host)
{
    editor::UploadState& up = m_ctx.state.upload;
    // The host's language decides this upload's encoding; the setting stays.
    const QString language = platform::readValue(m_ctx.settings, platform::Setting::HostLanguage, host);
    // uploadcharset is both input and result: run stored the default there, and this replaces it
    // with the encoding for the host.
    up.uploadcharset = uploadCharsetFor(up.uploadcharset, language);
    Iso2709WriteStatus status;
    const QByteArray written = writeIso2709(up.uploadcharset, m_ctx.state.marcformat, copy, status);
    up.uploadbytes = record::uploadImage(up.uploadcharset, written);
    // Counted on the finished image, so it is a length in bytes and not in characters.
    up.uploadlength = long(up.uploadbytes.size());
    // An empty result is the writer's sign of failure, and status then says why. The writer's own
    // output is tested, not the image made from it.
    if (written.isEmpty())
        shell::tell(m_ctx.messages, recordErrorText(status));
    return !written.isEmpty();
}

// Submits the record as an update by changing its 099 for the length of the call. The bytes are
// encoded before mnuSubmit_Click returns, so putting the old content back does not alter what is
// sent. A record without 099 is left alone.
void SubmitCommand::markrecordupdated()
{
    editor::EditorState& st = m_ctx.state;
    const FieldPtr f = first099(*st.editrecord);
    if (!f)
        return;
    const QString kept = f->content();
    editor::mark099AsUpdate(*st.editrecord, st.marcformat);
    // A new record keeps its 099 as it was and submits nothing.
    if (!validation::isnewunionrecord(*st.editrecord, st.marcformat))
        mnuSubmit_Click();
    // Run-time errors of the submit are handled inside mnuSubmit_Click, so this line is still
    // reached after them. Content that did not change is not written again.
    if (f->content() != kept)
        f->setContentSplitLater(kept);
}

} // namespace submit
