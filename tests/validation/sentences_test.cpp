// The validator's reporter: every kind's sentence in both languages, the
// count and the limit.
#include "validation/ValidatorState.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

using validation::ValidatorState;

namespace {

// Fixes the exact wording the validator's reporter produces and how it counts. Each case names a
// kind of finding and its arguments; addCheckError() turns them into a sentence in the current
// interface language, appends it to checkMessage and raises checkErrorCount. The language is
// process-wide, so each wording test sets it first and the English ones set Chinese again at the
// end. checkInit() starts a new run with an empty message and the count at 1.
struct SentenceCase
{
    int kind;
    const char* field;
    // Its meaning depends on the kind: the indicator's number in kinds 3 to 5, a subfield's place
    // in 11, a start position in 16, and in 6 and 15 the choice between too long (1) and too short
    // (0).
    int n;
    // The remaining parts of the sentence, in the order the reporter expects them; some kinds take
    // one they do not show, such as "r" in kind 3.
    QStringList s;
    const char* chinese;
};

// Nine distinct placeholders make it visible which argument lands at which place. Kind 20 uses a1
// to a7 and kind 23 all nine, so a swapped or skipped argument changes the text.
const QStringList nine = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};

class Sentences : public ::testing::TestWithParam<SentenceCase>
{};

TEST_P(Sentences, ChineseWording)
{
    // 2052 is the Windows language identifier for Simplified Chinese.
    shell::setUiLanguage(2052);
    const SentenceCase& c = GetParam();
    ValidatorState state;
    state.checkInit();
    state.addCheckError(c.kind, QString::fromUtf8(c.field), 1, c.n, c.s);
    EXPECT_EQ(state.checkMessage.toStdString(), std::string(c.chinese) + ".\n");
    // One from checkInit() and one for the finding.
    EXPECT_EQ(state.checkErrorCount, 2);
}

// Covers kinds 1 to 27, with 6 and 15 listed twice for their two directions. As an example, kind
// 15 with n 1 and {"5", "|a", "3"} reads: fifth subfield, code |a, longer than the limit 3. Kinds
// 20 to 23 take all their positions from the list, and their n does not appear in the sentence.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, Sentences,
    ::testing::Values(
        SentenceCase{1, "245", 0, {}, "必备字段 245 不存在"},
        SentenceCase{2, "245", 0, {}, "字段 245 在规则中不存在"},
        SentenceCase{3, "245", 2, {"a", "r"}, "字段 245 无指示符2,所以 a 是错误的"},
        SentenceCase{4, "245", 1, {"a", "UN"}, "字段 245的指示符1 在规则中未被定义,所以 a 应当是空格"},
        SentenceCase{5, "245", 2, {"x", "0-9"}, "字段 245的指示符2 的取值范围是 0-9,所以 x 是错误的"},
        SentenceCase{6, "008", 1, {"16"}, "字段 008的长度大于规定的长度 16"},
        SentenceCase{6, "008", 0, {"16"}, "字段 008的长度小于规定的长度 16"},
        SentenceCase{7, "", 0, {}, "字段  是不可重复的"},
        SentenceCase{8, "245", 0, {"b"}, "字段 245的必备子字段 b 不存在"},
        SentenceCase{9, "001", 0, {}, "字段 001 应当无子字段"},
        SentenceCase{10, "245", 0, {}, "字段 245 应当有子字段"},
        SentenceCase{11, "245", 3, {"|ab"}, "字段 245的第 3 个子字段 |ab标识符 的长度应当是2"},
        SentenceCase{12, "245", 0, {"1"}, "字段 245的指示符 1的长度应当是2"},
        SentenceCase{13, "245", 1, {"|a"}, "字段 245的第 1 个子字段 |a 是不可重复的"},
        SentenceCase{14, "245", 4, {"|q"}, "字段 245的第 4 个子字段 |q 在规则中不存在"},
        SentenceCase{15, "245", 1, {"5", "|a", "3"}, "字段 245的第 5 个子字段 |a的长度大于规定的长度 3"},
        SentenceCase{15, "245", 0, {"5", "|a", "3"}, "字段 245的第 5 个子字段 |a的长度小于规定的长度 3"},
        SentenceCase{16, "008", 7, {"1", "a-z"}, "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值应当是 a-z"},
        SentenceCase{17,
                     "100",
                     3,
                     {"*a*", "9", "1", "0-9"},
                     "字段 100的第 3 个子字段 *a* 从起始位置 9 并且区间长度为 1的一段区间值应当是 0-9"},
        SentenceCase{
            18,
            "008",
            7,
            {"1", "s", "10", "1", "0-9"},
            "字段 008 从起始位置 7 并且区间长度为 1 的一段区间值是 s,所以 从起始位置 10 并且区间长度为 1的一段区间值应当是 0-9"},
        SentenceCase{
            19,
            "100",
            9,
            {"1", "|a", "d", "10", "1", "0-9"},
            "字段 100的子字段 |a 从起始位置 9 并且区间长度为 1 的一段区间值是 d,所以 从起始位置 10 并且区间长度为 1的一段区间值应当是 0-9"},
        SentenceCase{
            20, "008", 3, nine,
            "字段 008 从起始位置 a1 并且区间长度为 a2 的一段区间值是 a3,所以 字段 a4 从起始位置 a5 并且区间长度为 a6的一段区间值应当是 a7"},
        SentenceCase{
            21, "008", 3, nine,
            "字段 008 从起始位置 a1 并且区间长度为 a2 的一段区间值是 a3,所以 字段 a4的子字段 a5 从起始位置 a6 并且区间长度为 a7的一段区间值应当是 a8"},
        SentenceCase{
            22, "100", 3, nine,
            "字段 100的子字段 a1 从起始位置 a2 并且区间长度为 a3 的一段区间值是 a4,所以 字段 a5 从起始位置 a6 并且区间长度为 a7的一段区间值应当是 a8"},
        SentenceCase{
            23, "100", 3, nine,
            "字段 100的子字段 a1 从起始位置 a2 并且区间长度为 a3 的一段区间值是 a4,所以 字段 a5的子字段 a6 从起始位置 a7 并且区间长度为 a8的一段区间值应当是 a9"},
        SentenceCase{24, "200", 0, {"701"}, "当字段 200 存在时, 701 应当存在"},
        SentenceCase{25, "200", 0, {"701", "|a"}, "当字段 200 存在时, 701的子字段 |a 应当存在"},
        SentenceCase{26, "200", 0, {"|a", "701"}, "当字段 200的子字段 |a 存在时, 字段 701 应当存在"},
        SentenceCase{
            27, "200", 0, {"|a", "200", "|f"}, "当字段 200的子字段 |a 存在时, 字段 200的子字段 |f 应当存在"}));

