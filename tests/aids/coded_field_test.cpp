// The coded-field editor's positions, display, value lists, typing rules and moves.

#include "AidsTestSupport.h"

#include "aids/CodedFieldModel.h"
#include "platform/core/MessageSink.h"

#include <gtest/gtest.h>

using aids::CodedFieldModel;
using aids::CodedFieldRequest;

namespace {

// A fixed day keeps the expected dates, 20261215 and 261215, independent of the clock.
const QDate kToday(2026, 12, 15);

class CodedFieldTest : public ::testing::Test
{
protected:
    CodedFieldTest() : db(fx.files, sink), model(&db, sink) {}
    void load(const QString& key, const QString& text, int material = 0, const QString& format = "cnmarc")
    {
        model.load(CodedFieldRequest{key, text, material, format}, kToday);
    }
    // Types each character at the caret, which moves on after an accepted one.
    QString typeAll(int position, int caret, const QString& text)
    {
        QString accepted;
        for (const QChar ch : text) {
            if (model.type(position, caret, ch)) {
                accepted += ch;
                ++caret;
            }
        }
        return accepted;
    }

    // Members are built in this order: db takes the files of fx and the sink, and model takes the
    // address of db. Moving one up would hand out something not yet constructed.
    aidstest::ReferenceFixture fx;
    platform::ScriptedMessageSink sink;
    aids::ReferenceDatabase db;
    CodedFieldModel model;
};

TEST_F(CodedFieldTest, PositionsTileTheCodedString)
{
    struct Case
    {
        const char* key;
        int material;
        const char* format;
        int rows;
        const char* firstCaption;
        const char* fieldKey;
    };
    // The last case has no positions for its material but still gets a field key, 0086.
    const Case cases[] = {
        {"106a", 0, "", 1, "载体标识(0)", "106a0"},
        {"100a", 0, "", 12, "入档日期(0-7)", "100a0"},
        {"115b", 0, "", 10, "产品代次(0)", "115b4"},
        {"008", 0, "usmarc", 19, "(00-05)Entrd:", "0080"},
        {"008", 11, "usmarc-rus", 21, "入档日期(00-05)", "00811"},
        {"008", 6, "usmarc", 0, "", "0086"},
    };
    for (const Case& c : cases) {
        load(c.key, {}, c.material, c.format);
        EXPECT_EQ(model.positions().size(), c.rows) << c.key;
        EXPECT_EQ(model.fieldKey(), QString::fromUtf8(c.fieldKey)) << c.key;
        if (c.rows == 0)
            continue;
        EXPECT_EQ(model.positions().first().caption, QString::fromUtf8(c.firstCaption)) << c.key;
        int next = 0;
        // Each position must start where the one before it ends. In 100a the first covers 0-7, so
        // its width is 8 and the second must start at 8; the last must end at the total length.
        for (const CodedFieldModel::Position& p : model.positions()) {
            EXPECT_EQ(p.first, next) << c.key << " " << p.caption.toStdString();
            next = p.first + p.width;
        }
        EXPECT_EQ(next, model.totalLength()) << c.key;
    }
    // The last load had no positions, so nothing of the earlier fields may be left over.
    EXPECT_EQ(model.positions().isEmpty(), true);
    EXPECT_EQ(CodedFieldModel::caption("115b", 4, {}, 9), QStringLiteral("影片检验日期(9-14)"));
}

TEST_F(CodedFieldTest, LoadPreparesTheContentAndOkPadsIt)
{
    load("106a", "a");
    ASSERT_EQ(model.positions().size(), 1);
    EXPECT_EQ(model.positions()[0].text, QStringLiteral("a"));
    EXPECT_EQ(model.result(), QStringLiteral("a"));

    load("100a", {});
    EXPECT_EQ(model.positions()[0].text, QStringLiteral("20261215"));

    // An empty 105a stays empty on OK, while a single typed character is shown with blanks after
    // it.
    load("105a", {});
    EXPECT_EQ(model.result(), QString());
    load("105a", "y");
    EXPECT_EQ(model.display(), QStringLiteral("y            "));

    load("008", {}, 0, "usmarc");
    EXPECT_EQ(model.display(), QStringLiteral("261215"));
    EXPECT_EQ(model.positions()[4].key, QStringLiteral("15-17"));
    EXPECT_EQ(typeAll(4, 0, "c"), QStringLiteral("c")); // no specialfield row: free typing
    // Position 4 starts at index 15, so the six date digits are followed by nine blanks and then
    // c, 16 characters in all. OK pads the same content to 40.
    EXPECT_EQ(model.display(), QStringLiteral("261215         c"));
    EXPECT_EQ(model.result().size(), 40);
    EXPECT_EQ(model.result().left(16), model.display());
}

TEST_F(CodedFieldTest, MovesWrapAndSkipTheDateOnFile)
{
    // In 008 position 0 holds the date on file, so wrapping goes from the last position to 1 and
    // back. 105a has no such position and wraps through 0.
    load("008", {}, 0, "usmarc");
    const int last = int(model.positions().size()) - 1;
    EXPECT_EQ(model.nextPosition(last), 1);
    EXPECT_EQ(model.previousPosition(1), last);
    EXPECT_EQ(model.nextPosition(0), 1);
    load("105a", {});
    EXPECT_EQ(model.nextPosition(6), 0);
    EXPECT_EQ(model.previousPosition(0), 6);
    EXPECT_EQ(model.previousPosition(1), 0);
}

TEST_F(CodedFieldTest, TypingFollowsTheScope)
{
    // The scopes come in four forms: a value between bars, a range, a comma list of two-character
    // codes and a plain run of characters.
    fx.addSpecial("106a0", "0", "d 精装,e 平装", "|n|");
    fx.addSpecial("105a0", "0-3", "a 图,b 地图", "a-z");
    fx.addSpecial("128b2", "0-1", "an 圣歌,bt 芭蕾", "an,bt");
    fx.addSpecial("105a0", "8", "0 非会议,1 会议", "01");
    struct Case
    {
        const char* key;
        int position;
        const char* typed;
        const char* accepted;
    };
    const Case cases[] = {
        {"106a", 0, "an", "n"},    // "|n|" admits only n
        {"105a", 0, "a#|9B", "a"}, // "#" and "|" are never typed; the scope has no 9 or B
        {"105a", 2, "012", "01"},  // one-character position: each keystroke replaces it
        {"128b", 0, "wu", "wu"},   // codes cataloguers use even when the table lacks them
        {"128b", 0, "wx", "w"},    {"128b", 0, "bt", "bt"}, {"128b", 0, "ba", "b"},
    };
    // A two-character code is checked as it grows: b passes as the start of bt, but ba is no
    // listed code, so the a is refused and "b" remains.
    for (const Case& c : cases) {
        load(c.key, {}, 0);
        EXPECT_EQ(typeAll(c.position, 0, c.typed), QString::fromUtf8(c.accepted)) << c.key << " " << c.typed;
    }
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(CodedFieldTest, ValueListsAndChoices)
{
    fx.addSpecial("0080", "06", "s 单一年份,m 多个年份,| 不编码", "sm|");
    fx.addSpecial("0080", "18-21", "## 无图,a 插图,b", "$n$");
    fx.addSpecial("0080", "22", "", "$n$");
    load("008", QString(40, 'x'), 0, "usmarc");
    EXPECT_EQ(model.valueList(1), QStringList({"s 单一年份", "m 多个年份"}));
    load("008", QString(40, 'x'), 0, "usmarc-rus");
    EXPECT_EQ(model.valueList(1), QStringList({"s 单一年份", "m 多个年份", "| 不编码"}));
    EXPECT_EQ(model.valueList(6), QStringList());
    // A position without a row gives nullopt and a message; one whose row has an empty list, like
    // 22 above, gives an empty list silently.
    EXPECT_EQ(model.valueList(2), std::nullopt);
    EXPECT_EQ(sink.texts(), QStringList({QStringLiteral("没找到记录")}));

    // The code goes in one character before the caret. With the caret at 2 the two # become blanks
    // at 1 and 2, so xxxx turns into x, two blanks, x; with the caret at 4, b replaces the
    // character at 3.
    EXPECT_EQ(model.choose(5, 2, "## 无图"), 1);
    EXPECT_EQ(model.positions()[5].text, QStringLiteral("x  x"));
    EXPECT_EQ(model.display().mid(18, 4), QStringLiteral("x  x"));
    model.choose(5, 4, "b"); // an item without a blank is its own code
    EXPECT_EQ(model.positions()[5].text, QStringLiteral("x  b"));
    EXPECT_EQ(model.display().size(), 40);
    EXPECT_EQ(CodedFieldModel::itemCode("ab# x"), QStringLiteral("ab "));
}

} // namespace
