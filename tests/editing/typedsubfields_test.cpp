// What a commit of typed subfield data leaves in the record: the subfields
// the record's own reader finds in the text, so that the rows shown are what a
// save writes; and the field an emptying commit takes out, with the node
// selected after it.

#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/EmptiedField.h"
#include "editing/TypedSubfields.h"
#include "platform/gui/KeyedTreeModel.h"

using editortest::makeRecord;
using platform::KeyedTreeModel;
using platform::TreeNode;

namespace {

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

TEST(TypedSubfields, TheRecordsReaderSplitsTheTypedText)
{
    struct Case
    {
        const char* format;
        const char* tag;
        const char* text;
        const char* subfields;
    };
    const Case cases[] = {
        {"usmarc", "100", "|ax", "|a=x"},
        {"usmarc", "100", "|ax|by", "|a=x |b=y"},
        {"usmarc", "100", "|a|bY", "|b=Y"}, // a leading delimiter takes the place whole
        {"usmarc", "100", "|a", "|a="},     // an empty subfield stays
        // A bibliographic linking field embeds whole fields in its "|1" data.
        {"cnmarc", "410", "|12001 |a丛书", "|1=2001 |a丛书"},
        {"cnmarc", "410", "|ax|f1|12001 |a丛书", "|a=x|f1 |1=2001 |a丛书"},
        {"cnmarc", "604", "|1700 0|a张三|12001 |a书", "|1=700 0|a张三 |1=2001 |a书"},
        {"cnmarc", "200", "|a书名|f张三", "|a=书名 |f=张三"},
        // An authority record's 4XX is a field of its own: every delimiter starts a subfield.
        {"gfcnmarc", "400", "|ax|f2000", "|a=x |f=2000"},
        {"gfcnmarc", "410", "|12001 |a丛书", "|1=2001  |a=丛书"},
    };
    for (const Case& c : cases) {
        const ColfieldPtr record = makeRecord(QString::fromUtf8(c.format), {});
        QStringList read;
        for (const editing::TypedSubfield& s :
             editing::typedsubfields(*record, QString::fromUtf8(c.tag), QString::fromUtf8(c.text)))
            read << s.code + QLatin1Char('=') + s.data;
        EXPECT_EQ(read.join(QLatin1Char(' ')), QString::fromUtf8(c.subfields)) << c.format << ' ' << c.text;
    }
}

TEST(EmptiedField, AFieldLeftHoldingNothingGoes)
{
    struct Case
    {
        const char* tag;
        const char* indicators;
        const char* content;
        bool goes;
    };
    const Case cases[] = {
        {"500", "  ", "", true},    // a data field whose content was cleared
        {"005", "", "", true},      // a control field without data
        {"000", "", "", false},     // the leader stays
        {"500", "  ", "|a", false}, // an empty subfield is still a subfield
        {"500", "  ", "|ax", false}, {"005", "", "2026", false},
    };
    for (const Case& c : cases) {
        const ColfieldPtr record = makeRecord(QStringLiteral("usmarc"), {{c.tag, c.indicators, c.content}});
        EXPECT_EQ(editing::emptiedbycommit(*record->Item(1)), c.goes) << c.tag << " '" << c.content << "'";
    }
}

TEST(EmptiedField, TheFieldAfterItOrTheRecordNodeIsSelected)
{
    KeyedTreeModel model;
    TreeNode* root = model.add(nullptr, KeyedTreeModel::Relation::Last, QStringLiteral("u1"),
                               QStringLiteral("记录"));
    model.setTag(root, QStringLiteral(" "));
    QList<TreeNode*> fields;
    for (const QString& tag : {QStringLiteral("100"), QStringLiteral("400")}) {
        fields << model.add(root, KeyedTreeModel::Relation::Child, QStringLiteral("u%1").arg(fields.size() + 2),
                            tag);
        model.setTag(fields.last(), tag);
    }
    TreeNode* sub = model.add(fields[0], KeyedTreeModel::Relation::Child, QStringLiteral("u9"),
                              QStringLiteral("|a"));
    model.setTag(sub, QStringLiteral("|a"));
    EXPECT_EQ(editing::selectedafteremptied(fields[0]), fields[1]);
    EXPECT_EQ(editing::selectedafteremptied(fields[1]), root);
    EXPECT_EQ(editing::selectedafteremptied(sub), nullptr);
    EXPECT_EQ(editing::selectedafteremptied(root), nullptr);
    EXPECT_EQ(editing::selectedafteremptied(nullptr), nullptr);
}

} // namespace
