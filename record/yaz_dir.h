#pragma once
// One directory entry of the MARC-8 trie: the node reached through its byte and
// the code point the byte yields on its own (0 for none).

#include <memory>

class yaz_trie;

class yaz_dir
{
public:
    std::shared_ptr<yaz_trie> dir_ptr;
    unsigned int dir_to = 0;
};
