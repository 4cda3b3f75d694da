// The reference database's working copy, its refresh from a newer shipped file,
// its literal place matching, and the ISBN lookup and entry checks over it.

#include "AidsTestSupport.h"

#include "aids/IsbnEntryLogic.h"
#include "aids/IsbnLookup.h"
#include "platform/core/MessageSink.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using aids::IsbnEntry;
using aids::IsbnLookup;
using aids::ReferenceDatabase;
using platform::Answer;

namespace {

// Moves the modification time a minute ahead, because files written in quick succession may carry
// times too close to compare. ReadWrite opens without emptying the file. A failed assertion leaves
// only this helper, not the calling test.
void touchLater(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QFileInfo(file).lastModified().addSecs(60), QFileDevice::FileModificationTime);
}

class ReferenceDatabaseTest : public ::testing::Test
{
protected:
    aidstest::ReferenceFixture fx;
    platform::ScriptedMessageSink sink;
};

TEST_F(ReferenceDatabaseTest, WorkingCopyIsMadeOnFirstUseAndTheShippedFileStaysUntouched)
{
    fx.addPlace(QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("110000"));
    const QDateTime shippedTime = QFileInfo(fx.files.shipped).lastModified();
    ReferenceDatabase db(fx.files, sink);
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(QFileInfo(fx.files.working).isFile());
    // The final 1 is the edit mark of a row added by the user; delivered rows do not carry it.
    ASSERT_TRUE(db.appendPlace({QStringLiteral("沈阳"), QStringLiteral("辽宁"), QStringLiteral("110000"), 1}));
    EXPECT_EQ(db.placeNames(), QStringList({QStringLiteral("北京"), QStringLiteral("沈阳")}));
    db.close();
    EXPECT_EQ(QFileInfo(fx.files.shipped).lastModified(), shippedTime);
    // Naming the shipped file as both shipped and working file opens it directly, so its rows can
    // be read without the working copy in between.
    ReferenceDatabase shipped({fx.files.shipped, fx.files.shipped}, sink);
    ASSERT_TRUE(shipped.open());
    EXPECT_EQ(shipped.placeNames(), QStringList({QStringLiteral("北京")}));
    EXPECT_TRUE(sink.shown.isEmpty());
}

TEST_F(ReferenceDatabaseTest, NewerShippedFileReplacesDeliveredRowsAndKeepsUserRows)
{
    // Three rows cover the three outcomes of a refresh: 7111 is replaced, 7302 arrives new, and
    // 7999, which exists only in the working copy, is kept.
    fx.addIsbn(QStringLiteral("7111"), QStringLiteral("北京"), QStringLiteral("旧名"));
    {
        // The inner scope ends the first database object before the shipped file changes, so the
        // second open has to compare the files again.
        ReferenceDatabase db(fx.files, sink);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(
            db.appendIsbn({QStringLiteral("7999"), QStringLiteral("北京"), QStringLiteral("用户社"), {}, {}, 1}));
    }
    fx.shipped(QStringLiteral("UPDATE Table_ISBN SET cbs = ? WHERE isbn = '7111'"), {QStringLiteral("新名")});
    fx.addIsbn(QStringLiteral("7302"), QStringLiteral("北京"), QStringLiteral("清华"));
    touchLater(fx.files.shipped);
    ReferenceDatabase db(fx.files, sink);
    ASSERT_TRUE(db.open());
    // The size is checked as well as the name: a refresh that added the new row without removing
    // the old one would give two.
    ASSERT_EQ(db.isbnRows(QStringLiteral("7111")).size(), 1);
    EXPECT_EQ(db.isbnRows(QStringLiteral("7111")).first().cbs, QStringLiteral("新名"));
    EXPECT_EQ(db.isbnRows(QStringLiteral("7302")).size(), 1);
    ASSERT_EQ(db.userIsbnRows().size(), 1);
    EXPECT_EQ(db.userIsbnRows().first().cbs, QStringLiteral("用户社"));
}

