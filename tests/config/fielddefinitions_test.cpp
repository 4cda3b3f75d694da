// The field-definition store: defaults in their order, key forms of subfield
// codes, member bookkeeping on delete, the editing gates and refused names.

#include "config/FieldDefinitionStore.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::kInstallKey;

// The test framework builds a new fixture for each test, so every case starts from an empty store.
// The world must stay declared before the definition store, since members are initialised in that
// order and the latter takes the world's store and messages.
class FieldDefinitions : public testing::Test
{
protected:
    configtest::StoreWorld world;
    config::FieldDefinitionStore defs{world.store(), world.messages(), QStringLiteral("usmarc")};
};

TEST_F(FieldDefinitions, NewFieldWritesTheFourteenDefaultsInOrderAndItsMember)
{
    ASSERT_TRUE(defs.newFieldDefinition("245"));
    // The pairs are compared as a list, so the order of writing is checked along with the values.
    EXPECT_EQ(world.pairs(kInstallKey, "configuration\\usmarc\\245"),
              QStringList({"field=245", "nosubfieldflag=", "caption=", "update=True", "selfdefine=True",
                           "materialstyle=GN", "repeat=NR", "specialflag=", "necessary=O", "length=0",
                           "value=", "indicator1=UN", "indicator2=UN", "subnecessary="}));
    EXPECT_EQ(world.pairs(kInstallKey, "configuration\\usmarc\\member"), QStringList{"245=245"});
    EXPECT_EQ(defs.fields(), QStringList{"245"});
    // The stored flag is empty, yet this reader returns "False", so callers get a definite answer
    // where value() would hand back the empty text.
    EXPECT_EQ(defs.readDefinitionFlag("245", "nosubfieldflag"), "False");
}

// Creating a field that already exists resets the default values, here the caption from "old" to
// empty, but leaves names outside the defaults untouched.
TEST_F(FieldDefinitions, NewFieldKeepsOtherValuesOfAnExistingSection)
{
    world.store().writeSetting(kInstallKey, "configuration\\usmarc\\100", "guifan_attr", "x");
    world.store().writeSetting(kInstallKey, "configuration\\usmarc\\100", "caption", "old");
    ASSERT_TRUE(defs.newFieldDefinition("100"));
    EXPECT_EQ(world.install("configuration\\usmarc\\100", "guifan_attr"), "x");
    EXPECT_EQ(world.install("configuration\\usmarc\\100", "caption"), "");
}

struct KeyCase
{
    const char* code;
    const char* key;
};

// The fixture supplies the store and the second base supplies GetParam(), so parameterised cases
// work on the same setup as the plain ones.
class SubfieldKeys : public FieldDefinitions, public testing::WithParamInterface<KeyCase>
{};

TEST_P(SubfieldKeys, NewSubfieldLandsUnderItsKeyForm)
{
    const QString key = QString::fromLatin1(GetParam().key);
    ASSERT_TRUE(defs.newSubfieldDefinition("245", QString::fromLatin1(GetParam().code)));
    const QString section = "configuration\\usmarc\\245\\" + key;
    EXPECT_EQ(world.pairs(kInstallKey, section),
              QStringList({"subfield=" + key, "caption=", "update=True", "repeat=NR",
                           "specialflag=", "necessary=O", "length=0", "value=", "bitlimitbit=", "exclude=True"}));
    EXPECT_EQ(defs.subfieldKeys("245"), QStringList{key});
}

// A capital letter gets a 1 appended to its key, so "|A" is filed as "|A1", while small letters
// and digits keep their form. A code that is already a key, "|A1", is not extended again.
INSTANTIATE_TEST_SUITE_P(Codes, SubfieldKeys,
                         testing::Values(KeyCase{"|a", "|a"}, KeyCase{"|A", "|A1"}, KeyCase{"|Z", "|Z1"},
                                         KeyCase{"|9", "|9"}, KeyCase{"|A1", "|A1"}));

TEST_F(FieldDefinitions, UpperAndLowerCodesAreTwoSubfields)
{
    ASSERT_TRUE(defs.newSubfieldDefinition("245", "|a"));
    ASSERT_TRUE(defs.newSubfieldDefinition("245", "|A"));
    // Written with the code "|A" and read back below with the key "|A1": both lead to the same
    // section. The caption of "|a" stays empty, which shows that the two do not share values.
    ASSERT_TRUE(defs.saveDefinitionValue("245", "|A", "caption", "upper"));
    EXPECT_EQ(defs.subfieldKeys("245"), QStringList({"|a", "|A1"}));
    EXPECT_EQ(defs.value("245", "|a", "caption"), "");
    EXPECT_EQ(defs.value("245", "|A1", "caption"), "upper");
}

TEST_F(FieldDefinitions, DeletingSubfieldsRemovesTheMemberSectionWithTheLastOne)
{
    defs.newFieldDefinition("245");
    defs.newSubfieldDefinition("245", "|a");
    defs.newSubfieldDefinition("245", "|b");
    ASSERT_TRUE(defs.deleteSubfieldDefinition("245", "|a"));
    EXPECT_EQ(defs.subfieldKeys("245"), QStringList{"|b"});
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\myapp\\configuration\\usmarc\\245\\|a"));
    ASSERT_TRUE(defs.deleteSubfieldDefinition("245", "|b"));
    // With its last subfield the field loses its list of members but keeps its own section, so the
    // field definition itself survives.
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\myapp\\configuration\\usmarc\\245\\member"));
    EXPECT_TRUE(world.store().keyExists("QuillcatClient\\myapp\\configuration\\usmarc\\245"));
}

