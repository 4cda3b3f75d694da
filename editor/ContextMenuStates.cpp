/*
 * Works out which items of the grid's right-click menu are switched on or shown for the selected
 * row. menurowof gathers what the decision needs from the selection and the field settings into a
 * MenuRow, and popmodifystates turns that into a list of changes without touching the menu itself.
 * The list is meant to be applied in order, since a later entry may overrule an earlier one for
 * the same item.
 */
#include "editor/ContextMenuStates.h"
#include "editing/FieldSettings.h"

#include "editor/ControlNumber.h"
#include "editor/EditorContext.h"
#include "shell/FieldDefinitions.h"
#include "editor/TreeNavigator.h"
#include "platform/gui/KeyedTreeModel.h"

namespace editor {

namespace {

MenuItemState both(const char* item, bool on)
{
    return {QLatin1String(item), on, on};
}

MenuItemState enabled(const char* item, bool on)
{
    // The empty second value means the item's visibility is left as it is.
    return {QLatin1String(item), on, std::nullopt};
}

MenuItemState visible(const char* item, bool on)
{
    return {QLatin1String(item), std::nullopt, on};
}

// True for $a of the five listed tags and for $e of a 1xx, 700 or 710 field, in usmarc only: 336
// $a and 100 $e qualify, 245 $e does not.
bool vocabularyRow(const MenuRow& row)
{
    static const QStringList carrierTags = {QStringLiteral("336"), QStringLiteral("337"), QStringLiteral("338"),
                                            QStringLiteral("310"), QStringLiteral("321")};
    if (row.format != QLatin1String("usmarc"))
        return false;
    if (row.tag == QLatin1String("|a"))
        return carrierTags.contains(row.parentTag);
    return row.tag == QLatin1String("|e")
           && (row.parentTag.startsWith(QLatin1Char('1')) || row.parentTag == QLatin1String("700")
               || row.parentTag == QLatin1String("710"));
}

} // namespace

MenuRow menurowof(const EditorState& state, const platform::SettingsStore& settings, int gridrow,
                  const QString& controlnumber)
{
    MenuRow row;
    row.rowkind = state.selection.chosen.rowkind;
    row.tag = TreeNavigator::nodeTag(state.selection.chosen.currentnode);
    row.parentTag = state.selection.chosen.currentnode && state.selection.chosen.currentnode->parent()
                        ? TreeNavigator::nodeTag(state.selection.chosen.currentnode->parent())
                        : QString();
    row.format = state.marcformat;
    row.controlnumber = controlnumber;
    row.gridrow = gridrow;
    // Looked up by the node's own tag, so it means something only on a field row; popmodifystates
    // reads it nowhere else.
    row.nosubfields = editing::definedwithoutsubfields(settings, state.marcformat, row.tag);
    return row;
}

bool popmodifyopens(bool rightButton, int gridcol, bool fullscreen)
{
    return rightButton && gridcol == ColCaption && fullscreen;
}

QList<MenuItemState> popmodifystates(const MenuRow& row)
{
    const bool marc21 = row.format == QLatin1String("usmarc");
    // Deleting is allowed at first; the leader case below takes it back with a second entry.
    QList<MenuItemState> states{enabled("pop_delete", true)};
    switch (row.rowkind) {
    case RowKind::Subfield:
        states << visible("pop_edit", true) << enabled("pop_addzd", false) << both("pop_ReportRecord", false)
               << both("pop_controlledvol", vocabularyRow(row)) << both("pop_HelpMarc", false)
               << both("pop_RDAtoolkit", row.parentTag != QLatin1String("000") && marc21);
        return states;
    case RowKind::Record:
        states << visible("pop_edit", false) << enabled("pop_addzd", true) << both("pop_ReportRecord", false);
        return states;
    case RowKind::Field: {
        const bool leader = row.tag == QLatin1String("000");
        states << enabled("pop_addzd", true) << enabled("pop_addsubzd", !row.nosubfields)
               << visible("pop_edit", true);
        if (leader) {
            // Only a leader in grid row 2 is protected from deletion; one in another row can still
            // be removed.
            if (row.gridrow == 2)
                states << enabled("pop_delete", false);
            // Overrules the pop_addzd entry set above, so no field can be added from a leader row.
            states << enabled("pop_addzd", false);
        }
        states << both("pop_ReportRecord", isunioncontrolnumber(row.controlnumber)) << both("pop_HelpMarc", marc21)
               << both("pop_RDAtoolkit", marc21 && !leader) << both("pop_controlledvol", false);
        return states;
    }
    case RowKind::None: break;
    }
    // A row of no kind gets an empty list, without even the pop_delete entry.
    return {};
}

} // namespace editor
