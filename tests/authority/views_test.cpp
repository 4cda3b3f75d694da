// The tree and grid layout of a record and a template, the lookups on them,
// row statuses, the edit permission test and the selection through tree and grid.
#include <gtest/gtest.h>

#include "AuthorityTestSupport.h"

#include "authority/AuthorityDocument.h"
#include "editing/FieldOrder.h"
#include "editing/NodeKey.h"

using namespace authority;
using authoritytest::makeRecord;

namespace {

// The initialiser runs before main, so the environment is registered before the first test starts.
// GoogleTest takes ownership of the pointer, so nothing here may delete it.
const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

// Reduces the grid to one word per row, so a whole layout can be compared with one list. A row
// with a code counts as a subfield row and gives its code, any other gives its tag.
QStringList rowTags(const platform::GridModel& grid)
{
    QStringList tags;
    // Row 0 holds the column headings and row 1 the record itself, so the items start at row 2.
    for (int r = 2; r < grid.rows(); ++r)
        tags << (grid.text(r, ColCode).isEmpty() ? grid.text(r, ColTag) : grid.text(r, ColCode));
    return tags;
}

// Selects the field node of the given tag's n-th row in the tree.
platform::TreeNode* fieldNode(authoritytest::Window& w, const QString& tag, int nth = 1)
{
    // Tree nodes are numbered from 1 and the first is the record node, while child() below counts
    // from 0.
    platform::TreeNode* root = w.tree.nodeAt(1);
    for (int i = 0; i < root->childCount(); ++i) {
        // The && keeps nth from dropping on other tags. For the second 245 among 240, 245, 245,
        // nth goes from 2 to 1 at the first 245 and to 0 at the next, which is returned. An nth
        // below 1 never reaches 0 and ends in nullptr.
        if (root->child(i)->tag().toString() == tag && --nth == 0)
            return root->child(i);
    }
    return nullptr;
}

} // namespace