TEST_F(FieldDefinitions, DeletingTheLastFieldLeavesAnEmptyFormatMemberSection)
{
    defs.newFieldDefinition("245");
    defs.newSubfieldDefinition("245", "|a");
    ASSERT_TRUE(defs.deleteFieldDefinition("245"));
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\myapp\\configuration\\usmarc\\245"));
    // Unlike the list inside a field, the format's list of fields remains as an empty section
    // after the last field has gone. The field's section disappears together with its subfields.
    EXPECT_TRUE(world.store().keyExists("QuillcatClient\\myapp\\configuration\\usmarc\\member"));
    EXPECT_TRUE(defs.fields().isEmpty());
}

struct GateCase
{
    const char* stored; // nullptr: absent
    bool updatable;
    bool russianEditable;
};

// The two gates run in opposite directions. A definition is updatable only if "update" reads as
// true, while Russian editing is blocked only if "Rusdefine" does. An absent or empty value
// therefore means not updatable but editable in Russian.
class Gates : public FieldDefinitions, public testing::WithParamInterface<GateCase>
{};

TEST_P(Gates, UpdateAndRusdefineReadTrueInAnyCase)
{
    const GateCase c = GetParam();
    // A null entry writes neither name, which tests a missing value apart from an empty one.
    for (const char* name : {"update", "Rusdefine"}) {
        if (c.stored)
            world.store().writeSetting(kInstallKey, "configuration\\usmarc\\245\\|a", name, c.stored);
    }
    EXPECT_EQ(defs.isDefinitionUpdatable("245", "|a"), c.updatable);
    EXPECT_EQ(defs.isRussianEditable("245", "|a"), c.russianEditable);
}

INSTANTIATE_TEST_SUITE_P(Values, Gates,
                         testing::Values(GateCase{"TRUE", true, false}, GateCase{"True", true, false},
                                         GateCase{"False", false, true}, GateCase{"", false, true},
                                         GateCase{nullptr, false, true}));

TEST_F(FieldDefinitions, NamesThatCouldReachAnotherSectionAreRefusedBeforeAnyWrite)
{
    // A tag becomes part of a section path, so a backslash could lead into another section. The
    // list also covers empty, too short and too long tags, a trailing blank, and three characters
    // that are not digits, which a check of the length alone would let through.
    const QStringList badTags = {"", "24", "2455", "2\\5", "..\\", "24 ", "字段号"};
    for (const QString& tag : badTags) {
        EXPECT_FALSE(defs.newFieldDefinition(tag)) << tag.toStdString();
        EXPECT_FALSE(defs.deleteFieldDefinition(tag)) << tag.toStdString();
    }
    // "|a1" is refused although "|A1" is accepted elsewhere, because the added 1 belongs to
    // capital letters alone.
    for (const QString& code : {QString(), QString("a"), QString("|"), QString("|ab"), QString("|\\"),
                                QString("|a\\x"), QString("|a1")}) {
        EXPECT_FALSE(defs.newSubfieldDefinition("245", code)) << code.toStdString();
        EXPECT_FALSE(defs.deleteSubfieldDefinition("245", code)) << code.toStdString();
    }
    // Not even an empty section may be left behind, so the names have to be checked before
    // anything is opened for writing.
    EXPECT_TRUE(world.store().subkeys("QuillcatClient\\myapp").isEmpty());
    EXPECT_FALSE(world.messages().shown.isEmpty());
}

TEST_F(FieldDefinitions, ReadsFollowMemberOrderOfAFixture)
{
    QString error;
    // The members are listed as 200 before 010, so a reader that sorted them would fail the check
    // on fields() below.
    ASSERT_TRUE(world.importReg(
        "[myapp\\configuration\\cnmarc\\member]\r\n\"200\"=\"200\"\r\n\"010\"=\"010\"\r\n\r\n"
        "[myapp\\configuration\\cnmarc\\200]\r\n\"caption\"=\"题名与责任说明\"\r\n\"repeat\"=\"NR\"\r\n\r\n"
        "[myapp\\configuration\\cnmarc\\200\\member]\r\n\"|a\"=\"|a\"\r\n\"|A1\"=\"|A1\"\r\n",
        &error))
        << error.toStdString();
    config::FieldDefinitionStore cn(world.store(), world.messages(), "cnmarc");
    EXPECT_EQ(cn.fields(), QStringList({"200", "010"}));
    EXPECT_EQ(cn.subfieldKeys("200"), QStringList({"|a", "|A1"}));
    // A null code addresses the field itself instead of one of its subfields.
    EXPECT_EQ(cn.value("200", {}, "caption"), QString::fromUtf8("题名与责任说明"));
    // The two entries are the caption and the repeat value; the member section below the field is
    // not counted.
    EXPECT_EQ(cn.definition("200").size(), 2);
}

} // namespace
