#pragma once
// The item states of the grid's right-click menu pop_modify by the kind of
// row, the selected node's tag, its field's tag and the record's format. Only
// the items a row kind names change; the others keep their state from the
// previous opening (cut, copy, paste and restore are never changed here).

#include "editing/RowKind.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {
class SettingsStore;
}

namespace editor {

using editing::RowKind;

struct EditorState;

struct MenuRow
{
    RowKind rowkind = RowKind::None;
    QString tag;              // the selected node's tag (a code for a subfield node)
    QString parentTag;        // a subfield node's field tag
    QString format;           // "usmarc", "cnmarc", "zvqmarc"
    QString controlnumber;    // the union control number (099 $a), empty when none
    int gridrow = 0;          // the grid's current row
    bool nosubfields = false; // the tag's nosubfieldflag
};

struct MenuItemState
{
    QString item;
    std::optional<bool> enabled;
    std::optional<bool> visible;
};

// The menu row of the window's selection.
MenuRow menurowof(const EditorState& state, const platform::SettingsStore& settings, int gridrow,
                  const QString& controlnumber);
// The changes, in order; empty for a row kind the menu does not serve.
QList<MenuItemState> popmodifystates(const MenuRow& row);
// Whether the menu opens at all: right button, caption column, full-screen editing.
bool popmodifyopens(bool rightButton, int gridcol, bool fullscreen);

} // namespace editor