TEST(Views, HandedOverRecordLaysOutFieldsAndHiddenSubfields)
{
    authoritytest::Window w;
    // Settings are looked up by format and path: the tag alone for a field, the tag, one backslash
    // and the code for a subfield. An upper-case code has a 1 after it in the path, so |A is
    // defined as |A1.
    w.define(QStringLiteral("gfcnmarc"), QStringLiteral("200"), QStringLiteral("caption"), QStringLiteral("人名"));
    w.define(QStringLiteral("gfcnmarc"), QStringLiteral("200\\|a"), QStringLiteral("caption"),
             QStringLiteral("款目要素"));
    w.define(QStringLiteral("gfcnmarc"), QStringLiteral("200\\|A1"), QStringLiteral("caption"),
             QStringLiteral("大写"));
    const ColfieldPtr record = makeRecord(QStringLiteral("cnmarc"), {{"001", "", "A0001"},
                                                                     {"200", " 0", "|a张三|A大"},
                                                                     {"400", " 0", "|a张叁|Azhang san"}});
    // The family passed here is the plain one. The handover derives the "gf" format from it, under
    // which the captions above were defined, and keeps the plain name as the base format.
    w.opening.takehandover(*record, QStringLiteral("cnmarc"));
    EXPECT_EQ(w.state.marcformat, QStringLiteral("gfcnmarc"));
    EXPECT_EQ(w.state.basemarcformat, QStringLiteral("cnmarc"));
    // An authority 4XX is a see-from tracing with subfields of its own, not a linking field.
    EXPECT_EQ(rowTags(w.grid), (QStringList{"001", "200", "|a", "|A", "400", "|a", "|A"}));
    EXPECT_EQ(w.grid.text(1, ColMarker), QStringLiteral("*"));
    EXPECT_EQ(w.grid.text(1, ColCaption), QStringLiteral("编目字段"));
    EXPECT_EQ(w.grid.text(0, ColContent), QStringLiteral("内容"));
    EXPECT_EQ(w.grid.text(3, ColCaption), QStringLiteral("人名"));
    EXPECT_EQ(w.grid.text(3, ColIndicator), QStringLiteral(" 0"));
    // A field's row shows its content spaced at its delimiters; the record holds the data alone.
    EXPECT_EQ(w.grid.text(3, ColContent), QStringLiteral("|a 张三 |A 大"));
    EXPECT_EQ(w.grid.text(4, ColCaption), QStringLiteral("款目要素"));
    // "|A" is shown as typed, its node tag and caption are the "|A1" settings form.
    EXPECT_EQ(w.grid.text(5, ColCode), QStringLiteral("|A"));
    EXPECT_EQ(w.grid.text(5, ColCaption), QStringLiteral("大写"));
    EXPECT_EQ(w.rowNode(5)->tag().toString(), QStringLiteral("|A1"));
    EXPECT_EQ(w.rowNode(5)->text(), QStringLiteral("|A"));
    // Each row carries the document's id of the item it shows, and its node is keyed
    // by it; the record row carries the record row's id, which names no item.
    const editing::RecordDocument& doc = w.state.document->document();
    EXPECT_EQ(w.grid.rowData(1).toLongLong(), editing::kRecordRowId);
    for (int r = 2; r < w.grid.rows(); ++r) {
        const qint64 id = w.grid.rowData(r).toLongLong();
        // The lookup gives the field and a position counted from 1 within its subfields. Position
        // 0 stands for the field itself, which is why it serves as the condition below and must
        // not be passed to Item().
        const editing::ItemPlace at = doc.find(editing::ItemId(id));
        // This has to stop the test, since the next check dereferences the field.
        ASSERT_TRUE(at.field) << r;
        EXPECT_EQ(at.subfield ? at.field->subfields()->Item(at.subfield)->subid : at.field->id(),
                  w.grid.text(r, at.subfield ? ColCode : ColTag))
            << r;
        // After a layout the field rows are visible and the subfield rows hidden, so hidden must
        // equal "has a code" in each row.
        EXPECT_EQ(w.grid.isRowHidden(r), !w.grid.text(r, ColCode).isEmpty()) << r;
        EXPECT_EQ(w.node(editing::nodekey(id))->image().toString(), QStringLiteral("closed"));
    }
    EXPECT_EQ(w.rowNode(1)->tag().toString(), QStringLiteral(" "));
    // A handed-over record's rows carry no status.
    EXPECT_TRUE(w.views.rowstatus(2).isEmpty());
}

TEST(Views, FreshTemplateWindowMarksTheControlNumberUnmodifiable)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfusmarc");
    // An entry gives tag, indicators and content. With an empty tag it describes a subfield of the
    // field before it, and its second part is the code. Here 100 has |a in its content and again
    // as an entry of its own, yet the grid shows a single |a row.
    w.state.templateentries = authoritytest::entries(
        {{"001", "", ""}, {"005", "", ""}, {"100", "1 ", "|a"}, {"", "|a", ""}});
    w.state.editrecord = makeRecord(QStringLiteral("usmarc"), {});
    w.views.showrecord();
    EXPECT_EQ(rowTags(w.grid), (QStringList{"001", "005", "100", "|a"}));
    // The status goes to field rows: 001 gets unmodify, the other two fields get zd, and the
    // subfield row 5 stays without one.
    EXPECT_EQ(w.views.rowstatus(2), QStringLiteral("unmodify"));
    EXPECT_EQ(w.views.rowstatus(3), QStringLiteral("zd"));
    EXPECT_EQ(w.views.rowstatus(4), QStringLiteral("zd"));
    EXPECT_TRUE(w.views.rowstatus(5).isEmpty());
    // The record was empty before showrecord, so laying out the template also adds its fields to
    // the record: 001, 005 and 100, with the |a entry not counted as a field.
    EXPECT_EQ(w.state.editrecord->count(), 3);
}

