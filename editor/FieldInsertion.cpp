// The insertion engine: fields and subfields that the program builds (pinyin,
// control number, related, holdings and derived fields) go into the record
// first and are then shown where the record holds them, so record, tree and
// grid agree. New row ids lie above the highest in use.

#include "editor/FieldInsertion.h"

#include "editor/EditEngine.h"
#include "shell/FieldDefinitions.h"
#include "editing/IndicatorMarks.h"
#include "editing/SubfieldText.h"
#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"
#include "shell/SinkMessages.h"

namespace editor {

using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const QLatin1String kLink("|7");

// The occurrence-th field of tag (exactly, or by hundreds block where the format
// orders the tag by block); 0 when there is none.
int fieldOfTag(const colfield& record, const QString& format, const QString& tag, int occurrence, bool byBlock)
{
    // An empty tag gives a null character, which lies outside both ranges and so never matches by
    // block. With byBlock, "245" in usmarc matches all 2xx fields, while "100" in cnmarc matches
    // only fields tagged "100", because blocks start at 2 there.
    const QChar first = tag.isEmpty() ? QChar() : tag.at(0);
    const bool block =
        byBlock
        && ((format == QLatin1String("usmarc") && first >= QLatin1Char('1') && first <= QLatin1Char('9'))
            || (format == QLatin1String("cnmarc") && first >= QLatin1Char('2') && first <= QLatin1Char('9')));
    int seen = 0;
    for (int i = 1; i <= record.count(); ++i) {
        const QString id = record.Item(i)->id();
        // seen grows only on a match. For "245" by block over the fields 100, 200 and 245, the
        // second occurrence is item 3. Items count from 1, which leaves 0 free for "none".
        if ((block ? id.left(1) == tag.left(1) : id == tag) && ++seen == occurrence)
            return i;
    }
    return 0;
}

} // namespace

QString transcribedcode(const QString& pinyinCode)
{
    if (pinyinCode.isEmpty())
        return pinyinCode;
    QString code = pinyinCode;
    const QChar last = code.back();
    // Only ASCII capitals are lowered, by their fixed distance of 32; "|a" or "|9" comes back
    // unchanged.
    if (last >= QLatin1Char('A') && last <= QLatin1Char('Z'))
        code.back() = QChar(last.unicode() + 32);
    return code;
}

PinyinSlot pinyinslot(const QStringList& codes, int p, const QString& pinyinCode)
{
    const int n = int(codes.size());
    // An anchor outside the list, 0 included, gives position 0, on which insertSubfield stops
    // without touching the record.
    if (p < 1 || p > n)
        return {};
    if (p == n) {
        // The anchor is the last subfield: only the transcribed code gets a pinyin.
        if (codes.at(p - 1) != transcribedcode(pinyinCode))
            return {};
        // With the codes |a, |b and p = 2, "|B" gets position 3, behind the last subfield.
        return {p + 1, false};
    }
    // p is below n here, so the place is at most n + 1, the appending position. With |x, |y, |z
    // and p = 1, "|X" gets place 3 and "|A" place 2.
    const int at = pinyinCode == QLatin1String("|X") ? qMin(p + 2, n + 1) : p + 1;
    // The range test must come first, since position n + 1 has no code to read. A different code
    // at the place gives exists = false, so that subfield is not taken for the pinyin to replace.
    return {at, at <= n && codes.at(at - 1) == pinyinCode};
}

QString cutatlinks(const QString& content)
{
    QString text = content;
    // Two cuts at most, each at the last link left: "x|7y|7z" becomes "x|7y" and then "x", while
    // "a|7b|7c|7d" ends as "a|7b".
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype at = text.lastIndexOf(kLink);
        if (at < 0)
            break;
        text.truncate(at);
    }
    return text;
}

QString EditEngine::newRowCaption(const QString& tag, const QString& code) const
{
    // Language group 3 takes its caption from "cncaption", and only for a tag and code flagged
    // Rusupdate or Rusdefine; without either flag the new row has an empty caption.
    if (m_ctx.state.kind.langgroup != 3)
        return config(tag, QStringLiteral("caption"), code);
    const bool russian = shell::readDefinitionFlag(m_ctx.settings, m_ctx.state.marcformat, tag,
                                                   QStringLiteral("Rusupdate"), code)
                         || shell::readDefinitionFlag(m_ctx.settings, m_ctx.state.marcformat, tag,
                                                      QStringLiteral("Rusdefine"), code);
    return russian ? config(tag, QStringLiteral("cncaption"), code) : QString();
}

