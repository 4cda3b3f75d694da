// The engine's derived fields: place, publisher and place code from an ISBN
// (through the cataloguing aids' publisher lookup), added entries from the
// statements of responsibility, the subfield rows of a rebuilt field, an ISBN
// moved to $z and the coded-field editor's whole-field answer. What is looked
// up is read from the record document, and what it gives is the document's
// operation, shown from it. A template chosen, the date of entry the views
// fill and the heading an authority pick gives are the document's operations too. Old place and publisher data go only when the lookup found
// new data, and a person already named in an added entry gets no second one (a
// 701 names the person whose name begins with its data).

#include "editor/EditEngine.h"

#include "aids/CatalogAids.h"
#include "editor/FieldInsertion.h"
#include "editing/NodeKey.h"
#include "editing/SubfieldText.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/ShellHelpers.h"

namespace editor {

using editing::ItemId;
using platform::TreeNode;

void EditEngine::derivefields(int row, const QString& mode)
{
    EditorState& s = m_ctx.state;
    if (mode == QLatin1String("gc")) {
        const QString indicators = s.layout.fullscreen ? storedCell(row, ColIndicators).value_or(QString())
                                                       : boxes.indicatorbox;
        addholdingslink(row, indicators.right(1));
        return;
    }
    if (s.marcformat != QLatin1String("cnmarc"))
        return;
    // In full-screen editing the record gives the edited row's field tag, code and data;
    // outside it the boxes hold what was typed.
    const int edited = s.selection.chosen.cursorrow;
    const QString tag = s.layout.fullscreen ? rowFieldTag(edited) : boxes.tagbox;
    const QString code = s.layout.fullscreen ? storedCell(edited, ColCode).value_or(QString())
                                             : boxes.indicatorbox;
    if (tag == QLatin1String("010") && code == QLatin1String("|a")) {
        fillfromisbn(QStringLiteral("isbn"));
    } else if (tag == QLatin1String("200") && (code == QLatin1String("|f") || code == QLatin1String("|g"))) {
        deriveEntries(code, s.layout.fullscreen ? storedContent(edited).value_or(QString()) : boxes.contentbox);
    }
}

QString EditEngine::rowFieldTag(int row)
{
    const TreeNode* node = row >= 2 && row < m_ctx.grid.rows()
                               ? m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(row).toLongLong()))
                               : nullptr;
    if (TreeNavigator::nodeKind(node) == RowKind::Subfield)
        node = node->parent();
    const editing::ItemPlace at = document().find(fieldIdAt(node));
    return at.field ? at.field->id() : QString();
}

QStringList EditEngine::newNames(const QString& tag, const QStringList& names) const
{
    QStringList known;
    for (const FieldPtr& f : m_ctx.state.editrecord->fields()) {
        const ColsubfieldPtr subs = f->id() == tag ? f->subfields() : nullptr;
        if (subs && subs->count() > 0)
            known << subs->Item(1)->subcontent.trimmed();
    }
    // A 701 names the person when the name begins with its data ("张三" for "张三著");
    // a 702 only when its data is the name.
    const bool byPrefix = tag == QLatin1String("701");
    auto named = [&](const QString& n) {
        return std::any_of(known.cbegin(), known.cend(),
                           [&](const QString& k) { return byPrefix ? !k.isEmpty() && n.startsWith(k) : k == n; });
    };
    QStringList fresh;
    for (const QString& name : names) {
        const QString n = name.trimmed();
        if (!n.isEmpty() && !named(n) && !fresh.contains(n))
            fresh << n;
    }
    return fresh;
}

void EditEngine::deriveEntries(const QString& code, const QString& data)
{
    const QString tag = code == QLatin1String("|f") ? QStringLiteral("701") : QStringLiteral("702");
    const int n = m_nav.countfieldtag(tag);
    int added = 0;
    for (const QString& name : newNames(tag, responsibilitynames(data)))
        addrelatedfields(tag, QStringLiteral("|a") + name, QStringLiteral(" 0"), n + ++added,
                         QStringLiteral("relate"));
}

void EditEngine::fillfromisbn(const QString& mode)
{
    aids::CatalogAids* aids = m_ctx.services.aids;
    if (!aids)
        return;
    guarded([this, aids, mode] {
        EditorState& s = m_ctx.state;
        const bool all = mode == QLatin1String("all");
        if (all) {
            finishgridedit();
            s.selection.chosen.cursorcol = ColCaption;
        }
        // The record decides what is looked up: the rows only show it.
        editing::RecordDocument& doc = document();
        ItemId field102 = 0;
        ItemId field210 = 0;
        QString add102;
        QString add210;
        QList<QPair<QString, QString>> entries; // statements of responsibility seen
        for (const FieldPtr& f : doc.record().fields()) {
            const QString tag = f->id();
            if (tag == QLatin1String("102"))
                field102 = doc.idOf(*f);
            if (tag == QLatin1String("210"))
                field210 = doc.idOf(*f);
            const ColsubfieldPtr subs = f->subfields();
            for (const SubfieldPtr& sub : subs ? subs->items() : QList<SubfieldPtr>()) {
                const QString& code = sub->subid;
                const QString& data = sub->subcontent;
                if (tag == QLatin1String("010") && code == QLatin1String("|a") && !data.isEmpty()) {
                    const QStringList found = aids->lookupisbnpublisher(nullptr, data).split(QStringLiteral("||"));
                    if (found.size() < 3) {
                        commandview.focus = QStringLiteral("grid");
                        continue;
                    }
                    add210 = QStringLiteral("|a") + found.at(0) + QStringLiteral("|c") + found.at(1);
                    add102 += QStringLiteral("|b") + found.at(2);
                } else if (all && tag == QLatin1String("200")
                           && (code == QLatin1String("|f") || code == QLatin1String("|g"))) {
                    entries.append({code, data});
                }
            }
        }
        // What the lookup found replaces the old place code, place and publisher; where it
        // found nothing the cataloguer's own stay.
        if (field102 && !add102.isEmpty())
            replaceWithAdded(field102, QStringLiteral("b"), add102);
        if (field210 && !add210.isEmpty())
            replaceWithAdded(field210, QStringLiteral("ac"), add210);
        for (const auto& entry : entries)
            deriveEntries(entry.first, entry.second);
    });
}

