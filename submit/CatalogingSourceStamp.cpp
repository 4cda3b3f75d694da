/*
 * Stamps the institution's code, and in CNMARC the date, into a record as its cataloguing source.
 * stampcatalogingsource() is the entry: it reads the record's 099 to tell an update of a union
 * record from a new record, then picks the rule for the format. CNMARC records get an 801 field,
 * USMARC updates a $d in their 040, and updates also have their leader adjusted. The record is
 * changed first; the grid and tree follow only when a refresh is asked for.
 */
#include "submit/CatalogingSourceStamp.h"

#include "editor/EditActions.h"
#include "editor/EditorContext.h"
#include "platform/core/SettingKeys.h"
#include "editing/NodeImage.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/RecordLookup.h"
#include "submit/FieldKeys.h"
#include "validation/FieldFinder.h"

namespace submit {

namespace {

const QString k801 = QStringLiteral("801");

struct UnionData
{
    QString number; // the first 099 $a
    QString action; // the first 099 $b
};

// Returns empty strings when there is no 099 or it has no subfields. A 099 of "|aMRV 0012|bu"
// gives number "MRV 0012" and action "u".
UnionData uniondata(const colfield& record, const QString& format)
{
    UnionData data;
    const int index = findFieldIndex(record, QStringLiteral("099"), format, -1, false, TagMatch::Exact);
    if (index < 1 || index > record.count() || record.Item(index)->id() != QLatin1String("099"))
        return data;
    const ColsubfieldPtr subs = record.Item(index)->subfields();
    if (!subs)
        return data;
    // Flags are used instead of testing for empty text, so an empty first $a still counts as the
    // first and a later one does not replace it.
    bool numberSeen = false, actionSeen = false;
    for (const SubfieldPtr& sub : subs->items()) {
        if (sub->subid == QLatin1String("|a") && !numberSeen) {
            data.number = sub->subcontent;
            numberSeen = true;
        } else if (sub->subid == QLatin1String("|b") && !actionSeen) {
            data.action = sub->subcontent;
            actionSeen = true;
        }
    }
    return data;
}

// Gives null for a missing list as well as for a missing code. The pointer leads to the field's
// own subfield, so the caller can change the field through it.
SubfieldPtr firstSubfield(const ColsubfieldPtr& subs, const QString& code)
{
    if (!subs)
        return nullptr;
    for (const SubfieldPtr& sub : subs->items()) {
        if (sub->subid == code)
            return sub;
    }
    return nullptr;
}

} // namespace

// Returns the number of the field that the new 801 should follow, or -1 to append. With tags 001,
// 200, 801, 856 the result is 3, right after the existing 801. With 001, 200, 856 it is 2, ahead
// of the first tag starting with 8 or 9. With 001, 200, 801 it is -1, as the 801 is already last.
int find801position(const colfield& record)
{
    const int count = record.count();
    if (count == 0)
        return -1;
    int last801 = 0;
    int first8xx = 0;
    for (int i = 1; i <= count; ++i) {
        const QString& tag = record.Item(i)->id();
        if (tag == k801)
            last801 = i;
        // The empty test must come first, because at(0) needs at least one character.
        if (first8xx == 0 && !tag.isEmpty() && tag.at(0).isDigit() && tag.at(0).digitValue() >= 8)
            first8xx = i;
    }
    if (last801 == 0)
        return first8xx == 0 ? -1 : first8xx - 1;
    // Using the last 801 puts a new one behind those already there, which keeps them in order.
    return last801 == count ? -1 : last801;
}

QString CatalogingSourceStamp::today() const
{
    return m_ctx.today().toString(QStringLiteral("yyyyMMdd"));
}

// For code "ABC" on 31 January 2024 the content is "|aCN|bABC|c20240131".
void CatalogingSourceStamp::place801(colfield& record, const QString& indicators, const QString& code)
{
    const QString content = QStringLiteral("|aCN|b") + code + QStringLiteral("|c") + today();
    const int position = find801position(record);
    if (position < 0)
        record.append(k801, indicators, content, m_ctx.state.marcformat, QStringLiteral("nothing"));
    else
        record.insert(k801, indicators, content, position);
}

// An update needs both parts of the 099: a number starting with "MRV " or "MRVB", and action "u".
// Anything else is treated as new. The code is put in upper case here because the update rules
// compare it with upper-cased subfields; without a code nothing is stamped.
void CatalogingSourceStamp::stampcatalogingsource(colfield& record, bool refresh, const QString& level)
{
    const editor::EditorState& s = m_ctx.state;
    const QString& format = s.marcformat;
    const UnionData data = uniondata(record, format);
    const bool update = (data.number.startsWith(QLatin1String("MRV "))
                         || data.number.startsWith(QLatin1String("MRVB")))
                        && data.action == QLatin1String("u");
    const QString code = platform::readValue(m_ctx.settings, platform::Setting::InstitutionRegion).toUpper();
    if (code.isEmpty())
        return;
    // The test for an existing 801 looks at the editor's record, while the stamp goes into the
    // record passed in.
    if (!update) {
        // Only a new CNMARC record without a cataloguing source of its own.
        if (format != QLatin1String("cnmarc") || validation::findfield(*s.editrecord, k801) > 0)
            return;
        stampnewcnmarc(record, code);
        if (refresh)
            rebuildviews();
        return;
    }
    if (!collectfieldkeys(s) || (level != QLatin1String("X") && s.kind.langgroup != 3))
        return;
    if (format == QLatin1String("cnmarc")) {
        if (stampcnmarcupdate(record, code) && refresh)
            rebuildviews();
    } else if (format == QLatin1String("usmarc")) {
        int fieldIndex = 0;
        if (stampusmarcupdate(record, code, &fieldIndex) && refresh)
            refresh040(record, fieldIndex);
    }
    // Runs for an update even when its 801 or 040 was left as it was. It comes after the rebuild
    // because it writes straight to a grid row and its tree node.
    stampleader(record, refresh);
}

void CatalogingSourceStamp::stampnewcnmarc(colfield& record, const QString& code)
{
    // The index moves on only when nothing was removed, since the next field slides into the freed
    // place. With 801s at 5 and 6, both are removed at i = 5.
    for (int i = 1; i <= record.count();) {
        if (record.Item(i)->id() == k801)
            record.remove(i);
        else
            ++i;
    }
    place801(record, QStringLiteral(" 0"), code);
}

// Returns true when the record was changed, which decides whether the views are rebuilt. The first
// 801 holding the institution's code in one of its $b ends the search; other agencies' 801s are
// passed over. If none is ours, a new one is added with indicators " 2".
bool CatalogingSourceStamp::stampcnmarcupdate(colfield& record, const QString& code)
{
    for (const FieldPtr& f : record.fields()) {
        if (f->id() != k801)
            continue;
        const ColsubfieldPtr subs = f->subfields();
        if (!subs)
            continue;
        bool ours = false;
        for (const SubfieldPtr& sub : subs->items())
            ours = ours || (sub->subid == QLatin1String("|b") && sub->subcontent.toUpper() == code);
        if (!ours)
            continue;
        // The library's own 801: a modifying agency's gets today's date, a
        // first cataloguing agency's stays as it is.
        if (f->indicator() != QLatin1String(" 2"))
            return false;
        const SubfieldPtr date = firstSubfield(subs, QStringLiteral("|c"));
        if (!date)
            return false;
        date->subcontent = today();
        // The subfield was changed directly, so the field's content text has to be built again
        // from its subfields to agree with them.
        f->setContent(f->contentrefresh());
        return true;
    }
    place801(record, QStringLiteral(" 2"), code);
    return true;
}

// The first 040 decides, and a record without one is left alone. Returns false when the code is
// already in a $d, so repeated stamping adds nothing. fieldIndex is written only on success.
bool CatalogingSourceStamp::stampusmarcupdate(colfield& record, const QString& code, int* fieldIndex)
{
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (f->id() != QLatin1String("040"))
            continue;
        const ColsubfieldPtr subs = f->subfields();
        if (!subs)
            return false;
        for (const SubfieldPtr& sub : subs->items()) {
            if (sub->subid == QLatin1String("|d") && sub->subcontent.toUpper() == code)
                return false;
        }
        // $e (the description conventions) stays last.
        if (subs->count() > 0 && subs->Item(subs->count())->subid == QLatin1String("|e"))
            subs->insert(QStringLiteral("|d"), code, subs->count());
        else
            subs->append(QStringLiteral("|d"), code);
        f->setContent(f->contentrefresh());
        *fieldIndex = i;
        return true;
    }
    return false;
}

