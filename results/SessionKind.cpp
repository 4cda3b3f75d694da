/*
 * Turns the window's text or the dialog's database number into a session kind; an unknown text
 * falls back to a search, an unknown number to names.
 */
#include "results/SessionKind.h"

namespace results {

SessionKind sessionKindOf(const QString& winstate)
{
    if (winstate == QStringLiteral("gf_default1"))
        return SessionKind::AuthorityNames;
    if (winstate == QStringLiteral("gf_default2"))
        return SessionKind::AuthorityTitles;
    return SessionKind::Search;
}

SessionKind authorityKindOf(int databaseType)
{
    return databaseType == 2 ? SessionKind::AuthorityTitles : SessionKind::AuthorityNames;
}

bool isAuthorityKind(SessionKind kind)
{
    return kind != SessionKind::Search;
}

} // namespace results
