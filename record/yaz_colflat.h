#pragma once
// The flat entries of one MARC-8 trie node, in the order they were added.

#include "record/yaz_flat.h"

#include <vector>

class yaz_colflat
{
public:
    const yaz_flat& Item(int index) const { return m_items.at(std::size_t(index - 1)); }
    int count() const { return int(m_items.size()); }
    yaz_flat& append(const yaz_flat& new_flat)
    {
        m_items.push_back(new_flat);
        return m_items.back();
    }
    const std::vector<yaz_flat>& items() const { return m_items; }

private:
    std::vector<yaz_flat> m_items;
};
