// What a paste from the field clipboard is: the form the clip holds, as each
// window's copy leaves it, and the refusals of a whole field in the order the
// cataloguer is told them.

#include <gtest/gtest.h>

#include "editing/PasteRule.h"
#include "editing/TextNumbers.h"

namespace {

using editing::ClipHolds;
using editing::FieldClip;

// Both rules are tested without settings or a record. clipOf builds a clip from the parts that
// decide its form and leaves its content at the default, and clipholds must name the form from
// those. The refusal test passes a callback in place of the record, which lets it check the answer
// and also whether the question was put at all.
FieldClip clipOf(QList<QStringList> rows, const char* tag, const char* code, const char* indicators)
{
    FieldClip clip;
    clip.cliprows = std::move(rows);
    clip.cliptag = QString::fromLatin1(tag);
    clip.clipcode = QString::fromLatin1(code);
    clip.clipindicators = QString::fromLatin1(indicators);
    return clip;
}

TEST(PasteRule, TheFormTheClipHolds)
{
    struct Case
    {
        const char* name;
        FieldClip clip;
        ClipHolds holds;
    };
    // Rows decide first, whatever else the clip holds. Without them, a code alone means a
    // subfield, a code together with indicators means nothing usable, and no code means a field,
    // even when the tag is empty too.
    const Case cases[] = {
        {"a field copied with its rows", clipOf({{"题名", "200", "1 ", "", "|aA"}}, "   ", "", ""),
         ClipHolds::Rows},
        {"rows win over a single field left behind", clipOf({{"题名", "200", "1 ", "", "|aA"}}, "700", "", " 0"),
         ClipHolds::Rows},
        {"a single field", clipOf({}, "001", "", ""), ClipHolds::Field},
        {"a single field with indicators", clipOf({}, "700", "", " 0"), ClipHolds::Field},
        {"a subfield", clipOf({}, "200", "|a", ""), ClipHolds::Subfield},
        {"a code beside indicators is none", clipOf({}, "200", "|a", "1 "), ClipHolds::Nothing},
        {"the empty clipboard pastes as a field", FieldClip{}, ClipHolds::Field},
    };
    for (const Case& c : cases)
        EXPECT_EQ(editing::clipholds(c.clip), c.holds) << c.name;
}

TEST(PasteRule, WholeFieldRefusalsInOrder)
{
    namespace texts = editing::texts;
    struct Case
    {
        const char* name;
        bool atSubfield;
        const char* repeat;
        bool held;
        // Zero means that the paste is allowed.
        int refusal;
        bool asked; // whether the record was asked for the tag
    };
    // The first two cases have held set to true yet expect another refusal, which proves the
    // order: position, then definition, then repetition.
    const Case cases[] = {
        {"onto a subfield, before anything else", true, "", true, texts::kFieldNotASubfield, false},
        {"no definition", false, "", true, texts::kNoFieldDefinition, false},
        {"non-repeatable and held", false, "NR", true, texts::kRepeatedField, true},
        {"non-repeatable, not held", false, "NR", false, 0, true},
        {"repeatable: the record is not asked", false, "R", true, 0, false},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The callback notes that it ran. Only "NR" needs the record's answer, so for "R" it must
        // stay uncalled even though held is true.
        const int refusal = editing::fieldpasterefusal(c.atSubfield, QString::fromLatin1(c.repeat), [&] {
            asked = true;
            return c.held;
        });
        EXPECT_EQ(refusal, c.refusal) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

} // namespace
