// The control number written back after an upload: which numbers are usable,
// the new 099 text in its cases, and the write into a shown record with and
// without 001 and 099, after which record, tree and grid agree; the engine
// says it does the write.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "editor/ControlNumber.h"
#include "editing/WaitingRow.h"

using namespace editor;
using editortest::Window;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

TEST(ControlNumber, UsableNumbers)
{
    EXPECT_TRUE(validcontrolnumber(QStringLiteral("MRV 0123")));
    for (const char* bad : {"", "  ", "MRV|a1",
                            "MRV\x01"
                            "1",
                            "MRV\n1"})
        EXPECT_FALSE(validcontrolnumber(QString::fromUtf8(bad))) << bad;
}

TEST(ControlNumber, UnionRecords)
{
    struct Case
    {
        const char* name;
        std::initializer_list<editortest::FieldSpec> fields;
        bool result;
    };
    const Case cases[] = {
        {"MRV and a blank", {{"099", "  ", "|aMRV 0123"}}, true},
        {"MRVB", {{"099", "  ", "|aMRVB0123|bu"}}, true},
        {"lower case", {{"099", "  ", "|amrv 0123"}}, false},
        {"MRV without the blank", {{"099", "  ", "|aMRV0123"}}, false},
        {"another number first", {{"099", "  ", "|amrvs22|aMRV 0123"}}, false},
        {"only $b", {{"099", "  ", "|bu"}}, false},
        {"the number only in 001", {{"001", "", "MRV 0123"}}, false},
        {"no 099", {{"200", "1 ", "|a书名"}}, false},
    };
    for (const Case& c : cases) {
        const ColfieldPtr record = editortest::makeRecord(QStringLiteral("cnmarc"), c.fields);
        EXPECT_EQ(isunionrecord(*record, QStringLiteral("cnmarc")), c.result) << c.name;
    }
}

TEST(ControlNumber, LocalNumberField)
{
    struct Case
    {
        const char* current;
        const char* result;
    };
    const Case cases[] = {
        {"", "|aMRV 9"},
        {"|aMRV 1|bn", "|aMRV 9|bn"},
        // An update of a known record keeps its union number and drops the other one.
        {"|aMRV 1|amrvs22|bu", "|aMRV 1|bu"},
        {"|amrvs22|bu", "|aMRV 9|amrvs22|bu"},
        {"|bn|cx", "|aMRV 9|bn|cx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlnumber099(QString::fromUtf8(c.current), QStringLiteral("MRV 9")),
                  QString::fromUtf8(c.result))
            << c.current;
}

TEST(ControlNumber, WrittenIntoTheShownRecord)
{
    Window bare(QString(), {{"100", "  ", "|a20260309"}, {"200", "1 ", "|a书名"}});
    // The workflow and the tools ask before they hand the engine a number.
    EXPECT_TRUE(bare.engine.available(QStringLiteral("writecontrolnumber")));
    ASSERT_TRUE(bare.engine.writecontrolnumber(QStringLiteral("MRV 9")));
    EXPECT_EQ(editortest::recordText(bare), QStringLiteral("001 MRV 9;099 |aMRV 9;100 |a20260309;200 |a书名"));
    editortest::expectViewsAgree(bare, "new 001 and 099");

    Window known(QString(), {{"001", "", "old"}, {"099", "  ", "|aMRV 1|amrvs2|bu"}, {"200", "1 ", "|a书名"}});
    ASSERT_TRUE(known.engine.writecontrolnumber(QStringLiteral("MRV 9")));
    EXPECT_EQ(editortest::recordText(known), QStringLiteral("001 MRV 9;099 |aMRV 1|bu;200 |a书名"));
    editortest::expectViewsAgree(known, "existing 001 and 099");

    ASSERT_FALSE(known.engine.writecontrolnumber(QStringLiteral("MRV|9")));
    EXPECT_EQ(known.messages.texts(), QStringList{QStringLiteral("服务器返回的控制号无效")});
    EXPECT_EQ(editortest::recordText(known), QStringLiteral("001 MRV 9;099 |aMRV 1|bu;200 |a书名"));
}

// An add waiting for its tag or code when the number comes back: its blank row is
// tied to no node and remembered by its place, which the new 001 and 099 above it
// move. The views agree after the write-back and any add left is where it waits.
TEST(ControlNumber, WrittenWhileAnAddWaits)
{
    const QString config = QStringLiteral(
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nrepeat=NR\nindicator1=0,1\nindicator2=UN\n"
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|a]\nrepeat=NR\n"
        "[QuillcatClient\\myapp\\configuration\\cnmarc\\200\\|b]\nrepeat=R\n");
    for (const bool subfield : {false, true}) {
        const char* what = subfield ? "a new subfield" : "a new field";
        Window w(config, {{"100", "  ", "|a20260309"}, {"200", "1 ", "|a书名"}});
        w.state.layout.fullscreen = true;
        w.click(w.fieldNode(QStringLiteral("200")));
        subfield ? w.engine.addSubfield() : w.engine.addField();
        ASSERT_TRUE(w.state.pending.add.waits) << what;
        ASSERT_TRUE(w.engine.writecontrolnumber(QStringLiteral("MRV 9"))) << what;
        EXPECT_EQ(editortest::recordText(w), QStringLiteral("001 MRV 9;099 |aMRV 9;100 |a20260309;200 |a书名"))
            << what;
        EXPECT_EQ(editing::findwaitingrow(w.grid), w.state.pending.add.waits ? w.state.pending.add.row : 0)
            << what;
        editortest::expectViewsAgree(w, what);
    }
}

} // namespace
