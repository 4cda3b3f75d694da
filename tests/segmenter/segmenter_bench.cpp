// wordfen_bench: the segmenter's throughput and memory on real text, against
// python3-jieba on the same text.
//
//   wordfen_bench [LEXICON-FOLDER TEXT-FILE]
//
// TEXT-FILE is simplified Chinese in GBK. Without arguments it measures the
// shipped Lexicons beside it (bin/Lexicons) on the text of Debian's
// debian-reference-zh-cn (the plain-text book, turned into GBK here; what has
// no GBK form is left out). The workload is its first 1 MB
// (repeated when the file is shorter, cut at a line end) and the same 1 MB ten
// times over. The wordfen tool runs as a process, best of three, without and
// with tags; loading the lexicons is timed apart (a run on empty input) and
// left out of the throughput. jieba (when installed) cuts the UTF-8 form of
// the same text with jieba.lcut and jieba.posseg.lcut, its dictionary loading
// timed apart as well (run by Debian's /usr/bin/python3, which the package
// serves). Peak memory is each child's maximum resident size.

#include "tests/support/ChildProcessRun.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using benchsupport::bestOfThree;
using benchsupport::ChildRun;
using benchsupport::runChild;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The text in another encoding; a byte that cannot be converted is left out.
std::string convert(const std::string& text, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    std::string out(text.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string gbkToUtf8(const std::string& gbk)
{
    return convert(gbk, "UTF-8", "GBK");
}

constexpr char kReferenceBook[] = "/usr/share/debian-reference/debian-reference.zh-cn.txt.gz";

// The book's text in GBK, empty when the package is not installed.
std::string referenceBookGbk()
{
    if (!fs::exists(kReferenceBook))
        return {};
    std::string utf8;
    if (FILE* in = ::popen((std::string("gzip -dc ") + kReferenceBook).c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            utf8.append(buffer, n);
        ::pclose(in);
    }
    return convert(utf8, "GBK", "UTF-8");
}

// The first megabyte of text, whole lines only, repeating the text as needed.
std::string oneMegabyte(const std::string& text)
{
    std::string out;
    while (out.size() < (1u << 20))
        out += text;
    const std::size_t cut = out.rfind('\n', 1u << 20);
    out.resize(cut == std::string::npos ? (1u << 20) : cut + 1);
    return out;
}

// Seconds from the lines "load S" and "cut S" that the jieba script prints.
double field(const std::string& out, const std::string& name)
{
    const std::size_t at = out.find(name + " ");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + name.size() + 1);
}

void row(const char* what, double seconds, double load, std::size_t bytes, long rss)
{
    if (seconds < 0) {
        std::printf("| %-34s | %8s | %8s | %8s | %10s |\n", what, "-", "-", "-", "-");
        return;
    }
    std::printf("| %-34s | %8.3f | %8.3f | %8.2f | %10ld |\n", what, load, seconds, bytes / seconds / 1e6, rss);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 1) {
        std::fprintf(stderr, "usage: wordfen_bench [LEXICON-FOLDER TEXT-FILE]\n");
        return 2;
    }
    const fs::path here = fs::path(argv[0]).parent_path();
    const std::string tool = (here / "wordfen").string();
    const std::string lexicons = fs::absolute(argc == 3 ? fs::path(argv[1]) : here / "Lexicons").string();
    const std::string source = argc == 3 ? readFile(argv[2]) : referenceBookGbk();
    if (source.empty()) {
        std::fprintf(stderr, "wordfen_bench: no text (install debian-reference-zh-cn or name a file)\n");
        return 2;
    }
    const fs::path work = fs::temp_directory_path() / ("wordfen-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string text = oneMegabyte(source);
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += text;
    writeFile(work / "1mb.txt", text);
    writeFile(work / "10mb.txt", ten);
    writeFile(work / "empty.txt", "");
    writeFile(work / "1mb-utf8.txt", gbkToUtf8(text));

    std::printf("text: %zu bytes GBK, %zu bytes UTF-8\n\n", text.size(), gbkToUtf8(text).size());
    std::printf("| %-34s | %8s | %8s | %8s | %10s |\n", "run (best of 3)", "load s", "cut s", "MB/s",
                "max RSS KB");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(12, '-').c_str());

    const ChildRun load = bestOfThree({tool, lexicons, (work / "empty.txt").string()});
    const std::size_t bytes = text.size();
    for (const bool tags : {false, true}) {
        std::vector<std::string> args = {tool};
        if (tags)
            args.push_back("--tags");
        args.push_back(lexicons);
        args.push_back((work / "1mb.txt").string());
        const ChildRun m = bestOfThree(args);
        row(tags ? "wordfen --tags, 1 MB" : "wordfen, 1 MB", m.seconds < 0 ? -1 : m.seconds - load.seconds,
            load.seconds, bytes, m.maxRssKb);
        args.back() = (work / "10mb.txt").string();
        const ChildRun big = runChild(args);
        row(tags ? "wordfen --tags, 10 MB (one run)" : "wordfen, 10 MB (one run)",
            big.seconds < 0 ? -1 : big.seconds - load.seconds, load.seconds, 10 * bytes, big.maxRssKb);
    }

    const std::string script = (work / "jieba_cut.py").string();
    writeFile(script, "import sys, time\n"
                      "import jieba, jieba.posseg\n"
                      "jieba.setLogLevel(60)\n"
                      "t = time.perf_counter(); jieba.initialize(); print('load', time.perf_counter() - t)\n"
                      "text = open(sys.argv[2], encoding='utf-8').read()\n"
                      "cut = jieba.posseg.lcut if sys.argv[1] == 'tags' else jieba.lcut\n"
                      "t = time.perf_counter(); cut(text); print('cut', time.perf_counter() - t)\n");
    for (const bool tags : {false, true}) {
        const std::string out = (work / "jieba.out").string();
        const ChildRun m = bestOfThree(
            {"/usr/bin/python3", script, tags ? "tags" : "plain", (work / "1mb-utf8.txt").string()}, out);
        const std::string printed = m.seconds < 0 ? std::string() : readFile(out);
        row(tags ? "jieba.posseg.lcut, 1 MB" : "jieba.lcut, 1 MB", m.seconds < 0 ? -1 : field(printed, "cut"),
            m.seconds < 0 ? -1 : field(printed, "load"), bytes, m.maxRssKb);
    }
    fs::remove_all(work);
    return 0;
}