// Takes field 1 as the leader and changes a leading 'n' to 'c', as in "nam" to "cam". Other
// leaders stay as they are, so a second run has no effect.
void CatalogingSourceStamp::stampleader(colfield& record, bool refresh)
{
    if (record.count() == 0)
        return;
    const FieldPtr leader = record.Item(1);
    QString content = leader->content();
    if (!content.startsWith(QLatin1Char('n')))
        return;
    content[0] = QLatin1Char('c');
    leader->setContent(content);
    if (!refresh)
        return;
    platform::GridModel& grid = m_ctx.grid;
    // The view is touched only if row 2 really shows the leader. The number in the row's data
    // names its tree node: 7 leads to key "u7".
    if (grid.rows() <= 2 || grid.text(2, editor::ColTag) != QLatin1String("000"))
        return;
    grid.setText(2, editor::ColContent, content);
    m_actions.setrowstatus(2, editing::RowKind::Field, editing::RowStatus::Updated);
    if (platform::TreeNode* node = m_ctx.tree.find(QStringLiteral("u%1").arg(grid.rowData(2).toInt())))
        editing::setnodeimage(m_ctx.tree, node, editing::RowKind::Field, editing::RowStatus::Updated);
}

// The selection and the cell data at the cursor refer to the old rows, so they are cleared before
// the views are built again.
void CatalogingSourceStamp::rebuildviews()
{
    editor::EditorState& s = m_ctx.state;
    s.selection.chosen.rowkind = editing::RowKind::None;
    s.selection.chosen.cursorcol = 0;
    if (s.selection.chosen.cursorrow > 0 && s.selection.chosen.cursorrow < m_ctx.grid.rows())
        m_ctx.grid.setCellData(s.selection.chosen.cursorrow, editor::ColContent, QVariant());
    if (m_resetBoxes)
        m_resetBoxes();
    editor::RecordViews(m_ctx, m_actions).buildviews(false);
}

