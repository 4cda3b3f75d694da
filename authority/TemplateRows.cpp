/*
 * Keeps a template window's flat list of entries and its grid and tree in step. Field and subfield
 * entries follow one another in a single list, so a subfield's owner is known by position alone:
 * the nearest field entry above it that has a tag. Grid rows lead to entries through the key of
 * their node, whose number is the entry's id. An edit writes the entry first and then redraws its
 * row and node from it, so ids and order have to survive insertions and removals.
 */
#include "authority/TemplateRows.h"

#include "authority/EntryChecks.h"
#include "editing/NodeKey.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/colfield.h"
#include "record/colsubfield.h"
#include "shell/ShellHelpers.h"

namespace authority {

namespace {

const QChar kEntryEnd(28);

// Gives 0 for a row without a node; entryindex finds nothing for 0, so callers need only test for
// a negative index.
int idOfRow(const AuthorityViews& views, int row)
{
    const platform::TreeNode* node = views.nodeofrow(row);
    return node ? int(editing::keyrowid(node->key())) : 0;
}

// The tag of the field entry a subfield entry belongs to: the last tag given above it.
QString ownerTag(const TemplateEntries& entries, qsizetype index)
{
    for (qsizetype i = index - 1; i >= 0; --i) {
        if (!entries.at(i).isSubfield() && !entries.at(i).tag.isEmpty())
            return entries.at(i).tag;
    }
    return QString();
}

} // namespace

TemplateEntries shownentries(const TemplateEntries& entries)
{
    TemplateEntries shown;
    QString tag;
    bool fieldShown = false;
    // Counted up before use, so the first shown entry gets id 2. A field 245, its subfield a and a
    // field without a tag become ids 2, 3 and 4, the last one shown with tag 245.
    int id = 1;
    for (const TemplateEntry& entry : entries) {
        if (!entry.tag.isEmpty())
            tag = entry.tag;
        // A skipped subfield uses up no id, so the ids run without gaps.
        if (entry.isSubfield() && !fieldShown)
            continue;
        fieldShown = true;
        TemplateEntry row = entry;
        row.tag = entry.isSubfield() ? QString() : tag;
        row.id = ++id;
        shown << row;
    }
    return shown;
}

qsizetype entryindex(const TemplateEntries& entries, int id)
{
    for (qsizetype i = 0; id > 0 && i < entries.size(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return -1;
}

// Works by position and does not check what stands at index: with a field at 3 and its subfields
// at 4 and 5 it gives 6, and for a field without subfields index + 1.
qsizetype fieldentryend(const TemplateEntries& entries, qsizetype index)
{
    qsizetype end = index + 1;
    while (end < entries.size() && entries.at(end).isSubfield())
        ++end;
    return end;
}

void insertentry(TemplateEntries& entries, const TemplateEntry& entry, int relativeId, bool asChild)
{
    const qsizetype at = entryindex(entries, relativeId);
    if (at < 0)
        entries.append(entry);
    else
        entries.insert(asChild ? fieldentryend(entries, at) : at, entry);
}

void removeentries(TemplateEntries& entries, int id)
{
    const qsizetype at = entryindex(entries, id);
    // A subfield goes alone. A field at 3 with subfields at 4 and 5 takes 6 - 3 = 3 entries with
    // it; left behind, the subfields would fall to the field above.
    if (at >= 0)
        entries.remove(at, entries.at(at).isSubfield() ? 1 : fieldentryend(entries, at) - at);
}

QString templatetext(const TemplateEntries& entries)
{
    QString text;
    // A field reads like 245,10,Title and a subfield with an empty tag like ,a,Title: the commas
    // are written for empty parts too.
    for (const TemplateEntry& entry : entries)
        text += entry.tag + QLatin1Char(',') + entry.second + QLatin1Char(',') + entry.value + kEntryEnd;
    return text;
}

TemplateEntries recordentries(const colfield& record)
{
    TemplateEntries entries;
    for (const FieldPtr& f : record.fields()) {
        entries << TemplateEntry{f->id(), f->indicator(), heldcontent(*f)};
        const ColsubfieldPtr subs = f->subfields();
        for (int i = 0; subs && i < subs->count(); ++i) {
            const SubfieldPtr sub = subs->items().at(i);
            if (!sub->subid.isEmpty())
                entries << TemplateEntry{QString(), sub->subid, sub->subcontent};
        }
    }
    return entries;
}

TemplateRow templaterow(const AuthorityContext& context, const AuthorityViews& views, int row)
{
    const TemplateEntries& entries = context.state.templateentries;
    const qsizetype at = entryindex(entries, idOfRow(views, row));
    TemplateRow shown;
    if (at < 0)
        return shown;
    const TemplateEntry& entry = entries.at(at);
    shown.content = entry.value;
    // A field entry still without a tag gives its content, but field stays false and the
    // indicators stay empty.
    if (!entry.isSubfield()) {
        shown.tag = entry.tag;
        shown.field = !entry.tag.isEmpty();
        if (shown.field)
            shown.indicators = entry.second;
        return shown;
    }
    shown.subfield = true;
    shown.code = entry.second;
    shown.tag = ownerTag(entries, at);
    return shown;
}

bool templateholds(const AuthorityContext& context, const QString& item, const QString& fieldkey)
{
    const TemplateEntries& entries = context.state.templateentries;
    if (fieldkey.isEmpty()) {
        for (const TemplateEntry& entry : entries) {
            if (!entry.isSubfield() && entry.tag == item)
                return true;
        }
        return false;
    }
    const qsizetype at = entryindex(entries, int(editing::keyrowid(fieldkey)));
    // The test of at stands before fieldentryend, so an unknown key (at is -1) ends the loop
    // before index 0 is read.
    for (qsizetype i = at + 1; at >= 0 && i < fieldentryend(entries, at); ++i) {
        if (entries.at(i).second == item)
            return true;
    }
    return false;
}

QList<QStringList> templaterows(const AuthorityContext& context, const AuthorityViews& views, int firstrow,
                                int lastoffset)
{
    const TemplateEntries& entries = context.state.templateentries;
    QList<QStringList> rows;
    // lastoffset counts from firstrow and is included: 3 and 2 cover rows 3, 4 and 5, cut off at
    // the grid's end.
    for (int row = firstrow; row <= firstrow + lastoffset && row < context.grid.rows(); ++row) {
        const qsizetype at = entryindex(entries, idOfRow(views, row));
        if (at < 0)
            continue;
        const TemplateEntry& entry = entries.at(at);
        if (entry.isSubfield()) {
            rows << QStringList{views.caption(ownerTag(entries, at), entry.second), QString(), QString(),
                                entry.second, entry.value};
            continue;
        }
        // A copy, because replace changes the string in place and the entry must keep its
        // underscores.
        QString indicators = entry.second;
        rows << QStringList{views.caption(entry.tag), entry.tag,
                            indicators.replace(QLatin1Char('_'), QLatin1Char(' ')), QString(), entry.value};
    }
    return rows;
}

void settemplatepart(AuthorityContext& context, const AuthorityViews& views, int row, EntryPart part,
                     const QString& text)
{
    const int id = idOfRow(views, row);
    const qsizetype at = entryindex(context.state.templateentries, id);
    if (at < 0)
        return;
    TemplateEntry& entry = context.state.templateentries[at];
    (part == EntryPart::Tag ? entry.tag : part == EntryPart::Second ? entry.second : entry.value) = text;
    showtemplateentry(context, views, id);
}

void showtemplateentry(AuthorityContext& context, const AuthorityViews& views, int id)
{
    const qsizetype at = entryindex(context.state.templateentries, id);
    const QString key = editing::nodekey(id);
    const int row = views.gridrowofkey(key);
    platform::TreeNode* node = context.tree.find(key);
    // Nothing is written until entry, row and node are all found. If one is missing the views stay
    // as they were, while a change made by settemplatepart remains in the entry.
    if (at < 0 || row < 1 || !node)
        return;
    const TemplateEntry& entry = context.state.templateentries.at(at);
    platform::GridModel& grid = context.grid;
    if (entry.isSubfield()) {
        grid.setText(row, ColCode, entry.second);
        context.tree.setText(node, entry.second);
        context.tree.setTag(node, shell::subfieldKey(false, entry.second));
    } else {
        grid.setText(row, ColTag, entry.tag);
        grid.setText(row, ColIndicator, entry.second);
        context.tree.setText(node, entry.tag);
        context.tree.setTag(node, entry.tag);
    }
    grid.setText(row, ColContent, entry.value);
}

} // namespace authority
