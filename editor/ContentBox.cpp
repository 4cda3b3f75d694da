/*
 * Takes an edit in the content box from the first key to the committed record. gotFocus arms the
 * box; keyDown passes or refuses a key and, for one that edits, raises the mark and notes an
 * authority-controlled field. enter, leave and commitPending act on a raised mark: checkFieldText
 * refuses or rewrites the text, then commitRow hands it to the engine, the grid and the tree. They
 * share the box's text and mark and the selection in the context's state, and return the window's
 * next steps in an Outcome. authorityLookup comes last, once the selection has left the noted
 * field.
 */
#include "editor/ContentBox.h"
#include "editing/FieldSettings.h"

#include "editor/EditEngine.h"
#include "editor/EditorContext.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "editing/KeyBindings.h"
#include "editing/NodeKey.h"
#include "editor/LeaderText.h"
#include "record/TagRules.h"
#include "editor/RecordViews.h"
#include "editing/SubfieldText.h"
#include "editing/TypedContent.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "query/AuthorityQuery.h"
#include "record/RecordLookup.h"
#include "shell/ErrorMessages.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace editor {

using platform::TreeNode;

namespace {

const QString kMarkChanged = QStringLiteral("1");
const QString kMarkUnchanged = QStringLiteral("0");

// Keys that only move or select; everything else edits the text.
bool movesOnly(int code)
{
    // The ranges leave gaps at Backspace (8), the space bar (32) and Delete (46), so these three
    // count as edits although their neighbours only move or select.
    return code != vk::ProcessKey
           && inRanges(
               code,
               {{0, vk::Back - 1}, {vk::Tab, 31}, {vk::Prior, vk::Insert}, {vk::Help, vk::Help}, {vk::F1, 128}});
}

} // namespace

int contentBoxHeight(int length)
{
    // The division is by whole numbers: 65 characters give 405, 66 to 129 give 405 * 2 = 810, and
    // 130 already gives 405 * 3 = 1215.
    return length <= 65 ? 405 : 405 * (length / 65 + 1);
}

QString authorityLookupQuery(const QString& text, const QString& charset, platform::MessageSink& sink)
{
    return query::authorityQuery(text, charset, sink);
}

ContentBox::ContentBox(EditorContext& context, EditEngine& engine, TreeNavigator& navigator, RecordViews& views)
    : m_ctx(context), m_engine(engine), m_nav(navigator), m_views(views)
{
}

void ContentBox::gotFocus()
{
    // An empty mark makes enter() return at once, so the box must have had the focus before Enter
    // can move on to the next row.
    mark = kMarkUnchanged;
    m_ctx.state.pending.incell = true;
}

bool ContentBox::changed()
{
    EditorState& s = m_ctx.state;
    // Only a change made after gotFocus counts, and only in the normal layout; a full-screen edit
    // does not set celldirty here.
    if (s.pending.incell && !s.layout.fullscreen)
        s.pending.celldirty = 1;
    // fieldTag climbs from a subfield to its field, so the rows below a 928 lose their line breaks
    // too. A record row or an empty selection is left alone.
    if (!s.selection.chosen.currentnode || s.selection.chosen.rowkind == RowKind::Record
        || fieldTag() != QLatin1String("928"))
        return false;
    QString joined = text;
    joined.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    // Text without line breaks ends here with false. That also stops a second round when the
    // window writes the joined text back and the widget reports another change.
    if (joined == text)
        return false;
    text = joined;
    return true;
}

QString ContentBox::fieldTag() const
{
    const TreeNode* node = m_ctx.state.selection.chosen.currentnode;
    // A subfield node's own tag is its code, so the field's tag has to come from the parent.
    if (node && TreeNavigator::nodeKind(node) == RowKind::Subfield)
        node = node->parent();
    return TreeNavigator::nodeTag(node);
}

QString ContentBox::specialFlag() const
{
    const EditorState& s = m_ctx.state;
    const QString tag = fieldTag();
    // In usmarc the flag belongs to the whole tag. In the other formats it is kept per subfield,
    // so it exists only on a subfield row, where indicatorbox holds the code.
    if (s.marcformat == QLatin1String("usmarc"))
        return shell::readDefinition(m_ctx.settings, s.marcformat, tag, QStringLiteral("specialflag"));
    if (s.selection.chosen.rowkind != RowKind::Subfield)
        return QString();
    return shell::readDefinition(m_ctx.settings, s.marcformat, tag, QStringLiteral("specialflag"), indicatorbox);
}