TEST(Views, TemplateOrderWithinABlockIsKept)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfusmarc");
    w.state.templateentries = authoritytest::entries(
        {{"100", "1 ", "|a甲"}, {"450", "  ", "|a乙"}, {"400", "  ", "|a丙"}});
    w.views.showrecord();
    EXPECT_EQ(rowTags(w.grid), (QStringList{"100", "|a", "450", "|a", "400", "|a"}));
    // Each 4XX node is matched with its own field: the subfield rows show its data.
    EXPECT_EQ(w.grid.text(5, ColContent), QStringLiteral("乙"));
    // Rows run 100, |a, 450, |a, 400, |a from row 2, so rows 5 and 7 are the two 4XX subfields. If
    // nodes were paired with fields in tag order, these two contents would be swapped.
    EXPECT_EQ(w.grid.text(7, ColContent), QStringLiteral("丙"));
    // Item() counts from 1 and the 100 is the first field. The record must hold the same order as
    // the grid, with 450 before 400, and not a sorted one.
    const QStringList order{w.state.editrecord->Item(2)->id(), w.state.editrecord->Item(3)->id()};
    EXPECT_EQ(order, (QStringList{"450", "400"}));
}

TEST(Views, EntryWithATagThatIsNoNumberEndsTheLayout)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfusmarc");
    // The record takes no such field, so the entries after it are not shown either.
    w.state.templateentries = authoritytest::entries(
        {{"100", "1 ", "|a甲"}, {"1x0", "  ", "|a乙"}, {"400", "  ", "|a丙"}});
    w.views.showrecord();
    EXPECT_EQ(rowTags(w.grid), (QStringList{"100", "|a"}));
    // The record stops at the same entry as the grid, so no field exists in it without a row: just
    // the 100 is there, although the 400 is well formed.
    EXPECT_EQ(w.state.editrecord->count(), 1);
}

TEST(Views, TemplateWindowShowsEntriesUnchanged)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfcnmarc");
    w.state.templatemode = true;
    // The |x entry comes before any field, so it has no parent and gets no row. The |a of the 200
    // is given both in its content and as an entry, and again makes one row.
    w.state.templateentries = authoritytest::entries(
        {{"", "|x", "orphan"}, {"200", "", "|a名"}, {"", "|a", "名"}, {"400", " 0", ""}});
    w.views.showtemplate();
    EXPECT_EQ(rowTags(w.grid), (QStringList{"200", "|a", "400"}));
    // Template mode shows the indicators as the entry has them, here empty. The record layout
    // would fill them with two blanks.
    EXPECT_EQ(w.grid.text(2, ColIndicator), QString());
    EXPECT_EQ(w.views.rowstatus(2), QStringLiteral("zd"));
    EXPECT_TRUE(w.views.rowstatus(3).isEmpty());
    // showtemplate builds the rows from the entries alone and adds no field to the record, unlike
    // showrecord.
    EXPECT_EQ(w.state.editrecord->count(), 0);
    EXPECT_TRUE(w.views.intemplate(QStringLiteral("200"), QString()));
    // A row on the screen is not enough for a yes: the 200 is found by its tag with an empty code,
    // but not together with |a, whose row is displayed.
    EXPECT_FALSE(w.views.intemplate(QStringLiteral("200"), QStringLiteral("|a")));
    EXPECT_FALSE(w.views.intemplate(QStringLiteral("300"), QString()));
}

TEST(Views, EmptyIndicatorInTemplateFollowsNosubfieldflag)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfcnmarc");
    // The flag marks a field without subfields. The 005 therefore keeps its empty indicator, while
    // the 200, which has no such setting, is given two blanks.
    w.define(QStringLiteral("gfcnmarc"), QStringLiteral("005"), QStringLiteral("nosubfieldflag"),
             QStringLiteral("True"));
    w.state.templateentries = authoritytest::entries({{"005", "", "2020"}, {"200", "", "|a名"}});
    w.views.showrecord();
    EXPECT_EQ(w.grid.text(2, ColIndicator), QString());
    EXPECT_EQ(w.grid.text(3, ColIndicator), QStringLiteral("  "));
}

