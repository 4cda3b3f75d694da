#pragma once
// The addresses of the two help commands of the cataloguing window's context
// menu: the MARC 21 bibliographic documentation page of a field and the RDA
// Toolkit page of a field or subfield. Pure functions on the selection; the
// window shows the page in the program's web page window.

#include "editing/RowKind.h"

#include <QString>

namespace editor {

using editing::RowKind;

// The two documentation sites.
inline constexpr char kMarcHelpHost[] = "https://www.loc.gov";
inline constexpr char kRdaToolkitHost[] = "https://access.rdatoolkit.org";

struct HelpPage
{
    QString url;
    QString caption; // the page name the web page window is sized by
};

// MARC 21 help for the selected node's tag ("000" is the leader).
HelpPage marcHelpPage(const QString& tag);
// RDA Toolkit: of the record row, a field row (tag) or a subfield row (its
// field's tag and the code such as "|a").
HelpPage rdaToolkitPage(RowKind rowkind, const QString& tag, const QString& code);

} // namespace editor