TEST_F(ReferenceDatabaseTest, DeliveredRowsAreNeverChangedOrDeleted)
{
    fx.addIsbn(QStringLiteral("7111"), QStringLiteral("北京"), QStringLiteral("机械"));
    fx.addPlace(QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("110000"));
    ReferenceDatabase db(fx.files, sink);
    ASSERT_TRUE(db.open());
    // These calls reach only rows with the edit mark, so on delivered rows they change nothing.
    db.updateUserIsbn(QStringLiteral("7111"), ReferenceDatabase::IsbnColumn::Cbs, QStringLiteral("x"));
    db.deleteUserIsbn(QStringLiteral("7111"));
    db.updateUserPlace(QStringLiteral("北京"), ReferenceDatabase::PlaceColumn::Cbdcode, QStringLiteral("x"));
    db.deleteUserPlace(QStringLiteral("北京"));
    // Using value(0) gives an empty row if the list is empty, so a wrongly deleted row shows up as
    // a failed comparison and not as an access beyond the end.
    EXPECT_EQ(db.isbnRows(QStringLiteral("7111")).value(0).cbs, QStringLiteral("机械"));
    EXPECT_EQ(db.placeRows(QStringLiteral("北京")).value(0).cbdcode, QStringLiteral("110000"));
}

