// The rule families, each a table of cases: lexicon lines, a sentence and the
// tagged words expected. The fixture rule files (pre.txt, suf.txt, spec.dat
// and the reduplication lists) hold the rows these cases need; the even
// fixture matrix leaves every statistical choice to the first tag.

#include "SegmenterTestSupport.h"

using namespace wordfen;
using namespace wordfen::test;

namespace {

struct Case
{
    // Becomes the whole of UsrLex0; a word may carry several tags joined by "-".
    const char* lexicon;
    const char* text;
    const char* expected;
};

// Each case gets its own folder and segmenter, so no lexicon row reaches the next case.
void run(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        LexiconFolder folder({{"UsrLex0", c->lexicon}});
        LoadedSegmenter s(folder);
        // A failed load leaves run at once and skips the remaining cases, whereas a wrong result
        // below is reported and the loop goes on.
        ASSERT_TRUE(s.loaded) << c->text;
        EXPECT_EQ(s.tagged(c->text), c->expected) << c->text;
    }
}

} // namespace

TEST(SegmenterRules, Affixes)
{
    // Several rows come as contrasts: 老三 joins to a noun, but a following 个 keeps 三 as a number
    // and 老 apart; 家 joins 科学 and 作 but not 人.
    const Case cases[] = {
        {"老 h-a\n王 n\n", "老王", "老王/n"},
        {"老 h-a\n三 m\n", "老三", "老三/n"},
        {"老 h-a\n三 m\n个 q\n", "老三个", "老/a 三/m 个/q"},
        {"小 h-a\n伙子 n\n", "小伙子", "小伙子/n"},
        {"科学 n\n家 k-n\n", "科学家", "科学家/n"},
        {"人 n\n家 k-n\n", "人家", "人/n 家/n"},
        {"作 v\n家 k-n\n", "作家", "作家/n"},
        {"非 h\n金属 n\n", "非金属", "非金属/b"},
        {"打 v\n印 v\n机 k-n\n", "打印机", "打印机/n"},
        {"花 n\n儿 k\n", "花儿", "花儿/n"},
        {"阿 h\n姨 n\n", "阿姨", "阿姨/n"},
    };
    run(std::begin(cases), std::end(cases));
}

TEST(SegmenterRules, Reduplication)
{
    // The single 看 is the counterpart to 看看: with nothing repeated it stays a plain verb.
    const Case cases[] = {
        {"高 a\n高兴 a\n兴 v\n", "高高兴兴", "高高兴兴/z"}, {"看 v\n", "看看", "看看/v"},
        {"绿油 z\n油 n\n", "绿油油", "绿油油/z"},           {"糊 a\n里 f\n糊涂 a\n", "糊里糊涂", "糊里糊涂/z"},
        {"喜 v\n不 d\n喜欢 v\n", "喜不喜欢", "喜不喜欢/v"}, {"看 v\n", "看", "看/v"},
    };
    run(std::begin(cases), std::end(cases));
}

TEST(SegmenterRules, TagChoice)
{
    // 拿 is listed as n-v yet comes out v, so here the context decides and not the first tag. The
    // tags Ng, Vg and Ag do not reach the output: 个 becomes q after a number, and 学 and 习 merge
    // into one verb.
    const Case cases[] = {
        {"三 m\n个 Ng\n人 n\n的 u-v\n", "三个人的", "三/m 个/q 人/n 的/u"},
        {"三 m\n个 Ng\n的 u-v\n", "的三个", "的/u 三/m 个/q"},
        {"很 d\n好 a-v\n", "很好", "很/d 好/a"},
        {"这 r\n本 q-n\n书 n\n", "这本书", "这/r 本/q 书/n"},
        {"拿 n-v\n来 v\n", "拿来", "拿/v 来/v"},
        {"大型 b-n\n机器 n\n", "大型机器", "大型/b 机器/n"},
        {"学 Vg\n习 Vg\n", "学习", "学习/v"},
        {"美 Ag\n化 Vg\n", "美化", "美化/a"},
        {"书 n\n在 p-v\n他 r\n", "书在他", "书/n 在/p 他/r"},
    };
    run(std::begin(cases), std::end(cases));
}

TEST(SegmenterRules, Ambiguities)
{
    // Taking the longest word first would cut 研究生 and strand 命. The two 说的话 rows share a lexicon
    // and differ only in the closing mark, which is enough to split 的话.
    const Case cases[] = {
        {"研究 v\n研究生 n\n生 v\n生命 n\n命 n\n", "研究生命", "研究/v 生命/n"},
        {"他 r\n马 n\n马上 d\n上 f\n来 v\n", "他马上来", "他/r 马上/d 来/v"},
        {"说 v\n的 u\n的话 n\n话 n\n", "说的话", "说/v 的话/n"},
        {"说 v\n的 u\n的话 n\n话 n\n", "说的话。", "说/v 的/u 话/n 。/w"},
        {"好 a\n好不 d\n不 d\n", "好不好", "好/a 不/d 好/a"},
    };
    run(std::begin(cases), std::end(cases));
}
