// The box panel rule of both editor windows: what a node or row click shows in
// the tag, indicator/code and content boxes, the labels and the status panel,
// and which are enabled, for each kind of row and each window's differences.

#include <gtest/gtest.h>

#include "editing/BoxPanel.h"

#include <QStringList>

#include <utility>

namespace {

using editing::BoxClick;
using editing::BoxPanel;
using editing::RowKind;

// Captions that name what they were asked for, so a row shows which caption it took.
editing::BoxCaptions captions()
{
    editing::BoxCaptions c;
    c.indicatorsLabel = QStringLiteral("指示符");
    c.subfieldLabel = QStringLiteral("子字段");
    c.recordCaption = QStringLiteral("编目字段");
    c.indicators = [](const QString& tag) { return QStringLiteral("ind:") + tag; };
    c.field = [](const QString& tag) { return QStringLiteral("cap:") + tag; };
    c.takesNoIndicators = [](const QString& tag) { return tag < QLatin1String("010"); };
    return c;
}

// One line a panel: its texts, "-" for a label or panel left as it is, the boxes
// enabled (T tag, C code, E content), the background and what the window does next.
QString summary(const BoxPanel& p)
{
    static const char* backgrounds[] = {"-", "white", "border", "title"};
    QStringList on;
    for (const auto& [enabled, name] :
         {std::pair{p.tagEnabled, "T"}, {p.codeEnabled, "C"}, {p.contentEnabled, "E"}})
        if (enabled)
            on << QLatin1String(name);
    QStringList next;
    for (const auto& [set, name] : {std::pair{p.focusContent, "focus"},
                                    {p.scrollToTop, "top"},
                                    {p.insertFieldEnabled, "insert"},
                                    {p.openInPlaceEditor, "editor"}})
        if (set)
            next << QLatin1String(name);
    return QStringList{p.tag,
                       p.code,
                       p.content,
                       p.codeLabel,
                       p.caption.value_or(QStringLiteral("-")),
                       p.status.value_or(QStringLiteral("-")),
                       on.join(QString()),
                       QLatin1String(backgrounds[int(p.background)]),
                       next.join(QLatin1Char(' '))}
        .join(QLatin1Char('/'));
}

TEST(BoxPanel, EachWindowShowsEachKindOfRow)
{
    const editing::BoxPanelWindow cataloguing = editing::cataloguingPanel(captions());
    const editing::BoxPanelWindow authority = editing::authorityPanel(captions());
    struct Case
    {
        const char* name;
        const editing::BoxPanelWindow& window;
        BoxClick click;
        RowKind kind;
        editing::ShownItem item;
        bool hasItem;
        bool fullscreen;
        const char* shown;
    };
    const editing::ShownItem leader{"000", "", "", "00714cam"};
    const editing::ShownItem control{"001", "", "", "n1"};
    const editing::ShownItem data{"200", "1 ", "", "|a书名|bx"};
    const editing::ShownItem holdings{"920", "  ", "", "|a1"};
    const editing::ShownItem sub{"200", "", "|b", "x"};
    const editing::ShownItem waitingSub{"200", "", "", ""};
    const Case cases[] = {
        // The cataloguing window's tree: the status panel is cleared where no caption goes.
        {"leader node", cataloguing, BoxClick::Node, RowKind::Field, leader, true, false,
         "000//00714cam/指示符/ind:000/ind:000/TE/-/focus insert"},
        {"control field node", cataloguing, BoxClick::Node, RowKind::Field, control, true, false,
         "001//n1/指示符/ind:001/ind:001/TE/-/focus insert"},
        {"data field node", cataloguing, BoxClick::Node, RowKind::Field, data, true, false,
         "200/1 /|a书名|bx/指示符/ind:200/ind:200/TCE/-/focus insert"},
        {"holdings node goes to the top", cataloguing, BoxClick::Node, RowKind::Field, holdings, true, true,
         "920/  /|a1/指示符/ind:920/ind:920/TCE/-/top insert"},
        {"subfield node", cataloguing, BoxClick::Node, RowKind::Subfield, sub, true, false,
         "200/|b/x/子字段/cap:200//CE/-/focus"},
        {"record node",
         cataloguing,
         BoxClick::Node,
         RowKind::Record,
         {},
         true,
         false,
         "///指示符/编目字段///-/insert"},
        // Its grid: blank indicators as the grid shows them; insert stays on.
        {"data field row", cataloguing, BoxClick::Row, RowKind::Field, data, true, false,
         "200/1_/|a书名|bx/指示符/ind:200/ind:200/TCE/-/focus insert"},
        {"subfield row", cataloguing, BoxClick::Row, RowKind::Subfield, sub, true, true,
         "200/|b/x/子字段/ind:200/ind:200/CE/-/insert"},
        {"record row",
         cataloguing,
         BoxClick::Row,
         RowKind::Record,
         {},
         true,
         false,
         "///指示符/ind:/ind://-/insert"},
        {"waiting field row",
         cataloguing,
         BoxClick::Row,
         RowKind::Field,
         {},
         false,
         false,
         "///指示符/ind:/ind://-/insert"},
        {"waiting subfield row", cataloguing, BoxClick::Row, RowKind::Subfield, waitingSub, false, false,
         "200///子字段/ind:200/ind:200/CE/-/insert"},
        // The authority window's tree: the content box is shaded, the row scrolls unless grid-only.
        {"authority leader node", authority, BoxClick::Node, RowKind::Field, leader, true, false,
         "000//00714cam/指示符/ind:000/ind:000/TE/white/focus top insert"},
        {"authority data field node", authority, BoxClick::Node, RowKind::Field, data, true, false,
         "200/1 /|a书名|bx/指示符/ind:200/ind:200/TCE/white/focus top insert"},
        {"authority field node, grid-only", authority, BoxClick::Node, RowKind::Field, data, true, true,
         "200/1 /|a书名|bx/指示符/ind:200/ind:200/TCE/white/insert"},
        {"authority subfield node", authority, BoxClick::Node, RowKind::Subfield, sub, true, false,
         "200/|b/x/子字段/cap:200/-/CE/white/focus top"},
        {"authority record node",
         authority,
         BoxClick::Node,
         RowKind::Record,
         {},
         true,
         false,
         "///指示符/编目字段/-//border/top insert"},
        // Its grid: a subfield row leaves the caption; grid-only, the clicked cell is edited.
        {"authority control field row", authority, BoxClick::Row, RowKind::Field, control, true, false,
         "001//n1/指示符/ind:001/ind:001/TCE/white/focus insert"},
        {"authority field row, grid-only", authority, BoxClick::Row, RowKind::Field, data, true, true,
         "200/1 /|a书名|bx/指示符/ind:200/ind:200/TCE/white/insert editor"},
        {"authority subfield row", authority, BoxClick::Row, RowKind::Subfield, sub, true, false,
         "200/|b/x/子字段/-/-/CE/white/focus"},
        {"authority record row",
         authority,
         BoxClick::Row,
         RowKind::Record,
         {},
         true,
         false,
         "///指示符/ind:/ind://title/insert"},
        // A template window's rows are its entries, shown by the same rule.
        {"template field row",
         authority,
         BoxClick::Row,
         RowKind::Field,
         {"200", " 0", "", "|a"},
         true,
         false,
         "200/ 0/|a/指示符/ind:200/ind:200/TCE/white/focus insert"},
        {"template subfield node",
         authority,
         BoxClick::Node,
         RowKind::Subfield,
         {"200", "", "|a", "题名"},
         true,
         false,
         "200/|a/题名/子字段/cap:200/-/CE/white/focus top"},
    };
    for (const Case& c : cases) {
        editing::BoxChoice choice;
        choice.kind = c.kind;
        choice.click = c.click;
        choice.item = c.item;
        choice.hasItem = c.hasItem;
        choice.fullscreen = c.fullscreen;
        EXPECT_EQ(summary(editing::boxpanel(choice, c.window)).toStdString(), c.shown) << c.name;
    }
}

} // namespace
