// The split the checks share against the record's own: for every shape of
// content, the views give the codes and data the record's subfields give.
#include "validation/RecordSubfields.h"

#include "ValidationTestSupport.h"

#include <gtest/gtest.h>

using namespace validation;

namespace {

QStringList modelSplit(const field& f)
{
    QStringList out;
    if (const ColsubfieldPtr subs = f.subfields()) {
        for (const SubfieldPtr& s : subs->items())
            out << s->subid + QLatin1Char('=') + s->subcontent;
    }
    return out;
}

QStringList viewSplit(const RecordSubfields& split, int index)
{
    QStringList out;
    for (const SubfieldView& s : split.of(index))
        out << s.code.toString() + QLatin1Char('=') + s.data.toString();
    return out;
}

TEST(RecordSubfields, ViewsMatchTheRecordsSubfields)
{
    // Contents in text form, as the reader leaves them and as other callers may.
    const char* const contents[] = {"|aTitle|bSub", "|a",       "|a|b",    "||ab", "|a||b", "|ab|", "|", "", "x",
                                    "xa|bc",        "|a中文|b", "|a  |b x"};
    for (const char* text : contents) {
        auto waiting = std::make_shared<colfield>();
        waiting->submarclen = 1;
        ASSERT_TRUE(waiting->appendTextForm(QStringLiteral("245"), QStringLiteral("10"), QString::fromUtf8(text),
                                            QStringLiteral("usmarc")));
        auto split = validationtest::makeRecord(QStringLiteral("usmarc"),
                                                {QStringLiteral("245 10") + QString::fromUtf8(text)});
        for (const ColfieldPtr& record : {waiting, split}) {
            const RecordSubfields views(*record);
            const QStringList fromViews = viewSplit(views, 0);
            EXPECT_TRUE(views.hasSubfields(0)) << text;
            // The model split last: it ends the text form's wait.
            EXPECT_EQ(fromViews, modelSplit(*record->Item(1))) << text;
        }
    }
}

TEST(RecordSubfields, ControlFieldsHaveNone)
{
    const ColfieldPtr record = validationtest::makeRecord(QStringLiteral("usmarc"), {"001 x", "245 10|aT"});
    const RecordSubfields split(*record);
    EXPECT_FALSE(split.hasSubfields(0));
    EXPECT_TRUE(split.of(0).empty());
    EXPECT_EQ(viewSplit(split, 1), QStringList{"|a=T"});
    EXPECT_TRUE(isBlank(u"  "));
    EXPECT_TRUE(isBlank(QStringView()));
    EXPECT_FALSE(isBlank(u" x"));
}

} // namespace
