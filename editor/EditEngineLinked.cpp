// The engine's rules for edits of authority-linked heading fields: a linked
// field's heading subfields keep their stored values, a series' link number
// and embedded title heading stay as linked, and an unlinked field loses a
// typed link. The texts themselves are worked out by LinkedFields.

#include "editor/EditEngine.h"

#include "editor/LinkedFields.h"
#include "editor/RecordViews.h"
#include "editing/SubfieldText.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

bool EditEngine::linkedSubfieldRule(const QString& tag, const QString& code, const QString& typed, bool fromcell)
{
    EditorState& s = m_ctx.state;
    const int index = selectedFieldIndex(tag);
    if (index < 1 || config(tag, QStringLiteral("guifan_attr")).isEmpty())
        return false;
    const FieldPtr field = s.editrecord->Item(index);
    if (!hasLink(field->content(), s.marcformat) || code.size() < 2)
        return false;
    const bool series = s.marcformat == QLatin1String("cnmarc") && tag == QLatin1String("410");
    const bool heading = editing::headingsubfieldcodes(s.marcformat, tag).contains(code.at(1));
    if (heading || (series && code == QLatin1String("|3"))) {
        // The heading is the authority record's: the edit is undone.
        putInEditor(fromcell, s.pending.cellentrytext);
        m_ctx.grid.setText(s.selection.chosen.currentrow, ColContent, s.pending.cellentrytext);
        return true;
    }
    if (!series || code != QLatin1String("|1") || !isEmbeddedTitle(typed))
        return false;
    // The embedded title stays as linked; only its volume designations come from the edit.
    const int sub = m_nav.subfieldposition(s.selection.chosen.currentnode, code);
    const ColsubfieldPtr subs = field->subfields();
    if (!subs || sub < 1 || sub > subs->count())
        return false;
    QString stored = subs->Item(sub)->subcontent;
    QString kept = stored.left(5);
    for (const QString& part : stored.mid(5).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (!part.startsWith(QLatin1Char('v')))
            kept += QLatin1Char('|') + part;
    }
    // The embedded fields are the subfield's data: their "|" are no delimiters.
    const bool applied = answerSubfieldData(s.selection.chosen.currentnode, withEmbeddedVolumes(kept, typed));
    const QString shown = storedContent(s.selection.chosen.currentrow).value_or(s.pending.cellentrytext);
    if (!s.layout.fullscreen)
        boxes.contentbox = shown;
    putInEditor(fromcell, shown);
    if (applied) {
        s.selection.chosen.fieldnode = s.selection.chosen.currentnode->parent();
        setrowstatus(s.selection.chosen.currentrow, RowKind::Subfield, RowStatus::Updated);
        m_views.setnodeimage(s.selection.chosen.currentnode, RowKind::Subfield, RowStatus::Updated);
    }
    return true;
}

std::optional<QString> EditEngine::linkedFieldText(const QString& tag, const QString& typed, bool& changed)
{
    const EditorState& s = m_ctx.state;
    const int index = selectedFieldIndex(tag);
    if (index < 1)
        return std::nullopt;
    const QString stored = s.editrecord->Item(index)->content();
    changed = true;
    if (!hasLink(stored, s.marcformat))
        return editing::trimBlanks(stripUnlinked(s.marcformat, tag, typed), false, true);
    const std::optional<QString> merged = mergeLinked(s.marcformat, tag, stored, typed);
    changed = merged.has_value();
    return merged ? *merged : s.pending.cellentrytext;
}

} // namespace editor
