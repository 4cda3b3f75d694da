// The indicator range check with its write-back, the delimiter spacing of a
// committed content text and the window's display rule of a field's content.
#include <gtest/gtest.h>

#include "AuthorityTestSupport.h"
#include "authority/EntryChecks.h"

#include <tuple>

using namespace authority;

namespace {

// The constant is there for its initializer, which registers the environment during static
// initialization, before the tests run. GoogleTest takes ownership of the pointer, so nothing here
// deletes it.
const auto kGuiApp = ::testing::AddGlobalTestEnvironment(new authoritytest::GuiApplicationEnvironment);

// The tables write a blank as a middle dot so that runs and trailing blanks can be counted by eye:
// "|a···x" stands for three blanks after the code. A table text therefore can't hold a real middle
// dot.
QString dots(const char* text)
{
    // The dot takes two bytes in UTF-8, so the text must be decoded as UTF-8 before the
    // replacement can match it as one character.
    return QString::fromUtf8(text).replace(QStringLiteral("·"), QStringLiteral(" "));
}

} // namespace

TEST(EntryChecks, IndicatorPairsAgainstTheRanges)
{
    struct Case
    {
        const char* first;
        const char* second;
        const char* value;
        bool allowed;
    };
    // A value must be exactly two characters, each fitting its own range. Under "0-3" and "UN", "1
    // " passes, "4 " fails on the first character and "10" on the second. The comma in "0,1,2"
    // separates choices and is no choice itself, so ",#" fails. "!0" excludes 0, so "10" passes
    // and "01" fails. With neither range defined, even two blanks are refused.
    const Case cases[] = {
        {"0-3", "UN", "1 ", true},  {"0-3", "UN", "4 ", false},  {"0-3", "UN", "10", false},
        {"0,1,2", "#", "0#", true}, {"0,1,2", "#", ",#", false}, {"0,1,2", "#", "0,", false},
        {"", "", "", false},        {"", "", "  ", false},       {"", "", "abc", false},
        {"0-3", "UN", "", false},   {"0-3", "UN", "1", false},   {"0-3", "UN", "1  ", false},
        {"!0", "0-9", "10", true},  {"!0", "0-9", "01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 '%3'").arg(c.first, c.second, c.value).toStdString());
        // Each row gets a new window, so neither ranges nor messages carry over from the row
        // before.
        authoritytest::Window w;
        w.state.marcformat = QStringLiteral("gfusmarc");
        // An empty string in the table leaves the range undefined instead of defining it as empty
        // text. The refusal message then shows nothing after that range's label.
        if (*c.first)
            w.define(w.state.marcformat, QStringLiteral("100"), QStringLiteral("indicator1"),
                     QString::fromUtf8(c.first));
        if (*c.second)
            w.define(w.state.marcformat, QStringLiteral("100"), QStringLiteral("indicator2"),
                     QString::fromUtf8(c.second));
        w.state.typed.tagbox = QStringLiteral("100");
        // The marker "old" shows whether a write took place: an accepted pair replaces it, a
        // refused one must leave it.
        w.state.typed.indicatorbox = QStringLiteral("old");
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(checkindicator(w.ctx, QStringLiteral("indicator"), QStringLiteral("100"), value), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(w.sink.shown.isEmpty());
            EXPECT_EQ(w.state.typed.indicatorbox, value);
        } else {
            // This has to be an ASSERT, since first() below needs a message in the list.
            ASSERT_EQ(w.sink.shown.size(), 1);
            EXPECT_EQ(w.sink.shown.first().text,
                      QStringLiteral("100指示符输入有误\n指示符1取值范围:%1\n指示符2取值范围:%2\n")
                          .arg(QString::fromUtf8(c.first), QString::fromUtf8(c.second)));
            EXPECT_EQ(w.sink.shown.first().title, QStringLiteral("Quillon"));
            EXPECT_EQ(w.state.typed.indicatorbox, QStringLiteral("old"));
        }
    }
}

TEST(EntryChecks, NoIndicatorsOnlyForAFieldWithoutSubfields)
{
    // The empty value passes here because of nosubfieldflag; the table above has the same empty
    // value refused for a field without that definition.
    authoritytest::Window w;
    w.state.marcformat = QStringLiteral("gfusmarc");
    w.state.typed.tagbox = QStringLiteral("008");
    w.define(w.state.marcformat, QStringLiteral("008"), QStringLiteral("nosubfieldflag"), QStringLiteral("True"));
    EXPECT_TRUE(checkindicator(w.ctx, QStringLiteral("indicator"), QStringLiteral("008"), QString()));
    EXPECT_TRUE(w.sink.shown.isEmpty());
}

