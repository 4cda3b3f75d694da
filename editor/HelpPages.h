#pragma once
// The addresses of the two help commands of the cataloguing window's context
// menu: the MARC 21 bibliographic documentation page of a field and the RDA
// Toolkit page of a field or subfield. Pure functions on the selection; the
// window shows the page in the program's web page window.

#include <QString>

namespace editor {

// The two documentation sites.
inline constexpr char kMarcHelpHost[] = "https://www.loc.gov";
inline constexpr char kRdaToolkitHost[] = "https://access.rdatoolkit.org";

struct HelpPage
{
    QString url;
    QString caption;    // the page name the web page window is sized by
};

// MARC 21 help for the selected node's tag ("000" is the leader).
HelpPage marcHelpPage(const QString& tag);
// RDA Toolkit: rowkind 1 the record row, 2 a field row (tag), 3 a subfield row
// (its field's tag and the code such as "|a").
HelpPage rdaToolkitPage(int rowkind, const QString& tag, const QString& code);

} // namespace editor
