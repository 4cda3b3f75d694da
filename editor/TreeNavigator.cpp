/*
 * Translates between node keys, tags, tree nodes and grid rows, and keeps the selection in
 * EditorState in step with them. The navigator holds nothing but the context, so each lookup reads
 * the tree and grid as they are now, and a row number it answers is good only until rows are
 * added, removed or sorted. nodeClick stores the selection that getfieldorder and getfieldnode
 * later work from. Nodes leave the tree through removeTreeNode, which first clears the remembered
 * pointers to them.
 */
#include "editor/TreeNavigator.h"

#include "editing/NodeKey.h"
#include "editing/FieldOrder.h"
#include "editing/FieldViewsMove.h"

#include "editor/EditActions.h"
#include "editor/EditorTexts.h"
#include "shell/FieldDefinitions.h"
#include "editing/FieldSettings.h"
#include "editor/RecordViews.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"


using platform::TreeNode;

namespace editor {

void forgetTreeNode(EditorContext& context, const TreeNode* node)
{
    if (!node)
        return;
    EditorState& s = context.state;
    // Removing a field also clears a remembered subfield of it, since the climb from that subfield
    // meets the field. The climb reads parent(), so the nodes must still exist. A further node
    // pointer kept in the state has to be listed here, or it would dangle after a removal.
    for (Node* remembered : {&s.selection.chosen.currentnode, &s.selection.chosen.fieldnode, &s.selection.newnode,
                             &s.selection.addednode, &s.authority.authoritynode}) {
        for (const TreeNode* up = *remembered; up; up = up->parent()) {
            if (up == node) {
                *remembered = nullptr;
                break;
            }
        }
    }
}

void removeTreeNode(EditorContext& context, TreeNode* node)
{
    if (!node)
        return;
    forgetTreeNode(context, node);
    context.tree.remove(node);
}

QString TreeNavigator::nodeTag(const TreeNode* node)
{
    return node ? node->tag().toString() : QString();
}

RowKind TreeNavigator::nodeKind(const TreeNode* node)
{
    // A missing node counts as a field, as the window always took it.
    return node ? editing::nodekind(node) : RowKind::Field;
}

TreeNode* TreeNavigator::rootNode() const
{
    return m_ctx.tree.nodeAt(1);
}

int TreeNavigator::getgridrow(const QString& key) const
{
    if (key.isEmpty()) {
        shell::tell(m_ctx.messages, QString());
        return 0;
    }
    return editing::gridrowof(m_ctx.grid, editing::keyrowid(key));
}

// Finds the first row from start on whose text equals the given one: in the code column for a text
// beginning with "|", otherwise in the tag column. Failure has two forms callers must tell from a
// hit: in a grid of 10 rows, a start of 10 answers 0, while a text that is not there answers 10.
int TreeNavigator::findgridrow(const QString& text, int start) const
{
    const platform::GridModel& grid = m_ctx.grid;
    if (start > grid.rows() - 1)
        return 0;
    const int col = text.startsWith(QLatin1Char('|')) ? ColCode : ColTag;
    if (text.startsWith(QLatin1Char(' ')))
        return grid.rows();
    for (int r = std::max(start, 0); r < grid.rows(); ++r) {
        if (grid.text(r, col) == text)
            return r;
    }
    return grid.rows();
}

// n counts occurrences from 1. With tags 200, 606, 606 and a call for 606 with n = 2, the first
// match lowers n to 1 and the second gives its key. Failure is the literal text "null", not an
// empty string, so isEmpty() does not detect it.
QString TreeNavigator::fieldnodekey(const QString& tag, int n) const
{
    const TreeNode* root = rootNode();
    if (!root || n <= 0)
        return QStringLiteral("null");
    for (int i = 0; i < root->childCount(); ++i) {
        const TreeNode* child = root->child(i);
        if (nodeTag(child) == tag) {
            if (n == 1)
                return child->key();
            --n;
        }
    }
    return QStringLiteral("null");
}

// Positions count from 1, and -1 means none. A normalised tag of three characters is taken for a
// field, whose children are searched; another length of two or more is taken for a subfield, which
// answers its own position whatever code is. code must have the form subfieldKey(true, ...) gives,
// such as "|a".
int TreeNavigator::subfieldposition(const TreeNode* node, const QString& code) const
{
    const QString k = shell::subfieldKey(true, nodeTag(node));
    if (k.size() < 2)
        return -1;
    if (k.size() != 3)
        return node->row() + 1;
    for (int i = 0; i < node->childCount(); ++i) {
        if (shell::subfieldKey(true, nodeTag(node->child(i))) == code)
            return i + 1;
    }
    return -1;
}

int TreeNavigator::getfieldorder(const QString& tag) const
{
    const TreeNode* current = m_ctx.state.selection.chosen.currentnode;
    // The order is reckoned from a field, so a selected subfield stands for its parent.
    const TreeNode* field = current && nodeKind(current) == RowKind::Subfield ? current->parent() : current;
    return editing::fieldorder(rootNode(), field, m_ctx.state.marcformat, tag);
}

int TreeNavigator::countfieldtag(const QString& tag, bool exact) const
{
    const TreeNode* root = rootNode();
    int count = 0;
    for (int i = 0; root && i < root->childCount(); ++i) {
        const QString childTag = nodeTag(root->child(i));
        // Not exact means the same first character: among 600, 606 and 701, a call for 606 counts
        // 1 exactly and 2 loosely.
        if (exact ? childTag == tag : childTag.left(1) == tag.left(1))
            ++count;
    }
    return count;
}

// Level 0 may edit everything, levels 1 and 2 what passes the tests below, and other levels
// nothing. A tag must be above 900, so 900 itself is refused, and so is a tag that is no number,
// as toInt gives 0. The first "|a" decides alone; later ones are not looked at. An empty "|a" is
// refused even when the institution name is empty too.
bool TreeNavigator::levelRule(const TreeNode* fieldNode) const
{
    const int level = m_ctx.state.origin.remoteuserlevel;
    if (level == 0)
        return true;
    if (level != 1 && level != 2)
        return false;
    // Restricted users may edit only their own library's local fields.
    if (!fieldNode || nodeTag(fieldNode).toInt() <= 900)
        return false;
    const QString own = platform::readValue(m_ctx.settings, platform::Setting::InstitutionName);
    for (int i = 0; i < fieldNode->childCount(); ++i) {
        const TreeNode* sub = fieldNode->child(i);
        if (shell::subfieldKey(true, nodeTag(sub)) == QLatin1String("|a")) {
            const QString text = m_ctx.grid.text(getgridrow(sub->key()), ColContent);
            return !text.isEmpty() && text == own;
        }
    }
    return false;
}

// Answers whether the edit asked for may go ahead, and on the way has the selection take its field
// node, which the later tests read. The wanted tag is tested before the tag the field has now. In
// a usmarc record, a field that is 008 is refused for a wanted 245, while in cnmarc the same case
// goes to levelRule.
bool TreeNavigator::getfieldnode(const QString& tag, TreeNode* recordnode)
{
    EditorState& s = m_ctx.state;
    // A new row that waits has no node yet, so this answers before the selection's field node is
    // touched.
    if (s.pending.add.waits && s.selection.chosen.rowkind != RowKind::Subfield)
        return true;
    if (!s.selection.chosen.takeFieldNode(recordnode))
        return false;
    const bool usmarc = s.marcformat == QLatin1String("usmarc");
    const bool cnmarc = s.marcformat == QLatin1String("cnmarc");
    const QString nodeTagText = nodeTag(s.selection.chosen.fieldnode);
    auto in = [](const QString& t, std::initializer_list<const char*> tags) {
        for (const char* x : tags)
            if (t == QLatin1String(x))
                return true;
        return false;
    };
    if (in(tag, {"005", "999"}))
        return false;
    if (tag == QLatin1String("008"))
        return levelRule(s.selection.chosen.fieldnode);
    if (tag == QLatin1String("003"))
        return usmarc ? false : levelRule(s.selection.chosen.fieldnode);
    if (in(tag, {"100", "105", "110"}))
        return levelRule(s.selection.chosen.fieldnode);
    if (in(nodeTagText, {"005", "999"}))
        return false;
    if (in(nodeTagText, {"008", "003"}))
        return usmarc ? false : levelRule(s.selection.chosen.fieldnode);
    if (in(nodeTagText, {"100", "105", "110"}))
        return cnmarc ? false : levelRule(s.selection.chosen.fieldnode);
    return true;
}

void TreeNavigator::readcollection(const QString& tag, const QString& code)
{
    EditorState& s = m_ctx.state;
    static const char* formats[] = {"usmarc", "cnmarc", "zvqmarc"};
    // An index outside 0 to 2 gives an empty format name instead of reading past the array.
    const QString format = s.kind.formatindex >= 0 && s.kind.formatindex <= 2
                               ? QLatin1String(formats[s.kind.formatindex])
                               : QString();
    // A Russian database uses only the fields and subfields marked for it.
    const bool hidden = s.kind.langgroup == 3
                        && !shell::readDefinitionFlag(m_ctx.settings, s.marcformat, tag,
                                                      QStringLiteral("Rusupdate"), code)
                        && !shell::readDefinitionFlag(m_ctx.settings, s.marcformat, tag,
                                                      QStringLiteral("Rusdefine"), code);
    // The flags are read only for langgroup 3, and either one being set is enough to keep the
    // field's settings.
    s.pending.fieldconfig = hidden ? editing::unknownfieldsettings()
                                   : editing::readfieldsettings(m_ctx.settings, format, tag, code);
}

int TreeNavigator::waitingrow()
{
    return m_ctx.state.pending.add.follow(m_ctx.grid, editing::WaitingRowSearch::FromRemembered);
}

bool TreeNavigator::removewaitingrow(editing::RememberedRow remembered)
{
    EditorState& s = m_ctx.state;
    if (!editing::removewaitingrow(m_ctx.grid, waitingrow(), remembered))
        return false;
    TreeNode* node = s.selection.chosen.currentnode;
    if (!node)
        return true;
    // The rows below moved up: the current row is the current node's again, or a click
    // landing on the row now where it was would be taken for the current node's.
    const int row = getgridrow(node->key());
    // getgridrow gives 0 when the node has no row; the remembered row number then stays.
    s.selection.chosen.choose(node, nodeKind(node), row > 0 ? row : s.selection.chosen.currentrow);
    return true;
}

// The caption functions hold the settings by reference but the format and caption name by value.
// The settings store must therefore outlive the returned window, and a later change of marcformat
// does not reach it.
editing::BoxPanelWindow boxpanelwindow(const EditorContext& context)
{
    const platform::SettingsStore& settings = context.settings;
    const QString format = context.state.marcformat;
    const QString captionName = context.state.kind.langgroup == 3 ? QStringLiteral("cncaption")
                                                                  : QStringLiteral("caption");
    editing::BoxCaptions captions;
    captions.indicatorsLabel = editorString(texts::kIndicators);
    captions.subfieldLabel = editorString(texts::kSubfield);
    captions.recordCaption = editorString(texts::kFieldsRoot);
    captions.indicators = [&settings, format](const QString& tag) {
        return indicatorcaption(settings, format, tag);
    };
    captions.field = [&settings, format, captionName](const QString& tag) {
        return shell::readDefinition(settings, format, tag, captionName, QString());
    };
    // A MARC 21 control field has no indicators.
    captions.takesNoIndicators = [&settings, format](const QString& tag) {
        return format == QLatin1String("usmarc") && editing::definedwithoutsubfields(settings, format, tag);
    };
    return editing::cataloguingPanel(std::move(captions));
}

void TreeNavigator::nodeClick(TreeNode* node)
{
    if (!node)
        return;
    EditorState& s = m_ctx.state;
    platform::GridModel& grid = m_ctx.grid;
    const int row = getgridrow(node->key());
    s.selection.chosen.choose(node, nodeKind(node), row);
    // Subfield rows made by SubfieldViews::show start with height 0; the click brings such a row
    // back to its default height.
    if (grid.rowHeight(row) == 0)
        grid.setRowHeight(row, -1);
    s.selection.chosen.cursorrow = row;
    // Unfolds the ancestors so that the node can be seen; its own expanded state is left alone.
    for (TreeNode* up = node->parent(); up; up = up->parent())
        m_ctx.tree.setExpanded(up, true);
}

editing::BoxPanel TreeNavigator::nodeBoxes(const TreeNode* node, EditActions& actions) const
{
    if (!node)
        return {};
    editing::BoxChoice choice;
    choice.kind = nodeKind(node);
    choice.item = actions.shownitem(node);
    choice.fullscreen = m_ctx.state.layout.fullscreen;
    // The panel window is built anew for each call, so its captions follow the record's current
    // format and language group.
    return editing::boxpanel(choice, boxpanelwindow(m_ctx));
}

} // namespace editor