bool ContentBox::editable()
{
    if (m_nav.getfieldnode(tagbox, nullptr))
        return true;
    shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
    return false;
}

ContentBox::KeyAnswer ContentBox::keyDown(const KeyStroke& key)
{
    KeyAnswer answer;
    // The key table is asked first, so a key bound to a window command runs it even where the text
    // may not be edited; the discard keeps the key out of the text.
    answer.command = editing::boundCommand(editing::cataloguingKeys(), key.code, key.shift,
                                           editing::KeyPlace::ContentBox);
    if (!answer.command.isEmpty()) {
        answer.verdict = Verdict::Discard;
        return answer;
    }
    if (key.ctrlOnly()) {
        // Edits and Alone leave the switch and go through the same checks as a typed character.
        // Passes returns with the default verdict and leaves the mark as it was.
        switch (editing::ctrlTextKey(key.code)) {
        case editing::CtrlTextKey::Passes: return answer;
        case editing::CtrlTextKey::Edits:
        case editing::CtrlTextKey::Alone: break;
        case editing::CtrlTextKey::Dropped: answer.verdict = Verdict::Discard; return answer;
        }
    }
    if (movesOnly(key.code))
        return answer;
    // From here on refusal is the default: each failed check simply returns, and only the last
    // lines turn the verdict into Pass.
    answer.verdict = Verdict::Discard;
    // A row flagged "T" refuses the key without a message, whereas editable() shows one itself.
    if (!editable() || specialFlag() == QLatin1String("T"))
        return answer;
    const EditorState& s = m_ctx.state;
    const QString tag = fieldTag();
    if (s.selection.chosen.rowkind == RowKind::Field && tag == QLatin1String("000") && !leaderaccepts(key.text)) {
        shell::tell(m_ctx.messages, leaderrefusal());
        return answer;
    }
    // A field that takes subfields needs its indicators accepted before its text may change. The
    // engine works on its own copy of the boxes, so both are handed over first and the indicators
    // are taken back afterwards, as the check may have altered them.
    if (s.selection.chosen.rowkind == RowKind::Field
        && !editing::definedwithoutsubfields(m_ctx.settings, s.marcformat, tag)) {
        m_engine.boxes.tagbox = tagbox;
        m_engine.boxes.indicatorbox = indicatorbox;
        if (!m_engine.checkindicator(tagbox, indicatorbox, true))
            return answer;
        indicatorbox = m_engine.boxes.indicatorbox;
    }
    // The mark is raised only after the last refusal, so a key that was turned away cannot cause a
    // commit or the question on leaving.
    mark = kMarkChanged;
    rememberAuthority();
    answer.verdict = Verdict::Pass;
    return answer;
}

void ContentBox::rememberAuthority()
{
    EditorState& s = m_ctx.state;
    const QString tag = fieldTag();
    const QString name = shell::readDefinition(m_ctx.settings, s.marcformat, tag,
                                               QStringLiteral("authority_name"));
    const QString title = shell::readDefinition(m_ctx.settings, s.marcformat, tag,
                                                QStringLiteral("authority_title"));
    // A tag without authority settings returns before anything is written, so typing in an
    // ordinary field leaves an earlier pending lookup in place.
    if (name.isEmpty() && title.isEmpty())
        return;
    // A name setting wins over a title setting when the tag has both. The number ends up in the
    // request's kind, so 1 opens "gf_default1" and 2 opens "gf_default2".
    s.authority.authoritykind = name.isEmpty() ? 2 : 1;
    // The field's node is noted even when a subfield was edited, because authorityLookup tests
    // whether the selection is still on that field or one of its subfields.
    s.authority.authoritynode = s.selection.chosen.rowkind == RowKind::Subfield && s.selection.chosen.currentnode
                                    ? s.selection.chosen.currentnode->parent()
                                    : s.selection.chosen.currentnode;
    s.authority.authorityoccurrence = m_nav.getfieldorder(tag);
    s.authority.authoritytag = tag;
}

void ContentBox::forgetAuthority()
{
    // The null node is what ends a pending lookup: authorityLookup returns at once until
    // rememberAuthority notes a field again.
    EditorState& s = m_ctx.state;
    s.authority.authoritytag.clear();
    s.authority.pickedfield.reset();
    s.authority.authoritynode = nullptr;
}

