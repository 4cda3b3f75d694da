#pragma once
// What a search session serves: a search window, or an authority pick that
// looks up names or titles. The window keeps its kind as the text it was
// opened with ("select", "gf_default1", "gf_default2"; the other windows and
// the menus know it by that text); its session takes it as this value at
// Load, and an authority query may turn the pick to the other database.

#include <QString>

namespace results {

enum class SessionKind {
    Search,          // "select", and any text that names no authority pick
    AuthorityNames,  // "gf_default1": the name authority database (namedb)
    AuthorityTitles, // "gf_default2": the title authority database (titledb)
};

// The kind of a window's text.
SessionKind sessionKindOf(const QString& winstate);
// The authority pick of the query dialog's database type (2 titles, else names).
SessionKind authorityKindOf(int databaseType);
bool isAuthorityKind(SessionKind kind);

} // namespace results
