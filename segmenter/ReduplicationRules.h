#pragma once
// Joins the pieces of reduplicated forms (看看, 高高兴兴, 绿油油, 糊里糊涂,
// 好不好, 研研究) into one word and tags it. It owns nothing: the word table
// is the caller's and the AA, AABB, ABB and A-li-AB lists are the loaded data.

#include <string_view>

namespace wordfen {

class RowTable;
class WordTable;

class ReduplicationRules
{
public:
    struct Lists
    {
        const RowTable& aa;
        const RowTable& aabb;
        const RowTable& abb;
        const RowTable& aliab;
    };

    ReduplicationRules(WordTable& words, const Lists& lists);

    // The patterns for word i when it is one character.
    void apply(int i);

private:
    bool oneChar(int i) const;
    bool twoCharsStartingWith(int i, std::string_view a) const;
    void aaRule(int a);
    void aabbRule(int x);

    WordTable& m_words;
    Lists m_lists;
};

} // namespace wordfen
