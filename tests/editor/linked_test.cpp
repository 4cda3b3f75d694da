// The text rules of authority-linked heading fields: the hidden trailing
// script subfield, the merge that keeps a linked heading, the link a field
// loses when it is not linked or stops being controlled.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/LinkedFields.h"

using namespace editor;

namespace {

// Runs tables of field texts, each subfield written as "|", a code and data, through the functions
// for linked headings, with no window or record involved. The format decides which subfield is the
// link: $3 in CNMARC, $0 in MARC 21. That is why the functions that look for a link take the
// format, and why the same text can be linked in one and not in the other.
TEST(LinkedFields, HiddenTrailingScript)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // Data of 2, 4, 8, 10 or 11 characters after "|7" is hidden, and two such subfields at the end
    // both go.
    const Case cases[] = {
        {"", ""},
        {"|a张三|7ba", "|a张三"},
        {"|a张三|7abcd", "|a张三"},
        {"|a张三|7abcdef", "|a张三|7abcdef"}, // six characters stay
        {"|a张三|7abcdefgh", "|a张三"},
        {"|a张三|7abcdefghij", "|a张三"},
        {"|a张三|7abcdefghijk", "|a张三"},
        {"|a张三|7abcdefgh|7abcdefgh", "|a张三"},
        {"|a张三|4著", "|a张三|4著"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hideTrailingScript(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(LinkedFields, MergeKeepsTheHeading)
{
    struct Case
    {
        const char* format;
        const char* tag;
        const char* stored;
        const char* typed;
        // Null expects no merged text: in the last case only the heading was retyped, and undoing
        // that leaves nothing to change.
        const char* merged;
    };
    // The stored $a and link win, the other subfields come from the typed text, and the link ends
    // up last even when typed earlier.
    const Case cases[] = {
        {"cnmarc", "701", "|a张三|4著|3MRV  0001", "|a李四|4编|3MRV  0001", "|a张三|4编|3MRV  0001"},
        {"cnmarc", "701", "|a张三|3MRV  0001", "|a张三|3MRV  0001|4编", "|a张三|4编|3MRV  0001"},
        {"usmarc", "100", "|aSmith, J.|0MRV  12", "|aJones|eauthor", "|aSmith, J.|eauthor|0MRV  12"},
        {"cnmarc", "701", "|a张三|4著|3MRV  0001", "|a李四|4著", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> merged = mergeLinked(QString::fromUtf8(c.format), QString::fromUtf8(c.tag),
                                                          QString::fromUtf8(c.stored), QString::fromUtf8(c.typed));
        if (!c.merged)
            EXPECT_FALSE(merged.has_value()) << c.typed;
        else
            EXPECT_EQ(merged.value_or(QStringLiteral("(same)")), QString::fromUtf8(c.merged)) << c.typed;
    }
}

TEST(LinkedFields, LinksAFieldLoses)
{
    const QString us = QStringLiteral("usmarc");
    const QString cn = QStringLiteral("cnmarc");
    // Only the first $0 goes, together with $7; the second stays.
    EXPECT_EQ(stripUnlinked(us, QStringLiteral("100"), QStringLiteral("|aX|0a|7b|0c")), QStringLiteral("|aX|0c"));
    EXPECT_EQ(stripUnlinked(cn, QStringLiteral("702"), QStringLiteral("|aX|3a|7b")), QStringLiteral("|aX"));
    EXPECT_EQ(stripUnlinked(cn, QStringLiteral("711"), QStringLiteral("|aX|3a")), QStringLiteral("|aX|3a"));
    EXPECT_EQ(cutLink(QStringLiteral("|a历史|3MRV  77|x近代"), cn), QStringLiteral("|a历史|x近代"));
    EXPECT_EQ(cutLink(QStringLiteral("|a历史|0MRV  77"), us), QStringLiteral("|a历史"));
    EXPECT_TRUE(hasLink(QStringLiteral("|aX|3MRV  1"), cn));
    EXPECT_FALSE(hasLink(QStringLiteral("|aX|3MRV  1"), us));
}

TEST(LinkedFields, EmbeddedTitleVolumes)
{
    EXPECT_TRUE(isEmbeddedTitle(QStringLiteral("2001 |a丛书|v3")));
    EXPECT_FALSE(isEmbeddedTitle(QStringLiteral("001MRV  1")));
    // Only $v is carried over from the second text; its $a and $h are not.
    EXPECT_EQ(withEmbeddedVolumes(QStringLiteral("2001 |a丛书"), QStringLiteral("2001 |a别的|v3|h1")),
              QStringLiteral("2001 |a丛书|v3"));
}

} // namespace
