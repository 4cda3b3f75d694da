/*
 * Decides what follows when the tag box, the second box or the code list gains the focus, gets a
 * key or Enter, or loses the focus. Gaining the focus resets a box's mark, a change sets it, Enter
 * commits without asking, and leaving a changed box asks before it commits. Tags and codes are
 * committed through the hooks, indicators through the engine. The returned Outcome tells the
 * window what to show and where to put the focus.
 */
#include "editor/FieldBoxes.h"

#include "editor/EditEngine.h"
#include "editor/EditorContext.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "shell/SinkMessages.h"
#include "editing/IndicatorMarks.h"
#include "editing/MemberCodes.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"

namespace editor {

namespace {

// These must equal the literals the header's inline methods write, since the marks are compared as
// strings.
const QString kUnchanged = QStringLiteral("0");
const QString kChanged = QStringLiteral("1");


} // namespace

FieldBoxes::FieldBoxes(EditorContext& context, EditEngine& engine, TreeNavigator& navigator, RecordViews& views)
    : m_ctx(context), m_engine(engine), m_nav(navigator), m_views(views)
{
}

bool FieldBoxes::editable()
{
    // The tag box's text decides, also when the key was pressed in the second box or the list.
    return m_nav.getfieldnode(tagbox, nullptr);
}

bool FieldBoxes::indicatorsLabel() const
{
    // The label is compared as displayed text, so it has to come from the same table entry in the
    // same language.
    return label == editorString(texts::kIndicators);
}

bool FieldBoxes::committag()
{
    // An unset hook and a refused commit both leave the mark as it was, which tagEnter relies on.
    if (!hooks.committag || !hooks.committag())
        return false;
    tagMark = kUnchanged;
    return true;
}

void FieldBoxes::tagGotFocus()
{
    m_ctx.state.selection.newnode = m_ctx.state.selection.chosen.currentnode;
    tagMark = kUnchanged;
}

FieldBoxes::Verdict FieldBoxes::tagKeyPress(QChar key)
{
    // Character 8 is Backspace, let through so that typing can be corrected. Other characters are
    // dropped silently; the message appears only when an acceptable key meets a tag that cannot be
    // edited.
    if (!key.isDigit() && key != QChar(8) && key != QLatin1Char('.'))
        return Verdict::Discard;
    if (editable())
        return Verdict::Pass;
    shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
    return Verdict::Discard;
}

FieldBoxes::Outcome FieldBoxes::tagEnter()
{
    Outcome outcome;
    if (!editable()) {
        shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
        return outcome;
    }
    committag();
    // The mark is "0" after a successful commit and also when nothing was typed; both move on. A
    // refused change keeps the focus here.
    if (tagMark != kChanged)
        outcome.focus = Focus::Indicator;
    return outcome;
}

FieldBoxes::Outcome FieldBoxes::tagLeave()
{
    Outcome outcome;
    if (tagMark == kUnchanged) {
        m_ctx.state.pending.add.giveUp();
        return outcome;
    }
    if (m_ctx.messages.show(editorString(texts::kSaveField), platform::Buttons::OkCancel, platform::Icon::None,
                            QString())
        == platform::Answer::Cancel) {
        // Without the reset, leaving the box again would repeat the question about a change
        // already cancelled.
        tagMark = kUnchanged;
        outcome.showRowAgain = true;
        return outcome;
    }
    committag();
    return outcome;
}

FieldBoxes::Outcome FieldBoxes::indicatorGotFocus()
{
    Outcome outcome;
    m_ctx.state.selection.newnode = m_ctx.state.selection.chosen.currentnode;
    indicatorMark = kUnchanged;
    // On a subfield row the list stands in for this box, so the focus is passed on to it.
    if (label == editorString(texts::kSubfield)) {
        outcome.showList = true;
        outcome.focus = Focus::Code;
    }
    return outcome;
}

FieldBoxes::Verdict FieldBoxes::indicatorKeyPress(QChar)
{
    if (editable())
        return Verdict::Pass;
    shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
    return Verdict::Discard;
}

bool FieldBoxes::commitIndicators(bool onEnter, Outcome& outcome)
{
    EditorState& s = m_ctx.state;
    m_engine.boxes.tagbox = tagbox;
    m_engine.boxes.indicatorbox = indicatorbox;
    // A refusal returns before the mark is reset, so the typed indicators still count as changed.
    if (!m_engine.changeIndicators(s.selection.chosen.currentnode, indicatorbox, true))
        return false;
    // The box shows what the record holds.
    indicatorbox = editing::blanksFromMarks(m_ctx.grid.text(s.selection.chosen.currentrow, ColIndicators));
    m_engine.setrowstatus(s.selection.chosen.currentrow, RowKind::Subfield, RowStatus::Updated);
    // Handed over a second time because the box now holds the text read back from the grid, which
    // may differ from what was typed.
    m_engine.boxes.indicatorbox = indicatorbox;
    indicatorMark = kUnchanged;
    m_views.setnodeimage(s.selection.chosen.currentnode, RowKind::Field, RowStatus::Updated);
    const bool holdings = shell::readDefinition(m_ctx.settings, s.marcformat, tagbox,
                                                QStringLiteral("specialflag"))
                          == QLatin1String("gc");
    // Enter derives "gc" fields for a tag whose specialflag is "gc"; leaving the box derives only
    // for 920, with an empty kind. The content box is refreshed in the first case alone.
    if (onEnter && holdings && hooks.derivefields) {
        hooks.derivefields(QStringLiteral("gc"));
        outcome.contentChanged = true;
    } else if (!onEnter && tagbox == QLatin1String("920") && hooks.derivefields) {
        hooks.derivefields(QString());
    }
    return true;
}

FieldBoxes::Outcome FieldBoxes::indicatorEnter()
{
    Outcome outcome;
    if (!indicatorsLabel() || tagbox.isEmpty() || m_ctx.state.selection.chosen.rowkind != RowKind::Field)
        return outcome;
    if (commitIndicators(true, outcome))
        outcome.focus = Focus::Content;
    return outcome;
}

FieldBoxes::Outcome FieldBoxes::indicatorLeave()
{
    Outcome outcome;
    // The label test keeps a subfield code shown in this box from being saved as indicators.
    if (indicatorMark == kUnchanged || !indicatorsLabel())
        return outcome;
    if (m_ctx.messages.show(editorString(texts::kSaveIndicators), platform::Buttons::OkCancel,
                            platform::Icon::None, QString())
        == platform::Answer::Cancel) {
        indicatorMark = kUnchanged;
        outcome.showRowAgain = true;
        return outcome;
    }
    // The conditions short-circuit: without a tag, or on a row that is not a field, no commit is
    // tried and the mark is simply reset.
    if (!tagbox.isEmpty() && m_ctx.state.selection.chosen.rowkind == RowKind::Field
        && !commitIndicators(false, outcome)) {
        outcome.focus = Focus::Indicator; // the mark stays changed
        return outcome;
    }
    indicatorMark = kUnchanged;
    return outcome;
}

FieldBoxes::Outcome FieldBoxes::listGotFocus()
{
    Outcome outcome;
    listMark = kUnchanged;
    const QStringList codes = editing::membercodes(m_ctx.settings, m_ctx.state.marcformat, tagbox);
    if (!codes.isEmpty()) {
        listitems = codes;
        outcome.showList = true;
        return outcome;
    }
    // A tag without defined codes has nothing to choose from, so the addition under way is given
    // up as well.
    outcome.hideList = true;
    m_ctx.state.pending.add.giveUp();
    shell::tell(m_ctx.messages, editorString(texts::kNoSubfieldDefinition));
    return outcome;
}

FieldBoxes::Verdict FieldBoxes::listKeyPress()
{
    if (editable())
        return Verdict::Pass;
    shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
    return Verdict::Discard;
}

FieldBoxes::Outcome FieldBoxes::listEnter()
{
    Outcome outcome;
    if (label != editorString(texts::kSubfield) || listtext.isEmpty())
        return outcome;
    if (hooks.commitsubfield)
        hooks.commitsubfield(listtext);
    listMark = kUnchanged;
    outcome.hideList = true;
    outcome.focus = Focus::Content;
    return outcome;
}

FieldBoxes::Outcome FieldBoxes::listLeave()
{
    Outcome outcome;
    if (listMark == kUnchanged) {
        outcome.hideList = true;
        m_ctx.state.pending.add.giveUp();
        return outcome;
    }
    // Tested before the question, so that nobody is asked to save a code the tag cannot take.
    if (!editable()) {
        shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
        return outcome;
    }
    if (m_ctx.messages.show(editorString(texts::kSaveSubfield), platform::Buttons::OkCancel, platform::Icon::None,
                            QString())
        == platform::Answer::Cancel) {
        outcome.hideList = true;
        m_ctx.state.pending.add.giveUp();
        outcome.showRowAgain = true;
        listMark = kUnchanged;
        return outcome;
    }
    if (label == editorString(texts::kSubfield) && hooks.commitsubfield)
        hooks.commitsubfield(listtext);
    listMark = kUnchanged;
    outcome.hideList = true;
    // The second box takes the list's place again and has to show the chosen code.
    indicatorbox = listtext;
    outcome.focus = Focus::Tree;
    return outcome;
}

} // namespace editor
