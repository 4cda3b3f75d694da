/*
 * Runs the authority window's commands that add, delete, copy, cut and paste a field or subfield,
 * all acting on the node chosen in the shared state. The two add commands only check the place and
 * open a pending add; no record content is written here. A delete goes to the record through
 * syncrecord first and then takes the node's rows and the node out of grid and tree, so the three
 * agree. Copying fills the shared clipboard from the record's own text, and cutting is a copy
 * followed by a delete. Refusals come back as false, null or no value, some with a message to the
 * sink.
 */
#include "authority/FieldCommands.h"
#include "authority/AuthorityDocument.h"
#include "authority/EntryChecks.h"
#include "authority/TemplateRows.h"
#include "authority/AuthorityTexts.h"
#include "editing/FieldOrder.h"

#include "editor/EditorTexts.h"
#include "editing/MemberCodes.h"
#include "editing/DocumentRules.h"
#include "editing/ClipboardRows.h"
#include "shell/FieldDefinitions.h"
#include "editing/WrittenRecord.h"
#include "shell/SinkMessages.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"

using platform::TreeNode;

namespace authority {

bool FieldCommands::addfield()
{
    AuthorityState& s = m_ctx.state;
    if (s.chosen.rowkind != RowKind::Record && s.chosen.rowkind != RowKind::Field) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kChooseFieldPlace));
        return false;
    }
    s.add.open(0, true); // the boxes take the new field: no grid row waits for it
    return true;
}

// Returns the codes to offer, or no value when refused. The pending add is opened last, after
// every check has passed, so a refusal leaves none behind.
std::optional<QStringList> FieldCommands::addsubfield()
{
    AuthorityState& s = m_ctx.state;
    // The current node is dereferenced below without a null test, so this check has to come first.
    if (!m_views.fieldselected())
        return std::nullopt;
    TreeNode* field = s.chosen.rowkind == RowKind::Subfield ? s.chosen.currentnode->parent()
                                                            : s.chosen.currentnode;
    const QString tag = field->tag().toString();
    if (m_views.nosubfieldflag(tag)) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoSubfieldsHere));
        return std::nullopt;
    }
    // Asked only when the field itself is current; from a subfield row the check is skipped.
    // Blanks count as no indicators, and either the typed box or the field's own pair is enough to
    // pass.
    if (s.chosen.rowkind == RowKind::Field && s.typed.indicatorbox.trimmed().isEmpty()
        && m_editing.indicatorsOf(field).trimmed().isEmpty()) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kIndicatorsFirst));
        return std::nullopt;
    }
    const QStringList codes = editing::membercodes(m_ctx.settings, s.marcformat, tag);
    if (codes.isEmpty()) {
        shell::tell(m_ctx.messages, QStringLiteral("找不到子字段设置"));
        return std::nullopt;
    }
    s.add.open(0, false); // the code list takes the new subfield: no grid row waits for it
    return codes;
}

// Returns the node to choose next without making it current; null means nothing was deleted.
TreeNode* FieldCommands::deletefield()
{
    AuthorityState& s = m_ctx.state;
    if (!m_views.fieldselected())
        return nullptr;
    m_editing.settleSelection();
    TreeNode* node = s.chosen.currentnode;
    TreeNode* root = m_ctx.tree.nodeAt(1);
    const bool subfield = editing::nodekind(node) == RowKind::Subfield;
    TreeNode* parent = node->parent();
    const auto following = [](TreeNode* n) {
        TreeNode* p = n->parent();
        return p && n->row() + 1 < p->childCount() ? p->child(n->row() + 1) : nullptr;
    };
    // Found while the node is still in the tree, since its parent and position are what lead to
    // its neighbour.
    TreeNode* next = following(node);
    RecordSync::Result taken = RecordSync::Result::Done;
    // With a field holding only one subfield, deleting that subfield deletes the field: node moves
    // up to the parent, so the row count and the removals below cover both.
    if (subfield && emptiesField(node)) {
        // Its last subfield takes the field, as the save would leave it out.
        node = parent;
        taken = m_sync.syncrecord(EditAction::Delete, node->tag().toString(), RowKind::Field);
        next = following(node) ? following(node) : root;
    } else if (subfield) {
        taken = m_sync.syncrecord(EditAction::Delete, node->tag().toString(), RowKind::Subfield);
        if (!next)
            next = parent;
    } else {
        taken = m_sync.syncrecord(EditAction::Delete, node->tag().toString(), RowKind::Field);
        // A whole field goes with its subfield rows; the record row is chosen after it.
        next = node->childCount() > 0 ? root : (next ? next : root);
    }
    // The document kept it (the leader, told): the views keep it too.
    if (taken == RecordSync::Result::Refused)
        return nullptr;
    // Gone from the record or never in it: the views lose it either way, so the three agree.
    // A template's entries go first, then their rows.
    if (s.templatemode)
        removeentries(s.templateentries, int(editing::keyrowid(node->key())));
    // The field's row and its subfield rows go together: a field at row 5 with three subfields
    // loses rows 5 to 8. Both numbers come from the node, so this precedes its removal from the
    // tree.
    m_ctx.grid.removeGridRows(m_views.gridrowofkey(node->key()), 1 + node->childCount());
    // The state drops its node pointers before the tree removes the node they may point to.
    s.forgetNodes();
    m_ctx.tree.remove(node);
    // Looked up after the removal, because rows below the deleted ones have moved up.
    s.chosen.cursorrow = next ? m_views.gridrowofkey(next->key()) : 1;
    return next;
}

