#include "editing/BoxPanel.h"

#include <utility>

namespace editing {

namespace {

bool editsText(RowKind kind)
{
    return kind == RowKind::Field || kind == RowKind::Subfield;
}

// A node click: the field's boxes, the subfield's, or the record's caption alone.
void shownByNode(const BoxChoice& choice, const BoxPanelWindow& window, BoxPanel& panel)
{
    const ShownItem& item = choice.item;
    const BoxCaptions& captions = window.captions;
    const bool shaded = window.shadesContent;
    panel.scrollToTop = window.scrollTag.isEmpty() ? !choice.fullscreen
                                                   : choice.kind == RowKind::Field && item.tag == window.scrollTag;
    if (choice.kind == RowKind::Field) {
        panel.tag = item.tag;
        panel.code = item.indicators;
        panel.caption = panel.status = captions.indicators(item.tag);
        panel.content = item.content;
        panel.tagEnabled = panel.contentEnabled = true;
        panel.codeEnabled = !captions.takesNoIndicators(item.tag);
        panel.background = shaded ? BoxPanel::Background::White : BoxPanel::Background::Unchanged;
        return;
    }
    if (window.clearsStatus)
        panel.status = QString();
    if (choice.kind == RowKind::Subfield) {
        panel.caption = captions.field(item.tag);
        panel.tag = item.tag;
        panel.code = item.code;
        panel.content = item.content;
        panel.codeEnabled = panel.contentEnabled = true;
        panel.background = shaded ? BoxPanel::Background::White : BoxPanel::Background::Unchanged;
        return;
    }
    panel.caption = captions.recordCaption;
    panel.background = shaded ? BoxPanel::Background::InactiveBorder : BoxPanel::Background::Unchanged;
}

// A row click: a subfield row's boxes, or a row with its tag (the record's row has none).
void shownByRow(const BoxChoice& choice, const BoxPanelWindow& window, BoxPanel& panel)
{
    const ShownItem& item = choice.item;
    panel.tag = item.tag;
    panel.content = item.content;
    if (choice.kind == RowKind::Subfield) {
        panel.code = item.code;
        panel.codeEnabled = panel.contentEnabled = true;
        if (window.captionsSubfieldRow)
            panel.caption = panel.status = window.captions.indicators(item.tag);
        if (window.shadesContent)
            panel.background = BoxPanel::Background::White;
    } else {
        panel.code = QString(item.indicators).replace(QLatin1Char(' '), window.rowIndicatorBlank);
        panel.caption = panel.status = window.captions.indicators(item.tag);
        const bool field = !item.tag.isEmpty();
        panel.tagEnabled = panel.codeEnabled = panel.contentEnabled = field;
        if (window.shadesContent)
            panel.background = field ? BoxPanel::Background::White : BoxPanel::Background::InactiveTitle;
    }
    panel.openInPlaceEditor = window.rowClickOpensEditor && choice.fullscreen;
}

} // namespace

BoxPanelWindow cataloguingPanel(BoxCaptions captions)
{
    BoxPanelWindow window;
    window.captions = std::move(captions);
    // The holdings field is long: its row goes to the top so its subfields show below it.
    window.scrollTag = QStringLiteral("920");
    window.clearsStatus = true;
    window.captionsSubfieldRow = true;
    window.rowClickOffersInsert = true;
    window.rowFocusNeedsItem = true;
    // The grid shows a blank indicator as "_", and a row click puts the row's form in the box.
    window.rowIndicatorBlank = QLatin1Char('_');
    return window;
}

BoxPanelWindow authorityPanel(BoxCaptions captions)
{
    BoxPanelWindow window;
    window.captions = std::move(captions);
    window.shadesContent = true;
    window.rowClickOpensEditor = true;
    return window;
}

BoxPanel boxpanel(const BoxChoice& choice, const BoxPanelWindow& window)
{
    BoxPanel panel;
    const bool subfield = choice.kind == RowKind::Subfield;
    panel.codeLabel = subfield ? window.captions.subfieldLabel : window.captions.indicatorsLabel;
    if (choice.click == BoxClick::Node)
        shownByNode(choice, window, panel);
    else
        shownByRow(choice, window, panel);
    const bool byRow = choice.click == BoxClick::Row;
    panel.insertFieldEnabled = (byRow && window.rowClickOffersInsert) || !subfield;
    panel.focusContent = editsText(choice.kind) && !choice.fullscreen
                         && (!byRow || !window.rowFocusNeedsItem || choice.hasItem);
    return panel;
}

} // namespace editing
