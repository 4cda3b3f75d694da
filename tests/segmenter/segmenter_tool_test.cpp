// The wordfen tool as a process: its output equals the library's for the
// whole text however the input falls into reading blocks, UTF-8 goes in and
// comes out, and bad input or data are refused with the promised exit codes.

#include "SegmenterTestSupport.h"

#include <cstdlib>
#include <sys/wait.h>

using namespace wordfen;
using namespace wordfen::test;

namespace {

struct ToolRun
{
    int status;
    std::string out;
    std::string err;
};

// A path in single quotes for the shell.
std::string quoted(const std::string& path)
{
    std::string q = "'";
    q.append(path).append("'");
    return q;
}

std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ToolRun runTool(const LexiconFolder& scratch, const std::string& arguments, std::string_view input)
{
    const std::string dir = scratch.path();
    scratch.writeBytes("input.txt", input);
    const std::string command = quoted(WORDFEN_TOOL) + " " + arguments + " < " + quoted(dir + "input.txt") + " > "
                                + quoted(dir + "out.txt") + " 2> " + quoted(dir + "err.txt");
    const int rc = std::system(command.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile(dir + "out.txt"), readFile(dir + "err.txt")};
}

} // namespace

TEST(SegmenterTool, StreamsExactlyTheLibraryOutput)
{
    LexiconFolder folder({{"UsrLex0", "中国 n\n人民 n\n和 c\n的 u-v\n"}});
    // Long runs without marks, paragraph breaks, numbers and white space, so
    // that sentences and breaks straddle the tool's reading blocks.
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) {
        text += gbk("中国和人民的3.14");
        text.append(i % 7, ' ');
        if (i % 5 == 0)
            text += "\r\n\r\n";
        if (i % 11 == 0)
            for (int k = 0; k < 700; ++k)
                text += gbk("中");
        text += i % 3 ? gbk("。") : "abc, ";
    }
    LoadedSegmenter s(folder);
    std::string expected;
    const int words = s.segmenter->segmentText(text, OutputStyle{true, "/", "  "}, expected);

    const ToolRun run = runTool(folder, "--tags " + quoted(folder.path()) + " -", text);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == expected);
    EXPECT_EQ(run.err, "words " + std::to_string(words) + "\n");
}

TEST(SegmenterTool, Utf8InAndOut)
{
    LexiconFolder folder({{"UsrLex0", "中国 n\n人民 n\n"}});
    const ToolRun run = runTool(folder,
                                "--tags --tag-sep _ --word-sep '|' --encoding utf-8 " + quoted(folder.path()),
                                "中国😀人民");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "中国_n|😀_x|人民_n|");
    EXPECT_EQ(run.err, "words 3\n");
}

// Thousands of characters without a GBK form, one of them split by the
// tool's 64 KB reading block, each stand as a word of their own in place.
TEST(SegmenterTool, Utf8ManyForeignCharactersAcrossBlocks)
{
    LexiconFolder folder({{"UsrLex0", "中国 n\n人民 n\n中 f\n"}});
    std::string text, expected;
    for (int i = 0; i < 10922; ++i) // 65,532 bytes, then 中 up to 65,535
        text += "人民", expected += "人民_n|";
    text += "中😀", expected += "中_f|😀_x|";
    const char* const foreign[] = {"\u00a0", "😀", "«", "\u2194"};
    for (int i = 0; i < 20000; ++i) {
        text.append("中国").append(foreign[i % 4]);
        expected.append("中国_n|").append(foreign[i % 4]).append("_x|");
    }
    const ToolRun run = runTool(folder,
                                "--tags --tag-sep _ --word-sep '|' --encoding utf-8 " + quoted(folder.path()),
                                text);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out == expected);
    EXPECT_EQ(run.err, "words " + std::to_string(10922 + 2 + 40000) + "\n");
}

TEST(SegmenterTool, RefusesBadInputAndData)
{
    LexiconFolder folder;
    const ToolRun bad = runTool(folder, "--encoding utf-8 " + quoted(folder.path()), "ab\xe4\xb8");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "error: byte 2: not UTF-8\n");

    folder.remove("spec.dat");
    const ToolRun missing = runTool(folder, quoted(folder.path()), "");
    EXPECT_EQ(missing.status, 1);
    std::string expected = "error: Can't open file ";
    expected.append(folder.path()).append("spec.dat for reading\n");
    EXPECT_EQ(missing.err, expected);
}
