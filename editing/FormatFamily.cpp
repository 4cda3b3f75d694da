/*
 * Sorts format names into families and derives the counting rules from them. formatfamily does the
 * parsing and the counting rules go through it, so a name it does not know falls back to comparing
 * whole tags.
 */
#include "editing/FormatFamily.h"

#include "record/TagRules.h"

namespace editing {

FormatFamily formatfamily(const QString& format)
{
    FormatFamily f;
    f.format = format;
    const bool gf = format.startsWith(QLatin1String("gf"));
    const QString base = gf ? format.mid(2) : format;
    f.known = base == QLatin1String("usmarc") || base == QLatin1String("cnmarc");
    f.authority = gf && f.known;
    // An unknown name stays whole, prefix included: "gfother" is its own family, not "other".
    f.family = f.known ? base : format;
    return f;
}

QString recordfamily(const QString& format)
{
    return formatfamily(format).family;
}

bool iscnmarc(const QString& format)
{
    return recordfamily(format) == QLatin1String("cnmarc");
}

bool countsbyblock(const QString& format, const QString& tag)
{
    if (tag.isEmpty() || !formatfamily(format).known)
        return false;
    const QChar first = tag.at(0);
    // Tag "101" thus counts with its block in "usmarc", but only with other "101" fields in
    // "cnmarc".
    const QChar lowest = iscnmarc(format) ? QLatin1Char('2') : QLatin1Char('1');
    return first >= lowest && first <= QLatin1Char('9');
}

bool samegroup(const QString& format, const QString& tag, const QString& other)
{
    // In "usmarc", "650" and "651" share a group, while "010" matches only "010".
    return countsbyblock(format, tag) ? other.left(1) == tag.left(1) : other == tag;
}

QString subfielddelimiter(const QString& format, const QString& tag)
{
    // The record reader's rule: typed text splits where a read of the saved file would.
    return isEmbeddingTag(tag, format) ? QStringLiteral("|1") : QStringLiteral("|");
}

} // namespace editing