// Several findings go into one state to show that sentences are appended in the order reported,
// each closed by a full stop and a line feed. Kind 6 with n 0 picks the "less than" wording.
TEST(SentencesInEnglish, JoinTheEnglishEntries)
{
    shell::setUiLanguage(1033);
    ValidatorState state;
    state.addCheckError(1, QStringLiteral("200"), 1, 0);
    state.addCheckError(24, QStringLiteral("200"), 1, 0, {QStringLiteral("701")});
    state.addCheckError(6, QStringLiteral("008"), 1, 0, {QStringLiteral("40")});
    EXPECT_EQ(state.checkMessage.toStdString(), "necessary field 200 is nothing.\n"
                                                "when field 200 exits, 701 should exit.\n"
                                                "field 008's length is less than the limit length 40.\n");
    // Reached even when a comparison above fails, because EXPECT does not leave the test, so later
    // tests do not inherit English.
    shell::setUiLanguage(2052);
}

// The longer sentences are joined from several pieces, and the blanks between them are part of
// what is compared. In kind 3 the number 2 is joined straight to "indicator", while kind 11 sets
// its 3 apart with blanks.
TEST(SentencesInEnglish, SpacingOfTheLongerKinds)
{
    shell::setUiLanguage(1033);
    struct Case
    {
        int kind;
        const char* field;
        int n;
        QStringList s;
        const char* english;
    };
    const Case cases[] = {
        {3, "245", 2, {"a", "r"}, "field 245 hasn't indicator2,so a is false"},
        {6, "008", 1, {"16"}, "field 008's length is bigger than the limit length 16"},
        {11, "245", 3, {"|ab"}, "field 245's the 3 subfield |ab's id 's length should be 2"},
        {15, "245", 0, {"5", "|a", "3"}, "field 245's the 5 subfield |a's length is less than the limit length 3"},
        {19,
         "100",
         9,
         {"1", "|a", "d", "10", "1", "0-9"},
         "field 100's subfield |a from the initial position 9 and the length 1 is d,so from the initial position 10 "
         "and the length 1's value should be 0-9"},
        {27,
         "200",
         0,
         {"|a", "200", "|f"},
         "when field 200's subfield |a exits, field 200's subfield |f should exit"},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps the message down to the one sentence being compared.
        ValidatorState state;
        state.addCheckError(c.kind, QString::fromUtf8(c.field), 1, c.n, c.s);
        EXPECT_EQ(state.checkMessage.toStdString(), std::string(c.english) + ".\n") << c.kind;
    }
    shell::setUiLanguage(2052);
}

// 0 and 28 lie just outside the kinds that have a sentence. They add no text but still count, so
// the count goes from 1 to 3 and such findings use up the limit too.
TEST(Reporter, UnknownKindsAreCountedWithoutALine)
{
    ValidatorState state;
    state.checkInit();
    state.addCheckError(0, QStringLiteral("245"), 1, 0);
    state.addCheckError(28, QStringLiteral("245"), 1, 0);
    EXPECT_TRUE(state.checkMessage.isEmpty());
    EXPECT_EQ(state.checkErrorCount, 3);
}

// Starting at 1, 39 findings bring the count to 40 and one more may be reported; the fortieth
// brings it to 41 and mayReport() turns false.
TEST(Reporter, TheFortiethFindingIsTheLastAllowed)
{
    ValidatorState state;
    state.checkInit();
    for (int i = 0; i < 39; ++i)
        state.addCheckError(2, QStringLiteral("245"), 1, 0);
    EXPECT_TRUE(state.mayReport());
    state.addCheckError(2, QStringLiteral("245"), 1, 0);
    EXPECT_EQ(state.checkErrorCount, 41);
    EXPECT_FALSE(state.mayReport());
    // Starting again must clear the text as well as the count, or the next record would show the
    // findings of this one.
    state.checkInit();
    EXPECT_TRUE(state.checkMessage.isEmpty());
    EXPECT_EQ(state.checkErrorCount, 1);
}

} // namespace
