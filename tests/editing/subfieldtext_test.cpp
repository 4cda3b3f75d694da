// The engine's text helpers: heading codes by format, subfields found by
// codes, merged in a code order and removed from a field text; blanks
// typed indicators against their rules and
// the refusal's message; typed field texts split and trimmed, the linking
// fields' "|1", the protected 099 $a and a text that cannot be split.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/FieldTextSplitter.h"
#include "editing/IndicatorCheck.h"
#include "editing/SubfieldText.h"

using namespace editing;
using editortest::makeRecord;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

QString codesOf(const colsubfield& subs)
{
    QString text;
    for (const SubfieldPtr& s : subs.items())
        text += s->subid + s->subcontent;
    return text;
}

colsubfield subfieldsOf(const QString& text)
{
    colsubfield subs;
    for (const QString& piece : text.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        subs.append(QStringLiteral("|") + piece.left(1), piece.mid(1));
    return subs;
}

TEST(SubfieldHelpers, HeadingCodesDependOnFormat)
{
    struct Case
    {
        const char* format;
        const char* tag;
        const char* codes;
    };
    const Case cases[] = {
        {"cnmarc", "701", "aAbcdgf37"}, {"cnmarc", "712", "aAbBcdefgh37"},
        {"cnmarc", "721", "aAf37"},     {"cnmarc", "500", "aAbhiklmnqrsuw37"},
        {"cnmarc", "700", ""},          {"usmarc", "701", ""},
        {"usmarc", "100", "abcdq907"},  {"usmarc", "711", "abcdq907"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::headingsubfieldcodes(QString::fromUtf8(c.format), QString::fromUtf8(c.tag)),
                  QString::fromUtf8(c.codes))
            << c.format << ' ' << c.tag;
}

TEST(SubfieldHelpers, FindByCodes)
{
    const colsubfield subs = subfieldsOf(QStringLiteral("|ax|7ba|ay|3z"));
    struct Case
    {
        const char* codes;
        int occurrence;
        int index;
    };
    const Case cases[] = {{"37", 0, 2}, {"a", 2, 3}, {"a", 0, 1}, {"3", 0, 4},
                          {"", 0, 0},   {"b", 0, 0}, {"a", 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(editing::findsubfieldbycodes(subs, QString::fromUtf8(c.codes), c.occurrence), c.index)
            << c.codes << c.occurrence;
    EXPECT_EQ(editing::findsubfieldbycodes(colsubfield(), QStringLiteral("a"), 0), 0);
}

TEST(SubfieldHelpers, MergeInOrder)
{
    struct Case
    {
        const char* start;
        const char* text;
        const char* order;
        const char* filter;
        bool exclude;
        bool tailfirst;
        const char* result;
    };
    const Case cases[] = {
        // The heading copied in text order.
        {"", "|cC|aA|xX", "aAbcdgf37", "ac", false, true, "|cC|aA"},
        // A piece goes in front of the first subfield that follows it in order.
        {"|aA|33", "|cC", "aAbcdgf37", "af37", true, false, "|aA|cC|33"},
        // The other formats: in front of the first closing subfield.
        {"|aA|00", "|xX|eE", "abcdq907", "abcdq", true, true, "|aA|xX|eE|00"},
        // A code absent from the order is appended.
        {"|aA|33", "|zZ", "aAbcdgf37", "a", true, false, "|aA|33|zZ"},
        // Taken pieces keep the order when not tail first.
        {"|aA|77", "|dD", "aAbcdgf37", "d", false, false, "|aA|dD|77"},
    };
    for (const Case& c : cases) {
        colsubfield subs = subfieldsOf(QString::fromUtf8(c.start));
        editing::mergesubfields(subs, QString::fromUtf8(c.text), QString::fromUtf8(c.order),
                                QString::fromUtf8(c.filter), c.exclude, c.tailfirst);
        EXPECT_EQ(codesOf(subs), QString::fromUtf8(c.result)) << c.text;
    }
}

TEST(SubfieldHelpers, RemoveSubfields)
{
    const QString text = QStringLiteral("|ax|7ba|by|7ca");
    EXPECT_EQ(editing::removesubfields(text, QStringLiteral("|7")), QStringLiteral("|ax|by"));
    EXPECT_EQ(editing::removefirstsubfield(text, QStringLiteral("|7")), QStringLiteral("|ax|by|7ca"));
    EXPECT_EQ(editing::removesubfields(QStringLiteral("|7ba"), QStringLiteral("|7")), QString());
    EXPECT_EQ(editing::removefirstsubfield(text, QStringLiteral("|9")), text);
}

struct SettingsWorld
{
    QTemporaryDir dir;
    platform::SettingsStore settings{dir.path() + QStringLiteral("/settings.db")};
    bool configure(const QString& body) { return editortest::importSettings(settings, dir.path(), body); }
};

TEST(IndicatorCheck, RulesAndMessage)
{
    SettingsWorld w;
    ASSERT_TRUE(w.configure(
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\nindicator1=UN\nindicator2=UN\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\701]\nindicator1=0-9\nindicator2=UN\n"
                       "[QuillcatClient\\myapp\\configuration\\cnmarc\\702]\nindicator1=0,1\nindicator2=!2\n")));
    struct Case
    {
        const char* tag;
        const char* value;
        bool allowed;
        const char* shown;
    };
    const Case cases[] =
        {
            {"200", "  ", true, "__"}, {"200", "1 ", false, ""},  {"701", "4", true, "4_"},
            {"701", "x ", false, ""},  {"702", ", ", false, ""},  {"702", "11", true, "11"},
            {"702", "12", false, ""},  {"702", "1 ", true, "1_"}, {"200", "   ", false, ""},
            {"999", "   ", true, ""}, // three characters pass only where both rules are empty
        };
    for (const Case& c : cases) {
        const editing::IndicatorVerdict v = editing::checkindicator(w.settings, QStringLiteral("cnmarc"),
                                                                    QString::fromUtf8(c.tag),
                                                                    QString::fromUtf8(c.value));
        EXPECT_EQ(v.allowed, c.allowed) << c.tag << " '" << c.value << "'";
        EXPECT_EQ(v.shown, QString::fromUtf8(c.shown)) << c.tag << " '" << c.value << "'";
    }
    const editing::IndicatorVerdict refused = editing::checkindicator(w.settings, QStringLiteral("cnmarc"),
                                                                      QStringLiteral("200"), QStringLiteral("1_"));
    EXPECT_EQ(refused.message, QStringLiteral("200指示符输入有误\n指示符1取值范围:UN\n指示符2取值范围:UN\n"));
}

TEST(FieldTextSplit, TrimsByFlagsAndProtects099)
{
    SettingsWorld w;
    ASSERT_TRUE(
        w.configure(QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\300\\|b]\nspecialflag=T\n"
                                   "[QuillcatClient\\myapp\\configuration\\cnmarc\\301\\|a]\nspecialflag=B\n"
                                   "[QuillcatClient\\myapp\\configuration\\cnmarc\\302\\|a]\nspecialflag=H\n"
                                   "[QuillcatClient\\myapp\\configuration\\cnmarc\\303\\|A1]\nspecialflag=T\n")));
    const ColfieldPtr with099 = makeRecord(QStringLiteral("cnmarc"),
                                           {{"099", "  ", "|aMRV 123|bn"}, {"200", "1 ", "|ax"}});
    const ColfieldPtr without = makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|ax"}});
    struct Case
    {
        const char* tag;
        const char* text;
        bool has099;
        const char* result;
    };
    const Case cases[] = {
        {"200", "", false, ""},
        {"001", "5", false, "5"},                        // one character is kept as typed
        {"200", " |a  x  |b  y  ", false, "|ax  |by  "}, // data keeps its trailing blanks
        {"300", "|a x  |b  y  ", false, "|ax  |b  y  "},
        {"301", "|a  x  ", false, "|a  x"},
        {"302", "|a  x  ", false, "|ax  "},
        {"200", "  lead  |a x", false, "lead|ax"},
        {"303", "|A  x ", false, "|A  x "}, // an upper-case code read by its settings key
        {"303", "|a  x ", false, "|ax "},
        {"200", "|asn 92004430 |bz", false, "|asn 92004430 |bz"}, // a control number keeps its form
        {"301", "|a  x  |b y", false, "|a  x|by"},                // "B" drops the trailing ones
        {"410", "|12001 |a丛书 |a 二 |1 7001 |a名", false, "|12001 |a丛书 |a 二 |17001 |a名"},
        {"454", "|1|aA|bB", false, "|1|aA|bB"}, // an embedded field's "|" with its code
        {"099", "|aTYPED|b u ", true, "|aMRV 123|bu"},
        {"099", "|aTYPED", true, "|aMRV 123"},
        {"099", "|aTYPED", false, "|a"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> out = editing::splitfieldtext(w.settings, QStringLiteral("cnmarc"),
                                                                   c.has099 ? *with099 : *without,
                                                                   QString::fromUtf8(c.text),
                                                                   QString::fromUtf8(c.tag));
        ASSERT_TRUE(out.has_value()) << c.text;
        EXPECT_EQ(*out, QString::fromUtf8(c.result)) << c.tag << ' ' << c.text;
    }
    // A delimiter with no code after it cannot be split, a lone one neither; nor an
    // embedded field's "|" ending a linking field's subfield or followed by another
    // "|", which the file would hold as a delimiter without a code.
    const std::pair<const char*, const char*> refused[] = {
        {"200", "|ax|"},    {"200", "|"}, {"454", "|1|aA|bB|"}, {"454", "|12001|aA||17001|aB"},
        {"410", "|aA|bB|"}, {"454", "|"}, {"454", "|1||a"},     {"454", "|12001|aA||bB"},
    };
    for (const auto& [tag, text] : refused) {
        EXPECT_FALSE(editing::splitfieldtext(w.settings, QStringLiteral("cnmarc"), *without,
                                             QString::fromUtf8(text), QString::fromUtf8(tag))
                         .has_value())
            << tag << ' ' << text;
    }
}

// The data typed into one subfield is read as the same text of a field row would be.
TEST(FieldTextSplit, SubfieldDataFollowsTheFieldRowsSplit)
{
    SettingsWorld w;
    ASSERT_TRUE(
        w.configure(QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\300\\|b]\nspecialflag=T\n")));
    const ColfieldPtr record = makeRecord(QStringLiteral("cnmarc"), {{"200", "1 ", "|ax"}});
    struct Case
    {
        const char* tag;
        const char* code;
        const char* data;
        const char* result;
    }; // nullptr: refused
    const Case cases[] = {
        {"200", "|a", "  plain  ", "  plain  "},       // no delimiter: as it comes
        {"200", "|a", "书名|f  张三 ", "书名|f张三 "}, // a typed subfield loses the blanks before its data
        {"300", "|a", "x|b  y", "x|b  y"},             // unless its flag keeps them
        {"200", "|a", "|a书名|f张三", "|a书名|f张三"},
        {"200", "|a", "650|", nullptr}, // a delimiter without a code
        {"200", "|a", "|", nullptr},
        {"410", "|1", "2001 |a丛书", "2001 |a丛书"}, // only "|1" delimits a linking field's subfields
        {"454", "|1", "|aA|b", "|aA|b"},             // an embedded subfield without data
        {"454", "|1", "|aA|bB|", nullptr},           // an embedded field's "|" without a code
        {"454", "|1", "2001|aA||17001|aB", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> out = editing::splitsubfieldtext(w.settings, QStringLiteral("cnmarc"),
                                                                      *record, QString::fromUtf8(c.code),
                                                                      QString::fromUtf8(c.data),
                                                                      QString::fromUtf8(c.tag));
        EXPECT_EQ(out.has_value(), c.result != nullptr) << c.tag << ' ' << c.data;
        if (out && c.result) {
            EXPECT_EQ(*out, QString::fromUtf8(c.result)) << c.tag << ' ' << c.data;
        }
    }
}

} // namespace