// A data field's text must begin with a subfield code; it is then rearranged
// into its subfields. False (the box keeps the focus) when it cannot be used.
bool ContentBox::checkFieldText(Outcome& outcome)
{
    const EditorState& s = m_ctx.state;
    if (s.selection.chosen.rowkind == RowKind::Subfield)
        return checkSubfieldText(outcome);
    if (s.selection.chosen.rowkind != RowKind::Field)
        return true;
    const QString tag = fieldTag();
    // The typed text is checked as it stands, before any splitting, so the user gets it back
    // unchanged with the focus.
    if (!editing::typedfieldcontent(m_ctx.settings, s.marcformat, tag, text).accepted) {
        shell::tell(m_ctx.messages, editorString(texts::kTypeSubfieldMark));
        outcome.focusBack = true;
        return false;
    }
    if (tag == QLatin1String("000") && !leaderaccepts(text)) {
        // Pasted text the leader cannot hold: a file could not be written with it.
        shell::tell(m_ctx.messages, leaderrefusal());
        outcome.focusBack = true;
        return false;
    }
    // These fields hold plain text without subfields, so they must not reach the split below.
    if (tag == QLatin1String("000") || (s.marcformat == QLatin1String("usmarc") && tag == QLatin1String("008")))
        return true;
    const std::optional<QString> split = m_engine.splitfieldtext(text, tag);
    if (!split) {
        outcome.focusBack = true;
        return false;
    }
    // The box takes over the rearranged text, and commitRow then writes exactly this; callers must
    // therefore check before they commit.
    text = *split;
    return true;
}

// Delimiters typed into a subfield's data are read as a field row's text is;
// one without a code keeps the box on the text. A linking field's data, an
// embedded field's text, is kept as typed once the split takes it.
bool ContentBox::checkSubfieldText(Outcome& outcome)
{
    const EditorState& s = m_ctx.state;
    const TreeNode* node = s.selection.chosen.currentnode;
    // With no node or no field above it there is nothing to check; the callers test the node again
    // before they commit.
    if (!node || !node->parent())
        return true;
    const QString tag = TreeNavigator::nodeTag(node->parent());
    // The split also runs for a linking field, but there its result serves only as a check and the
    // typed text stays.
    const std::optional<QString> split = m_engine.splitsubfieldtext(indicatorbox, text, tag);
    if (!split) {
        outcome.focusBack = true;
        return false;
    }
    if (!isEmbeddingTag(tag, s.marcformat))
        text = *split;
    return true;
}