// Updates the one row and its node instead of rebuilding the views. If the row is not found
// nothing is done; if only the node is missing, the row is still updated.
void CatalogingSourceStamp::refresh040(colfield& record, int fieldIndex)
{
    editor::TreeNavigator nav(m_ctx);
    const int row = nav.findgridrow(QStringLiteral("040"), 2);
    if (row <= 0 || row >= m_ctx.grid.rows())
        return;
    const FieldPtr f = record.Item(fieldIndex);
    m_ctx.grid.setText(row, editor::ColContent, f->content());
    m_actions.setrowstatus(row, editing::RowKind::Field, editing::RowStatus::Updated);
    platform::TreeNode* node = m_ctx.tree.find(QStringLiteral("u%1").arg(m_ctx.grid.rowData(row).toInt()));
    if (!node)
        return;
    editing::setnodeimage(m_ctx.tree, node, editing::RowKind::Field, editing::RowStatus::Updated);
    // The field's subfield rows and nodes again, in the subfield order, found
    // through the selection the editing engine reads (a selected subfield names its
    // field). A selected subfield the field still holds keeps its node and stays
    // selected; one that went leaves its field selected.
    editor::EditorSelection& selection = m_ctx.state.selection;
    const bool selectedWithin = selection.chosen.currentnode && selection.chosen.currentnode->parent() == node;
    // When the selection lies outside this field it is parked on the field's node for the refresh
    // and put back afterwards.
    platform::TreeNode* selected = selectedWithin ? nullptr : selection.chosen.currentnode;
    if (!selectedWithin)
        selection.chosen.currentnode = node;
    editor::RecordViews(m_ctx, m_actions).refreshfieldnode(row, node);
    if (!selectedWithin)
        selection.chosen.currentnode = selected;
    else if (!selection.chosen.currentnode)
        selection.chosen.currentnode = node;
}

} // namespace submit
