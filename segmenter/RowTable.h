#pragma once
// A small rule table read from a data file: rows of one to three strings,
// each field with a width, looked up by the first column. It owns copies of
// its fields. The file need not be sorted (the rows are sorted after
// loading); a field wider than its width is a counted error and its row is
// skipped; the row after the last slot is the overflow.

#include "segmenter/ErrorLog.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace wordfen {

class RowTable
{
public:
    struct Layout
    {
        int fields; // 1 to 3
        std::array<std::size_t, 3> widths;
        std::size_t rows; // rows that fit; the next one is the overflow
        std::string_view overflowText;
    };

    // Reads rows until the end of the data or the overflow.
    void load(std::string_view data, std::string_view name, const Layout& layout, ErrorLog& errors);
    void clear() { m_rows.clear(); }

    std::size_t size() const { return m_rows.size(); }
    // The row number (from 1) whose first column is key; 0 when absent.
    std::size_t find(std::string_view key) const;
    std::string_view field(std::size_t row, int column) const { return m_rows[row - 1][column]; }

private:
    std::vector<std::array<std::string, 3>> m_rows;
};

} // namespace wordfen