void EditEngine::replaceWithAdded(ItemId id, const QString& removed, const QString& added)
{
    // The field's subfields of the removed codes give way to the looked-up ones.
    const editing::ItemPlace at = m_document->find(id);
    if (!at.field)
        return;
    QString content = at.field->content();
    for (const QChar code : removed)
        content = editing::removesubfields(content, QStringLiteral("|") + code);
    content += added;
    if (!settle(m_document->setReadFieldText(id, content), false, id))
        return;
    const int row = fieldRowOf(id);
    TreeNode* node = row >= 2 ? m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(row).toLongLong())) : nullptr;
    if (!node)
        return;
    setrowstatus(row, RowKind::Field, RowStatus::Updated);
    m_views.setnodeimage(node, RowKind::Field, RowStatus::Updated);
    m_nav.nodeClick(node);
}

TreeNode* EditEngine::showFilled(const QString& tag, int occurrence)
{
    const int index = locate(tag, occurrence);
    if (index < 1)
        return nullptr;
    TreeNode* node = m_ctx.tree.find(m_nav.fieldnodekey(tag, occurrence));
    if (!node)
        node = addFieldViews(index, m_views.caption(tag, QString(), QStringLiteral("caption")));
    showField(m_document->idOf(*m_ctx.state.editrecord->Item(index)));
    const int row = m_nav.getgridrow(node->key());
    setrowstatus(row, RowKind::Field, RowStatus::Updated);
    m_views.setnodeimage(node, RowKind::Field, RowStatus::Updated);
    return node;
}

bool EditEngine::answerCodedField(TreeNode* fieldNode, const QString& data)
{
    const ItemId fieldId = fieldIdAt(fieldNode);
    const editing::ItemPlace at = m_document ? m_document->find(fieldId) : editing::ItemPlace();
    if (!at.field || !at.field->subfields())
        return false;
    ItemId first = 0;
    ItemId coded = 0;
    for (const SubfieldPtr& sub : at.field->subfields()->items()) {
        first = first ? first : m_document->idOf(*sub);
        if (sub->subid == QLatin1String("|a")) {
            coded = m_document->idOf(*sub);
            break;
        }
    }
    return settle(coded ? m_document->setSubfieldData(coded, data)
                        : m_document->insertSubfield(fieldId, first, QStringLiteral("|a"), data),
                  true, fieldId);
}

void EditEngine::moveisbntoz(int row, int occurrence, const QString& tag)
{
    EditorState& s = m_ctx.state;
    TreeNode* node = m_ctx.tree.find(editing::nodekey(m_ctx.grid.rowData(row).toLongLong()));
    if (!node || TreeNavigator::nodeKind(node) != RowKind::Field)
        return;
    const editing::ItemPlace at = document().find(fieldIdAt(node));
    if (!at.field)
        return;
    m_nav.nodeClick(node);
    s.selection.chosen.cursorrow = row;
    const FieldPtr f = at.field;
    QString text = f->content();
    text.replace(QLatin1String("|a"), QLatin1String("|z"));
    // The field found at its occurrence is replaced, not doubled.
    insertfield(tag, QString(), text.trimmed(), QStringLiteral("addnewfield"), occurrence, node->key(),
                f->indicator());
}

bool EditEngine::applytemplate(const colfield& layout)
{
    editing::RecordDocument& doc = document();
    if (!adopt(doc.applyTemplate(layout), false))
        return false;
    // 恢复原记录 goes back to the template as read, as the window's copy of it holds it.
    if (m_ctx.state.restorecopy)
        doc.setOriginal(*m_ctx.state.restorecopy);
    return true;
}

bool EditEngine::filldate(const QString& tag, const QString& data)
{
    editing::RecordDocument& doc = document();
    for (const FieldPtr& f : doc.record().fields()) {
        if (f->id() != tag)
            continue;
        const ColsubfieldPtr subs = f->subfields();
        if (!subs)
            return adopt(doc.setControlData(doc.idOf(*f), data), false);
        return subs->count() > 0 && adopt(doc.setSubfieldData(doc.idOf(*subs->Item(1)), data), false);
    }
    return false;
}

bool EditEngine::answerheading(TreeNode* fieldNode, const QString& text)
{
    const ItemId id = fieldIdAt(fieldNode);
    return id && settle(m_document->setReadFieldText(id, text.trimmed()), true, id);
}

} // namespace editor
