#pragma once
// The searched ISBN, ISSN, title and author terms recorded in the local
// store's search history (table_SHis), and the text clean-up both this record
// and the submit workflow's comparison with it depend on: a record value
// matches a history row only when both went through normaliseHistoryTerm.
// The query is read token by token as the control reads it; nothing here
// changes the query that is sent.

#include <QString>

namespace platform {
class MessageSink;
}

namespace shell {
class LocalStore;
}

namespace query {

// Blank mode: each of the 77 punctuation entries becomes a blank and every run
// of blanks becomes one (no trimming). Removal mode: each entry is deleted.
QString stripPunctuation(const QString& text, bool blankMode);

// mode 1: every blank removed; any other mode: runs of blanks collapsed, both
// ends trimmed. Only U+0020 counts as a blank.
QString squeezeSpaces(const QString& text, int mode);

// The token at or after 1-based position (empty when none); *next, when given,
// is the 1-based position just after it.
QString nextQueryToken(const QString& query, qsizetype position, qsizetype* next = nullptr);

// "ISBN" (use 7, 1016), "ISSN" (8), "TITLE" (4, 5, 6, 1050), "AUTHOR" (1003-1006,
// 2003-2006), else empty.
QString searchTypeName(const QString& use);

// A searched term as the history keeps it, or an empty text when the term
// fails its type's test: ISBN digits (10, or 13 for 978/979), a 9-character
// ISSN, or a title/author cleaned of punctuation, lower-cased, squeezed and cut
// to 80 characters (never inside a surrogate pair). The term comes without
// its quotes or any hexadecimal form.
QString normaliseHistoryTerm(const QString& type, const QString& term);

// Records the terms of query (as sent to a connection of charsetName, whose
// Unicode variant carries hexadecimal terms) for every database of the
// comma-separated list; a "not"'s right operand is never recorded. One
// transaction per term and database. Failures of the store are shown and end
// the recording; what was written stays.
void parseBoolQuery(shell::LocalStore& store, platform::MessageSink& sink, const QString& query,
                    const QString& databaseNames, const QString& charsetName);

} // namespace query
