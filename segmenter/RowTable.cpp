/*
 * Fills a small table from a data file and finds rows by bisecting the first column, which works
 * because load sorts the rows even when it stops early on an error.
 */
#include "segmenter/RowTable.h"

#include "segmenter/DataScanner.h"

#include <algorithm>

namespace wordfen {

void RowTable::load(std::string_view data, std::string_view name, const Layout& layout, ErrorLog& errors)
{
    m_rows.clear();
    DataScanner scanner(data);
    for (;;) {
        std::array<std::string_view, 3> row;
        int read = 0;
        while (read < layout.fields && scanner.nextString(&row[read]))
            ++read;
        if (read == 0)
            break;
        if (read < layout.fields) {
            errors.report("Incomplete row at the end of " + std::string(name));
            break;
        }
        // Only stored rows count, not those skipped for width. With 19 slots, a file of 19 good
        // rows loads without an error, and one more complete row, even one too wide, is reported
        // as the overflow.
        if (m_rows.size() == layout.rows) {
            errors.report(layout.overflowText);
            break;
        }
        bool fits = true;
        for (int f = 0; f < layout.fields; ++f)
            fits = fits && row[f].size() <= layout.widths[f];
        if (!fits) {
            errors.report("Field too long in " + std::string(name) + ": " + std::string(row[0]));
            continue;
        }
        auto& stored = m_rows.emplace_back();
        for (int f = 0; f < layout.fields; ++f)
            stored[f] = row[f];
    }
    // Lookups bisect by the first column; equal keys keep the order of the file.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto& a, const auto& b) { return std::string_view(a[0]) < std::string_view(b[0]); });
}

// Among rows with equal keys this gives the one that came first in the file. Callers must test for
// 0 before calling field, which subtracts 1 from the row number.
std::size_t RowTable::find(std::string_view key) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key, [](const auto& row, std::string_view k) {
        return std::string_view(row[0]) < k;
    });
    if (it == m_rows.end() || std::string_view((*it)[0]) != key)
        return 0;
    return static_cast<std::size_t>(it - m_rows.begin()) + 1;
}

} // namespace wordfen
