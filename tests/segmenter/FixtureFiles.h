#pragma once
// The fixture folder keeps one data file under a name of its own (the word
// chains); a lexicon folder made from the fixtures gives it the name the
// library reads. Every other fixture keeps its name.

#include <filesystem>
#include <string>

namespace wordfen::test {

inline std::string lexiconFileName(const std::filesystem::path& fixture)
{
    const std::string name = fixture.filename().string();
    return name == "word-chains.dat" ? std::string("spec.dat") : name;
}

} // namespace wordfen::test
