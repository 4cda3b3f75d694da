#pragma once
// The statistics behind the tagger: tag-bigram counts and the transition
// probabilities built from them, and the word-tag counts of ambiguous words.
// It owns both tables. Counts are read as 32-bit integers; a record with a
// field wider than its width or more than five tag pairs is a counted error
// and is skipped; a matrix with too few counts is a counted error too.

#include "segmenter/ErrorLog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wordfen {

class TagStatistics
{
public:
    static constexpr int kTags = 28;   // a to z, ^ and $
    static constexpr int kMatrix = 29; // the file has one row and column more
    static constexpr std::size_t kRecords = 1099;

    TagStatistics() { clear(); }
    void clear();

    void loadWordTags(std::string_view data, std::string_view name, ErrorLog& errors);
    void loadMatrix(std::string_view data, std::string_view name, ErrorLog& errors);

    // The index of a tag text: its first letter when that is a to z, else the
    // whole text for "^" and "$"; -1 otherwise.
    static int tagIndex(std::string_view tag);
    double transition(std::string_view from, std::string_view to) const;
    double wordProbability(std::string_view word, std::string_view tag) const;
    std::int64_t rowTotal(int index) const { return m_total[index]; }
    std::size_t wordTagRecords() const { return m_records.size(); }

private:
    struct Record
    {
        std::string word;
        std::array<std::string, 5> tags;
        std::array<std::int64_t, 5> counts{};
    };
    void buildTransitions();

    std::array<std::array<std::int64_t, kMatrix>, kMatrix> m_count{};
    std::array<std::int64_t, kMatrix> m_total{};
    std::array<std::array<double, kMatrix>, kMatrix> m_p{};
    std::vector<Record> m_records;
};

} // namespace wordfen
