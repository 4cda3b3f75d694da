// The rules of replacing a record by a union record: the own-library test,
// the 099 update mark, the title and ISBN comparison, the fields entered, and
// a failed entry that puts record and views back.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

#include "editor/SubmitWorkflow.h"
#include "record/field.h"
#include "shell/CatalogRecordSource.h"
#include "submit/CatalogWorkflow.h"
#include "submit/RecordReplace.h"

using namespace submit;

namespace {

::testing::Environment* const kGuiApp = ::testing::AddGlobalTestEnvironment(
    new editortest::GuiApplicationEnvironment);

// Builds the small CNMARC records on which the replacement rules are tried. Most tests call the
// static functions of RecordReplace directly: the own-library test, the 099 mark, the work keys
// and their comparison, and the list of identity fields. The rollback test instead runs the whole
// menu action through a SubmitContext, with FixedSource supplying the union record and
// FirstFieldOnly breaking off the entry after one field. Since the action reports its outcome
// through the shared editor state, that test compares record, origin flag and grid after the call.
ColfieldPtr cnmarc(std::initializer_list<editortest::FieldSpec> fields)
{
    return editortest::makeRecord(QStringLiteral("cnmarc"), fields);
}

TEST(ReplaceRules, TheOwnLibraryTest)
{
    editortest::EditorWorld world;
    struct Case
    {
        const char* region;
        const char* record001;
        const char* library998;
        int recordclass;
        bool allowed;
    };
    // Without a matching 998, a record passes only if three conditions hold together: its 001 is
    // long enough (16 characters pass, 15 do not), it ends in "m", and the class is 5. The refused
    // rows each break one of them, except the last, which has neither a 998 nor any of the three.
    const Case cases[] = {
        {"", "012000001", "OTHER", 9, true}, // no own code: always
        {"  ", "012000001", "OTHER", 9, true},
        {"cal01", "012000001", "CAL01", 9, true},         // letter case aside
        {"CAL01", "0123456789012345m", "OTHER", 5, true}, // 17 characters, "m", class 5
        {"CAL01", "012345678901234m", "OTHER", 5, true},  // 16 characters
        {"CAL01", "012345678901234m", "OTHER", 6, false},
        {"CAL01", "01234567890123m", "OTHER", 5, false}, // 15 characters
        {"CAL01", "0123456789012345", "OTHER", 5, false},
        {"CAL01", "012000001", "", 0, false},
    };
    for (const Case& c : cases) {
        // The world is shared by all cases, so the region code is written anew each time, also
        // when it is empty; otherwise the code of the previous case would stay in force.
        world.settings.writeSetting(platform::kClientKey, QStringLiteral("institution"),
                                    QStringLiteral("regioncode"), QString::fromLatin1(c.region));
        // The first 998 holds a code that matches no case. The third row therefore passes only if
        // the 998 appended after it is looked at too.
        ColfieldPtr source = cnmarc({{"001", "", c.record001}, {"998", "  ", "|aFIRST"}});
        // An empty library code means no 998 at all, so the record is rebuilt without the one just
        // given.
        if (*c.library998)
            source->append(QStringLiteral("998"), QStringLiteral("  "),
                           QStringLiteral("|a") + QLatin1String(c.library998) + QStringLiteral("|bx"),
                           QStringLiteral("cnmarc"), QStringLiteral("nothing"));
        else
            source = cnmarc({{"001", "", c.record001}});
        EXPECT_EQ(RecordReplace::ownLibraryAllows(world.settings, *source, c.recordclass), c.allowed)
            << c.region << " " << c.record001 << " " << c.library998;
    }
}

TEST(ReplaceRules, The099GetsTheUpdateMark)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // The mark replaces |b together with what follows it: "|bn|cx" shrinks to "|bu". Without a |b
    // the mark is added after trailing blanks are cut, and a repeated |a in front of it is kept.
    for (const Case c : {Case{"|aMRV 1|bn", "|aMRV 1|bu"}, Case{"|aMRV 1|bn|cx", "|aMRV 1|bu"},
                         Case{"|aMRV 1 ", "|aMRV 1|bu"}, Case{"|aMRV 1|ax|bm", "|aMRV 1|ax|bu"}}) {
        EXPECT_EQ(RecordReplace::updated099(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(ReplaceRules, TitleAndIsbnComparison)
{
    struct Case
    {
        const char* name;
        ColfieldPtr own;
        ColfieldPtr source;
        bool same;
    };
    // ISBNs are compared without hyphens and blanks, and one shared number is enough. If the own
    // record has no ISBN, the titles decide, with punctuation left out. A side with nothing to
    // compare does not block: a source without title and ISBN counts as the same work.
    const Case cases[] = {
        {"hyphens and blanks", cnmarc({{"010", "  ", "|a978-7-111-11111-3"}}),
         cnmarc({{"010", "  ", "|a978 7111111113"}}), true},
        {"another ISBN", cnmarc({{"010", "  ", "|a9787111111113"}}), cnmarc({{"010", "  ", "|a9787222222222"}}),
         false},
        {"any own ISBN", cnmarc({{"010", "  ", "|a111"}, {"010", "  ", "|a222"}}),
         cnmarc({{"010", "  ", "|a222"}}), true},
        {"no own ISBN", cnmarc({{"200", "1 ", "|a书名"}}), cnmarc({{"010", "  ", "|a9"}, {"200", "1 ", "|a书名"}}),
         true},
        {"punctuation", cnmarc({{"200", "1 ", "|a书名：副题"}}), cnmarc({{"200", "1 ", "|a书名副题。"}}), true},
        {"another title", cnmarc({{"200", "1 ", "|a书名"}}), cnmarc({{"200", "1 ", "|a另书"}}), false},
        {"source without title", cnmarc({{"200", "1 ", "|a书名"}}), cnmarc({{"001", "", "1"}}), true},
        {"two 200 joined", cnmarc({{"200", "1 ", "|a上"}, {"200", "1 ", "|a下"}}),
         cnmarc({{"200", "1 ", "|a上"}, {"200", "1 ", "|a下"}}), true},
    };
    for (const Case& c : cases) {
        // The own keys come first and the source's second; the two sides are not treated as
        // interchangeable in these cases.
        EXPECT_EQ(RecordReplace::sameWork(RecordReplace::workKeys(*c.own, QStringLiteral("cnmarc")),
                                          RecordReplace::workKeys(*c.source, QStringLiteral("cnmarc"))),
                  c.same)
            << c.name;
    }
    // No limit on the own list.
    QStringList isbns;
    ColfieldPtr many = cnmarc({});
    // Numbers 1000 to 1029 go into 020, the tag from which the keys are read for usmarc, where the
    // cnmarc cases above use 010.
    for (int i = 0; i < 30; ++i)
        many->append(QStringLiteral("020"), QStringLiteral("  "), QStringLiteral("|a%1").arg(1000 + i),
                     QStringLiteral("usmarc"), QStringLiteral("nothing"));
    const auto keys = RecordReplace::workKeys(*many, QStringLiteral("usmarc"));
    EXPECT_EQ(keys.isbns.size(), 30);
    // 1029 is the last of the thirty, so it matches only if the whole list is searched. The source
    // has no title, which leaves the ISBN to decide.
    EXPECT_TRUE(RecordReplace::sameWork(keys, RecordReplace::WorkKeys{{QStringLiteral("1029")}, QString()}));
}

TEST(ReplaceRules, TheIdentityFieldsInTheirOrder)
{
    const ColfieldPtr source = cnmarc({{"001", "", "1"},
                                       {"003", "", "x"},
                                       {"005", "", "2025"},
                                       {"099", "  ", "|aMRV 1|bn"},
                                       {"920", "1 ", "|aA"},
                                       {"920", "  ", "|aB"}});
    QStringList got;
    // The own record is empty here, so nothing in it holds back a field of the source.
    for (const auto& e : RecordReplace::identityFields(*cnmarc({}), *source, QStringLiteral("cnmarc")))
        got << e.tag + QLatin1Char('/') + e.indicators + QLatin1Char('/') + e.content + QLatin1Char('/')
                   + QString::number(e.occurrence);
    // The 099 arrives already marked, "|bn" turned into "|bu". The 920 fields are numbered from 2,
    // so A gets 2 and B gets 3, while the other tags carry 1.
    EXPECT_EQ(got, (QStringList{"001//1/1", "003//x/1", "005//2025/1", "099/  /|aMRV 1|bu/1", "920/1 /|aA/2",
                                "920/  /|aB/3"}));
    // An own 920 keeps the source's out.
    EXPECT_EQ(
        RecordReplace::identityFields(*cnmarc({{"920", "  ", "|aOWN"}}), *source, QStringLiteral("cnmarc")).size(),
        4);
}

class FixedSource : public shell::CatalogRecordSource
{
public:
    ColfieldPtr record;
    QString recordFormat() const override { return QStringLiteral("cnmarc"); }
    // Returns the same shared record on every call, so it must be set before the action asks for
    // it.
    ColfieldPtr sourceRecord() const override { return record; }
    int recordClass() const override { return 0; }
};

// Enters the first field it is handed and refuses the rest, as an engine
// that meets a field it may not add.
class FirstFieldOnly : public editor::BasicEditActions
{
public:
    // The state is kept by reference and must outlive this object; the tests declare the world
    // first for that reason.
    FirstFieldOnly(editor::EditorContext& ctx, editor::EditorState& state) : BasicEditActions(ctx), m_state(state)
    {
    }
    void addrelatedfields(const QString& tag, const QString& content, const QString& indicators, int,
                          const QString&) override
    {
        // The counter is raised on every call, but only the first finds 0 and appends. The append
        // goes straight to the record and not through the grid, and later calls return without any
        // sign of failure, so the caller has to notice the missing fields itself.
        if (m_entered++ == 0)
            m_state.editrecord->append(tag, indicators, content, QStringLiteral("cnmarc"),
                                       QStringLiteral("nothing"));
    }

private:
    editor::EditorState& m_state;
    int m_entered = 0;
};

TEST(ReplaceRules, AFailedEntryPutsRecordAndViewsBack)
{
    editortest::EditorWorld world;
    FirstFieldOnly actions(world.ctx, world.state);
    world.show(QStringLiteral("cnmarc"), cnmarc({{"005", "", "own"}, {"200", "1 ", "|a书名"}}));
    FixedSource source;
    // The record gets past the checks before entry: the title equals the own one and no region
    // code is written in this world. The failure can then come only from the entry step.
    source.record = cnmarc({{"001", "", "union"}, {"099", "  ", "|aMRV 1|bn"}, {"200", "1 ", "|a书名"}});
    // The members are filled by position, so the source callback must stay at its place in the
    // list; the empty braces leave the other services unset.
    editor::SubmitContext context{world.state,
                                  actions,
                                  world.views,
                                  {},
                                  {},
                                  {},
                                  world.settings,
                                  world.messages,
                                  {},
                                  {},
                                  {},
                                  {},
                                  [&source] { return &source; },
                                  {}};
    // Taken after the own record is shown and before the action, as the measure for the restored
    // grid.
    const int rows = world.grid.rows();
    EXPECT_FALSE(RecordReplace(context).mnu_replace_Click());
    // The engine accepts one field before it stops. A leftover from that would show in the count
    // of two, or push 005 from first place; Item counts from 1.
    EXPECT_EQ(world.state.editrecord->count(), 2);
    EXPECT_EQ(world.state.editrecord->Item(1)->id(), QStringLiteral("005"));
    // The record must not be taken for a replaced one after a failed entry.
    EXPECT_FALSE(world.state.origin.replaced);
    EXPECT_EQ(world.grid.rows(), rows);
}

TEST(ReplaceRules, TheControlNumberIsTheFirst099a)
{
    // A |b in front does not matter, and the first |a wins over both the second one in the same
    // field and the one in the next 099.
    EXPECT_EQ(CatalogWorkflow::controlNumberOf(
                  *cnmarc({{"099", "  ", "|bn|aMRV 12|aMRVS1"}, {"099", "  ", "|aX"}})),
              QStringLiteral("MRV 12"));
    // Qt treats a null and an empty string as equal, so these two checks ask only that no number
    // comes back, for a missing 099 and for one without |a.
    EXPECT_EQ(CatalogWorkflow::controlNumberOf(*cnmarc({{"001", "", "1"}})), QString());
    EXPECT_EQ(CatalogWorkflow::controlNumberOf(*cnmarc({{"099", "  ", "|bn"}})), QString());
}

} // namespace