TEST(EntryChecks, AcceptedPairGoesOnlyWhereItsTagIs)
{
    // The edited row's tag is the one the record gives the field its node stands for.
    authoritytest::Window w;
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("100"), QStringLiteral("indicator1"),
             QStringLiteral("0-3"));
    w.define(QStringLiteral("gfusmarc"), QStringLiteral("100"), QStringLiteral("indicator2"),
             QStringLiteral("UN"));
    w.opening.takehandover(*authoritytest::makeRecord(QStringLiteral("usmarc"),
                                                      {{"100", "1 ", "|a鲁迅"}, {"400", "1 ", "|a周树人"}}),
                           QStringLiteral("usmarc"));
    // The ranges above were stored under "gfusmarc", so the handover of a "usmarc" record must
    // have selected that format, or the checks below would find no ranges.
    ASSERT_EQ(w.state.marcformat, QStringLiteral("gfusmarc"));
    const platform::TreeNode* root = w.tree.nodeAt(1);
    const int row100 = w.views.gridrowofkey(root->child(0)->key());
    const int row400 = w.views.gridrowofkey(root->child(1)->key());
    // With fullscreen set, the accepted pair is looked for in the grid cell of the cursor row; the
    // table test, which doesn't set it, finds the pair in typed.indicatorbox.
    w.state.fullscreen = true;
    // The cursor stands on the 400 row while the check is for tag 100. The pair "2 " is valid, so
    // the call returns true, yet the 400 row must keep its "1 ".
    w.state.chosen.cursorrow = row400;
    EXPECT_TRUE(checkindicator(w.ctx, QStringLiteral("indicator"), QStringLiteral("100"), QStringLiteral("2 ")));
    EXPECT_EQ(w.grid.text(row400, ColIndicator), QStringLiteral("1 "));
    w.state.chosen.cursorrow = row100;
    EXPECT_TRUE(checkindicator(w.ctx, QStringLiteral("indicator"), QStringLiteral("100"), QStringLiteral("2 ")));
    EXPECT_EQ(w.grid.text(row100, ColIndicator), QStringLiteral("2 "));
    // Another kind is not checked.
    EXPECT_TRUE(checkindicator(w.ctx, QStringLiteral("code"), QStringLiteral("100"), QStringLiteral("9")));
}

TEST(EntryChecks, DelimiterSpacing)
{
    // A delimiter with its one-character code gets exactly one blank after it and, unless it opens
    // the text, one before it, so "|ab|c" becomes "|a·b·|c·". Longer runs at these places shrink
    // to one; blanks elsewhere stay, as in "no·delimiter··". A "|" at the very end has no code and
    // gets no spacing. Text that is already spaced comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"|aSmith,·John|d1950-", "|a·Smith,·John·|d·1950-"},
        {"|a···Smith··|d··1950-", "|a·Smith·|d·1950-"},
        {"x·····|b·y|c·z", "x·|b·y·|c·z"},
        {"··|a·x", "·|a·x"},
        {"|a", "|a·"},
        {"|ab|c", "|a·b·|c·"},
        {"no·delimiter··", "no·delimiter··"},
        {"x", "x"},
        {"|a·Smith·|d·1950-", "|a·Smith·|d·1950-"},
        {"|a·x·|", "|a·x·|"},
        {"|a·x|", "|a·x|"},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(normalizecontent(dots(typed)), dots(expected)) << typed;
}

TEST(EntryChecks, OneDisplayRuleForAFieldsContent)
{
    // format, tag, the content the record holds, the content shown
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"gfusmarc", "100", "|aSmith,|d1950-", "|a·Smith,·|d·1950-"},
        {"gfcnmarc", "200", "|a甲|b乙··", "|a·甲·|b·乙"},
        // The blanks a coded field ends with are positions of its last subfield's data.
        {"gfcnmarc", "100", "|a20230101d···", "|a·20230101d···"},
        {"gfusmarc", "100", "|a20230101d···", "|a·20230101d"},
        // The leader and a control field are data as they are, a "|" a fill character.
        {"gfusmarc", "000", "·····nz··a22·····n··4500", "·····nz··a22·····n··4500"},
        {"gfusmarc", "008", "860101|a··|", "860101|a··|"},
    };
    for (const auto& [format, tag, held, shown] : cases)
        EXPECT_EQ(showncontent(QString::fromLatin1(format), QString::fromLatin1(tag), dots(held)), dots(shown))
            << format << " " << tag;
}
