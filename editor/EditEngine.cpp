/*
 * Tells callers which operations the engine takes, finds fields in the current record, and turns
 * typed text into the form a commit can use. Typed text comes from the boxes member or from the
 * pending edit in the shared editor state, so boxes has to be filled before the call. Indicator
 * checks and splitting are handed to the editing functions together with the field definitions and
 * the format in the state. A refusal comes back as false or as an optional without a value, and
 * its message goes to the context's message sink.
 */
#include "editor/EditEngine.h"

#include "editor/RowMarks.h"

#include "editing/ControlField.h"

#include "editing/DocumentRules.h"
#include "shell/FieldDefinitions.h"
#include "editing/FieldTextSplitter.h"
#include "editing/IndicatorCheck.h"
#include "editing/IndicatorMarks.h"
#include "editing/NewIndicators.h"
#include "editing/SubfieldText.h"
#include "editing/TypedContent.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/RecordLookup.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace editor {

using editing::blanksFromMarks;
using platform::TreeNode;

bool EditEngine::available(const QString& operation) const
{
    // Anything after the "updatemarc:" prefix is accepted here; the other names must match in
    // full.
    return operation.startsWith(QLatin1String("updatemarc:"))
           || operation == QLatin1String("checkindicator")
           // The field clipboard's operations (EditEngineClipboard.cpp).
           || operation == QLatin1String("copyrows") || operation == QLatin1String("pasterows")
           || operation == QLatin1String("isnonrepeatable")
           || operation == QLatin1String("writecontrolnumber") // EditEngineNumbers.cpp
           || commitAvailable(operation) || buildsFields(operation) || BasicEditActions::available(operation);
}

void EditEngine::setrowkind(int row)
{
    // The kind the row shows: a blank row an add opened has no item yet.
    const RowKind shown = row > 0 ? RowMarks(m_ctx.grid).kind(row, QString()) : RowKind::None;
    // The order matters: row 1 counts as the record even when its mark says field, but a subfield
    // mark wins over both. A row without a kind, or a row number below 1, leaves the previous
    // choice standing.
    if (shown == RowKind::Subfield)
        m_ctx.state.selection.chosen.rowkind = RowKind::Subfield;
    else if (row == 1)
        m_ctx.state.selection.chosen.rowkind = RowKind::Record;
    else if (shown == RowKind::Field)
        m_ctx.state.selection.chosen.rowkind = RowKind::Field;
}

QString EditEngine::typedCellText() const
{
    const EditorState& s = m_ctx.state;
    // Row and column must both match the cursor, so text left over from another cell is passed
    // over for the text on entry.
    const bool handed = boxes.celltext.row == s.selection.chosen.cursorrow
                        && boxes.celltext.col == s.selection.chosen.cursorcol;
    return handed ? boxes.celltext.text : s.pending.cellentrytext;
}

QString EditEngine::config(const QString& tag, const QString& name, const QString& code) const
{
    return shell::readDefinition(m_ctx.settings, m_ctx.state.marcformat, tag, name, code);
}

int EditEngine::locate(const QString& tag, int occurrence) const
{
    const colfield& record = *m_ctx.state.editrecord;
    const int index = findFieldIndex(record, tag, m_ctx.state.marcformat, occurrence, false, TagMatch::Block);
    // The index is 1-based, and a block match can land on a field with another tag, so the tag is
    // compared again before the index is given out.
    if (index < 1 || index > record.count() || record.Item(index)->id() != tag)
        return -1;
    return index;
}

void EditEngine::updatemarc(EditAction action, const QString& key, RowKind level, int fieldRow,
                            TreeNode* fieldNode, int subfieldIndex, bool)
{
    // Cleared first, so a call for any level but Field reports that nothing was applied.
    m_applied = false;
    // Every edit is a record document's operation (the commits and the commands); what
    // is left here is finding a field and a picked heading.
    if (level == RowKind::Field) {
        BasicEditActions::updatemarc(action, key, level, fieldRow, fieldNode, subfieldIndex, false);
        m_applied = action == EditAction::Update && !m_ctx.state.authority.authoritycontent.isEmpty()
                    && m_ctx.state.selection.foundfieldindex > 0;
    }
}

QString EditEngine::displayText(const QString& content, const QString& tag) const
{
    // Only tags whose definition has a guifan_attr value lose their |7 subfields for display.
    if (config(tag, QStringLiteral("guifan_attr")).isEmpty())
        return content;
    return editing::removesubfields(content, QStringLiteral("|7"));
}

bool EditEngine::checkindicator(const QString& tag, const QString& value, bool interactive)
{
    EditorState& s = m_ctx.state;
    const editing::IndicatorVerdict verdict = editing::checkindicator(m_ctx.settings, s.marcformat, tag, value);
    if (verdict.allowed) {
        // The normal form is shown only where the checked tag is still on view: the cursor's row
        // in full screen, the tag box otherwise. Accepted indicators for another tag change
        // nothing on screen.
        if (s.layout.fullscreen && storedCell(s.selection.chosen.cursorrow, ColTag) == tag)
            m_ctx.grid.setText(s.selection.chosen.cursorrow, ColIndicators, verdict.shown);
        else if (!s.layout.fullscreen && boxes.tagbox == tag)
            boxes.indicatorbox = blanksFromMarks(verdict.shown);
        return true;
    }
    if (interactive)
        shell::tell(m_ctx.messages, verdict.message);
    return false;
}

std::optional<QString> EditEngine::splitfieldtext(const QString& text, const QString& tag)
{
    const EditorState& s = m_ctx.state;
    // Blanks alone hold no subfield, even where a field keeps its typed blanks as
    // positions: the field is committed empty and goes, as no file can hold it.
    const editing::TypedContent entry = editing::typedfieldcontent(m_ctx.settings, s.marcformat, tag, text);
    // An empty string is a valid result here, distinct from no value, which means the text could
    // not be split.
    if (entry.accepted && entry.text.isEmpty())
        return QString();
    return reportedSplit(editing::splitfieldtext(m_ctx.settings, s.marcformat, *s.editrecord, text, tag));
}

std::optional<QString> EditEngine::splitsubfieldtext(const QString& code, const QString& data, const QString& tag)
{
    const EditorState& s = m_ctx.state;
    return reportedSplit(editing::splitsubfieldtext(m_ctx.settings, s.marcformat, *s.editrecord, code, data, tag));
}

std::optional<QString> EditEngine::reportedSplit(const std::optional<QString>& split)
{
    if (!split)
        shell::tell(m_ctx.messages, QStringLiteral("字段内容有误，无法识别子字段"));
    return split;
}

QString EditEngine::cleanedittext(int col, bool fromcell) const
{
    const EditorState& s = m_ctx.state;
    if (!fromcell) {
        QString t = boxes.celleditor;
        // Line breaks go before the length test: "ab\n" has three characters and would otherwise
        // escape the cut to "a".
        while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        if (t.size() == 2 && (col == ColCode || s.selection.chosen.cursorcol == ColCode))
            t.truncate(1);
        return t;
    }
    const QString t = typedCellText();
    if (col != ColCode || t.size() == 1 || t.isEmpty())
        return t;
    const QChar first = t.at(0);
    // In a two-character code a leading capital is kept, so "Ab" gives "A". Otherwise a trailing
    // blank is dropped, "a " giving "a", and any other text loses its first character, "ab" giving
    // "b".
    if (first >= QLatin1Char('A') && first <= QLatin1Char('Z'))
        return QString(first);
    if (t.mid(1) == QLatin1String(" "))
        return QString(first);
    return t.mid(1);
}

} // namespace editor