// The mode picks the path: "py" and "addrelate" place a subfield in a field that exists, the other
// three replace a field or add a new one, and an unknown mode is refused. Except in the subfield
// modes, whether the tag is found decides between replacing and adding.
bool EditEngine::insertfield(const QString& tag, const QString& code, const QString& content, const QString& mode,
                             int occurrence, const QString& nodeKey, const QString& indicators)
{
    EditorState& s = m_ctx.state;
    const int occ = qMax(occurrence, 1);
    if (mode == QLatin1String("py") || mode == QLatin1String("addrelate"))
        return insertSubfield(tag, code, content, mode, occ);
    const bool holdingsLink = mode == QLatin1String("addrelate_gc");
    if (!holdingsLink && mode != QLatin1String("addnewfield") && mode != QLatin1String("controlnumber"))
        return false;
    // A control number looks at the first field of its tag, whatever occurrence was passed.
    const int lookup = mode == QLatin1String("controlnumber") ? 1 : occ;
    const bool found = fieldOfTag(*s.editrecord, s.marcformat, tag, lookup, holdingsLink) > 0;
    // For 099 the code becomes part of the field text: "|a" and " 123 " give "|a123".
    const QString text = tag == QLatin1String("099") ? code + content.trimmed() : content;
    if (found) {
        // The holdings link replaces the selected field; the other modes the field found.
        TreeNode* node = holdingsLink ? s.selection.chosen.currentnode
                                      : m_ctx.tree.find(m_nav.fieldnodekey(tag, lookup));
        // A selected subfield stands for the field it belongs to.
        if (node && TreeNavigator::nodeKind(node) == RowKind::Subfield)
            node = node->parent();
        return node && TreeNavigator::nodeKind(node) == RowKind::Field && replaceField(node, text);
    }
    // In this mode a 920 can be replaced, as above, but not newly added.
    if (holdingsLink && tag == QLatin1String("920"))
        return false;
    if (!holdingsLink) {
        // addInsertedField places the new field by the selection, so the anchor has to be clicked
        // first. If the key finds no node, the current selection serves as the anchor.
        if (TreeNode* anchor = m_ctx.tree.find(nodeKey))
            m_nav.nodeClick(anchor);
    }
    // A whole field cannot go in front of a subfield, so a subfield selection ends here.
    if (s.selection.chosen.rowkind != RowKind::Record && s.selection.chosen.rowkind != RowKind::Field)
        return false;
    s.pending.newindicators = indicators;
    s.pending.newcontent = text;
    // Links are cut only for a tag with a guifan_attr definition; other tags keep their "|7"
    // parts.
    if (!text.isEmpty() && !config(tag, QStringLiteral("guifan_attr")).isEmpty())
        s.pending.newcontent = cutatlinks(text);
    return addInsertedField(tag, indicators, s.pending.newcontent);
}

bool EditEngine::replaceField(TreeNode* node, const QString& content)
{
    EditorState& s = m_ctx.state;
    // The click comes before the row is read, because currentrow belongs to the selected node.
    m_nav.nodeClick(node);
    const int row = s.selection.chosen.currentrow;
    boxes.contentbox = content;
    // The document takes the text; the field's rows show what it holds.
    if (!changeFieldText(node, content, false))
        return false;
    setrowstatus(row, RowKind::Field, RowStatus::Updated);
    m_views.setnodeimage(node, RowKind::Field, RowStatus::Updated);
    s.selection.newnode = node;
    if (s.layout.fullscreen)
        m_ctx.grid.setCellData(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, 0);
    s.pending.celldirty = 0;
    return true;
}

bool EditEngine::addInsertedField(const QString& tag, const QString& indicators, const QString& content)
{
    EditorState& s = m_ctx.state;
    TreeNode* root = m_nav.rootNode();
    // In front of the selected field while the record stays in tag order there; the
    // record node chooses the end. The document places it otherwise.
    const bool atEnd = !s.selection.chosen.currentnode || s.selection.chosen.currentnode == root
                       || s.selection.chosen.rowkind == RowKind::Record;
    // 0 tells the document that there is no field to go in front of. A selected field whose id
    // comes back as 0 is therefore refused, or the new field would be placed as if the record node
    // were selected.
    const editing::ItemId before = atEnd ? 0 : fieldIdAt(s.selection.chosen.currentnode);
    if (!atEnd && !before)
        return false;
    const editing::EditResult result = document().insertBuiltField(before, tag,
                                                                   editing::blanksFromMarks(indicators),
                                                                   editing::trimBlanks(content, false, true));
    // The views below are built from result.item, so anything short of an applied change must end
    // here.
    if (!adopt(result, false) || !m_applied)
        return false;
    // The field is looked up by its id after the insertion, because the document may have chosen
    // another place than the one asked for.
    const editing::ItemPlace made = m_document->find(result.item);
    TreeNode* node = addFieldViews(m_document->state().indexOf(*made.field), newRowCaption(tag, QString()));
    m_nav.nodeClick(node);
    m_views.refreshfieldnode(s.selection.chosen.currentrow, node);
    s.selection.newnode = node;
    if (s.layout.fullscreen)
        m_ctx.grid.setCellData(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, 0);
    s.pending.celldirty = 0;
    return true;
}

