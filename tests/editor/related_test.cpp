// Related, holdings and derived fields on a shown record: where a related field
// is placed, the replacing 099 that keeps its other number, the holdings field
// and its link with the library code and holdings type (missing or unusable),
// added entries from statements of responsibility without doubles, place and
// publisher from a scripted ISBN lookup (kept when it finds nothing), an ISBN
// moved to $z; record, tree and grid agree after each.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "aids/CatalogAids.h"
#include "editor/FieldInsertion.h"

#include <QHash>

#include <functional>

using namespace editor;
using editortest::expectViewsAgree;
using editortest::FieldSpec;
using editortest::recordText;
using editortest::Window;
using platform::TreeNode;

namespace {

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it, so nothing here may do so.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Publisher lookups from a table; every other aid answers as cancelled.
class ScriptedAids : public aids::CatalogAids
{
public:
    // Maps an ISBN to "place||publisher||place code". An ISBN not in the table yields an empty
    // string from value(), which is how the cases below script a lookup that finds nothing.
    QHash<QString, QString> publishers;
    // Empty except in the busy window's case, so the lookup tests it before calling; calling an
    // empty std::function would throw.
    std::function<void()> whileAsking; // what the cataloguer does while the lookup asks
    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        return {};
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest&) override { return aids::kDialogCancelled; }
    QString editLeader(QWidget*, const QString&, const QString&) override { return aids::kDialogCancelled; }
    QString lookupisbnpublisher(QWidget*, const QString& isbn) override
    {
        if (whileAsking)
            whileAsking();
        return publishers.value(isbn);
    }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

// Builds settings text in which a null argument leaves the whole section out. That keeps a missing
// setting distinct from one that is present but unusable, and both kinds are tried below.
QString config(const char* institution, const char* loadtype)
{
    QString text = QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\ncaption=个人名称\n");
    if (institution)
        text += QStringLiteral("[QuillcatClient\\institution]\nname=") + QString::fromUtf8(institution)
                + QLatin1Char('\n');
    if (loadtype)
        text += QStringLiteral("[QuillcatClient\\myapp\\loadtype]\nloadtype=") + QString::fromUtf8(loadtype)
                + QLatin1Char('\n');
    return text;
}

TEST(RelatedFields, Placing)
{
    // The old |aMRV 1 gives way to the new number, |amrvs22 is kept directly behind it, and the
    // old |bu is dropped. In the second call the old content has just |amrvs22, which still lands
    // behind the new |a and in front of |bn. In the third there is no second number to keep, so
    // the new content stands alone.
    EXPECT_EQ(keepothernumber(QStringLiteral("|aMRV 1|amrvs22|bu"), QStringLiteral("|aMRV 2")),
              QStringLiteral("|aMRV 2|amrvs22"));
    EXPECT_EQ(keepothernumber(QStringLiteral("|amrvs22"), QStringLiteral("|aMRV 2|bn")),
              QStringLiteral("|aMRV 2|amrvs22|bn"));
    EXPECT_EQ(keepothernumber(QStringLiteral("|aMRV 1|bn"), QStringLiteral("|aMRV 2")), QStringLiteral("|aMRV 2"));
    // Full-width and ordinary commas both separate names. Four names go in and three come out: the
    // fourth, 丁, is left out.
    EXPECT_EQ(responsibilitynames(QStringLiteral("甲，乙,丙, 丁")),
              (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));

    struct Case
    {
        const char* name;
        // The array behind this list lives as long as the cases array, because the aggregate is
        // brace-initialized in place. A Case copied somewhere that outlives cases would hold a
        // dangling list.
        std::initializer_list<FieldSpec> fields;
        const char* tag;
        const char* content;
        const char* mode;
        const char* record;
    };
    // The first case passes "|a乙 " with a trailing blank and expects "|a乙", so the content is
    // trimmed on its way in. The two holdings cases pass an empty tag; the mode addgc_direct alone
    // leads to a 920, which goes behind 905 but stays in front of 998.
    const Case cases[] = {
        {"added entries go in front of the next higher field",
         {{"200", "1 ", "|a书"}, {"701", " 0", "|a甲"}, {"801", " 0", "|aCN"}},
         "701",
         "|a乙 ",
         "relate",
         "200 |a书;701 |a甲;701 |a乙;801 |aCN"},
        {"a field with no higher one goes last",
         {{"001", "", "x"}, {"200", "1 ", "|a书"}},
         "300",
         "|a注",
         "",
         "001 x;200 |a书;300 |a注"},
        {"005 before the next control field",
         {{"001", "", "x"}, {"010", "  ", "|a1"}, {"101", "  ", "|a2"}},
         "005",
         "20260309",
         "",
         "001 x;005 20260309;010 |a1;101 |a2"},
        {"a replacing 099 keeps the other number",
         {{"001", "", "x"}, {"099", "  ", "|aMRV 1|amrvs9|bu"}, {"200", "1 ", "|a书"}},
         "099",
         "|aMRV 2|bn",
         "",
         "001 x;099 |aMRV 2|amrvs9|bn;200 |a书"},
        {"holdings behind the last field below it",
         {{"200", "1 ", "|a书"}, {"905", "  ", "|aA"}},
         "",
         "|aL|z1",
         "addgc_direct",
         "200 |a书;905 |aA;920 |aL|z1"},
        {"holdings in front of 998",
         {{"200", "1 ", "|a书"}, {"905", "  ", "|aA"}, {"998", "  ", "|aB"}},
         "",
         "|aL|z1",
         "addgc_direct",
         "200 |a书;905 |aA;920 |aL|z1;998 |aB"},
    };
    for (const Case& c : cases) {
        Window w(config(nullptr, nullptr), c.fields);
        const QString tag = QString::fromUtf8(c.tag);
        // A replacing record brings the first field of its tag; the others add one more.
        const QString mode = QString::fromUtf8(c.mode);
        // An empty mode asks for occurrence 1, so an existing 099 is replaced. Otherwise the
        // number is one past those present: with one 701 in the record the call passes 2. The
        // expected strings carry no indicators, so the " 0" handed over isn't checked here.
        w.engine.addrelatedfields(tag, QString::fromUtf8(c.content), QStringLiteral(" 0"),
                                  mode.isEmpty() ? 1 : w.nav.countfieldtag(tag) + 1, mode);
        EXPECT_EQ(recordText(w), QString::fromUtf8(c.record)) << c.name;
        expectViewsAgree(w, c.name);
    }
}

TEST(RelatedFields, HoldingsFieldAndLink)
{
    // content null: no library code, so the message and no 920.
    struct Case
    {
        const char* name;
        const char* institution;
        const char* loadtype;
        const char* content;
    };
    // The two settings fail differently. Without a usable library code there is no field to write,
    // but a missing or unusable type falls back to 1, giving "|aL1|z1". The code "L|1" is unusable
    // because a bar starts a subfield in this notation.
    const Case cases[] = {
        {"code and type", "L1", "2", "|aL1|z2"},
        {"type missing", "L1", nullptr, "|aL1|z1"},
        {"code missing", nullptr, "2", nullptr},
        {"code with a delimiter", "L|1", "2", nullptr},
        {"type with a control character", "L1", "2\x01", "|aL1|z1"},
    };
    for (const Case& c : cases) {
        Window w(config(c.institution, c.loadtype), {{"200", "1 ", "|a书"}, {"905", "  ", "|aA"}});
        w.engine.addholdingsfield();
        // Compares two booleans, so the message must appear when no content is expected and must
        // be absent when a 920 is written.
        EXPECT_EQ(w.messages.texts().contains(QStringLiteral("没找到馆代码")), !c.content) << c.name;
        if (!c.content) {
            // A refused holdings field must leave the record untouched, with no half-built 920
            // behind.
            EXPECT_EQ(recordText(w), QStringLiteral("200 |a书;905 |aA")) << c.name;
            expectViewsAgree(w, c.name);
            continue;
        }
        EXPECT_EQ(recordText(w), QStringLiteral("200 |a书;905 |aA;920 ") + QString::fromUtf8(c.content)) << c.name;
        expectViewsAgree(w, c.name);
        // The link after the indicators of the 920 were edited writes the same content.
        w.click(w.fieldNode(QStringLiteral("920")));
        // The grid writes a blank indicator as an underscore, so "_1" stands for a blank followed
        // by 1. The row comes from the click just before, which must therefore happen first.
        w.grid.setText(w.state.selection.chosen.currentrow, ColIndicators, QStringLiteral("_1"));
        w.state.layout.fullscreen = true;
        w.engine.derivefields(w.state.selection.chosen.currentrow, QStringLiteral("gc"));
        // One 920 with unchanged content is expected: the link rewrites the field already there
        // and doesn't add a second one.
        EXPECT_EQ(recordText(w), QStringLiteral("200 |a书;905 |aA;920 ") + QString::fromUtf8(c.content)) << c.name;
        expectViewsAgree(w, c.name);
    }
}

TEST(DerivedFields, AddedEntriesIsbnAndMoves)
{
    // Declared before the windows because they keep a pointer to it; locals are destroyed in
    // reverse order, so it outlives them.
    ScriptedAids scripted;
    // The three parts end up in different fields: 北京 in 210 |a, 人民出版社 in 210 |c and 110000 in 102
    // |b.
    scripted.publishers.insert(QStringLiteral("7-01"), QStringLiteral("北京||人民出版社||110000"));
    struct Case
    {
        const char* name;
        const char* mode;
        std::initializer_list<FieldSpec> fields;
        const char* record;
    };
    // In the first case the old |a and |c leave the 210 and the found ones are appended, so |d2020
    // comes to stand first. In the case of one name each, the 701 "|a 张三 " matches despite its
    // blanks, 李四 gets a new 701, the second 张三 adds nothing, the fourth name 王五 is left out, and
    // 赵六 from |g becomes a 702.
    const Case cases[] = {
        {"place, publisher and place code",
         "isbn",
         {{"010", "  ", "|a7-01"},
          {"102", "  ", "|aCN|b990000"},
          {"200", "1 ", "|a书"},
          {"210", "  ", "|a旧地|c旧社|d2020"}},
         "010 |a7-01;102 |aCN|b110000;200 |a书;210 |d2020|a北京|c人民出版社"},
        {"nothing found keeps the typed place code, place and publisher",
         "isbn",
         {{"010", "  ", "|a9-99"}, {"102", "  ", "|aCN|b990000"}, {"210", "  ", "|a旧地|c旧社|d2020"}},
         "010 |a9-99;102 |aCN|b990000;210 |a旧地|c旧社|d2020"},
        {"one ISBN found, one not: the found values replace the old",
         "isbn",
         {{"010", "  ", "|a9-99"},
          {"010", "  ", "|a7-01"},
          {"102", "  ", "|aCN|b990000"},
          {"210", "  ", "|a旧地|c旧社|d2020"}},
         "010 |a9-99;010 |a7-01;102 |aCN|b110000;210 |d2020|a北京|c人民出版社"},
        {"no 210 is created",
         "isbn",
         {{"010", "  ", "|a7-01"}, {"102", "  ", "|aCN"}},
         "010 |a7-01;102 |aCN|b110000"},
        {"added entries once per name",
         "all",
         {{"200", "1 ", "|a书|f张三，李四, 张三,王五|g赵六"}, {"701", " 0", "|a 张三 "}},
         "200 |a书|f张三，李四, 张三,王五|g赵六;701 |a 张三 ;701 |a李四;702 |a赵六"},
        // A 701 whose data begins the name names the person; a 702 must be the name.
        {"a 701 names the person whose name it begins",
         "all",
         {{"200", "1 ", "|a书|f张三著|g李四译"}, {"701", " 0", "|a张三"}, {"702", " 0", "|a李四"}},
         "200 |a书|f张三著|g李四译;701 |a张三;702 |a李四;702 |a李四译"},
    };
    for (const Case& c : cases) {
        Window w(config(nullptr, nullptr), c.fields);
        // The aids must be in place before the call, since a window without them refuses it, as
        // the last part of this test shows.
        w.ctx.services.aids = &scripted;
        w.engine.fillfromisbn(QString::fromUtf8(c.mode));
        EXPECT_EQ(recordText(w), QString::fromUtf8(c.record)) << c.name;
        expectViewsAgree(w, c.name);
        // A second run adds nothing and keeps what the first found.
        w.engine.fillfromisbn(QString::fromUtf8(c.mode));
        EXPECT_EQ(recordText(w), QString::fromUtf8(c.record)) << c.name;
        expectViewsAgree(w, c.name);
    }

    // Typed statement of responsibility in the boxes.
    Window typed(config(nullptr, nullptr), {{"200", "1 ", "|a书|f甲,乙"}, {"701", " 0", "|a乙"}});
    typed.ctx.services.aids = &scripted;
    // Child 1 is the |f, counted from zero behind the |a. The box values set next describe this
    // same subfield, so selection and boxes agree.
    typed.click(typed.fieldNode(QStringLiteral("200"))->child(1));
    typed.engine.boxes = {QStringLiteral("200"), QStringLiteral("|f"), QStringLiteral("甲,乙"), {}};
    typed.engine.derivefields(0, QString());
    // 乙 already has its 701, so just 甲 is added, behind the existing 701 although it is named
    // first in the |f.
    EXPECT_EQ(recordText(typed), QStringLiteral("200 |a书|f甲,乙;701 |a乙;701 |a甲"));
    expectViewsAgree(typed, "typed names");

    // A usmarc window derives nothing.
    Window us(config(nullptr, nullptr), {{"200", "1 ", "|a书|f甲"}});
    us.ctx.services.aids = &scripted;
    // The window was opened with cnmarc data; changing the format in the state is enough to switch
    // the deriving off.
    us.state.marcformat = QStringLiteral("usmarc");
    us.click(us.fieldNode(QStringLiteral("200"))->child(1));
    us.engine.boxes = {QStringLiteral("200"), QStringLiteral("|f"), QStringLiteral("甲"), {}};
    us.engine.derivefields(0, QString());
    // The |f and the boxes are set as for the window above, so the missing 701 comes from the
    // format and not from the input.
    EXPECT_EQ(recordText(us), QStringLiteral("200 |a书|f甲"));

    // A rejected ISBN moves to $z in the field itself.
    Window moved(config(nullptr, nullptr), {{"010", "  ", "|a7-01|d12元"}, {"200", "1 ", "|a书"}});
    moved.ctx.services.aids = &scripted;
    const int row = moved.rowOf(moved.fieldNode(QStringLiteral("010")));
    moved.engine.moveisbntoz(row, 1, QStringLiteral("010"));
    // The code alone changes from |a to |z; the number and the price in |d keep their text and
    // order.
    EXPECT_EQ(recordText(moved), QStringLiteral("010 |z7-01|d12元;200 |a书"));
    expectViewsAgree(moved, "moved isbn");

    // The lookup may ask the cataloguer; another command meanwhile does nothing.
    Window busy(config(nullptr, nullptr), {{"010", "  ", "|a7-01"}, {"102", "  ", "|aCN"}});
    busy.ctx.services.aids = &scripted;
    busy.click(busy.fieldNode(QStringLiteral("102")));
    // The 102 is selected, so a deletion that ran during the lookup would take away the field the
    // place code is meant for. The lambda holds a reference to busy and must be cleared while that
    // window still exists.
    scripted.whileAsking = [&busy] { busy.engine.deleteSelection(); };
    busy.engine.fillfromisbn(QStringLiteral("all"));
    scripted.whileAsking = nullptr;
    // The 102 is still there and has received |b110000, so the deletion was ignored and the
    // lookup's own command ran to its end.
    EXPECT_EQ(recordText(busy), QStringLiteral("010 |a7-01;102 |aCN|b110000"));
    expectViewsAgree(busy, "command while asking");

    // A window given no aids.
    Window off(config(nullptr, nullptr), {{"010", "  ", "|a7-01"}, {"102", "  ", "|aCN"}});
    EXPECT_FALSE(off.engine.available(QStringLiteral("fillfromisbn")));
    // Called in spite of being unavailable, because a caller may not have asked first; the record
    // must stay as it is then too.
    off.engine.fillfromisbn(QStringLiteral("all"));
    EXPECT_EQ(recordText(off), QStringLiteral("010 |a7-01;102 |aCN"));
}

} // namespace
