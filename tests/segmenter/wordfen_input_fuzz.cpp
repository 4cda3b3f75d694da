// Fuzz target: any bytes through the segmenting exports of libWordfen.so with
// the fixture lexicons loaded must come out whole (the words joined equal the
// text less the white space the splitter drops), and WordfenString must agree
// with the general export. With the first byte odd, the bytes are instead one
// data file of the lexicon folder (the second byte picks which) and the
// library must load and segment with it.

#include "DroppedSpace.h"
#include "FixtureFiles.h"

#include "segmenter/Wordfen.h"

#include <iconv.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wordfen::test::withoutDroppedSpace;

const char* const kFiles[] = {"UsrLex0",   "UsrLex1",   "pre.txt",   "suf.txt",    "spec.dat",  "maa.txt",
                              "maabb.txt", "a_abb.txt", "aliab.txt", "ambiwt.stt", "matrix.stt"};

std::string toGbk(const std::string& utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// A lexicon folder made from the fixtures, in GBK, with a lexicon whose words
// overlap in chains.
fs::path runFolder()
{
    return fs::temp_directory_path() / ("wordfen-fuzz-" + std::to_string(getpid()));
}

fs::path makeFolder(const std::string& name)
{
    static const bool cleanUp = std::atexit([] {
                                    std::error_code ignored;
                                    fs::remove_all(runFolder(), ignored);
                                })
                                == 0;
    (void)cleanUp;
    const fs::path dir = runFolder() / name;
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(SEGMENTER_FIXTURES "/base")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ofstream(dir / wordfen::test::lexiconFileName(entry.path()), std::ios::binary)
            << toGbk(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::ofstream(dir / "UsrLex0", std::ios::binary)
        << toGbk("中国 n\n人民 n\n中国人 n\n国人 n\n人民币 n\n老 h-a\n王 n\n科学 n\n家 k-n\n高 a\n高兴 a\n"
                 "兴 v\n的 u-v\n个 Ng-q\n三 m\n好 a\n好不 d\n不 d\n研究 v\n研究生 n\n生命 n\n生 v-n\n");
    return dir;
}

// Two byte values that do not occur in text, for separators; false when
// every byte occurs.
bool freeBytes(const std::string& text, char* a, char* b)
{
    bool seen[256] = {};
    for (unsigned char c : text)
        seen[c] = true;
    int found = 0;
    for (int v = 1; v < 256 && found < 2; ++v)
        if (!seen[v] && v != '\r' && v != '\n' && v != ' ')
            (found++ == 0 ? *a : *b) = static_cast<char>(v);
    return found == 2;
}

void checkWhole(const std::string& text)
{
    char tagSep = 0, wordSep = 0;
    if (!freeBytes(text, &tagSep, &wordSep))
        return;
    const char tagSepText[2] = {tagSep, 0};
    const char wordSepText[2] = {wordSep, 0};
    std::vector<char> out(16);
    out[0] = 0;
    size_t needed = 0;
    int words = WordfenSegTagAStringN(text.c_str(), out.data(), out.size(), 1, tagSepText, wordSepText, &needed);
    if (words < 0) {
        out.assign(needed, 0);
        words = WordfenSegTagAStringN(text.c_str(), out.data(), out.size(), 1, tagSepText, wordSepText, &needed);
        if (words < 0 || needed != out.size())
            __builtin_trap();
    }
    // word, tag separator, at most one tag letter, word separator; paragraph
    // breaks between.
    std::string joined;
    int count = 0;
    const std::string result(out.data());
    for (std::size_t at = 0; at < result.size();) {
        if (result.compare(at, 8, "\r\n\r\n    ") == 0) {
            at += 8;
            continue;
        }
        const std::size_t sep = result.find(tagSep, at);
        const std::size_t end = result.find(wordSep, at);
        if (sep == std::string::npos || end == std::string::npos || end < sep || end > sep + 2)
            __builtin_trap();
        joined.append(result, at, sep - at);
        ++count;
        at = end + 1;
    }
    if (count != words || joined != withoutDroppedSpace(text))
        __builtin_trap();
}

void checkFixedForm(const std::string& text)
{
    const std::string piece = text.substr(0, 999);
    static char fixed[3000];
    const int words = WordfenString(piece.data(), static_cast<unsigned>(piece.size()), fixed);
    std::vector<char> out(4000, 0);
    size_t needed = 0;
    const std::string terminated(piece.c_str());
    const int general = WordfenSegTagAStringN(terminated.c_str(), out.data(), out.size(), 0, "#", "  ", &needed);
    if (words != general || std::strcmp(fixed, out.data()) != 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fs::path fixture = makeFolder("fixture");
    static const fs::path loader = makeFolder("loader");
    static bool fixtureLoaded = false;
    if (size < 2)
        return 0;
    if (data[0] & 1) {
        const fs::path file = loader / kFiles[data[1] % std::size(kFiles)];
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 2), std::streamsize(size - 2));
        WordfenInitializeFrom(loader.c_str());
        std::vector<char> out(4096, 0);
        size_t needed = 0;
        WordfenSegTagAStringN(toGbk("老王是科学家，高高兴兴的三个研究生命。").c_str(), out.data(), out.size(), 1,
                              "/", " ", &needed);
        // Put the fixture file back for the next run.
        std::error_code ignored;
        if (fs::exists(fixture / file.filename()))
            fs::copy_file(fixture / file.filename(), file, fs::copy_options::overwrite_existing, ignored);
        else
            fs::remove(file, ignored);
        fixtureLoaded = false;
        return 0;
    }
    if (!fixtureLoaded) {
        if (WordfenInitializeFrom(fixture.c_str()) != 1)
            __builtin_trap();
        fixtureLoaded = true;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string terminated(text.c_str()); // the exports read up to a NUL
    checkWhole(terminated);
    checkFixedForm(text);
    return 0;
}
