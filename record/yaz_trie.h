#pragma once
// One node of the MARC-8 trie. A directory node has a directory and no flat
// entries; a flat node has flat entries and no directory.

#include "record/yaz_colflat.h"
#include "record/yaz_coldir.h"

#include <memory>

class yaz_trie
{
public:
    yaz_trie() : m_flat(std::make_shared<yaz_colflat>()), m_dir(std::make_shared<yaz_coldir>()) {}

    std::shared_ptr<yaz_colflat> trie_colflat() const { return m_flat; }
    void set_trie_colflat(std::shared_ptr<yaz_colflat> flat) { m_flat = std::move(flat); }
    std::shared_ptr<yaz_coldir> trie_coldir() const { return m_dir; }
    void set_trie_coldir(std::shared_ptr<yaz_coldir> dir) { m_dir = std::move(dir); }

    // Raw access for the lookup, which runs once per byte of a MARC-8 record.
    const yaz_colflat* flat() const { return m_flat.get(); }
    const yaz_coldir* dir() const { return m_dir.get(); }

private:
    std::shared_ptr<yaz_colflat> m_flat;
    std::shared_ptr<yaz_coldir> m_dir;
};