// A data field has two indicator bytes whatever the entry gives: "450, ,|aY"
// was written with one, which made a malformed record. A control field has none.
TEST(Views, TemplateIndicatorsAreTwoBytesForDataFieldsAndNoneForControlFields)
{
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfusmarc");
    // The three entries cover too many and too few bytes: the 008 loses both blanks, the single
    // blank of the 450 becomes two, and the "1" of the 670 becomes "1 ".
    w.state.templateentries = authoritytest::entries(
        {{"008", "  ", "860101"}, {"450", " ", "|aY"}, {"670", "1", "|aZ"}});
    w.views.showrecord();
    // The slashes enclose the indicator so that blanks at its end can be seen and counted when the
    // lists are compared.
    QStringList indicators;
    for (const FieldPtr& f : w.state.editrecord->fields())
        indicators << f->id() + QLatin1Char('/') + f->indicator() + QLatin1Char('/');
    EXPECT_EQ(indicators, (QStringList{"008//", "450/  /", "670/1 /"}));
    EXPECT_EQ(w.grid.text(3, ColIndicator), QStringLiteral("  "));
}

TEST(Views, FieldOrderCountsTheBlockOrTheTag)
{
    // The order is a position counted from 1. The second 245 after a 240 is third in its 2XX block
    // in both families. In CNMARC a 100 after two 101s is still 1, because there the tag is
    // counted and not the block, which would give 3.
    struct Case
    {
        const char* family;
        QStringList tags;
        const char* tag;
        int nth;
        int order;
    } cases[] = {
        {"usmarc", {"100", "240", "245", "245"}, "245", 2, 3},
        {"cnmarc", {"100", "240", "245", "245"}, "245", 2, 3},
        {"cnmarc", {"010", "010", "010"}, "010", 3, 3},
        {"cnmarc", {"101", "101", "100"}, "100", 1, 1},
        {"usmarc", {"001", "005"}, "001", 1, 1},
    };
    for (const Case& c : cases) {
        // A new window for each case keeps the tree and the selection of the last one from being
        // counted.
        authoritytest::Window w;
        auto record = makeRecord(QString::fromUtf8(c.family), {});
        for (const QString& tag : c.tags)
            record->append_field(std::make_shared<field>(tag, QStringLiteral("  "), nullptr));
        w.opening.takehandover(*record, QString::fromUtf8(c.family));
        w.state.chosen.currentnode = fieldNode(w, QString::fromUtf8(c.tag), c.nth);
        ASSERT_TRUE(w.state.chosen.currentnode) << c.tag;
        EXPECT_EQ(editing::fieldorder(w.tree.nodeAt(1), w.state.chosen.currentnode, w.state.marcformat,
                                      QString::fromUtf8(c.tag)),
                  c.order)
            << c.family << " " << c.tag;
    }
    // With just the record row laid out there is no field to count, and the first field of a new
    // tag still gets 1, not 0.
    authoritytest::Window w;
    w.views.initgrid();
    w.state.chosen.currentnode = w.rowNode(1);
    EXPECT_EQ(editing::fieldorder(w.tree.nodeAt(1), editing::fieldnodeof(w.state.chosen.currentnode),
                                  w.state.marcformat, QStringLiteral("100")),
              1);
}

