#pragma once
// The query points of the settings (section Query_Points: value name = Bib-1
// use number, data = the label shown) and the tokens of the simple rows: one
// row as an operand, nine rows joined into one postfix query, the display
// texts joined. Reads the store at every call; trusts the store's texts only
// as text.

#include <QString>

#include <array>
#include <optional>

namespace platform {
class MessageSink;
class SettingsStore;
}

namespace query {

using RowTexts = std::array<QString, 9>;

inline constexpr int kPointRow = 8; // the row whose query point is chosen from a list

// Whether the section Query_Points exists at all.
bool hasQueryPoints(const platform::SettingsStore& store);
// The use number of the first query point with this label; none when no point
// carries it (or the section is missing).
std::optional<QString> queryPointUse(const platform::SettingsStore& store, const QString& label);

// The truncation value of query button k: "" (no attribute), "1", "100", "3",
// "101"; any other k gives "1".
QString buttonTruncation(int k);

enum class TermForm { Quoted, Hex, Plain };

// term/use////truncation/ with the term quoted, as hexadecimal UTF-8, or as it
// stands; an empty term gives a token that begins with "/". A label naming no
// query point stands in the use position itself; a missing section shows 3520.
QString makeRowTerm(const platform::SettingsStore& store, platform::MessageSink& sink, const QString& truncation,
                    const QString& term, const QString& label, TermForm form);

// The nine row tokens in the order 0-3, 8, 4-7, rows without a term left out,
// then " and" once fewer than there are tokens.
QString joinRowTerms(const RowTexts& tokens);

// The non-empty entries in index order joined by " and "; empty for none.
QString joinQueryTerms(const RowTexts& parts);

// The display text of one row: label + "=/" + term + "/", empty without a term.
QString rowDisplayText(const QString& label, const QString& term);

} // namespace query