// A node that stands for no subfield of the record, such as a template's, gives false.
bool FieldCommands::emptiesField(const TreeNode* subfieldNode) const
{
    const editing::ItemPlace at = documentof(m_ctx).document().find(m_sync.itemOf(subfieldNode));
    return at.field && at.subfield > 0 && editing::holdsnothingwithout(*at.field, at.subfield);
}

// Only the presence of a repeat setting is tested, not its value: an empty one counts as no
// definition and is refused with a message.
bool FieldCommands::repeatConfigured(TreeNode* node)
{
    const QString marcformat = m_ctx.state.marcformat;
    QString repeat;
    if (editing::nodekind(node) == RowKind::Subfield)
        repeat = shell::readDefinition(m_ctx.settings, marcformat, node->parent()->tag().toString(),
                                       QStringLiteral("repeat"), m_editing.codeOf(node));
    else if (editing::nodekind(node) == RowKind::Field)
        repeat = shell::readDefinition(m_ctx.settings, marcformat, node->tag().toString(),
                                       QStringLiteral("repeat"));
    if (repeat.isEmpty()) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoFieldDefinition));
        return false;
    }
    return true;
}

// Needs a clipboard and a node, both tested by copyfield. A node with children is copied as rows,
// one without as single values with the row list cleared.
void FieldCommands::copyNode(TreeNode* node)
{
    editing::FieldClip& clip = *m_ctx.clipboard;
    const int row = m_views.gridrowofkey(node->key());
    if (node->childCount() > 0) {
        m_editing.copyrows(node->childCount(), row);
        QList<QStringList>& rows = clip.cliprows;
        // Row 0 is the field and row i its child i - 1; the double bound keeps both lookups in
        // range if the counts differ.
        for (int i = 0; i < rows.size() && i <= node->childCount(); ++i) {
            QStringList& cells = rows[i];
            if (cells.size() > ColContent - ColCaption)
                cells[ColContent - ColCaption] = recordText(i == 0 ? node : node->child(i - 1),
                                                            cells.at(ColContent - ColCaption));
        }
        clip.cliptag = QStringLiteral("   ");
        clip.clipcode.clear();
        return;
    }
    // The record holds what was committed (a template, its row); a box may still hold typing.
    const bool subfield = editing::nodekind(node) == RowKind::Subfield;
    const QString tag = (subfield ? node->parent() : node)->tag().toString();
    // Padded or cut to exactly three characters: "24" becomes "24 ", "2450" becomes "245".
    clip.cliptag = tag.leftJustified(3, QLatin1Char(' '), true);
    clip.clipindicators = subfield ? QString() : m_editing.indicatorsOf(node);
    clip.clipcode = subfield ? m_editing.codeOf(node) : QString();
    const QString entry = m_ctx.state.templatemode ? templaterow(m_ctx, m_views, row).content : QString();
    clip.clipcontent = recordText(node, entry);
    clip.clipcaption = m_views.caption(tag, clip.clipcode);
    clip.cliprows.clear();
}

// Falls back to the shown text when the node stands for no field of the record.
QString FieldCommands::recordText(const TreeNode* node, const QString& shown) const
{
    // The record's own text, so that the data keeps every blank it holds (a template's, its row's).
    const editing::ItemPlace at = documentof(m_ctx).document().find(m_sync.itemOf(node));
    if (!at.field)
        return shown;
    const FieldPtr& f = at.field;
    // Place 0 is the field itself; subfields count from 1.
    if (at.subfield == 0)
        return heldcontent(*f);
    return f->subfields()->Item(at.subfield)->subcontent;
}

bool FieldCommands::copyable(const TreeNode* node)
{
    return editing::clipboardnode(node);
}

bool FieldCommands::copyfield()
{
    TreeNode* node = m_ctx.state.chosen.currentnode;
    if (!m_ctx.clipboard || !copyable(node) || !repeatConfigured(node))
        return false;
    copyNode(node);
    return true;
}

TreeNode* FieldCommands::cutfield()
{
    // A copy that fails stops the cut, so nothing is deleted without being on the clipboard. If
    // the delete is then refused, the copy stays there.
    if (!m_views.fieldselected() || !copyfield())
        return nullptr;
    return deletefield();
}

bool FieldCommands::pastefield()
{
    if (!m_views.fieldselected())
        return false;
    m_editing.settleSelection();
    return m_editing.pastefields() != FieldEditing::Paste::Refused;
}

} // namespace authority
