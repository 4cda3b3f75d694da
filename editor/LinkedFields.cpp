/*
 * Reworks the text of heading fields held as a run of "|x" subfields. Format and tag choose the
 * rule: which code carries the link, and in what order a linked field is rebuilt; a tag outside
 * the rules gets an empty order list or keeps its text. The functions work on strings passed in
 * and returned, so storing a result is left to the caller.
 */
#include "editor/LinkedFields.h"

#include "editing/SubfieldText.h"

#include <QStringList>

namespace editor {

namespace {

bool usmarc(const QString& format)
{
    return format == QLatin1String("usmarc");
}

bool oneOf(const QString& tag, std::initializer_list<const char*> tags)
{
    for (const char* t : tags)
        if (tag == QLatin1String(t))
            return true;
    return false;
}

// The subfields of a text one after another, as code + data.
QStringList pieces(const colsubfield& subfields)
{
    QStringList out;
    for (const SubfieldPtr& s : subfields.items())
        out << s->subid + s->subcontent;
    return out;
}

bool scriptAt(const QString& text, int from)
{
    return from >= 0 && text.mid(from, 2) == QLatin1String("|7");
}

} // namespace

// Any format other than usmarc takes the "|3" form, not just cnmarc. The two blanks belong to the
// marker, so hasLink and cutLink miss a link written without them.
QString linkPrefix(const QString& format)
{
    return usmarc(format) ? QStringLiteral("|0MRV  ") : QStringLiteral("|3MRV  ");
}

bool hasLink(const QString& content, const QString& format)
{
    return content.contains(linkPrefix(format));
}

// Each character is one subfield code. Every list holds the script code 7 and its format's link
// code, 3 or 0.
QString linkedOrderList(const QString& format, const QString& tag)
{
    if (format == QLatin1String("cnmarc")) {
        if (oneOf(tag, {"701", "702"}))
            return QStringLiteral("aAbcdgfp4537");
        if (tag == QLatin1String("500"))
            return QStringLiteral("aAbhiklmnqrsuwvxyz237");
    } else if (usmarc(format)) {
        if (oneOf(tag, {"100", "110", "111"}))
            return QStringLiteral("abcq9defgklnptu407");
        if (oneOf(tag, {"700", "710", "711"}))
            return QStringLiteral("abcdefghklmnopqrstux345907");
    }
    return QString();
}

QString stripUnlinked(const QString& format, const QString& tag, const QString& typed)
{
    QString link;
    if (format == QLatin1String("cnmarc") && oneOf(tag, {"701", "702", "500"}))
        link = QStringLiteral("|3");
    else if (usmarc(format) && oneOf(tag, {"100", "110", "111", "700", "710", "711"}))
        link = QStringLiteral("|0");
    if (link.isEmpty())
        return typed;
    // The inner call takes out the link, the outer one the script subfield from what is left.
    return editing::removefirstsubfield(editing::removefirstsubfield(typed, link), QStringLiteral("|7"));
}

std::optional<QString> mergeLinked(const QString& format, const QString& tag, const QString& stored,
                                   const QString& typed)
{
    const QString order = linkedOrderList(format, tag);
    const QString heading = editing::headingsubfieldcodes(format, tag);
    colsubfield merged;
    // Stored and typed text go into the same list, stored first; the flags tell the two passes
    // apart.
    editing::mergesubfields(merged, stored, order, heading, false, true);
    editing::mergesubfields(merged, editing::trimBlanks(typed, false, true), order, heading, true, usmarc(format));
    colsubfield old;
    editing::mergesubfields(old, stored, QString(), QString(), true, false);
    const QStringList result = pieces(merged);
    // The stored text is split by the same function before comparing, so lists of code and data
    // are compared, not raw strings.
    if (result == pieces(old))
        return std::nullopt;
    return result.join(QString());
}

QString hideTrailingScript(QString t)
{
    if (!t.isEmpty()) {
        // Searching the last 6 characters finds "|7" with at most 4 characters of data:
        // "|aTitle|7ba" becomes "|aTitle".
        const int from = t.size() < 6 ? 0 : int(t.size()) - 6;
        const qsizetype p = t.indexOf(QLatin1String("|7"), from);
        if (p >= 0)
            t.truncate(p);
    }
    if (t.size() <= 9)
        return t;
    const int length = int(t.size());
    // n is the subfield's length less one: "|7" with 8 characters of data is 10 long, so n is 9
    // and the cut removes n + 1. A second script subfield is cut only when it has the same length
    // as the first.
    int n = 0;
    if (scriptAt(t, length - 10))
        n = 9;
    else if (length > 11 && scriptAt(t, length - 12))
        n = 11;
    else if (length > 12 && scriptAt(t, length - 13))
        n = 12;
    if (n == 0)
        return t;
    t.truncate(length - n - 1);
    if (t.size() > n && scriptAt(t, int(t.size()) - n - 1))
        t.truncate(t.size() - n - 1);
    return t;
}

QString cutLink(const QString& content, const QString& format)
{
    const qsizetype p = content.indexOf(linkPrefix(format));
    if (p < 0)
        return content;
    // Starting past the link's own bar finds the next subfield: "|aX|3MRV  12|cY" becomes
    // "|aX|cY". With no further bar the link runs to the end.
    const qsizetype q = content.indexOf(QLatin1Char('|'), p + 4);
    return q < 0 ? content.left(p) : content.left(p) + content.mid(q);
}

bool isEmbeddedTitle(const QString& text)
{
    return text.size() >= 7 && text.startsWith(QLatin1String("200")) && text.mid(5, 2) == QLatin1String("|a");
}

QString withEmbeddedVolumes(const QString& shown, const QString& typed)
{
    // mid(5) skips the tag and two indicators: "200  |aT|v3" splits into "aT" and "v3", and only
    // "|v3" is appended.
    QString out = shown;
    for (const QString& part : typed.mid(5).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1Char('v')))
            out += QLatin1Char('|') + part;
    }
    return out;
}

} // namespace editor
