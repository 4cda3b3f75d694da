// The controlled-vocabulary popup's logic: the subfield keys, the entries and
// submenus read from a small reference database, the database opened once and
// read-only, a missing file reported, and a chosen term written to the
// selected subfield.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "editor/VocabularyMenu.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace editor;
using platform::TreeNode;

namespace {

// googletest takes ownership of the environment, so nothing here deletes it. The constant exists
// so that the registration runs during static initialization, before the tests start.
const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new editortest::GuiApplicationEnvironment);

// A reference database with only the vocabulary table.
QString makeDatabase(const QString& folder, const QList<QStringList>& rows)
{
    const QString file = folder + QStringLiteral("/mervodata.mdb");
    {
        // The inner block matters: db and q must be destroyed before removeDatabase below, because
        // Qt warns that a connection is still in use while a handle to it lives.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE controlledvol (field TEXT, value TEXT, subvalue TEXT)")));
        for (const QStringList& row : rows) {
            q.prepare(QStringLiteral("INSERT INTO controlledvol VALUES (?, ?, ?)"));
            q.addBindValue(row.at(0));
            q.addBindValue(row.at(1));
            // A row of two strings gets NULL as its subvalue, which makes it a plain term; only a
            // row with a third string, such as "roles", brings a submenu.
            q.addBindValue(row.size() > 2 ? QVariant(row.at(2)) : QVariant());
            EXPECT_TRUE(q.exec());
        }
        db.close();
    }
    // Frees the connection name, so that a later call can add "fixture" again.
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return file;
}

// Flattens each entry into one string so that a single comparison checks order, text, free-entry
// flag and submenu together. A leading * marks freeEntry, and > introduces the terms joined by
// slashes, as in "roles>editor/translator/illustrator".
QStringList describe(const QList<VocabularyEntry>& entries)
{
    QStringList out;
    for (const VocabularyEntry& e : entries)
        out << (e.freeEntry ? QStringLiteral("*") : QString()) + e.text
                   + (e.terms.isEmpty() ? QString() : QStringLiteral(">") + e.terms.join(QLatin1Char('/')));
    return out;
}