// Callers make sure that a field or subfield node is selected, that tagbox is filled, that the row
// lies inside the grid and that checkFieldText has accepted the text; the node is used here
// without a further test.
void ContentBox::commitRow(bool onEnter, Outcome& outcome)
{
    EditorState& s = m_ctx.state;
    TreeNode* node = s.selection.chosen.currentnode;
    const int row = s.selection.chosen.currentrow;
    m_engine.boxes.tagbox = tagbox;
    m_engine.boxes.indicatorbox = indicatorbox;
    if (s.selection.chosen.rowkind == RowKind::Field) {
        // Enter and leaving commit the same text: the field text as checkFieldText split it.
        m_engine.boxes.contentbox = text;
        m_engine.changeFieldText(node, text, true);
        m_engine.setrowstatus(row, RowKind::Field, RowStatus::Updated);
        m_views.setnodeimage(node, RowKind::Field, RowStatus::Updated);
        // The return skips the rest because the node's field is gone; showRowAgain also keeps
        // enter() from moving on from it.
        if (m_engine.dropEmptiedField(node)) {
            // An emptied field went: the boxes show what is selected now.
            outcome.committed = true;
            outcome.showRowAgain = true;
            mark = kMarkUnchanged;
            return;
        }
    } else {
        TreeNode* fieldNode = node->parent();
        const QString tag = TreeNavigator::nodeTag(fieldNode);
        const QString flag = shell::readDefinition(m_ctx.settings, s.marcformat, tag,
                                                   QStringLiteral("specialflag"), indicatorbox);
        // Only the committed content is trimmed by the flag; the box's own text stays as typed.
        const QString content = editing::trimByFlag(text, flag);
        m_engine.boxes.contentbox = content;
        // The position is read before the change, because a resplit can put other nodes in the
        // field. The edited subfield is then found again by field and position, not by the old
        // node.
        const int subfieldAt = node->row();
        bool resplit = false;
        const bool applied = m_engine.changeSubfieldData(node, content, resplit);
        if (applied && resplit)
            m_engine.reselectSubfield(fieldNode, subfieldAt);
        // The row shows what the record now holds.
        const int shownRow = s.selection.chosen.currentnode
                                 ? m_nav.getgridrow(s.selection.chosen.currentnode->key())
                                 : row;
        s.selection.chosen.fieldnode = fieldNode;
        m_engine.setrowstatus(shownRow, RowKind::Subfield, RowStatus::Updated);
        m_views.setnodeimage(s.selection.chosen.currentnode, RowKind::Subfield, RowStatus::Updated);
        if (applied && resplit) {
            // A delimiter typed into the data starts a subfield, as a file read back has
            // it: the window shows the subfields now, the box the edited one.
            text = m_ctx.grid.text(shownRow, ColContent);
        } else if (flag == QLatin1String("P")) {
            // The engine call is left to the window: tag and code tell it which pinyin field to
            // create. This happens on Enter and on leaving alike, but not after a resplit.
            outcome.pinyinTag = tag;
            outcome.pinyinCode = indicatorbox;
        } else if (flag == QLatin1String("A") && onEnter) {
            // Derived fields follow from Enter and from commitPending, which also passes onEnter
            // as true, but not from leave(). The row is the field's, not the subfield's.
            outcome.deriveRow = m_nav.getgridrow(fieldNode->key());
        }
    }
    outcome.committed = true;
    // Clearing the mark keeps the focus loss that may follow from asking about or committing the
    // same text again.
    mark = kMarkUnchanged;
}

// A mark of "0" skips the commit and only moves on; a mark of "1" commits first, and a refusal
// stops the move.
ContentBox::Outcome ContentBox::enter()
{
    Outcome outcome;
    EditorState& s = m_ctx.state;
    if (mark.isEmpty())
        return outcome;
    if (mark == kMarkChanged) {
        if (!checkFieldText(outcome))
            return outcome;
        if (s.selection.chosen.currentrow >= m_ctx.grid.rows())
            return outcome;
        if ((s.selection.chosen.rowkind == RowKind::Field || s.selection.chosen.rowkind == RowKind::Subfield)
            && !tagbox.isEmpty() && s.selection.chosen.currentnode)
            commitRow(true, outcome);
    }
    if (!s.selection.chosen.currentnode || outcome.showRowAgain)
        return outcome;
    // The row is looked up anew because the commit may have changed the rows or the selection.
    const int row = m_nav.getgridrow(s.selection.chosen.currentnode->key());
    // The last row has no successor: with 10 rows, row 8 moves to row 9 and row 9 stays. The next
    // row's data holds the id from which its node's key is built.
    if (row > 0 && row + 1 < m_ctx.grid.rows()) {
        outcome.moveTo = m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(row + 1).toLongLong()));
        s.selection.newnode = outcome.moveTo;
    }
    return outcome;
}

ContentBox::Outcome ContentBox::commitPending()
{
    Outcome outcome;
    EditorState& s = m_ctx.state;
    if (mark != kMarkChanged)
        return outcome;
    // The mark goes down before the check, so text that is refused here is not offered for commit
    // again on leaving the box.
    mark = kMarkUnchanged;
    if (!checkFieldText(outcome) || s.selection.chosen.currentrow >= m_ctx.grid.rows()) {
        // Text that cannot be committed is given up: the box shows the row again.
        outcome.focusBack = false;
        outcome.showRowAgain = true;
        return outcome;
    }
    if ((s.selection.chosen.rowkind == RowKind::Field || s.selection.chosen.rowkind == RowKind::Subfield)
        && !tagbox.isEmpty() && s.selection.chosen.currentnode)
        commitRow(true, outcome);
    return outcome;
}

