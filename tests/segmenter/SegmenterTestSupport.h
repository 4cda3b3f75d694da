#pragma once
// Shared by the segmenter tests: GBK conversion of the UTF-8 fixtures, a
// temporary lexicon folder made from the fixture folder with files replaced
// per test, and a segmenter loaded from it that answers in UTF-8.

#include "FixtureFiles.h"
#include "segmenter/Segmenter.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>

namespace wordfen::test {

inline std::string convert(std::string_view text, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    std::string out(text.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    EXPECT_NE(rc, size_t(-1)) << "cannot convert " << text;
    out.resize(out.size() - outLeft);
    return out;
}

inline std::string gbk(std::string_view utf8)
{
    return convert(utf8, "UTF-8", "GBK");
}
inline std::string utf8(std::string_view gbkText)
{
    return convert(gbkText, "GBK", "UTF-8");
}

// A copy of the fixture folder in GBK, removed again at the end of the test.
class LexiconFolder
{
public:
    explicit LexiconFolder(std::initializer_list<std::pair<std::string, std::string>> replaced = {})
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("wordfen-test-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
        for (const auto& entry : std::filesystem::directory_iterator(SEGMENTER_FIXTURES "/base")) {
            std::ifstream in(entry.path(), std::ios::binary);
            write(lexiconFileName(entry.path()), std::string(std::istreambuf_iterator<char>(in), {}));
        }
        for (const auto& [name, text] : replaced)
            write(name, text);
    }
    ~LexiconFolder() { std::filesystem::remove_all(m_path); }
    LexiconFolder(const LexiconFolder&) = delete;
    LexiconFolder& operator=(const LexiconFolder&) = delete;

    // Writes a data file given in UTF-8.
    void write(const std::string& name, std::string_view text) const { writeBytes(name, gbk(text)); }
    void writeBytes(const std::string& name, std::string_view bytes) const
    {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
    }
    void remove(const std::string& name) const { std::filesystem::remove(m_path / name); }
    std::string path() const { return m_path.string() + "/"; }

private:
    std::filesystem::path m_path;
};

// A segmenter loaded from a folder, segmenting UTF-8 text.
struct LoadedSegmenter
{
    explicit LoadedSegmenter(const LexiconFolder& folder) : segmenter(std::make_unique<Segmenter>())
    {
        loaded = segmenter->load(folder.path());
    }
    // Words as "word/t" separated by single blanks.
    std::string tagged(std::string_view text)
    {
        std::string out;
        segmenter->segmentText(gbk(text), OutputStyle{true, "/", " "}, out);
        if (!out.empty() && out.back() == ' ')
            out.pop_back();
        return utf8(out);
    }
    std::unique_ptr<Segmenter> segmenter;
    bool loaded = false;
};

} // namespace wordfen::test