// The tags 100, 110 and 111 share the key 1XXe, while 700 and 650 keep their own number. The bar
// of the subfield code is dropped in either case.
TEST(Vocabulary, KeysOfSubfields)
{
    struct Case
    {
        const char* tag;
        const char* code;
        const char* key;
    };
    const Case cases[] = {
        {"100", "|e", "1XXe"}, {"110", "|e", "1XXe"}, {"111", "|e", "1XXe"},
        {"700", "|e", "700e"}, {"650", "|x", "650x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vocabularyKey(QString::fromUtf8(c.tag), QString::fromUtf8(c.code)), QString::fromUtf8(c.key));
}

TEST(Vocabulary, EntriesAndSubmenusInTableOrder)
{
    QTemporaryDir dir;
    // The 700e row sits between 1XXe rows on purpose of the check: a lookup has to filter by key
    // and still keep the table's order.
    QList<QStringList> rows = {
        {"1XXe", "author"},   {"1XXe", "roles", "editor,translator,illustrator"},
        {"700e", "other"},    {"1XXe", "自拟"},
        {"1XXe", "compiler"},
    };
    // Far more terms than a fixed range of menu ids would hold.
    for (int i = 0; i < 800; ++i)
        rows.append({QStringLiteral("650x"), QStringLiteral("term%1").arg(i)});
    const QString file = makeDatabase(dir.path(), rows);
    platform::ScriptedMessageSink sink;
    VocabularyMenu menu(file, sink);
    // The comma-separated subvalue of "roles" comes back as three terms. The 自拟 row is stored like
    // a plain term, yet comes back with freeEntry set, hence its star.
    EXPECT_EQ(describe(menu.entries(QStringLiteral("100"), QStringLiteral("|e"))),
              QStringList({"author", "roles>editor/translator/illustrator", "*自拟", "compiler"}));
    EXPECT_EQ(describe(menu.entries(QStringLiteral("700"), QStringLiteral("|e"))), QStringList{"other"});
    // A subfield without rows gives an empty list and no message; the sink is checked at the end.
    EXPECT_TRUE(menu.entries(QStringLiteral("245"), QStringLiteral("|a")).isEmpty());
    const QList<VocabularyEntry> many = menu.entries(QStringLiteral("650"), QStringLiteral("|x"));
    // An assertion, since last() below must not run on an empty list.
    ASSERT_EQ(many.size(), 800);
    EXPECT_EQ(many.last().text, QStringLiteral("term799"));
    // Four lookups have run by now, one of them without a result, and they share one opening.
    EXPECT_EQ(menu.opened(), 1);
    EXPECT_TRUE(sink.texts().isEmpty());
}

TEST(Vocabulary, MissingDatabaseIsReportedOnce)
{
    QTemporaryDir dir;
    platform::ScriptedMessageSink sink;
    VocabularyMenu menu(dir.path() + QStringLiteral("/mervodata.mdb"), sink);
    EXPECT_TRUE(menu.entries(QStringLiteral("100"), QStringLiteral("|e")).isEmpty());
    // The second lookup repeats the failure, so a message for each attempt would make the count
    // below two.
    EXPECT_TRUE(menu.entries(QStringLiteral("100"), QStringLiteral("|e")).isEmpty());
    EXPECT_EQ(sink.texts().size(), 1);
    // Read-only: looking up never creates the file.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/mervodata.mdb")));
}

TEST(Vocabulary, ChosenTermReplacesTheSubfield)
{
    editortest::Window w(QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\200]\ncaption=题名\n"),
                         {{"200", "1 ", "|a书名"}, {"701", " 0", "|a张三|4著"}});
    // Children count from zero in subfield order, so child(1) is |4著.
    TreeNode* role = w.fieldNode(QStringLiteral("701"))->child(1);
    w.click(role);
    // setmenuval is given a term and a code but no node; the target comes from the selection, so
    // the click has to come first.
    EXPECT_TRUE(setmenuval(w.ctx, w.engine, w.nav, QStringLiteral("编"), QStringLiteral("|4")));
    EXPECT_EQ(editortest::recordText(w), QStringLiteral("200 |a书名;701 |a张三|4编"));
    // Besides the record, the grid row must show the new term and the cursor must stand in the
    // content column.
    EXPECT_EQ(w.grid.text(w.state.selection.chosen.currentrow, ColContent), QStringLiteral("编"));
    EXPECT_EQ(w.state.selection.chosen.cursorcol, int(ColContent));
    editortest::expectViewsAgree(w, "after the term");
    // A field row takes no term.
    w.click(w.fieldNode(QStringLiteral("200")));
    // The refusal must also leave the record as the first term left it, which the next line
    // compares.
    EXPECT_FALSE(setmenuval(w.ctx, w.engine, w.nav, QStringLiteral("x"), QStringLiteral("|a")));
    EXPECT_EQ(editortest::recordText(w), QStringLiteral("200 |a书名;701 |a张三|4编"));
}

// A content, media or carrier term brings its code into the $b of its pair;
// a field without $b, a term without a code and other subfields keep the rest.
TEST(Vocabulary, RdaTermWritesItsCodeIntoThePairedB)
{
    // content and expected are whole fields, while subfield is the code without its bar, which the
    // search and the call below put back.
    struct Case
    {
        const char* content;
        const char* subfield;
        const char* term;
        const char* expected;
    };
    // In the second case the first |a is chosen, so only the |b after it turns from txt into ntm
    // and the second pair stays. In the third no |b is added, and in the fourth the old txt
    // remains because the local term has no code.
    const Case cases[] = {
        {"|atext|btxt|2rdacontent", "a", "spoken word", "|aspoken word|bspw|2rdacontent"},
        {"|atext|btxt|atext|btxt|2rdacontent", "a", "notated music",
         "|anotated music|bntm|atext|btxt|2rdacontent"},
        {"|atext|2rdacontent", "a", "sounds", "|asounds|2rdacontent"},
        {"|atext|btxt|2rdacontent", "a", "本地词", "|a本地词|btxt|2rdacontent"},
        {"|atext|btxt|2rdacontent", "2", "rdamedia", "|atext|btxt|2rdamedia"},
    };
    for (const Case& c : cases) {
        editortest::Window w(QString(), {{"245", "10", "|aTitle"}});
        // The window starts with a 245 only; show then puts in a usmarc record that also holds the
        // 336 under test.
        w.show(QStringLiteral("usmarc"),
               editortest::makeRecord(QStringLiteral("usmarc"),
                                      {{"245", "10", "|aTitle"}, {"336", "  ", c.content}}));
        TreeNode* field = w.fieldNode(QStringLiteral("336"));
        TreeNode* chosen = nullptr;
        // Stops at the first match, which is why a field with two pairs gets its first |a
        // selected.
        for (int i = 0; i < field->childCount() && !chosen; ++i)
            if (field->child(i)->tag().toString() == QStringLiteral("|") + QLatin1String(c.subfield))
                chosen = field->child(i);
        ASSERT_TRUE(chosen) << c.content;
        w.click(chosen);
        EXPECT_TRUE(setmenuval(w.ctx, w.engine, w.nav, QString::fromUtf8(c.term),
                               QStringLiteral("|") + QLatin1String(c.subfield)));
        // Item(2) is the 336, the second of the two fields given to makeRecord.
        EXPECT_EQ(w.state.editrecord->Item(2)->content(), QString::fromUtf8(c.expected)) << c.content;
        // The very same node must still be selected: writing the code into |b may neither replace
        // the chosen node nor move the selection to |b.
        EXPECT_EQ(w.state.selection.chosen.currentnode, chosen) << c.content;
        EXPECT_EQ(w.grid.text(w.state.selection.chosen.currentrow, ColContent), QString::fromUtf8(c.term))
            << c.content;
        editortest::expectViewsAgree(w, c.content);
    }
}

} // namespace