bool EditEngine::insertSubfield(const QString& tag, const QString& code, const QString& content,
                                const QString& mode, int occurrence)
{
    EditorState& s = m_ctx.state;
    const bool py = mode == QLatin1String("py");
    TreeNode* fieldNode = nullptr;
    if (py) {
        // For "py" the tag and occurrence only confirm that such a field exists; the field worked
        // on comes from the selection.
        if (!fieldOfTag(*s.editrecord, s.marcformat, tag, occurrence, true) || !s.selection.chosen.currentnode)
            return false;
        fieldNode = s.selection.chosen.rowkind == RowKind::Subfield ? s.selection.chosen.currentnode->parent()
                                                                    : s.selection.chosen.currentnode;
        if (s.selection.chosen.rowkind != RowKind::Field && s.selection.chosen.rowkind != RowKind::Subfield)
            return false;
    } else {
        fieldNode = m_ctx.tree.find(m_nav.fieldnodekey(tag, occurrence));
        if (!fieldNode) {
            shell::tell(m_ctx.messages, QStringLiteral("没有字段"));
            return false;
        }
    }
    const editing::ItemId fieldId = fieldIdAt(fieldNode);
    const editing::ItemPlace held = document().find(fieldId);
    const ColsubfieldPtr subs = held.field ? held.field->subfields() : nullptr;
    if (!subs)
        return false;
    QStringList codes;
    // Items count from 1 but the list from 0, so the subfield at position p is codes.at(p - 1).
    for (int j = 1; j <= subs->count(); ++j)
        codes << subs->Item(j)->subid;
    int at = 0;
    bool exists = false;
    if (py) {
        // A selected subfield is itself the anchor, its 0-based tree row plus 1. On a field row
        // the anchor is the subfield with the transcribed code: "|A" looks for "|a".
        const int p = s.selection.chosen.rowkind == RowKind::Subfield
                          ? s.selection.chosen.currentnode->row() + 1
                          : m_nav.subfieldposition(fieldNode, transcribedcode(code));
        const PinyinSlot slot = pinyinslot(codes, p, code);
        at = slot.position;
        exists = slot.exists;
    } else {
        // indexOf gives -1 for a missing code, so adding 1 yields a 1-based position or 0. With
        // |a, |b, the code "|b" gives 2 and is replaced, while "|c" gives 0 and then the appending
        // position 3.
        at = int(codes.indexOf(code)) + 1;
        exists = at > 0;
        if (!exists)
            at = int(codes.size()) + 1;
    }
    if (at < 1)
        return false;
    const QString data = editing::trimBlanks(content, false, true);
    // The record takes the subfield; the field's rows then show it from there.
    s.selection.newnode = nullptr;
    const editing::EditResult result = m_document->placeBuiltSubfield(fieldId, at, code, data);
    if (!settle(result, false, fieldId))
        return false;
    TreeNode* node = nullptr;
    // The child node is searched by the id the document returned, not by position or code, since a
    // code can occur more than once in a field.
    for (int i = 0; i < fieldNode->childCount() && !node; ++i)
        node = subfieldIdAt(fieldNode->child(i)) == result.item ? fieldNode->child(i) : nullptr;
    if (!node)
        return false;
    // An added subfield completes the pending addition; a replaced one is marked as updated in the
    // grid and in the tree.
    if (!exists) {
        m_ctx.grid.setRowHeight(m_nav.getgridrow(node->key()), -1);
        s.pending.add.finish();
    } else {
        setrowstatus(m_nav.getgridrow(node->key()), RowKind::Subfield, RowStatus::Updated);
        m_views.setnodeimage(node, RowKind::Subfield, RowStatus::Updated);
    }
    s.selection.newnode = node;
    m_applied = true;
    if (s.layout.fullscreen)
        m_ctx.grid.setCellData(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, 0);
    s.pending.celldirty = 0;
    // "addrelate" selects its subfield and shows the text; "py" skips this step, so the pinyin
    // subfield is not clicked here.
    if (!py) {
        m_nav.nodeClick(node);
        if (!s.layout.fullscreen)
            boxes.contentbox = data;
    }
    return true;
}

} // namespace editor

namespace editor {

QString keepothernumber(const QString& current, const QString& content)
{
    const QString text = current.trimmed();
    qsizetype start = -1;
    for (qsizetype at = text.indexOf(QLatin1String("|a")); at >= 0;
         at = text.indexOf(QLatin1String("|a"), at + 2)) {
        // The first $a that begins with the prefix in any letter case is taken; without one the
        // new content is returned unchanged.
        if (text.mid(at + 2, 4).compare(QLatin1String("mrvs"), Qt::CaseInsensitive) == 0) {
            start = at;
            break;
        }
    }
    if (start < 0)
        return content;
    const qsizetype status = text.indexOf(QLatin1String("|b"));
    // The number runs to the first "|b" if that lies behind it, otherwise to the end of the text.
    // Current "|amrvs123|bn" and content "|aabc|bc" give "|aabc|amrvs123|bc".
    const QString number = (status > start ? text.mid(start, status - start) : text.mid(start)).trimmed();
    QString result = content;
    const qsizetype before = result.indexOf(QLatin1String("|b"));
    result.insert(before < 0 ? result.size() : before, number);
    return result.trimmed();
}

QStringList responsibilitynames(const QString& data)
{
    QString text = data;
    // One split then serves both kinds of comma. "A,B,C,D" gives A, B and C; empty parts are kept,
    // so empty data gives a list with one empty name.
    text.replace(QChar(0xFF0C), QLatin1Char(','));
    return text.split(QLatin1Char(',')).mid(0, 3);
}

} // namespace editor