TEST_F(ReferenceDatabaseTest, PlacePatternCharactersMatchLiterally)
{
    // Percent sign and underscore are wildcards in an SQL LIKE pattern. Unescaped, "%" would
    // return every place and "北_" would match 北京; the third row proves that a real percent sign
    // can still be found.
    fx.addPlace(QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("110000"));
    fx.addPlace(QStringLiteral("北京市"), QStringLiteral("北京"), QStringLiteral("110001"));
    fx.addPlace(QStringLiteral("50%社"), QStringLiteral("某"), QStringLiteral("1"));
    ReferenceDatabase db(fx.files, sink);
    ASSERT_TRUE(db.open());
    EXPECT_EQ(db.placesStartingWith(QStringLiteral("北京")),
              QStringList({QStringLiteral("北京"), QStringLiteral("北京市")}));
    EXPECT_TRUE(db.placesStartingWith(QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(db.placesStartingWith(QStringLiteral("北_")).isEmpty());
    EXPECT_EQ(db.placesStartingWith(QStringLiteral("50%")), QStringList({QStringLiteral("50%社")}));
}

TEST_F(ReferenceDatabaseTest, MissingFileAndTableAreReportedWithTheFixedTexts)
{
    QFile::remove(fx.files.shipped);
    ReferenceDatabase db(fx.files, sink);
    EXPECT_FALSE(db.open());
    EXPECT_EQ(sink.texts(), QStringList({QStringLiteral("数据库路径有误，请重新设置")}));

    // A second fixture and sink keep this case apart from the messages of the first. Dropping one
    // table is enough to make open() fail, even before any query needs it.
    aidstest::ReferenceFixture other;
    other.shipped(QStringLiteral("DROP TABLE libcode"));
    platform::ScriptedMessageSink otherSink;
    ReferenceDatabase broken(other.files, otherSink);
    EXPECT_FALSE(broken.open());
    EXPECT_EQ(otherSink.texts(), QStringList({QStringLiteral("数据库有误，没找到表")}));
}

TEST(IsbnPrefixTest, PrefixRule)
{
    struct Case
    {
        const char* isbn;
        bool malformed;
        QStringList candidates;
    };
    // Candidates are listed in the order they are tried. A leading 978 is dropped, so 978-7-111
    // gives 7111, while 979 stays part of the prefix. Doubled or absent hyphens are tolerated, but
    // too few digits or an X in the middle make the number malformed, with no candidates.
    const Case cases[] = {
        {"978-7-111-12345-6", false, {"7111"}},
        {"7-03-012345-6", false, {"703"}},
        {"978-7-5--3012345-1", false, {"75301"}},
        {"7-5-1", true, {}},
        {"7-4012-3456-7", false, {"7401", "74012"}}, // registrant ranges first, then the stored form
        {"7-9123456-7-8", false, {"7912345", "791234"}},
        {"978-7-302-12345-6", false, {"7302"}},
        {"9787X01234567", true, {}},
        {"979-10-12345-67-8", false, {"979101"}},
        {"0-306-40615-2", false, {"0306"}},
        {"9780306", true, {}},
        {"9787302123", false, {"7302"}},
    };
    for (const Case& c : cases) {
        const aids::IsbnPrefix p = IsbnLookup::prefixOf(QString::fromUtf8(c.isbn));
        EXPECT_EQ(p.malformed, c.malformed) << c.isbn;
        EXPECT_EQ(p.candidates, c.candidates) << c.isbn;
    }
}

class IsbnLookupTest : public ReferenceDatabaseTest
{
protected:
    // Each call builds its own lookup, so only the database files and the sink carry anything from
    // one call to the next.
    QString lookup(const QString& isbn, IsbnLookup::EntryDialog dialog = {})
    {
        return IsbnLookup(fx.files, sink, std::move(dialog)).lookupisbnpublisher(isbn);
    }
};

TEST_F(IsbnLookupTest, FoundPrefixGivesPlacePublisherAndCode)
{
    fx.addIsbn(QStringLiteral("7111"), QStringLiteral("北京"), QStringLiteral("机械工业出版社"));
    fx.addPlace(QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("110000"));
    // Stored under the written registrant 4012. The lookup tries 7401 first, finds nothing, and
    // reaches this row with its second candidate.
    fx.addIsbn(QStringLiteral("74012"), QStringLiteral("上海"), QStringLiteral("旧式"));
    EXPECT_EQ(lookup(QStringLiteral("978-7-111-12345-6")), QStringLiteral("北京||机械工业出版社||110000"));
    EXPECT_TRUE(sink.shown.isEmpty());
    // A row stored in the older prefix form is still found; its place has no code.
    EXPECT_EQ(lookup(QStringLiteral("7-4012-3456-7")), QStringLiteral("上海||旧式||"));
    // A missing place code is a warning only: the result is still returned, with nothing after the
    // last separator.
    EXPECT_EQ(sink.texts(), QStringList({QStringLiteral("没找到出版地代码")}));
}

TEST_F(IsbnLookupTest, MalformedIsbnIsRefusedWithoutAskingToAdd)
{
    // The sink is emptied for each number, so the single expected text also proves that no
    // question about adding followed.
    for (const QString& isbn : {QStringLiteral("7-5-1"), QStringLiteral("9787X01234567")}) {
        sink.shown.clear();
        EXPECT_TRUE(lookup(isbn).isEmpty());
        EXPECT_EQ(sink.texts(), QStringList({QStringLiteral("ISBN号输入有误")}));
    }
}

TEST_F(IsbnLookupTest, MissingPrefixAddedThroughTheDialogIsFoundNextTime)
{
    fx.addPlace(QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("110000"));
    int dialogs = 0;
    // Stands in for the entry window and really stores the row. It receives the first candidate,
    // 7401, and not the longer 74012; the spaces around place and publisher are there to be
    // trimmed.
    auto dialog = [&](const QString& prefix) {
        ++dialogs;
        EXPECT_EQ(prefix, QStringLiteral("7401"));
        const QString added = aids::IsbnEntryLogic(fx.files, sink)
                                  .addisbnprefix(prefix, QStringLiteral(" 北京 "), QStringLiteral(" 某出版社 "),
                                                 {}, {});
        return IsbnEntry{added, QStringLiteral("北京")};
    };
    // One answer is queued because one question is expected. The second lookup uses a different
    // ISBN with the same prefix and must find the stored row without asking.
    sink.queueAnswer(Answer::Yes);
    EXPECT_EQ(lookup(QStringLiteral("7-4012-3456-7"), dialog), QStringLiteral("北京||某出版社||110000"));
    EXPECT_EQ(lookup(QStringLiteral("978-7-401-99999-1"), dialog), QStringLiteral("北京||某出版社||110000"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(sink.texts(), QStringList({QStringLiteral("没找到出版地和出版社,是否现在增加？")}));
    ReferenceDatabase db(fx.files, sink);
    ASSERT_TRUE(db.open());
    const aids::IsbnRow row = db.isbnRows(QStringLiteral("7401")).value(0);
    // The edit mark makes this a user row, the kind that a refresh keeps.
    EXPECT_EQ(row.edit, 1);
    EXPECT_TRUE(row.pubN.isNull() || row.pubN.isEmpty());
}

TEST_F(IsbnLookupTest, NoOrCancelGivesEmptyResultWithoutFurtherMessages)
{
    // First the question is refused, then it is accepted but the dialog returns an empty entry,
    // which counts as cancelling. The two messages counted are the two questions.
    sink.queueAnswer(Answer::No);
    EXPECT_TRUE(lookup(QStringLiteral("7-03-012345-6")).isEmpty());
    sink.queueAnswer(Answer::Yes);
    EXPECT_TRUE(lookup(QStringLiteral("7-03-012345-6"), [](const QString&) { return IsbnEntry{}; }).isEmpty());
    EXPECT_EQ(sink.shown.size(), 2);
}

TEST_F(IsbnLookupTest, EntryChecksInTheirOrderAndDuplicatePlaceByProvince)
{
    fx.addPlace(QStringLiteral("北京"), QStringLiteral("北京"), QStringLiteral("110000"));
    aids::IsbnEntryLogic entry(fx.files, sink);
    // Place comes before publisher, so two blanks report only the place. An unknown place gives
    // the same text as a blank one, and the publisher is checked only once the place is found.
    EXPECT_TRUE(entry.addisbnprefix("7401", " ", " ", {}, {}).isEmpty());
    EXPECT_TRUE(entry.addisbnprefix("7401", "天津", "x", {}, {}).isEmpty());
    EXPECT_TRUE(entry.addisbnprefix("7401", "北京", " ", {}, {}).isEmpty());
    // The arguments are province, place and postal code, checked in that order, with blanks
    // counting as empty.
    EXPECT_TRUE(entry.addplace(" ", "x", "1").isEmpty());
    EXPECT_TRUE(entry.addplace("河北", " ", "1").isEmpty());
    EXPECT_TRUE(entry.addplace("河北", "x", " ").isEmpty());
    // The duplicate is recognised after trimming, and only because the province matches too.
    EXPECT_TRUE(entry.addplace(" 北京 ", "北京", "1").isEmpty());
    EXPECT_EQ(sink.texts(),
              QStringList({QStringLiteral("请选择出版地!"), QStringLiteral("请选择出版地!"),
                           QStringLiteral("请输入出版社!"), QStringLiteral("请输入出版地所在省份!"),
                           QStringLiteral("请输入出版地!"), QStringLiteral("请输入出版地的邮政编码!"),
                           QStringLiteral("你输入的出版地库中已存在!")}));
    // The same place name under another province is accepted. The trimmed name is returned, and
    // the code is cut to six characters, " 0612345 " being stored as 061234.
    EXPECT_EQ(entry.addplace(" 河北 ", " 北京 ", " 0612345 "), QStringLiteral("北京"));
    ReferenceDatabase db(fx.files, sink);
    ASSERT_TRUE(db.open());
    const QList<aids::PlaceRow> rows = db.placeRows(QStringLiteral("北京"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].province, QStringLiteral("河北"));
    EXPECT_EQ(rows[1].cbdcode, QStringLiteral("061234"));
    EXPECT_EQ(rows[1].edit, 1);
    EXPECT_EQ(rows[0].cbdcode, QStringLiteral("110000")); // lookups by name take the first
}

} // namespace
