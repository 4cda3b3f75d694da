// The authority heading handed back to the cataloguing window that asked, on
// a stand-in for that window.

#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "record/colfield.h"
#include "results/actions/AuthorityHeading.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using results::AuthorityHeading;

namespace {

// The requesting cataloguing window: its picked field and how often it applied it.
class StandInCatalogWindow : public shell::HeadingReceiver
{
public:
    ColfieldPtr pickedfield;
    int modified = 0;
    QString applied;
    ColfieldPtr pickedField() override { return pickedfield; }
    // Needs a picked field, as the pointer is not checked. Tag, indicators and content are joined
    // without separators: "100", "0 " and "|aTolkien" read "1000 |aTolkien". Item counts from 1.
    void applyPickedField() override
    {
        ++modified;
        applied = pickedfield->Item(1)->id() + pickedfield->Item(1)->indicator() + pickedfield->Item(1)->content();
    }
};

// Each inner list must hold tag, indicators and content in that order; a shorter one would be read
// past its end. The separator 31 is hex 1F, the ISO 2709 subfield delimiter, while the contents in
// these tests write subfields with "|".
ColfieldPtr record(const QList<QStringList>& fields)
{
    auto r = std::make_shared<colfield>();
    r->subseparator = 31;
    r->submarclen = 1;
    r->marctype = QStringLiteral("usmarc");
    for (const QStringList& f : fields)
        r->append(f[0], f[1], f[2], QStringLiteral("usmarc"), QStringLiteral("nothing"));
    return r;
}

class AuthorityHeadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The order within a list matters: "110,100" asks for 110 first, and the authority record
        // below has only 100, so the search has to move on to the second tag.
        configure(QStringLiteral("100"), QStringLiteral("authority_name"), QStringLiteral("110,100"));
        configure(QStringLiteral("245"), QStringLiteral("authority_title"), QStringLiteral("130"));
    }
    // The picked field's tag is part of the key and the kind of heading is the value's name, so
    // one tag can have a name list without having a title list.
    void configure(const QString& tag, const QString& name, const QString& tags)
    {
        settings.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\") + tag, name, tags);
    }
    // Replaces the whole picked record, so nothing applied in an earlier case carries over into
    // the next.
    void pick(const QString& tag, const QString& indicator, const QString& content)
    {
        window.pickedfield = record({{tag, indicator, content}});
    }

    // Declared before settings because members are built in order and the settings path comes from
    // this folder. Destruction runs the other way, so settings is gone before the folder is
    // removed.
    QTemporaryDir dir;
    platform::SettingsStore settings{QDir(dir.path()).filePath(QStringLiteral("settings.store"))};
    platform::ScriptedMessageSink sink;
    AuthorityHeading heading{settings, sink};
    StandInCatalogWindow window;
    ColfieldPtr authority = record(
        {{QStringLiteral("001"), QString(), QStringLiteral("n79021164")},
         {QStringLiteral("100"), QStringLiteral("1 "), QStringLiteral("|aTolkien, J. R. R.|d1892-1973")}});
};

TEST_F(AuthorityHeadingTest, TakesTheFirstConfiguredTagTheRecordHasAndKeepsTheFieldsTagAndIndicators)
{
    // The indicators differ on purpose: "0 " here and "1 " in the authority's 100. The expected
    // "1000 |a..." shows that the picked field's own pair stays, while the content is replaced and
    // the 001 number is added as "|=n79021164".
    pick(QStringLiteral("100"), QStringLiteral("0 "), QStringLiteral("|aTolkin"));
    ASSERT_TRUE(
        heading.sendauthorityheading(window, *authority, QStringLiteral("usmarc"), QStringLiteral("gf_default1")));
    EXPECT_EQ(window.modified, 1);
    EXPECT_EQ(window.applied, QStringLiteral("1000 |aTolkien, J. R. R.|d1892-1973|=n79021164"));
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST_F(AuthorityHeadingTest, ConfigurationGapsLeaveThePickedFieldAsItWas)
{
    struct Case
    {
        const char* name;
        QString tag;
        QString kind;
        QString message;
    };
    // Three different gaps: 700 has no configuration at all; 100 has only a name list, which
    // gf_default2 does not read; 245 has a title list, but its single tag 130 is not in the
    // authority record.
    const Case cases[] = {
        {"no tags configured", QStringLiteral("700"), QStringLiteral("gf_default1"),
         QStringLiteral("配置表中未配置规范字段。")},
        {"title kind reads the title list", QStringLiteral("100"), QStringLiteral("gf_default2"),
         QStringLiteral("配置表中未配置规范字段。")},
        {"record has none of the tags", QStringLiteral("245"), QStringLiteral("gf_default2"),
         QStringLiteral("所选记录无规范字段。")},
    };
    for (const Case& c : cases) {
        pick(c.tag, QStringLiteral("10"), QStringLiteral("|aTitle"));
        EXPECT_FALSE(heading.sendauthorityheading(window, *authority, QStringLiteral("usmarc"), c.kind)) << c.name;
        EXPECT_EQ(sink.texts().last(), c.message) << c.name;
        EXPECT_EQ(window.pickedfield->Item(1)->content(), QStringLiteral("|aTitle")) << c.name;
    }
    window.pickedfield.reset(); // nothing picked: silent
    EXPECT_FALSE(heading.sendauthorityheading(window, *authority, QStringLiteral("usmarc"), QString()));
    // Neither the three refusals nor the empty pick may reach applyPickedField, and the message
    // count stays at one for each refusal.
    EXPECT_EQ(window.modified, 0);
    EXPECT_EQ(sink.texts().size(), 3);
}

TEST_F(AuthorityHeadingTest, CancelLeavesOneEmptyNoHeadingSubfield)
{
    struct Case
    {
        const char* name;
        QString content;
        QString expected;
    };
    // Both "|=" and "|?" subfields go, with their text, before a single empty "|?" is put at the
    // end: "|aTolkien|?x|=n1" loses "|?x" and "|=n1" and becomes "|aTolkien|?".
    const Case cases[] = {
        {"no link yet", QStringLiteral("|aTolkin"), QStringLiteral("|aTolkin|?")},
        {"re-linking", QStringLiteral("|aTolkien|=n1"), QStringLiteral("|aTolkien|?")},
        {"cancelled again", QStringLiteral("|aTolkien|?"), QStringLiteral("|aTolkien|?")},
        {"old link beside a mark", QStringLiteral("|aTolkien|?x|=n1"), QStringLiteral("|aTolkien|?")},
    };
    for (const Case& c : cases) {
        pick(QStringLiteral("100"), QStringLiteral("1 "), c.content);
        heading.authoritylinksubfields(window);
        EXPECT_EQ(window.pickedfield->Item(1)->content(), c.expected) << c.name;
    }
    // One apply for each case, including the one whose content comes out unchanged.
    EXPECT_EQ(window.modified, 4);
}

} // namespace
