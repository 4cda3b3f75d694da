// The built libWordfen.so through dlopen, as a program that only has the
// library would use it: the exported names, where it finds its data, and the
// buffer contracts of the segmenting functions.

#include "SegmenterTestSupport.h"

#include "segmenter/Wordfen.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>

using namespace wordfen::test;

namespace {

// One copy of the library, loaded from a folder of its own.
class Library
{
public:
    explicit Library(const std::filesystem::path& file)
    {
        m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(m_handle, nullptr) << dlerror();
    }
    ~Library()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    template <typename F>
    F* get(const char* name) const
    {
        return reinterpret_cast<F*>(dlsym(m_handle, name));
    }
    int initialize() const { return get<int()>("WordfenInitialize")(); }
    int initializeFrom(const char* folder) const { return get<int(const char*)>("WordfenInitializeFrom")(folder); }
    int uninitialize() const { return get<int()>("WordfenUninitialize")(); }
    int segment(const char* text, char* out, size_t capacity, size_t* needed) const
    {
        return get<decltype(WordfenSegTagAStringN)>("WordfenSegTagAStringN")(text, out, capacity, 1, "/", " ",
                                                                             needed);
    }
    int legacy(const char* text, char* out) const
    {
        return get<decltype(WordfenSegTagAString)>("WordfenSegTagAString")(text, out, 0, "/", "|");
    }
    int string(const char* text, unsigned len, char* out) const
    {
        return get<decltype(WordfenString)>("WordfenString")(text, len, out);
    }

private:
    void* m_handle = nullptr;
};

// A folder holding a copy of the library and, beside it, a Lexicons folder
// (or none at all: the build's own program folder ships the real ones).
struct InstalledLibrary
{
    explicit InstalledLibrary(bool withLexicons = true) : lexicons({{"UsrLex0", "电脑 n\n"}})
    {
        root = lexicons.path() + "install";
        std::filesystem::create_directories(root);
        std::filesystem::copy_file(WORDFEN_LIBRARY, root / "libWordfen.so");
        if (withLexicons)
            std::filesystem::create_directory_symlink(lexicons.path(), root / "Lexicons");
    }
    LexiconFolder lexicons;
    std::filesystem::path root;
};

// Runs with a working folder that holds a Lexicons folder of its own.
struct WorkingFolder
{
    WorkingFolder() : lexicons({{"UsrLex0", "网民 n\n"}}), saved(std::filesystem::current_path())
    {
        std::filesystem::create_directory_symlink(lexicons.path(), lexicons.path() + "Lexicons");
        std::filesystem::current_path(lexicons.path());
    }
    ~WorkingFolder() { std::filesystem::current_path(saved); }
    LexiconFolder lexicons;
    std::filesystem::path saved;
};

std::string tagged(const Library& lib, std::string_view text)
{
    char out[256] = "";
    size_t needed = 0;
    lib.segment(gbk(text).c_str(), out, sizeof out, &needed);
    return utf8(out);
}

} // namespace

TEST(SegmenterLibrary, ExportsExactlyTheSixFunctions)
{
    FILE* nm = popen("nm -D --defined-only '" WORDFEN_LIBRARY "'", "r");
    ASSERT_NE(nm, nullptr);
    std::set<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, nm)) {
        char type = 0;
        char name[400] = "";
        if (sscanf(line, "%*s %c %399s", &type, name) == 2 && type != 'A')
            names.insert(name);
    }
    pclose(nm);
    EXPECT_EQ(names, (std::set<std::string>{"WordfenInitialize", "WordfenInitializeFrom", "WordfenSegTagAString",
                                            "WordfenSegTagAStringN", "WordfenUninitialize", "WordfenString"}));
}

TEST(SegmenterLibrary, ReadsTheLexiconsBesideItselfNeverTheWorkingFolder)
{
    WorkingFolder working;
    {
        InstalledLibrary installed;
        Library lib(installed.root / "libWordfen.so");
        EXPECT_EQ(lib.initialize(), 1);
        EXPECT_EQ(tagged(lib, "电脑网民"), "电脑/n 网民/a ");
        // Loading again replaces the tables; leaving twice is harmless.
        EXPECT_EQ(lib.initialize(), 1);
        EXPECT_EQ(lib.uninitialize(), 1);
        EXPECT_EQ(lib.uninitialize(), 1);
        EXPECT_EQ(tagged(lib, "电脑"), "电脑/a ");
    }
    // A copy with no Lexicons beside it.
    InstalledLibrary bare(false);
    Library build(bare.root / "libWordfen.so");
    EXPECT_EQ(build.initialize(), 0);
    EXPECT_EQ(tagged(build, "网民"), "网民/a ");
    EXPECT_EQ(build.initializeFrom("Lexicons"), 0);
    EXPECT_EQ(build.initializeFrom(""), 0);
    EXPECT_EQ(build.initializeFrom(nullptr), 0);
    EXPECT_EQ(build.initializeFrom(working.lexicons.path().c_str()), 1);
    EXPECT_EQ(tagged(build, "网民"), "网民/n ");
    build.uninitialize();
}

TEST(SegmenterLibrary, FindsItsFolderWhenLoadedByARelativePath)
{
    InstalledLibrary installed;
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(installed.root.parent_path());
    {
        Library lib(installed.root.filename() / "libWordfen.so");
        // The working folder moves on before the library looks for its lexicons.
        std::filesystem::current_path(saved);
        EXPECT_EQ(lib.initialize(), 1);
        EXPECT_EQ(tagged(lib, "电脑"), "电脑/n ");
        lib.uninitialize();
    }
    std::filesystem::current_path(saved);
}

TEST(SegmenterLibrary, BufferContracts)
{
    InstalledLibrary installed;
    Library lib(installed.root / "libWordfen.so");
    ASSERT_EQ(lib.initialize(), 1);
    const std::string text = gbk("电脑电脑");
    const std::string result = gbk("电脑/n 电脑/n ");
    const std::string appended = std::string("ab").append(result);

    // The N form appends only when everything fits, and says what it needs.
    char out[64] = "ab";
    size_t needed = 0;
    EXPECT_EQ(lib.segment(text.c_str(), out, 2 + result.size(), &needed), -1);
    EXPECT_EQ(needed, 2 + result.size() + 1);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(lib.segment(text.c_str(), out, needed, &needed), 2);
    EXPECT_EQ(std::string(out), appended);
    EXPECT_EQ(lib.segment("", out, sizeof out, &needed), 0);
    EXPECT_EQ(std::string(out), appended);

    // The old form appends to what the buffer holds.
    char old[64] = "x";
    EXPECT_EQ(lib.legacy(text.c_str(), old), 2);
    EXPECT_EQ(std::string(old), std::string("x").append(gbk("电脑|电脑|")));

    // WordfenString: two blanks after every word, no tags; 1000 bytes or more
    // are refused with an empty text.
    char fixed[3000];
    EXPECT_EQ(lib.string(text.c_str(), 4, fixed), 1);
    EXPECT_EQ(std::string(fixed), gbk("电脑  "));
    const std::string longest(999, '(');
    EXPECT_EQ(lib.string(longest.c_str(), 999, fixed), 999);
    EXPECT_EQ(std::strlen(fixed), 999u * 3);
    const std::string tooLong(1000, 'a');
    EXPECT_EQ(lib.string(tooLong.c_str(), 1000, fixed), 0);
    EXPECT_STREQ(fixed, "");
    lib.uninitialize();
}
