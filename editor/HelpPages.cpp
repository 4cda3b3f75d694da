/*
 * Builds the help addresses by joining a fixed host and path with the selected tag and code,
 * without checking or escaping either.
 */
#include "editor/HelpPages.h"

namespace editor {

namespace {
const QString kMarcPath = QStringLiteral("/marc/bibliographic/bd");
const QString kRdaQuery = QStringLiteral("/?encode=marc&rec=Bib");
}

HelpPage marcHelpPage(const QString& tag)
{
    // Tag "245" ends the address in bd245.html, "000" in bdleader.html.
    const QString page = tag == QLatin1String("000") ? QStringLiteral("leader") : tag;
    return {QLatin1String(kMarcHelpHost) + kMarcPath + page + QStringLiteral(".html"),
            QStringLiteral("MARC21 Format")};
}

HelpPage rdaToolkitPage(RowKind rowkind, const QString& tag, const QString& code)
{
    QString url = QLatin1String(kRdaToolkitHost) + kRdaQuery;
    if (rowkind == RowKind::Field || rowkind == RowKind::Subfield)
        url += QStringLiteral("&tag=") + tag;
    // Skips the delimiter: "|a" adds "&subfld=a".
    if (rowkind == RowKind::Subfield)
        url += QStringLiteral("&subfld=") + code.mid(1, 1);
    return {url, QStringLiteral("RDA Toolkit")};
}

} // namespace editor
