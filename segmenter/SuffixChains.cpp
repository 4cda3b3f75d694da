/*
 * Reads the groups into a list of chains and answers lookups by a linear search, first for the
 * head and then for the word. Each load replaces the earlier chains.
 */
#include "segmenter/SuffixChains.h"

#include "segmenter/DataScanner.h"

namespace wordfen {

void SuffixChains::load(std::string_view data, std::string_view name, ErrorLog& errors)
{
    m_chains.clear();
    DataScanner scanner(data);
    std::string_view head;
    while (scanner.nextString(&head)) {
        if (m_chains.size() == kChains) {
            errors.report("Overflow in special suffix data list!\n");
            return;
        }
        Chain chain;
        const bool headFits = head.size() <= 3;
        // The group is still read up to its "$", so that the next head is found in the right
        // place; only the storing is skipped.
        if (!headFits)
            errors.report("Field too long in " + std::string(name) + ": " + std::string(head));
        std::string_view word;
        while (scanner.nextString(&word) && word != "$") {
            if (word.size() > 11)
                errors.report("Field too long in " + std::string(name) + ": " + std::string(word));
            else
                chain.words.emplace_back(word);
        }
        if (headFits) {
            chain.head = head;
            m_chains.push_back(std::move(chain));
        }
    }
}

bool SuffixChains::contains(std::string_view word, std::string_view suffix) const
{
    for (const Chain& chain : m_chains)
        if (chain.head == suffix) {
            // The first chain with this head decides; a later one with the same head is not
            // consulted.
            for (const std::string& w : chain.words)
                if (w == word)
                    return true;
            return false;
        }
    return false;
}

} // namespace wordfen
