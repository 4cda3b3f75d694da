/*
 * Turns a connection state into its short text by searching a small table of pairs.
 */
#include "results/ConnectionState.h"

#include <array>
#include <utility>

namespace results {

namespace {

// Rows are matched by value, so their order is free; a state without a row yields empty text, the
// same as New.
constexpr std::array<std::pair<ConnectionState, const char*>, 7> kTexts = {{
    {ConnectionState::New, ""},
    {ConnectionState::LoginCancelled, "3"},
    {ConnectionState::Closed, "0"},
    {ConnectionState::Ready, "1"},
    {ConnectionState::HasResult, "2"},
    {ConnectionState::ClosedByTarget, "-1"},
    {ConnectionState::Reopening, "-2"},
}};

} // namespace

QString connectionStateText(ConnectionState state)
{
    for (const auto& [value, text] : kTexts) {
        if (value == state)
            return QString::fromLatin1(text);
    }
    return {};
}

} // namespace results
