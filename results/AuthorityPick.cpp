/*
 * Copies the database name and heading tags of one record format out of the settings.
 */
#include "results/AuthorityPick.h"

namespace results {

bool AuthorityPick::takeDatabase(const AuthoritySettings& settings, const QString& format, SessionKind kind)
{
    m_database = settings.database(format, kind);
    return !m_database.isEmpty();
}

bool AuthorityPick::takeTags(const AuthoritySettings& settings, const QString& format)
{
    // Cleared first, so a format without tags does not keep the last one's.
    m_tags = {};
    const std::optional<AuthorityHeadingTags> tags = settings.headingTags(format);
    if (!tags)
        return false;
    m_tags = *tags;
    return true;
}

} // namespace results
