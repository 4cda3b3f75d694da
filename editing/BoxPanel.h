#pragma once
// What an editor window's box panel shows after a selection: the tag box, the
// indicator box (a subfield's code for a subfield row), the content box, the
// two labels and the status panel, which of them are enabled, and what the
// window does next (focus, scroll, the in-place editor). One rule for both
// windows, answered from the item the chosen row or node stands for as the
// record holds it; what differs by window is data (BoxPanelWindow), made by
// cataloguingPanel and authorityPanel from the window's captions and texts.
//
// Widget-free and model-free: the window reads the item from its record
// document (a template window from its entries) and applies the answer to its
// widgets. Trusts the item to be the selected row's.

#include "editing/RowKind.h"

#include <QString>

#include <functional>
#include <optional>

namespace editing {

// The item the selected row or node stands for, as the record holds it; empty
// for the record's own row and a waiting new row (a waiting subfield row keeps
// its field's tag).
struct ShownItem
{
    QString tag;        // the field's; a subfield's field's
    QString indicators; // a field's, blanks as blanks
    QString code;       // a subfield's
    QString content;    // as the window shows it in its content cell
};

// How the selection was made: a click on a tree node (or one made by code), or on a grid row.
enum class BoxClick { Node, Row };

struct BoxChoice
{
    RowKind kind = RowKind::None;
    BoxClick click = BoxClick::Node;
    ShownItem item;
    bool hasItem = true;     // false for a waiting new row
    bool fullscreen = false; // the grid-only view
};

struct BoxPanel
{
    // The content box's background; Unchanged for a window that leaves it.
    enum class Background { Unchanged, White, InactiveBorder, InactiveTitle };
    QString tag;
    QString code; // the indicators, or a subfield's code
    QString content;
    QString codeLabel;              // the label of the indicator box
    std::optional<QString> caption; // the label above the boxes; unset keeps its text
    std::optional<QString> status;  // the status panel's; unset keeps its text
    bool tagEnabled = false;
    bool codeEnabled = false;
    bool contentEnabled = false; // in the tab order, for the cataloguing window
    Background background = Background::Unchanged;
    bool focusContent = false;
    bool scrollToTop = false;
    bool insertFieldEnabled = true; // 插入 → 字段
    bool openInPlaceEditor = false; // the grid-only view edits the clicked cell
};

// The captions and texts a window gives its panel.
struct BoxCaptions
{
    QString indicatorsLabel;
    QString subfieldLabel;
    QString recordCaption;                                     // the record node's label
    std::function<QString(const QString& tag)> indicators;     // a field's indicator caption
    std::function<QString(const QString& tag)> field;          // a field's own caption
    std::function<bool(const QString& tag)> takesNoIndicators; // its indicator box stays off
};

// What differs by window, as data.
struct BoxPanelWindow
{
    BoxCaptions captions;
    // A node click scrolls the field's row to the top: for tag "920" only
    // (empty: whenever the grid-only view is off).
    QString scrollTag;
    bool clearsStatus = false;                  // the status panel shows "" where no caption goes
    bool captionsSubfieldRow = false;           // a subfield row's click shows its field's indicator caption
    bool shadesContent = false;                 // the content box's background follows the row
    bool rowClickOffersInsert = false;          // a row click always enables 插入 → 字段
    bool rowFocusNeedsItem = false;             // a click on a waiting row leaves the focus
    bool rowClickOpensEditor = false;           // the grid-only view edits the clicked cell
    QChar rowIndicatorBlank = QLatin1Char(' '); // a row click shows a blank indicator as it
};

BoxPanelWindow cataloguingPanel(BoxCaptions captions);
BoxPanelWindow authorityPanel(BoxCaptions captions);

BoxPanel boxpanel(const BoxChoice& choice, const BoxPanelWindow& window);

} // namespace editing
