// The help commands' addresses: the MARC 21 page of a field or the leader, the
// RDA Toolkit query of the record, a field and a subfield.

#include <gtest/gtest.h>

#include "editor/HelpPages.h"

using namespace editor;

namespace {

// Both functions only build an address and a caption, so the test compares texts and needs neither
// a browser nor a network.
TEST(HelpPages, AddressesBySelection)
{
    struct Case
    {
        const char* command;
        RowKind rowkind;
        const char* tag;
        const char* code;
        const char* url;
        const char* caption;
    };
    // The leader, tag 000, has a page name of its own, bdleader, while other tags are put in
    // directly, as in bd245. The RDA query grows with the selection: nothing extra for the record,
    // the tag for a field, and the code as well for a subfield, with |a passed as a.
    const Case cases[] = {
        {"marc", RowKind::Field, "000", "", "https://www.loc.gov/marc/bibliographic/bdleader.html",
         "MARC21 Format"},
        {"marc", RowKind::Field, "245", "", "https://www.loc.gov/marc/bibliographic/bd245.html", "MARC21 Format"},
        {"marc", RowKind::Subfield, "650", "|x", "https://www.loc.gov/marc/bibliographic/bd650.html",
         "MARC21 Format"},
        {"rda", RowKind::Record, "", "", "https://access.rdatoolkit.org/?encode=marc&rec=Bib", "RDA Toolkit"},
        {"rda", RowKind::Field, "245", "", "https://access.rdatoolkit.org/?encode=marc&rec=Bib&tag=245",
         "RDA Toolkit"},
        {"rda", RowKind::Subfield, "245", "|a",
         "https://access.rdatoolkit.org/?encode=marc&rec=Bib&tag=245&subfld=a", "RDA Toolkit"},
    };
    for (const Case& c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        // The MARC page depends on the tag alone, so the row kind and code in those cases have no
        // effect.
        const HelpPage page = QLatin1String(c.command) == QLatin1String("marc")
                                  ? marcHelpPage(tag)
                                  : rdaToolkitPage(c.rowkind, tag, QString::fromUtf8(c.code));
        EXPECT_EQ(page.url, QString::fromUtf8(c.url));
        EXPECT_EQ(page.caption, QString::fromUtf8(c.caption));
    }
}

} // namespace
