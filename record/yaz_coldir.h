#pragma once
// The directory of one MARC-8 trie node: 256 entries, entry k + 1 for byte k.

#include "record/yaz_dir.h"

#include <vector>

class yaz_coldir
{
public:
    const yaz_dir& Item(int index) const { return m_items.at(std::size_t(index - 1)); }
    yaz_dir& Item(int index) { return m_items.at(std::size_t(index - 1)); }
    int count() const { return int(m_items.size()); }
    yaz_dir& append(const yaz_dir& new_dir)
    {
        m_items.push_back(new_dir);
        return m_items.back();
    }

private:
    std::vector<yaz_dir> m_items;
};
