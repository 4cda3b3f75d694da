/*
 * Judges whether the field clipboard may go in at the selected row, and runs the engine's paste.
 * The judgement goes from the row's editability to the clipboard's first row and then to the
 * target field, whose stored text shows whether it is linked. paste does not ask allowed itself,
 * so a caller that wants the refusals must call allowed first.
 */
#include "editor/PasteCommand.h"

#include "editor/EditEngine.h"
#include "editor/EditorContext.h"
#include "editing/DocumentRules.h"
#include "shell/FieldDefinitions.h"
#include "editing/SubfieldText.h"
#include "editor/TreeNavigator.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

using platform::TreeNode;

PasteCommand::PasteCommand(EditorContext& context, EditEngine& engine) : m_ctx(context), m_engine(engine)
{
}

QString PasteCommand::linkMarker() const
{
    return m_ctx.state.marcformat == QLatin1String("usmarc") ? QStringLiteral("|0MRV  ")
                                                             : QStringLiteral("|3MRV  ");
}

// A field linked to an authority record: its tag is authority-controlled and its
// content holds the link of the record's format.
bool PasteCommand::linked(const QString& tag, const QString& content) const
{
    return !shell::readDefinition(m_ctx.settings, m_ctx.state.marcformat, tag, QStringLiteral("guifan_attr"))
                .isEmpty()
           && content.contains(linkMarker());
}

bool PasteCommand::allowed()
{
    const EditorState& s = m_ctx.state;
    if (!m_engine.checknodeeditable())
        return false;
    const editing::FieldClip& clip = m_ctx.clipboard();
    // The Col constants count from 1 and the list from 0, hence the - 1. A row too short to reach
    // the content skips the link test instead of being read past its end.
    if (!clip.cliprows.isEmpty() && clip.cliprows.first().size() > ColContent - 1) {
        const QStringList& first = clip.cliprows.first();
        if (linked(first.at(ColTag - 1), first.at(ColContent - 1)))
            return false;
    }
    // A selected subfield stands for the field above it, since the link belongs to the whole
    // field.
    const TreeNode* target = TreeNavigator::nodeKind(s.selection.chosen.currentnode) == RowKind::Subfield
                                 ? s.selection.chosen.currentnode->parent()
                                 : s.selection.chosen.currentnode;
    if (!target || TreeNavigator::nodeKind(target) != RowKind::Field)
        return true; // the record row: the engine decides
    const QString tag = TreeNavigator::nodeTag(target);
    const QString content = m_engine.storedFieldText(target);
    const bool targetLinked = linked(tag, content);
    // The code follows the bar: "|a" gives "a", and an empty clipcode gives an empty letter.
    const QString letter = clip.clipcode.mid(1, 1);
    const QString heading = editing::headingsubfieldcodes(s.marcformat, tag);
    // An empty letter (a field or a block) counts as a heading code whenever there are any.
    if (targetLinked && !heading.isEmpty() && (letter.isEmpty() || heading.contains(letter)))
        return false;
    // Applies even where the tag has no heading codes: an embedded title such as "200  |aName" is
    // kept out of a 410 that carries the link.
    if (tag == QLatin1String("410") && s.marcformat == QLatin1String("cnmarc")
        && content.contains(QStringLiteral("|3MRV  ")) && clip.clipcode == QLatin1String("|1")
        && vb::like(clip.clipcontent, QStringLiteral("200??|a*")))
        return false;
    return true;
}

bool PasteCommand::paste()
{
    const bool pasted = m_engine.pasterows();
    // The cursor moves whether or not anything was pasted.
    m_ctx.state.selection.chosen.cursorcol = ColCaption;
    return pasted;
}

} // namespace editor
