#pragma once
// Reads the tokens of one data file held in memory: white-space separated
// strings and integers for the rule and statistics files, and lexicon tokens
// with "//" and "/* */" comments for the lexicons. It trusts nothing about the
// bytes: any length, any byte value, a missing end of comment.

#include <cstdint>
#include <string>
#include <string_view>

namespace wordfen {

// The whole file; false when it cannot be opened.
bool readDataFile(const std::string& path, std::string* data);

class DataScanner
{
public:
    explicit DataScanner(std::string_view data) : m_data(data) {}

    // The next run of bytes that are not white space; false at the end.
    bool nextString(std::string_view* token);
    // The next string read as a decimal integer; false at the end. bad is set
    // when the string is no integer (or does not fit 32 bits).
    bool nextInteger(std::int64_t* value, bool* bad);
    // The next lexicon token: comments may stand anywhere between tokens; a
    // "/" that opens no comment is a character of its token.
    bool nextLexiconToken(std::string_view* token);

private:
    bool opensComment(std::size_t at) const;
    void skipBlanksAndComments();

    std::string_view m_data;
    std::size_t m_pos = 0;
};

} // namespace wordfen