ContentBox::Outcome ContentBox::leave()
{
    Outcome outcome;
    EditorState& s = m_ctx.state;
    if (mark != kMarkChanged)
        return outcome;
    // The check comes before the question, so the user is not asked to save text that cannot be
    // committed. The mark stays up and the focus goes back.
    if (!checkFieldText(outcome))
        return outcome;
    if (m_ctx.messages.show(editorString(texts::kSaveContent), platform::Buttons::OkCancel, platform::Icon::None,
                            QString())
        == platform::Answer::Cancel) {
        // Cancel gives up the typed text: nothing has been written yet, so showing the row again
        // brings back the old content.
        mark = kMarkUnchanged;
        outcome.showRowAgain = true;
        return outcome;
    }
    if (s.selection.chosen.currentrow >= m_ctx.grid.rows())
        return outcome;
    if ((s.selection.chosen.rowkind == RowKind::Field || s.selection.chosen.rowkind == RowKind::Subfield)
        && !tagbox.isEmpty() && s.selection.chosen.currentnode)
        commitRow(false, outcome);
    mark = kMarkUnchanged;
    return outcome;
}

// Also stores the server's address in the state as a side effect. The text "False" stands for a
// missing host, and callers must compare with it before using the result as a character set.
QString ContentBox::getnormhost()
{
    EditorState& s = m_ctx.state;
    const QString host = platform::readValue(m_ctx.settings, platform::Setting::AuthorityHost);
    if (host.isEmpty()) {
        shell::tell(m_ctx.messages, editorString(texts::kNoDefaultHost));
        return QStringLiteral("False");
    }
    s.origin.normhostaddress = platform::readValue(m_ctx.settings, platform::Setting::HostUrl, host);
    return shell::charsetCode(platform::readValue(m_ctx.settings, platform::Setting::HostLanguage, host));
}

std::optional<shell::ResultWindowRequest> ContentBox::authorityLookup()
{
    EditorState& s = m_ctx.state;
    const TreeNode* current = s.selection.chosen.currentnode;
    // While the selection is still on the noted field or one of its subfields the lookup stays
    // pending, so the window can ask again after each move.
    if (!s.authority.authoritynode || !current || current == s.authority.authoritynode
        || (TreeNavigator::nodeKind(current) == RowKind::Subfield
            && current->parent() == s.authority.authoritynode))
        return std::nullopt;
    const colfield& record = *s.editrecord;
    const QString tag = s.authority.authoritytag;
    const int occurrence = s.authority.authorityoccurrence;
    // A "|=" subfield marks a field that is already linked, so the user is asked before it is
    // looked up again. An unlinked field goes on without a question.
    const MarcPosition linked = findMarcPos(record, TagMatch::Block, tag, s.marcformat, occurrence,
                                            QStringLiteral("|="), 1, false);
    if (linked.atSubfield()
        && shell::tell(m_ctx.messages, QStringLiteral("是否要规范该字段？"), platform::Buttons::YesNo)
               == platform::Answer::No) {
        forgetAuthority();
        return std::nullopt;
    }
    const QString charset = getnormhost();
    if (charset == QLatin1String("False")) {
        forgetAuthority();
        return std::nullopt;
    }
    const int index = findFieldIndex(record, tag, s.marcformat, occurrence, false, TagMatch::Block);
    // Indexes start at 1. The occurrence was noted while typing and the record may have changed
    // since, so the field found must still carry the tag.
    if (index < 1 || index > record.count() || record.Item(index)->id() != tag)
        return std::nullopt;
    const QString heading = getMarcValue(record, {.tag = tag,
                                                  .format = s.marcformat,
                                                  .fieldOccurrence = occurrence,
                                                  .subfieldCode = QStringLiteral("|a"),
                                                  .match = TagMatch::Block});
    if (heading.isEmpty())
        return std::nullopt;
    shell::ResultWindowRequest request;
    request.query = authorityLookupQuery(heading, charset, m_ctx.messages);
    const FieldPtr field = record.Item(index);
    // The field is copied into a small record of its own, which the state keeps as the picked
    // field while the search window works.
    auto picked = std::make_shared<colfield>();
    picked->marctype = s.marcformat;
    picked->subseparator = 31;
    picked->submarclen = 1;
    picked->constraintflag = true;
    picked->append(tag, field->indicator(), field->content(), s.marcformat, QStringLiteral("nothing"));
    if (picked->count() == 0)
        return std::nullopt;
    s.authority.pickedfield = picked;
    request.kind = QStringLiteral("gf_default%1").arg(s.authority.authoritykind);
    request.format = s.marcformat;
    return request;
}

} // namespace editor