TEST(Views, RowsAndNodesAreFoundByTheirItems)
{
    authoritytest::Window w;
    // The rows become 200 at 2, its |a and |b at 3 and 4, 300 at 5 and its |a at 6. The row
    // numbers expected below follow from this.
    w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"),
                                       {{"200", " 0", "|a甲|b乙"}, {"300", "  ", "|a丙"}}),
                           QStringLiteral("cnmarc"));
    const editing::RecordDocument& doc = w.state.document->document();
    const FieldPtr f300 = w.state.editrecord->Item(2);
    const editing::ItemId b200 = doc.idOf(*w.state.editrecord->Item(1)->subfields()->Item(2));
    EXPECT_EQ(w.views.gridrowof(qint64(b200)), 4);
    ASSERT_TRUE(w.views.nodeof(doc.idOf(*f300)));
    EXPECT_EQ(w.views.nodeof(doc.idOf(*f300))->tag().toString(), QStringLiteral("300"));
    EXPECT_EQ(w.views.gridrowofkey(w.views.nodeof(doc.idOf(*f300))->key()), 5);
    EXPECT_EQ(w.state.document->itemOf(w.rowNode(4)), b200);
    // The record row and nothing name no item; a waiting row's 0 names no row.
    EXPECT_EQ(w.state.document->itemOf(w.rowNode(1)), editing::ItemId(0));
    // addRow returns the number of the new row, which is then given the item id 0. A search for 0
    // must not find this row: the result 0 is the heading row and means "not found", as it does
    // for an unknown or empty key.
    w.grid.setRowData(w.grid.addRow(QStringList(6, QString())), 0);
    EXPECT_EQ(w.views.gridrowof(0), 0);
    EXPECT_EQ(w.views.gridrowofkey(QStringLiteral("u99")), 0);
    EXPECT_EQ(w.views.gridrowofkey(QString()), 0);
    EXPECT_EQ(w.views.nodeof(0), nullptr);
}

TEST(Views, RowStatusTable)
{
    // Each case sets a status over an earlier one and names what remains. An update leaves add
    // standing, but unmodify replaces it. In template mode a field gets zd even for an empty
    // status and a subfield gets none. The colour is set just where the new status was taken over.
    struct Case
    {
        bool templatemode;
        RowKind level;
        const char* before;
        const char* status;
        const char* after;
        bool coloured;
    } cases[] = {
        {false, RowKind::Field, "", "zd", "zd", true},
        {false, RowKind::Field, "", "", "", false},
        {false, RowKind::Field, "add", "update", "add", false},
        {false, RowKind::Field, "add", "unmodify", "unmodify", true},
        {false, RowKind::Subfield, "", "update", "update", true},
        {false, RowKind::Subfield, "", "zzd", "", false},
        {true, RowKind::Field, "", "", "zd", true},
        {true, RowKind::Subfield, "", "update", "", false},
    };
    for (const Case& c : cases) {
        authoritytest::Window w;
        w.views.initgrid();
        // initgrid leaves the heading and the record row, so this row is number 2, the one the
        // statuses are set on.
        w.grid.addRow({QString(), QString(), QStringLiteral("200")});
        w.state.templatemode = c.templatemode;
        // An empty word skips the call instead of passing an empty status, since in template mode
        // that would itself put zd on a field row.
        if (*c.before)
            w.views.setrowstatus(2, c.level, editing::statusofword(QString::fromUtf8(c.before)));
        // An invalid colour clears what the first call may have painted, so the check below sees
        // the effect of the second call alone.
        w.grid.setCellBackColor(2, ColTag, QColor());
        w.views.setrowstatus(2, c.level, editing::statusofword(QString::fromUtf8(c.status)));
        EXPECT_EQ(w.views.rowstatus(2).toStdString(), c.after) << c.status;
        EXPECT_EQ(w.grid.cellBackColor(2, ColTag).isValid(), c.coloured) << c.before << "→" << c.status;
    }
}

