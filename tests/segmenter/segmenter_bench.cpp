// wordfen_bench: the segmenter's throughput and memory on real text, against
// python3-jieba on the same text.
//
//   wordfen_bench LEXICON-FOLDER TEXT-FILE
//
// TEXT-FILE is simplified Chinese in GBK. The workload is its first 1 MB
// (repeated when the file is shorter, cut at a line end) and the same 1 MB ten
// times over. The wordfen tool runs as a process, best of three, without and
// with tags; loading the lexicons is timed apart (a run on empty input) and
// left out of the throughput. jieba (when installed) cuts the UTF-8 form of
// the same text with jieba.lcut and jieba.posseg.lcut, its dictionary loading
// timed apart as well (run by Debian's /usr/bin/python3, which the package
// serves). Peak memory is each child's maximum resident size.

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Measure
{
    double seconds = -1;
    long maxRssKb = 0;
    std::string out;
};

// Runs a program, its standard output kept in a file when asked, else thrown away.
Measure runOnce(const std::vector<std::string>& args, const std::string& outFile = "/dev/null")
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Measure m;
    if (spawned != 0)
        return m;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return m;
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.maxRssKb = usage.ru_maxrss;
    if (outFile != "/dev/null") {
        std::ifstream in(outFile);
        m.out.assign(std::istreambuf_iterator<char>(in), {});
    }
    return m;
}

Measure best(const std::vector<std::string>& args, const std::string& outFile = "/dev/null")
{
    Measure result;
    for (int i = 0; i < 3; ++i) {
        const Measure m = runOnce(args, outFile);
        if (m.seconds < 0)
            return m;
        if (result.seconds < 0 || m.seconds < result.seconds)
            result = m;
    }
    return result;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string gbkToUtf8(const std::string& gbk)
{
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string out(gbk.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(gbk.data());
    size_t inLeft = gbk.size();
    char* o = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
        ++in; // a byte without a UTF-8 form is left out
        --inLeft;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: wordfen_bench LEXICON-FOLDER TEXT-FILE\n");
        return 2;
    }
    const std::string tool = (fs::path(argv[0]).parent_path() / "wordfen").string();
    const std::string lexicons = fs::absolute(argv[1]).string();
    const fs::path work = fs::temp_directory_path() / ("wordfen-bench-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::string text = oneMegabyte(readFile(argv[2]));
    std::string ten;
    for (int i = 0; i < 10; ++i)
        ten += text;
    writeFile(work / "1mb.txt", text);
    writeFile(work / "10mb.txt", ten);
    writeFile(work / "empty.txt", "");
    writeFile(work / "1mb-utf8.txt", gbkToUtf8(text));

    std::printf("text: %zu bytes GBK, %zu bytes UTF-8\n\n", text.size(), gbkToUtf8(text).size());
    std::printf("| %-34s | %8s | %8s | %8s | %10s |\n", "run (best of 3)", "load s", "cut s", "MB/s", "max RSS KB");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(10, '-').c_str(), std::string(12, '-').c_str());

    const Measure load = best({tool, lexicons, (work / "empty.txt").string()});
    const std::size_t bytes = text.size();
    for (const bool tags : {false, true}) {
        std::vector<std::string> args = {tool};
        if (tags)
            args.push_back("--tags");
        args.push_back(lexicons);
        args.push_back((work / "1mb.txt").string());
        const Measure m = best(args);
        row(tags ? "wordfen --tags, 1 MB" : "wordfen, 1 MB", m.seconds < 0 ? -1 : m.seconds - load.seconds,
            load.seconds, bytes, m.maxRssKb);
        args.back() = (work / "10mb.txt").string();
        const Measure big = runOnce(args);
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
        const Measure m =
            best({"/usr/bin/python3", script, tags ? "tags" : "plain", (work / "1mb-utf8.txt").string()}, (work / "jieba.out").string());
        row(tags ? "jieba.posseg.lcut, 1 MB" : "jieba.lcut, 1 MB", m.seconds < 0 ? -1 : field(m.out, "cut"),
            m.seconds < 0 ? -1 : field(m.out, "load"), bytes, m.maxRssKb);
    }
    fs::remove_all(work);
    return 0;
}
