// Coded-field editing: which element a selected row edits, the date-entered
// defaults of a new record, and the write-back of a scripted dialog's answer
// into the boxes, the grid and the record (and the cancel that changes nothing).

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "aids/CatalogAids.h"
#include "editor/FixedLengthEditing.h"

using namespace editor;
using platform::TreeNode;

namespace {

// Exercises coded-field editing at three levels: choosing an element from row kind, tag, code and
// format, stamping today's date into a new record's text, and the whole edit with a dialog in the
// middle. The edit tests build a window from a config and a list of fields, click a tree node to
// set the selection, and only then call edit. ScriptedAids stands in for the dialogs: it hands
// back a preset answer and keeps the request. A test can therefore compare what the dialog was
// given with what the box and the record hold afterwards.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// Answers every dialog with a fixed text and remembers what it was shown.
class ScriptedAids : public aids::CatalogAids
{
public:
    // Set before edit is called. The coded-field and the leader dialog both return it, and
    // aids::kDialogCancelled plays the user's cancel.
    QString answer;
    aids::CodedFieldRequest request;
    QString leaderText;
    QString leaderFormat;

    aids::TemplateChoice chooseTemplate(QWidget*, const QString&, const aids::TemplateChoice&) override
    {
        return {};
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString&, int) override { return {}; }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest& r) override
    {
        // Kept by value, so a test can still read the request after edit has returned.
        request = r;
        return answer;
    }
    QString editLeader(QWidget*, const QString& text, const QString& format) override
    {
        leaderText = text;
        leaderFormat = format;
        return answer;
    }
    QString lookupisbnpublisher(QWidget*, const QString&) override { return {}; }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor&, const QString&, const QString&, int) override { return false; }
    bool fieldpinyin(aids::PinyinEditor&, const QString&) override { return false; }
    bool generatepinyinall(aids::PinyinEditor&) override { return false; }
};

TEST(FixedLength, ElementsBySelection)
{
    struct Case
    {
        RowKind rowkind;
        const char* tag;
        const char* code;
        const char* format;
        FixedElement::Kind kind;
        // The tag followed by the bare subfield letter: 115 with |a gives 115a. A coded field row
        // uses the letter a, 008 stands alone, and the leader and no element have an empty key.
        const char* key;
    };
    // Near-equal rows show which input decides. 008 is an element in usmarc but not in cnmarc,
    // while 000 is the leader in both. 115 gives nothing as a field row, yet its |a subfield row
    // gives 115a, so the row kind counts as much as the tag.
    const Case cases[] = {
        {RowKind::Field, "008", "", "usmarc", FixedElement::Field008, "008"},
        {RowKind::Field, "008", "", "cnmarc", FixedElement::None, ""},
        {RowKind::Field, "000", "", "cnmarc", FixedElement::Leader, ""},
        {RowKind::Field, "000", "", "usmarc", FixedElement::Leader, ""},
        {RowKind::Field, "100", "", "cnmarc", FixedElement::CodedField, "100a"},
        {RowKind::Field, "130", "", "cnmarc", FixedElement::CodedField, "130a"},
        {RowKind::Field, "115", "", "cnmarc", FixedElement::None, ""},
        {RowKind::Field, "100", "", "usmarc", FixedElement::None, ""},
        {RowKind::Subfield, "115", "|a", "cnmarc", FixedElement::CodedSubfield, "115a"},
        {RowKind::Subfield, "128", "|b", "cnmarc", FixedElement::CodedSubfield, "128b"},
        {RowKind::Subfield, "192", "|c", "cnmarc", FixedElement::CodedSubfield, "192c"},
        {RowKind::Subfield, "105", "|b", "cnmarc", FixedElement::None, ""},
        {RowKind::Subfield, "100", "|a", "usmarc", FixedElement::None, ""},
    };
    for (const Case& c : cases) {
        const FixedElement e = fixedLengthElement(c.rowkind, QString::fromUtf8(c.tag), QString::fromUtf8(c.code),
                                                  QString::fromUtf8(c.format));
        // The streamed inputs name the failing case, since the loop adds no index of its own.
        EXPECT_EQ(e.kind, c.kind) << c.tag << c.code << c.format;
        EXPECT_EQ(e.key, QString::fromUtf8(c.key)) << c.tag << c.code << c.format;
    }
}

