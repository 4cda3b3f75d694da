// The exported functions: one process-wide segmenter behind a mutex. The
// result text is built apart and copied into the caller's buffer only when the
// caller can take it, so a refused call leaves the buffer as it was.

#include "segmenter/Segmenter.h"
#include "segmenter/Wordfen.h"

#include <dlfcn.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::mutex& lock()
{
    static std::mutex m;
    return m;
}

wordfen::Segmenter& segmenter()
{
    static wordfen::Segmenter instance;
    return instance;
}

std::string& result()
{
    static std::string text;
    return text;
}

// The file this library was mapped from, as the kernel names it: always an
// absolute path, whether the caller loaded it by a relative path or by name
// through the search path (which is all dladdr would tell).
std::string mappedLibraryFile()
{
    const auto address = reinterpret_cast<std::uintptr_t>(&WordfenInitialize);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::uintptr_t low = 0;
        std::uintptr_t high = 0;
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &low, &high) != 2)
            continue;
        const std::size_t path = line.find('/');
        if (address >= low && address < high && path != std::string::npos)
            return line.substr(path);
    }
    return {};
}

// The folder of this library file, ending in "/".
std::string libraryFolder()
{
    std::string path = mappedLibraryFile();
    if (path.empty()) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&WordfenInitialize), &info) == 0 || info.dli_fname == nullptr)
            return {};
        path = info.dli_fname;
    }
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int loadFrom(std::string folder)
{
    if (folder.empty() || folder[0] != '/')
        return 0;
    if (folder.back() != '/')
        folder += '/';
    const std::lock_guard guard(lock());
    return segmenter().load(folder) ? 1 : 0;
}

// Segments text into result(); the number of words.
int segmentIntoResult(const char* text, int withTags, const char* tagSep, const char* wordSep)
{
    wordfen::OutputStyle style;
    style.withTags = withTags != 0;
    style.tagSep = tagSep ? tagSep : "";
    style.wordSep = wordSep ? wordSep : "";
    result().clear();
    return segmenter().segmentText(text ? std::string_view(text) : std::string_view(), style, result());
}

} // namespace

extern "C" {

int WordfenInitialize(void)
{
    const std::string folder = libraryFolder();
    if (folder.empty() || folder[0] != '/')
        return 0;
    return loadFrom(folder + "Lexicons/");
}

int WordfenInitializeFrom(const char* folder)
{
    return folder ? loadFrom(folder) : 0;
}

int WordfenUninitialize(void)
{
    const std::lock_guard guard(lock());
    segmenter().unload();
    return 1;
}

int WordfenSegTagAString(const char* text, char* out, int withTags, const char* tagSep, const char* wordSep)
{
    if (!out)
        return 0;
    const std::lock_guard guard(lock());
    const int words = segmentIntoResult(text, withTags, tagSep, wordSep);
    if (words > 0)
        std::memcpy(out + std::strlen(out), result().c_str(), result().size() + 1);
    return words;
}

int WordfenSegTagAStringN(const char* text, char* out, size_t capacity, int withTags, const char* tagSep,
                          const char* wordSep, size_t* needed)
{
    if (!out)
        return -1;
    const std::lock_guard guard(lock());
    const int words = segmentIntoResult(text, withTags, tagSep, wordSep);
    const std::size_t used = strnlen(out, capacity);
    const std::size_t total = used + result().size() + 1;
    if (needed)
        *needed = total;
    if (used == capacity || total > capacity)
        return -1;
    std::memcpy(out + used, result().c_str(), result().size() + 1);
    return words;
}

int WordfenString(const char* text, unsigned int len, char* out)
{
    if (!out)
        return 0;
    out[0] = '\0';
    // The working copy holds under 1000 bytes; longer input is refused whole.
    if (!text || len >= 1000)
        return 0;
    char copy[1000];
    std::memcpy(copy, text, len);
    copy[len] = '\0';
    char buffer[3000];
    buffer[0] = '\0';
    std::size_t needed = 0;
    const int words = WordfenSegTagAStringN(copy, buffer, sizeof buffer, 0, "#", "  ", &needed);
    if (words < 0)
        return 0;
    std::memcpy(out, buffer, std::strlen(buffer) + 1);
    return words;
}

} // extern "C"