TEST(Views, CanModifyTable)
{
    // The cases show which condition wins. A waiting addition permits the edit even for 001 and
    // the record row. Otherwise 001 is refused, and so is the record row. In template mode a field
    // may be edited only with nosubfieldflag, while a subfield may be edited without it.
    struct Case
    {
        bool templatemode;
        RowKind kind;
        bool pending;
        const char* tag;
        bool withNode;
        bool nosub;
        bool answer;
    } cases[] = {
        {false, RowKind::Field, false, "001", true, false, false},
        {false, RowKind::Subfield, false, "001", true, false, false},
        {false, RowKind::Record, false, "001", false, false, false},
        {false, RowKind::Field, false, "200", true, false, true},
        {false, RowKind::None, false, "200", false, false, true},
        {true, RowKind::Field, false, "200", true, false, false},
        {true, RowKind::Field, false, "005", true, true, true},
        {true, RowKind::Field, false, "001", true, true, false},
        {true, RowKind::Subfield, false, "200", true, false, true},
        {false, RowKind::Field, true, "001", true, false, true},
        {false, RowKind::Record, true, "001", false, false, true},
        {false, RowKind::Record, false, "200", false, false, false},
    };
    for (const Case& c : cases) {
        authoritytest::Window w;
        w.state.marcformat = QStringLiteral("gfcnmarc");
        w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"), {{"200", " 0", "|a甲"}}),
                               QStringLiteral("cnmarc"));
        if (c.nosub)
            w.define(QStringLiteral("gfcnmarc"), QString::fromUtf8(c.tag), QStringLiteral("nosubfieldflag"),
                     QStringLiteral("True"));
        w.state.templatemode = c.templatemode;
        w.state.chosen.rowkind = c.kind;
        w.state.add.waits = c.pending;
        // Only the subfield cases select u3. The others keep u2, including Record and None, so
        // there the kind of row and the current node do not describe the same thing.
        w.state.chosen.currentnode = w.node(c.kind == RowKind::Subfield ? QStringLiteral("u3")
                                                                        : QStringLiteral("u2"));
        // The node is that of the 200 whatever tag is passed. The 001 and 200 cases of kind Field
        // thus differ in the tag argument alone, and it decides the answer.
        EXPECT_EQ(w.views.canmodify(QString::fromUtf8(c.tag), c.withNode ? w.rowNode(2) : nullptr), c.answer)
            << c.tag << " kind " << int(c.kind) << " template " << c.templatemode;
    }
}

TEST(Views, FieldSelected)
{
    authoritytest::Window w;
    w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"), {{"200", " 0", "|a甲"}}),
                           QStringLiteral("cnmarc"));
    EXPECT_FALSE(w.views.fieldselected());
    w.state.chosen.currentnode = w.rowNode(1);
    EXPECT_FALSE(w.views.fieldselected());
    // Row 3 is the |a of the 200. A selected subfield counts as a selected field, while the record
    // row and an empty selection do not.
    w.state.chosen.currentnode = w.rowNode(3);
    EXPECT_TRUE(w.views.fieldselected());
}

TEST(Views, ResetBringsBackTheRecordAsOpened)
{
    authoritytest::Window w;
    w.opening.takehandover(*makeRecord(QStringLiteral("usmarc"), {{"100", "1 ", "|a甲"}, {"400", "1 ", "|a乙"}}),
                           QStringLiteral("usmarc"));
    // This removes the 100 from the working record. That reset() can bring it back shows that the
    // record kept from opening is separate from the one being edited, which must stay so.
    w.state.editrecord->remove(1);
    w.views.showrecord();
    EXPECT_EQ(rowTags(w.grid), (QStringList{"400", "|a"}));
    w.opening.reset();
    EXPECT_EQ(rowTags(w.grid), (QStringList{"100", "|a", "400", "|a"}));
    EXPECT_EQ(w.state.editrecord->count(), 2);
}