TEST(FixedLength, EntryDatesOfANewRecord)
{
    // A fixed day keeps the results repeatable, and its one-digit month and day show the zero
    // padding: 260309 and 20260309.
    const QDate today(2026, 3, 9);
    // Exactly 40 characters long; the case that cuts it to 39 relies on that.
    const QString long008 = QStringLiteral("010203s2020    xx            000 0 eng d");
    struct Case
    {
        FixedElement element;
        QString text;
        QString expected;
    };
    // A full 008 gets six digits over its first six characters, but one character short it is left
    // alone. 100a gets eight digits, so 20200101d2020 becomes 20260309d2020. A text of four
    // characters takes only the first four, 2026, and an empty one stays empty, so the stamp does
    // not lengthen the text. 105a comes back unchanged.
    const Case cases[] = {
        {{FixedElement::Field008, "008"}, long008, QStringLiteral("260309") + long008.mid(6)},
        {{FixedElement::Field008, "008"}, long008.left(39), long008.left(39)},
        {{FixedElement::CodedField, "100a"}, QStringLiteral("20200101d2020"), QStringLiteral("20260309d2020")},
        {{FixedElement::CodedSubfield, "100a"}, QStringLiteral("2020"), QStringLiteral("2026")},
        {{FixedElement::CodedSubfield, "100a"}, QString(), QString()},
        {{FixedElement::CodedSubfield, "105a"}, QStringLiteral("y   z"), QStringLiteral("y   z")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withEntryDate(c.element, c.text, today), c.expected) << c.text.toStdString();
}

const QString kConfig = QStringLiteral(
    "[QuillcatClient\\myapp\\configuration\\cnmarc\\100]\ncaption=一般处理数据\n");

TEST(FixedLength, WriteBackAndCancel)
{
    {
        // A CNMARC field row: the dialog gets $a with today's date; the field row
        // shows "|a" and the answer, the first subfield row the answer alone.
        editortest::Window w(kConfig,
                             {{"100", "  ", "|a20200101d2020    em y0chiy0110    ea"}, {"200", "1 ", "|a书名"}});
        w.click(w.fieldNode(QStringLiteral("100")));
        ScriptedAids aids;
        aids.answer = QStringLiteral("20260309d2026    em y0chiy0110    ea");
        // The box is passed to edit by reference: it goes in with the cell's text and comes out
        // with the text written back.
        QString box = w.grid.text(w.state.selection.chosen.currentrow, ColContent);
        FixedLengthEditing editing(w.ctx, w.engine, w.nav);
        // The final true marks a new record, which is what lets the date be replaced. The later
        // checks mean nothing if the edit fails, hence ASSERT.
        ASSERT_TRUE(editing.edit(nullptr, aids, box, true));
        EXPECT_EQ(aids.request.key, QStringLiteral("100a"));
        // Only the first eight characters differ from the record: 20200101 became 20260309, and
        // d2020 with the rest passed through.
        EXPECT_EQ(aids.request.text, QStringLiteral("20260309d2020    em y0chiy0110    ea"));
        EXPECT_EQ(box, QStringLiteral("|a") + aids.answer);
        EXPECT_EQ(w.grid.text(w.state.selection.chosen.currentrow, ColContent), box);
        EXPECT_EQ(w.grid.text(w.state.selection.chosen.currentrow + 1, ColContent), aids.answer);
        // recordText joins the fields with a semicolon and leaves the indicators out: 200 was made
        // with "1 " but reads without it.
        EXPECT_EQ(editortest::recordText(w),
                  QStringLiteral("100 |a") + aids.answer + QStringLiteral(";200 |a书名"));
    }
    {
        editortest::Window w(kConfig, {{"100", "  ", "|a20200101d2020"}, {"200", "1 ", "|a书名"}});
        // The first child is the $a row, so here the box holds the bare data without "|a".
        w.click(w.fieldNode(QStringLiteral("100"))->child(0));
        ScriptedAids aids;
        // A cancel comes back through the same return value as an answer, so edit has to tell the
        // two apart before it writes anything.
        aids.answer = aids::kDialogCancelled;
        QString box = QStringLiteral("20200101d2020");
        FixedLengthEditing editing(w.ctx, w.engine, w.nav);
        EXPECT_FALSE(editing.edit(nullptr, aids, box, false));
        // An existing record's text goes to the dialog as it is.
        EXPECT_EQ(aids.request.text, QStringLiteral("20200101d2020"));
        EXPECT_EQ(box, QStringLiteral("20200101d2020"));
        EXPECT_EQ(editortest::recordText(w), QStringLiteral("100 |a20200101d2020;200 |a书名"));
    }
}

TEST(FixedLength, DialogOpensOnTheRecord)
{
    // The dialog is shown what the record holds for the element it edits, never a
    // cell's text: a coded field's first $a wherever it stands, and in the full-screen
    // layout the selected row's data even when its cell shows something else.
    struct Case
    {
        const char* name;
        const char* content;
        int subfield; // -1 the field row
        bool fullscreen;
        const char* cell; // planted in the selected row's cell; null for none
        const char* shown;
    };
    // In the first case $b stands in front of $a, so taking the field's first subfield would show
    // 附注 instead of the date.
    const Case cases[] = {
        {"a coded field whose $a is not its first subfield", "|b附注|a20200101d2020", -1, false, nullptr,
         "20200101d2020"},
        {"a coded field whose cells were left showing other text", "|a20200101d2020", -1, true, "旧的",
         "20200101d2020"},
        {"a coded subfield in the full-screen layout", "|a20200101d2020", 0, true, "旧的", "20200101d2020"},
    };
    for (const Case& c : cases) {
        editortest::Window w(kConfig, {{"100", "  ", c.content}, {"200", "1 ", "|a书名"}});
        w.state.layout.fullscreen = c.fullscreen;
        TreeNode* field = w.fieldNode(QStringLiteral("100"));
        w.click(c.subfield < 0 ? field : field->child(c.subfield));
        if (c.cell) {
            // A field's rows lie together: its own row, then one for each child. With a single $a
            // that is two rows, and both get the planted text, so reading either cell would be
            // noticed.
            for (int row = w.rowOf(field); row <= w.rowOf(field) + field->childCount(); ++row)
                w.grid.setText(row, ColContent, QString::fromUtf8(c.cell));
        }
        ScriptedAids aids;
        aids.answer = aids::kDialogCancelled;
        // Differs from both the record and the planted cell, so a dialog filled from the box would
        // fail the check too.
        QString box = QStringLiteral("框中");
        FixedLengthEditing editing(w.ctx, w.engine, w.nav);
        EXPECT_FALSE(editing.edit(nullptr, aids, box, false)) << c.name;
        EXPECT_EQ(aids.request.text, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(editortest::recordText(w),
                  QStringLiteral("100 ") + QString::fromUtf8(c.content) + QStringLiteral(";200 |a书名"))
            << c.name;
    }
}

} // namespace
