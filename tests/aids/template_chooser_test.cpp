// The template chooser's lists, carried-over choices and the numbers OK gives.

#include "aids/TemplateChooser.h"

#include <gtest/gtest.h>

using aids::TemplateChoice;
using aids::TemplateChooser;

namespace {

// Drives the chooser as a user would: picks go in by their visible text, and the lists, the
// current selections and the numbers from ok() are read back. The pick helpers search the list
// offered at that moment, so a test picks language first, then material, then subtype, because an
// earlier pick can change the later lists. A text that is not in the list becomes index -1 and is
// passed on as it is.
int indexOf(const QStringList& items, const char* text)
{
    return int(items.indexOf(QString::fromUtf8(text)));
}

void pickLanguage(TemplateChooser& c, const char* text)
{
    c.pickLanguage(indexOf(c.languages(), text));
}
void pickMaterial(TemplateChooser& c, const char* text)
{
    c.pickMaterial(indexOf(c.materials(), text));
}
QString material(const TemplateChooser& c)
{
    // value() gives an empty string for an index outside the list, so a missing selection fails
    // the comparison instead of stopping the run.
    return c.materials().value(c.material());
}
QString subtype(const TemplateChooser& c)
{
    return c.subtypes().value(c.subtype());
}

TEST(TemplateChooserTest, OrdinaryModesOpenAtChineseBooksWhateverThePreset)
{
    for (const char* mode : {"chg", "set", ""}) {
        // The preset differs from the expected result in all four members, so any part of it
        // leaking through would show in ok().
        TemplateChooser c(QString::fromUtf8(mode), TemplateChoice{3, 1, 2, "x"});
        EXPECT_EQ(c.languages().value(c.language()), QStringLiteral("中文"));
        EXPECT_EQ(material(c), QStringLiteral("图书(BK)"));
        EXPECT_EQ(subtype(c), QStringLiteral("纸本图书"));
        const TemplateChoice r = c.ok();
        EXPECT_EQ(r.database, 0);
        EXPECT_EQ(r.material, 0);
        EXPECT_EQ(r.subtype, 0);
        EXPECT_EQ(r.charsetText, QStringLiteral("unicode(UCS-2)"));
    }
    EXPECT_EQ(TemplateChooser("chg").materials().size(), 5);
    EXPECT_TRUE(TemplateChooser::cancel().cancelled());
}

TEST(TemplateChooserTest, LanguageSwitchesKeepOrDropTheMaterial)
{
    struct Path
    {
        const char* from;
        const char* material;
        const char* to;
        const char* kept;
    };
    // The material is carried over by what the new language offers: the custom item falls back to
    // books going from 中文 to 日文, yet stays in the other direction.
    const Path paths[] = {
        {"西文", "RDA图书(RDABK)", "中文", "图书(BK)"},
        {"中文", "音乐资料(MU)", "西文", "音乐资料(MU)"},
        {"中文", "自定义模板", "日文", "图书(BK)"},
        {"日文", "自定义模板", "中文", "自定义模板"},
    };
    for (const Path& p : paths) {
        TemplateChooser c("chg");
        pickLanguage(c, p.from);
        pickMaterial(c, p.material);
        pickLanguage(c, p.to);
        EXPECT_EQ(material(c), QString::fromUtf8(p.kept)) << p.from << " " << p.material;
    }
}

TEST(TemplateChooserTest, AnnualSubtypeIsCarriedAcrossLanguagesOnly)
{
    TemplateChooser c("set");
    pickMaterial(c, "连续出版物(SE)");
    c.pickSubtype(indexOf(c.subtypes(), "纸本年鉴、丛刊等"));
    pickLanguage(c, "西文");
    EXPECT_EQ(c.subtypes().size(), 4);
    EXPECT_EQ(subtype(c), QStringLiteral("纸本年鉴、丛刊等"));
    pickLanguage(c, "中文");
    EXPECT_EQ(subtype(c), QStringLiteral("纸本年鉴、丛刊等"));
    // Leaving the material and coming back resets the subtype, although two language switches kept
    // it.
    pickMaterial(c, "图书(BK)");
    pickMaterial(c, "连续出版物(SE)");
    EXPECT_EQ(subtype(c), QStringLiteral("纸本期刊、报纸"));
}

TEST(TemplateChooserTest, CustomTemplateAlwaysAsksForAFile)
{
    for (const char* language : {"中文", "西文", "日文"}) {
        TemplateChooser c("chg");
        pickLanguage(c, language);
        pickMaterial(c, "自定义模板");
        EXPECT_TRUE(c.subtypes().isEmpty()) << language;
        // The result is a fixed number, not a list position: the 中文 list has five items, so its
        // last index is 4, yet ok() gives 6.
        EXPECT_EQ(c.ok().material, 6);
        EXPECT_EQ(c.ok().subtype, -1);
    }
    TemplateChooser db("sel111", TemplateChoice{0, 0, 0, {}});
    pickMaterial(db, "自定义模板");
    EXPECT_EQ(db.ok().material, 6);
}

TEST(TemplateChooserTest, SubmitModeOffersTheRecordsGroupAndItsFlags)
{
    // The digits after "sel" act as switches: 0, 0, 1 leave language and material locked and
    // charset open.
    TemplateChooser western("sel001", TemplateChoice{1, 1, 3, {}});
    EXPECT_EQ(western.languages(), QStringList({"西文库", "俄文库"}));
    EXPECT_EQ(western.languageCaption(), QStringLiteral("提交数据库"));
    EXPECT_FALSE(western.languageEnabled());
    EXPECT_FALSE(western.materialEnabled());
    EXPECT_TRUE(western.charsetEnabled());
    EXPECT_EQ(material(western), QStringLiteral("连续出版物(SE)"));
    EXPECT_EQ(western.subtype(), 3);
    EXPECT_EQ(western.materials().size(), 6); // with flags: the custom item too
    TemplateChoice r = western.ok();
    EXPECT_EQ(r.database, 1);
    EXPECT_EQ(r.material, 1);
    EXPECT_EQ(r.subtype, 3);
    EXPECT_TRUE(r.charsetText.isEmpty());

    TemplateChooser japanese("sel", TemplateChoice{2, 2, 0, {}});
    EXPECT_EQ(japanese.languages(), QStringList({"中文库", "日文库"}));
    EXPECT_EQ(japanese.materials().size(), 5);
    EXPECT_EQ(material(japanese), QStringLiteral("音乐资料(MU)"));
    EXPECT_TRUE(japanese.subtypes().isEmpty());
    r = japanese.ok();
    // The database number is kept, not the position in the two-item list, whose highest index is
    // 1.
    EXPECT_EQ(r.database, 2);
    // A material without subtypes gives 6 and -1 here, just as the custom item does.
    EXPECT_EQ(r.material, 6);
    EXPECT_EQ(r.subtype, -1);
}

} // namespace