TEST(Selection, NodeClickShowsFieldSubfieldAndRoot)
{
    authoritytest::Window w;
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("100"), QStringLiteral("indicator1"),
             QStringLiteral("名称类型"));
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("100"), QStringLiteral("caption"),
             QStringLiteral("个人名称"));
    w.opening.takehandover(*makeRecord(QStringLiteral("usmarc"),
                                       {{"001", "", "n1"}, {"100", "1 ", "|a甲|d1900-"}}),
                           QStringLiteral("usmarc"));
    // A click does two things: it stores kind, row and node in the shared state and returns what
    // the edit boxes should show. Row 3 is the 100, after the record row and the 001.
    editing::BoxPanel field = w.selection.nodeclick(w.rowNode(3));
    EXPECT_EQ(w.state.chosen.rowkind, RowKind::Field);
    EXPECT_EQ(w.state.chosen.currentrow, 3);
    EXPECT_EQ(field.tag, QStringLiteral("100"));
    EXPECT_EQ(field.code, QStringLiteral("1 "));
    EXPECT_EQ(field.content, QStringLiteral("|a 甲 |d 1900-"));
    // The caption joins the names of both indicators. Only indicator1 is defined, so nothing
    // follows the second label. value_or turns a missing caption into an empty string, which fails
    // the comparison without reading an empty optional.
    EXPECT_EQ(field.caption.value_or(QString()), QStringLiteral("指示符1:名称类型 指示符2:"));
    EXPECT_TRUE(field.codeEnabled && field.tagEnabled && field.contentEnabled && field.focusContent);

    // A hidden subfield row is shown again, its neighbours stay hidden.
    editing::BoxPanel sub = w.selection.nodeclick(w.rowNode(5));
    EXPECT_FALSE(w.grid.isRowHidden(5));
    EXPECT_TRUE(w.grid.isRowHidden(4));
    EXPECT_EQ(sub.tag, QStringLiteral("100"));
    // The code box has two uses: it holds the indicators for a field and the subfield code for a
    // subfield, and its label changes to match.
    EXPECT_EQ(sub.code, QStringLiteral("|d"));
    EXPECT_EQ(sub.codeLabel, QStringLiteral("子字段"));
    // No caption is defined for |d, and the panel shows the one of its field, the 100.
    EXPECT_EQ(sub.caption.value_or(QString()), QStringLiteral("个人名称"));
    EXPECT_FALSE(sub.tagEnabled);
    EXPECT_FALSE(sub.insertFieldEnabled);

    // MARC 21 control fields take no indicators.
    EXPECT_FALSE(w.selection.nodeclick(w.rowNode(2)).codeEnabled);

    editing::BoxPanel root = w.selection.nodeclick(w.rowNode(1));
    EXPECT_EQ(w.state.chosen.rowkind, RowKind::Record);
    EXPECT_EQ(root.caption.value_or(QString()), QStringLiteral("编目字段"));
    EXPECT_FALSE(root.contentEnabled || root.tagEnabled || root.codeEnabled || root.focusContent);
    EXPECT_EQ(root.background, editing::BoxPanel::Background::InactiveBorder);
}

