#pragma once
// What an authority window searches for and whom it serves: the record format
// its query asked for, the authority database of its kind for that format,
// the heading tags of the format, and the cataloguing window it answers (the
// Tag its request named).
//
// It owns these values; the settings it reads are handed in at each read.

#include "results/AuthoritySettings.h"

#include <QString>

namespace results {

class AuthorityPick
{
public:
    // The record format the authority query asked for ("usmarc", "cnmarc"); empty: usmarc.
    void setResultFormat(const QString& format) { m_resultFormat = format; }
    const QString& resultFormat() const { return m_resultFormat; }
    void setCatalogTag(const QString& tag) { m_catalogTag = tag; }
    const QString& catalogTag() const { return m_catalogTag; }
    const QString& database() const { return m_database; }
    const AuthorityHeadingTags& tags() const { return m_tags; }

    // The database of the kind for the format; false when none is set.
    bool takeDatabase(const AuthoritySettings& settings, const QString& format, SessionKind kind);
    // The heading tags of the format (none until read); false when the format has none.
    bool takeTags(const AuthoritySettings& settings, const QString& format);

private:
    QString m_resultFormat;
    QString m_database;
    QString m_catalogTag;
    AuthorityHeadingTags m_tags;
};

} // namespace results
