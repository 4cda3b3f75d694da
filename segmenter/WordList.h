#pragma once
// Membership in one of the fixed word lists of the rules.

#include <algorithm>
#include <iterator>
#include <string_view>

namespace wordfen {

template <std::size_t N>
bool inList(std::string_view text, const std::string_view (&list)[N])
{
    return std::find(std::begin(list), std::end(list), text) != std::end(list);
}

inline bool hasAnyOf(std::string_view tags, std::string_view letters)
{
    return tags.find_first_of(letters) != std::string_view::npos;
}

} // namespace wordfen