TEST(Selection, GridClickAndFoldAndArrows)
{
    authoritytest::Window w;
    w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"),
                                       {{"001", "", "n1"}, {"200", " 0", "|a甲|b乙"}, {"400", " 0", "|a丙"}}),
                           QStringLiteral("cnmarc"));
    // The heading row cannot be selected, so the click returns no panel. Callers have to test the
    // result before using it.
    EXPECT_FALSE(w.selection.gridclick(0));
    const auto record = w.selection.gridclick(1);
    ASSERT_TRUE(record);
    // The record row gets another background when chosen in the grid than when its node is clicked
    // in the tree, where it is InactiveBorder.
    EXPECT_EQ(record->background, editing::BoxPanel::Background::InactiveTitle);
    EXPECT_FALSE(record->contentEnabled);
    EXPECT_EQ(w.state.chosen.currentnode, w.rowNode(1));
    // CNMARC control fields keep their indicator box.
    EXPECT_TRUE(w.selection.nodeclick(w.rowNode(2)).codeEnabled);

    const auto field = w.selection.gridclick(3);
    ASSERT_TRUE(field);
    EXPECT_EQ(w.state.chosen.rowkind, RowKind::Field);
    EXPECT_EQ(w.state.chosen.currentnode, w.rowNode(3));
    // Folding acts on the field of the current row. With the 200 selected at row 3, its subfield
    // rows 4 and 5 appear and row 7, which belongs to the 400, stays hidden.
    w.selection.fold();
    EXPECT_FALSE(w.grid.isRowHidden(4));
    EXPECT_FALSE(w.grid.isRowHidden(5));
    EXPECT_TRUE(w.grid.isRowHidden(7));
    // From a subfield row the fold works on the parent field, so it hides the selected row 5
    // together with row 4.
    w.selection.gridclick(5);
    w.selection.fold();
    EXPECT_TRUE(w.grid.isRowHidden(4));
    EXPECT_TRUE(w.grid.isRowHidden(5));
    EXPECT_EQ(w.state.chosen.currentrow, 5); // folding never moves the selection

    w.selection.nodeclick(w.rowNode(2));
    EXPECT_EQ(w.selection.neighbour(-1), w.rowNode(1));
    EXPECT_EQ(w.selection.neighbour(1), w.rowNode(3));
    w.selection.nodeclick(w.rowNode(1));
    // The walk does not wrap around: there is nothing above the record node, and nothing below row
    // 7, the last one.
    EXPECT_EQ(w.selection.neighbour(-1), nullptr);
    w.selection.nodeclick(w.rowNode(7));
    EXPECT_EQ(w.selection.neighbour(1), nullptr);
    // Row 6 lies above the selected row 7, yet no neighbour is given, because the arrow movement
    // is switched off in the grid-only view.
    w.state.fullscreen = true;
    EXPECT_EQ(w.selection.neighbour(-1), nullptr);
}

TEST(Selection, ContextMenuStates)
{
    authoritytest::Window w;
    w.define(QStringLiteral("gfcnmarc"), QStringLiteral("001"), QStringLiteral("nosubfieldflag"),
             QStringLiteral("True"));
    w.opening.takehandover(*makeRecord(QStringLiteral("cnmarc"), {{"001", "", "n1"}, {"200", " 0", "|a甲"}}),
                           QStringLiteral("cnmarc"));
    w.selection.nodeclick(w.rowNode(1));
    EXPECT_FALSE(w.selection.treeMenu());
    EXPECT_FALSE(w.selection.gridMenu()); // only in the grid-only view
    w.state.fullscreen = true;
    ASSERT_TRUE(w.selection.gridMenu());
    // The record row has a grid menu in this view, but without the edit entry, whereas the tree
    // gives it no menu at all.
    EXPECT_FALSE(w.selection.gridMenu()->editShown);
    w.selection.nodeclick(w.rowNode(2));
    // The 001 carries nosubfieldflag, so no subfield can be added to it. The 200 in the next row
    // has no flag and allows it.
    EXPECT_FALSE(w.selection.treeMenu()->addSubfield);
    w.selection.nodeclick(w.rowNode(3));
    EXPECT_TRUE(w.selection.treeMenu()->addSubfield);
    w.selection.nodeclick(w.rowNode(4));
    // On a subfield the menu offers editing but no new field, just as the boxes disable inserting
    // one there.
    EXPECT_FALSE(w.selection.treeMenu()->addField);
    EXPECT_TRUE(w.selection.treeMenu()->editShown);
}

TEST(Selection, EnterCellKeepsAPendingEditsPosition)
{
    authoritytest::Window w;
    w.selection.entercell(3, 5, false);
    // The last argument says that an edit is still waiting. The position must then stay at the
    // cell the edit began in, 3 and 5, or the text would be taken for the cell just entered.
    w.selection.entercell(4, 2, true);
    EXPECT_EQ(w.state.chosen.cursorrow, 3);
    EXPECT_EQ(w.state.chosen.cursorcol, 5);
}
