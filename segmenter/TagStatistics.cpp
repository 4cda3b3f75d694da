/*
 * Holds two tables that meet in wordProbability: word-tag counts are divided by the row totals of
 * the tag matrix. loadMatrix sums those totals and turns the counts into transition probabilities,
 * while loadWordTags sorts its records for binary search. The division happens at lookup, so
 * either table may be loaded first. clear empties both, so it has to come before the loads.
 */
#include "segmenter/TagStatistics.h"

#include "segmenter/DataScanner.h"

#include <algorithm>

namespace wordfen {

namespace {

// Stands in for a zero probability, so that one unseen pair does not wipe out the whole product of
// a path.
constexpr double kUnseen = 1e-8;

} // namespace

void TagStatistics::clear()
{
    for (auto& row : m_count)
        row.fill(0);
    m_total.fill(0);
    for (auto& row : m_p)
        row.fill(0.0);
    m_records.clear();
}

// A record is an ignored string, the word, pairs of tag and count, and a closing "#".
void TagStatistics::loadWordTags(std::string_view data, std::string_view name, ErrorLog& errors)
{
    m_records.clear();
    DataScanner scanner(data);
    std::string_view unused;
    std::string_view word;
    while (scanner.nextString(&unused) && scanner.nextString(&word)) {
        if (m_records.size() == kRecords) {
            errors.report("--- Too many record in word-tag list !\n");
            break;
        }
        Record record;
        record.word = word;
        bool good = word.size() <= 11;
        int pairs = 0;
        std::string_view tag;
        while (scanner.nextString(&tag) && tag != "#") {
            std::int64_t count = 0;
            bool bad = true;
            if (!scanner.nextInteger(&count, &bad))
                bad = true;
            if (bad || tag.size() > 3 || pairs == 5) {
                good = false;
                // Reading goes on to the "#", so one bad pair rejects its record without shifting
                // the next one.
                continue;
            }
            record.tags[pairs] = tag;
            record.counts[pairs] = count;
            ++pairs;
        }
        if (good)
            m_records.push_back(std::move(record));
        else
            errors.report("Bad record in " + std::string(name) + ": " + std::string(word));
    }
    // Lookup needs this order. The sort is stable, so among records for the same word the first in
    // the file is the one found.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const Record& a, const Record& b) { return a.word < b.word; });
}

// Adds to the totals already present, so loading a second matrix needs clear first. If counts run
// out, the transitions are built from those read so far.
void TagStatistics::loadMatrix(std::string_view data, std::string_view name, ErrorLog& errors)
{
    DataScanner scanner(data);
    for (int i = 0; i < kMatrix; ++i)
        for (int j = 0; j < kMatrix; ++j) {
            std::int64_t value = 0;
            bool bad = false;
            if (!scanner.nextInteger(&value, &bad) || bad) {
                errors.report("Too few counts in " + std::string(name));
                buildTransitions();
                return;
            }
            m_count[i][j] = value;
            m_total[i] += value;
        }
    buildTransitions();
}

// Turns each row into shares of its total. With total 100, counts 60 and 40 and 27 zero cells,
// each zero cell gets 0.01, and the others shrink from 0.6 and 0.4 to 0.438 and 0.292, so the row
// still sums to 1. Rows with a total of 30 or less keep their zeros, which transition replaces
// with kUnseen.
void TagStatistics::buildTransitions()
{
    for (int i = 0; i < kMatrix; ++i) {
        const std::int64_t total = m_total[i];
        int zeros = 0;
        for (int j = 0; j < kMatrix; ++j) {
            if (m_count[i][j] != 0 && total != 0)
                m_p[i][j] = double(m_count[i][j]) / double(total);
            else if (m_count[i][j] == 0)
                ++zeros;
        }
        // Rows with enough counts lend their zero cells a share of the mass.
        if (zeros != 0 && total > 30)
            for (int j = 0; j < kMatrix; ++j) {
                if (m_count[i][j] == 0)
                    m_p[i][j] = 1.0 / double(total);
                else
                    m_p[i][j] -= (double(zeros) / double(total)) * double(m_count[i][j]) / double(total);
            }
    }
}

// Only the first letter counts, so "ngp" has the index of "n", 13; "Ng" starts with a capital and
// gives -1.
int TagStatistics::tagIndex(std::string_view tag)
{
    if (tag.empty())
        return -1;
    if (tag[0] >= 'a' && tag[0] <= 'z')
        return tag[0] - 'a';
    if (tag == "^")
        return 26;
    if (tag == "$")
        return 27;
    return -1;
}

double TagStatistics::transition(std::string_view from, std::string_view to) const
{
    const int i = tagIndex(from);
    const int j = tagIndex(to);
    if (i < 0 || j < 0 || m_p[i][j] == 0.0)
        return kUnseen;
    return m_p[i][j];
}

// A weight rather than a true probability, as it is scaled by 100: a count of 5 in a row total of
// 1000 gives 0.5. An unlisted word or tag returns 1.0, which leaves the path score to the
// transitions alone.
double TagStatistics::wordProbability(std::string_view word, std::string_view tag) const
{
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), word,
                                     [](const Record& r, std::string_view w) {
                                         return std::string_view(r.word) < w;
                                     });
    if (it == m_records.end() || it->word != word)
        return 1.0;
    for (int k = 0; k < 5 && !it->tags[k].empty(); ++k) {
        if (it->tags[k] != tag)
            continue;
        const int index = tagIndex(tag);
        // A tag without an index has no row total and ends as kUnseen.
        const std::int64_t total = index < 0 ? 0 : m_total[index];
        if (total == 0 || it->counts[k] == 0)
            return kUnseen;
        return double(it->counts[k]) * 100.0 / double(total);
    }
    return 1.0;
}

} // namespace wordfen
