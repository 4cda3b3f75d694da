/*
 * Carries out the basic actions on the selected row: finding its field in the record, replacing
 * that field by a picked heading, and marking the row's status and kind. The actions share the
 * state in the editor context. A tag from the tree is turned into a record index by
 * selectedFieldIndex, and updatemarc leaves that index in foundfieldindex for its callers. Row
 * marks are read back from the grid before they are changed.
 */
#include "editor/BasicEditActions.h"

#include "editing/RowStatus.h"

#include "editor/EditorTexts.h"
#include "editor/RowMarks.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/WindowsColor.h"
#include "record/RecordLookup.h"
#include "shell/SinkMessages.h"

namespace editor {

BasicEditActions::BasicEditActions(EditorContext& context)
    : m_ctx(context), m_nav(context), m_views(context, *this)
{
}

bool BasicEditActions::available(const QString& operation) const
{
    static const QStringList own = {
        QStringLiteral("updatemarc:find"), QStringLiteral("updatemarc:update"), QStringLiteral("setrowstatus"),
        QStringLiteral("setrowkind"),      QStringLiteral("checknodeeditable"),
    };
    return own.contains(operation);
}

// Repeated tags are told apart by the occurrence the navigator gives for the selection, which the
// lookup then counts to in the record.
int BasicEditActions::selectedFieldIndex(const QString& tag) const
{
    const int occurrence = m_nav.getfieldorder(tag);
    const int index = findFieldIndex(*m_ctx.state.editrecord, tag, m_ctx.state.marcformat, occurrence, false,
                                     TagMatch::Block);
    // The lookup matches by block, so the field found must still carry exactly this tag. The range
    // is tested first, so Item is not asked for an index outside 1 to count.
    if (index < 1 || index > m_ctx.state.editrecord->count() || m_ctx.state.editrecord->Item(index)->id() != tag)
        return -1;
    return index;
}

void BasicEditActions::updatemarc(EditAction action, const QString& key, RowKind level, int, platform::TreeNode*,
                                  int, bool)
{
    EditorState& s = m_ctx.state;
    if (level != RowKind::Field)
        return;
    if (action == EditAction::Find) {
        s.selection.foundfieldindex = selectedFieldIndex(key);
        return;
    }
    if (action != EditAction::Update)
        return;
    const int index = selectedFieldIndex(key);
    // Stored before the checks below, so a field that is not found leaves -1 here and not the
    // index of an earlier search.
    s.selection.foundfieldindex = index;
    if (index < 1)
        return;
    // The picked heading replaces the field at its place, with its tag and indicators;
    // a field's typed text is the editing engine's.
    if (s.authority.authoritycontent.isEmpty())
        return;
    colfield& record = *s.editrecord;
    // Held across the removal, because the tag and indicators are read from it afterwards.
    const FieldPtr old = record.Item(index);
    record.remove(index);
    // The insert position is one less than the index the new field gets: replacing field 3 passes
    // 2, and the heading stands at 3 again.
    record.insert(old->id(), old->indicator(), s.authority.authoritycontent.trimmed(), index - 1);
    s.selection.foundfieldindex = index;
}

bool BasicEditActions::commitgridrow(bool, bool&)
{
    return true;
}

void BasicEditActions::setrowstatus(int row, RowKind kind, RowStatus status)
{
    platform::GridModel& grid = m_ctx.grid;
    const RowStatus current = RowMarks(grid).status(row);
    const editing::RowStatusChange change = editing::rowstatuschange(m_ctx.colours, current, status);
    if (!change.changes)
        return;
    // A negative colour means the change brings none: the cells and the remembered rowcolour stay
    // as they are.
    if (change.colour >= 0) {
        const QColor qc = platform::colorFromWin(quint32(change.colour));
        for (int col = ColCaption; col <= ColContent; ++col)
            grid.setCellBackColor(row, col, qc);
        m_ctx.state.selection.rowcolour = change.colour;
    }
    // The cell keeps its text while the status it names stays (a check's mark only
    // colours; a loaded subfield row's "1" names none and stays "1").
    if (change.status != current)
        grid.setText(row, ColStatus, editing::statusword(change.status));
    if (kind == RowKind::Field)
        m_views.fitrowheight(row);
}

void BasicEditActions::setrowkind(int row)
{
    const RowKind shown = RowMarks(m_ctx.grid).kind(row, editorString(texts::kFieldsRoot));
    // A row of no recognised kind leaves the chosen kind as it was.
    if (shown != RowKind::None)
        m_ctx.state.selection.chosen.rowkind = shown;
}

bool BasicEditActions::checknodeeditable()
{
    platform::TreeNode* node = m_ctx.state.selection.chosen.currentnode;
    // With no node chosen the answer is false without a message; the user is told only when a
    // chosen node is refused.
    if (!node)
        return false;
    if (m_nav.getfieldnode(TreeNavigator::nodeTag(node), nullptr))
        return true;
    shell::tell(m_ctx.messages, editorString(texts::kNotAllowed));
    return false;
}

} // namespace editor
