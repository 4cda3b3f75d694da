/*
 * Checks the settings store through its public calls: what it answers from memory, what reaches
 * the file, and how it keeps up with changes made elsewhere. Each fixture test works in its own
 * temporary folder, where a second store on the same file stands for another connection and a
 * forked child for another process. Raw SQL and .reg files bring in content the store did not
 * write itself. The helpers flatten values or whole trees to one text in stored order, so a single
 * comparison covers names, values and order. Where saving matters, another store opened on the
 * file reads it back.
 */
#include "platform/core/SettingsStore.h"
#include "platform/core/TextProtector.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Changes the store file behind the store's back, as an older version or a
// hand edit would have left it.
bool execRaw(const QString& file, const QString& sql)
{
    // Declared outside the inner block, because the connection object has to be gone before its
    // name is removed and the result must outlive it.
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(file);
        // The query is a temporary that ends with this statement, so it no longer holds the
        // connection afterwards. When the file does not open, the statement is not run and the
        // result is false.
        ok = db.open() && QSqlQuery(db).exec(sql);
    }
    // Qt warns when a connection is removed while something still uses it. Removing it frees the
    // name for the next call and leaves no connection behind, which
    // AStoreOpensAndWritesWithoutAQtSqlConnection counts on when the tests share a process.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return ok;
}

class SettingsStoreTest : public ::testing::Test
{
protected:
    // One fixed name, so the stores opened within a test share a file.
    QString storeFile() const { return dir.filePath(QStringLiteral("settings.db")); }
    // Each call makes an independent store, owned by the caller. Letting go of it closes the file,
    // so in open()->writeSetting(...) the store is closed again at the end of the statement.
    std::unique_ptr<SettingsStore> open() const { return std::make_unique<SettingsStore>(storeFile()); }
    // The bytes as they lie on disk, to be searched for text that must not be there. With SQLite's
    // write-ahead log a recent commit may stand in the -wal file alone, so both files are read.
    // One that cannot be opened adds nothing.
    QByteArray rawStoreBytes() const
    {
        QByteArray all;
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile f(storeFile() + suffix);
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }
    // Writes bytes to path (replacing it); false when that failed.
    bool writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        // Opening for writing empties an existing file first. A short write counts as a failure.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // Gives "name=value" pieces joined with commas, in the order of the pairs. An unnamed value
    // starts with "=", and commas inside a value are not marked, so a value "01,ab,ff" looks like
    // three pieces.
    QString names(const SettingPairs& pairs) const
    {
        QStringList list;
        for (const auto& p : pairs)
            list << p.first + QLatin1Char('=') + p.second;
        return list.join(QLatin1Char(','));
    }

    // Goes with the fixture, after the stores that are local to the test body.
    QTemporaryDir dir;
};

TEST_F(SettingsStoreTest, NamesIgnoreCaseAndKeepTheFirstSpelling)
{
    auto store = open();
    ASSERT_TRUE(store->isOpen()) << store->lastError().toStdString();
    // The first write settles how the names are spelled from then on. The write in other letter
    // case below changes the value to "b" but leaves "Title" and "lstCustomDisplay" as they are
    // here.
    ASSERT_TRUE(store->writeSetting(kClientKey, "lstCustomDisplay", "Title", "a"));
    EXPECT_EQ(store->readSetting("quillcatclient", "lstcustomdisplay", "TITLE"), "a");
    store->writeSetting("QUILLCATCLIENT", "LSTCUSTOMDISPLAY", "title", "b");
    EXPECT_EQ(names(store->readSection(kClientKey, "lstCustomDisplay")), "Title=b");
    EXPECT_EQ(store->subkeys(kClientKey), QStringList{"lstCustomDisplay"});
    EXPECT_EQ(store->readSetting(kClientKey, "missing", "x", "dflt"), "dflt");
    // Without a default a missing value reads as empty text, just like a value that is stored
    // empty. hasSetting, checked below, is the way to tell them apart.
    EXPECT_EQ(store->readSetting(kClientKey, "lstCustomDisplay", "missing"), QString());
    EXPECT_TRUE(store->hasSetting(kClientKey, "LSTCUSTOMDISPLAY", "title"));
    EXPECT_FALSE(store->hasSetting(kClientKey, "lstCustomDisplay", "missing"));
    EXPECT_FALSE(store->hasSetting(kClientKey, "missing", "title"));
}

TEST_F(SettingsStoreTest, BothSpellingsOfTheInstallationKeyReachTheSameValues)
{
    auto store = open();
    // Where a path is cut into key and section does not matter; the two are joined. The calls
    // below cut the same path after configuration, after the client key and after usmarc.
    store->writeSetting(kInstallKey, "configuration\\usmarc\\245", "name", "Title");
    EXPECT_EQ(store->readSetting("QuillcatClient\\myapp\\configuration", "usmarc\\245", "name"), "Title");
    EXPECT_EQ(store->readSetting(kClientKey, "myapp\\configuration\\USMARC\\245", "name"), "Title");
    store->writeSetting("quillcatclient\\myapp\\configuration\\usmarc", "245", "name", "T2");
    // A count of one shows that the write in another cut and letter case changed the existing
    // value and did not create a twin beside it.
    EXPECT_EQ(store->readSection(kInstallKey, "configuration\\usmarc\\245").size(), 1);
    EXPECT_EQ(store->readSetting(kInstallKey, "configuration\\usmarc\\245", "name"), "T2");
}

// Every spelling of a path reaches the same value, whether it is short ASCII text
// or text that needs the general folding (other scripts, empty parts, long paths).
TEST_F(SettingsStoreTest, EverySpellingOfAPathReachesTheSameValue)
{
    // Long enough to leave any short-path handling, once as a section level and once as a name in
    // the cases below.
    const QString longPart(300, QLatin1Char('k'));
    struct Case
    {
        QString appKey, section, name; // as written
        QString readKey, readSection, readName;
    };
    const Case cases[] = {
        {kClientKey, "Hosts\\主机A", "名称", "QUILLCATCLIENT", "hosts\\主机a", "名称"},
        {kClientKey, "Straße\\ÄRGER", "Ölwert", "quillcatclient", "STRAßE\\ärger", "öLWERT"},
        {kClientKey, "a\\b", "c", "\\QuillcatClient\\", "\\A\\\\B\\", "C"},
        {kClientKey, "x", "y", "", "QuillcatClient\\X", "Y"},
        {kClientKey, longPart + "\\deep", "v", "quillcatclient", longPart.toUpper() + "\\DEEP", "V"},
        {kClientKey, "n", longPart, "quillcatclient", "N", longPart.toUpper()},
    };
    auto store = open();
    for (const Case& c : cases) {
        // Made from the path, so the cases have different values and a read that strays to another
        // case's place shows up.
        const QString value = c.section + QLatin1Char('/') + c.name;
        ASSERT_TRUE(store->writeSetting(c.appKey, c.section, c.name, value)) << qPrintable(value);
        EXPECT_EQ(store->readSetting(c.readKey, c.readSection, c.readName), value);
        EXPECT_TRUE(store->hasSetting(c.readKey, c.readSection, c.readName)) << qPrintable(value);
        EXPECT_EQ(store->readSection(c.readKey, c.readSection).size(), 1) << qPrintable(value);
    }
    // A name holding "\\" stays a name: it does not reach a value of a subsection.
    store->writeSetting(kClientKey, "p", "q\\r", "name");
    // Joined into one text, the name q\r in p and the name r in p\q would both end in p\q\r. The
    // reads below show that the border between section and name is kept.
    store->writeSetting(kClientKey, "p\\q", "r", "subsection");
    EXPECT_EQ(store->readSetting(kClientKey, "P", "Q\\R"), "name");
    EXPECT_EQ(store->readSetting(kClientKey, "P\\Q", "R"), "subsection");
    // A deleted subtree is gone from every way of reaching it, and comes back
    // when written again.
    EXPECT_TRUE(store->deleteSection(kClientKey, "A"));
    // This path was read in the loop above, so a place remembered from that read must not bring
    // the deleted value back.
    EXPECT_EQ(store->readSetting(kClientKey, "a\\b", "c"), QString());
    EXPECT_FALSE(store->keyExists("QuillcatClient\\a\\b"));
    store->writeSetting(kClientKey, "a\\b", "c", "again");
    EXPECT_EQ(store->readSetting(kClientKey, "A\\B", "C"), "again");
}

// Reads remember where they found a value by the spelling they were given; every
// change after such a read shows at the next read of the same spelling.
TEST_F(SettingsStoreTest, AValueReadBeforeAChangeIsReadAnewAfterIt)
{
    auto store = open();
    auto other = open();
    for (const char* name : {"a", "b", "c"})
        store->writeSetting(kClientKey, "Hosts\\h1", name, QString::fromLatin1(name));
    // Uses one spelling throughout, so that each call can meet the place remembered by the call
    // before. Another spelling would be looked up afresh and prove nothing.
    const auto readC = [&] { return store->readSetting(kClientKey, "Hosts\\h1", "c"); };
    EXPECT_EQ(readC(), "c");
    EXPECT_TRUE(store->deleteSetting(kClientKey, "Hosts\\h1", "a")); // moves c up a place
    EXPECT_EQ(readC(), "c");
    store->writeSetting(kClientKey, "Hosts\\h1", "d", "d"); // may move c in memory
    EXPECT_EQ(readC(), "c");
    // Written under another letter case than readC uses. The change has to show under the
    // remembered spelling too.
    store->writeSetting(kClientKey, "Hosts\\h1", "C", "rewritten");
    EXPECT_EQ(readC(), "rewritten");
    EXPECT_TRUE(store->deleteSetting(kClientKey, "Hosts\\h1", "C"));
    EXPECT_EQ(readC(), QString());
    EXPECT_FALSE(store->hasSetting(kClientKey, "Hosts\\h1", "c"));
    // The delete before this makes the value a new one, so the read has to find it again after
    // having found nothing.
    store->writeSetting(kClientKey, "Hosts\\h1", "c", "back");
    EXPECT_EQ(readC(), "back");
    EXPECT_TRUE(store->deleteSection(kClientKey, "Hosts"));
    EXPECT_EQ(readC(), QString());
    store->writeSetting(kClientKey, "Hosts\\h1", "c", "again");
    EXPECT_EQ(readC(), "again");
    // Another store's changes reload the tree the remembered places point into.
    EXPECT_TRUE(other->deleteSection(kClientKey, "Hosts"));
    EXPECT_EQ(readC(), QString());
    other->writeSetting(kClientKey, "Hosts\\h1", "c", "from the other store");
    EXPECT_EQ(readC(), "from the other store");
    const QString file = dir.filePath("h.reg");
    // A bracketed key with a leading minus asks the import to delete that key with everything
    // below it, which is one more way for the remembered value to vanish.
    ASSERT_TRUE(
        writeFile(file, "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\Hosts]\r\n"));
    ASSERT_TRUE(store->importRegFile(file));
    EXPECT_EQ(readC(), QString());
}

TEST_F(SettingsStoreTest, CreationOrderSurvivesRewriteDeleteAndReopen)
{
    {
        auto store = open();
        // Neither this order nor its reverse is alphabetical, so a sorted listing cannot pass for
        // creation order.
        for (const char* name : {"z", "a", "m"})
            store->writeSetting(kClientKey, "Query_Points", name, QString::fromLatin1(name).toUpper());
        store->writeSetting(kClientKey, "Query_Points", "A", "again"); // keeps its place
        store->writeSetting(kClientKey, "Hosts\\b", "x", "1");
        store->writeSetting(kClientKey, "Hosts\\a", "x", "1");
        EXPECT_EQ(names(store->readSection(kClientKey, "Query_Points")), "z=Z,a=again,m=M");
    }
    auto store = open();
    EXPECT_EQ(names(store->readSection(kClientKey, "Query_Points")), "z=Z,a=again,m=M");
    // Subkeys keep the order of creation as well: b was written before a.
    EXPECT_EQ(store->subkeys("QuillcatClient\\Hosts"), (QStringList{"b", "a"}));
    // Deleting the section and writing again gives the new order.
    EXPECT_TRUE(store->deleteSection(kClientKey, "Query_Points"));
    for (const char* name : {"m", "z"})
        store->writeSetting(kClientKey, "Query_Points", name, "1");
    EXPECT_EQ(names(store->readSection(kClientKey, "Query_Points")), "m=1,z=1");
    // Deleting gives up the place. The order was m,z; after the delete and the new write m comes
    // last, giving z,m. A plain rewrite, as of "A" above, would have kept the place.
    EXPECT_TRUE(store->deleteSetting(kClientKey, "Query_Points", "M"));
    store->writeSetting(kClientKey, "Query_Points", "m", "2");
    EXPECT_EQ(names(store->readSection(kClientKey, "Query_Points")), "z=1,m=2");
}

// A reopened store reads a key's subkeys and values from the file only when they
// are first used: every way in, read, write, delete, import and export, must
// find them, and a write must neither repeat a key nor a value.
TEST_F(SettingsStoreTest, EveryOperationOnAReopenedStoreFindsTheStoredKeysAndValues)
{
    const QString reg = dir.filePath(QStringLiteral("change.reg"));
    // The line "a"=- deletes one value. The path runs through the VB and VBA Program Settings
    // folder, which the import maps to the same tree as the program's own key.
    ASSERT_TRUE(writeFile(reg, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\"
                               "QuillcatClient\\Query_Points]\r\n\"a\"=-\r\n"));
    const QString exported = dir.filePath(QStringLiteral("out.reg"));
    // Exports in the narrow format, so that the expected line can be searched for as plain bytes.
    // The file is opened after the export has succeeded, and each export replaces the one before.
    const auto exportHas = [&](SettingsStore& s, const QString& key, const QByteArray& line) {
        QFile f(exported);
        return s.exportRegFile(exported, key, false) && f.open(QIODevice::ReadOnly) && f.readAll().contains(line);
    };
    // One operation to be tried as the first use of a reopened store, with the state it must leave
    // behind.
    struct Case
    {
        const char* what;
        std::function<bool(SettingsStore&)> operation;
        // For example "z=Z,a=A,m=M|deep|d=D". With the subkey gone the last two pieces are empty:
        // "z=Z,a=A,m=M||".
        const char* state; // Query_Points' values | its subkeys | the values of its subkey
    };
    const std::vector<Case> cases{
        {"read a value", [](SettingsStore& s) { return s.readSetting(kClientKey, "query_points", "A") == "A"; },
         "z=Z,a=A,m=M|deep|d=D"},
        {"read a value below",
         [](SettingsStore& s) { return s.readSetting(kClientKey, "Query_Points\\DEEP", "d") == "D"; },
         "z=Z,a=A,m=M|deep|d=D"},
        {"ask for a value", [](SettingsStore& s) { return s.hasSetting(kClientKey, "Query_Points", "m"); },
         "z=Z,a=A,m=M|deep|d=D"},
        {"ask for a key", [](SettingsStore& s) { return s.keyExists("quillcatclient\\query_points\\Deep"); },
         "z=Z,a=A,m=M|deep|d=D"},
        {"list subkeys",
         [](SettingsStore& s) { return s.subkeys("QuillcatClient\\Query_Points") == QStringList{"deep"}; },
         "z=Z,a=A,m=M|deep|d=D"},
        {"rewrite a value",
         [](SettingsStore& s) { return s.writeSetting(kClientKey, "Query_Points", "A", "again"); },
         "z=Z,a=again,m=M|deep|d=D"},
        {"add a value", [](SettingsStore& s) { return s.writeSetting(kClientKey, "Query_Points", "b", "B"); },
         "z=Z,a=A,m=M,b=B|deep|d=D"},
        {"add a value below",
         [](SettingsStore& s) { return s.writeSetting(kClientKey, "query_points\\deep", "e", "E"); },
         "z=Z,a=A,m=M|deep|d=D,e=E"},
        {"delete a value", [](SettingsStore& s) { return s.deleteSetting(kClientKey, "Query_Points", "Z"); },
         "a=A,m=M|deep|d=D"},
        {"refuse to delete a key with subkeys",
         [](SettingsStore& s) { return !s.deleteKeyIfLeaf("QuillcatClient\\Query_Points"); },
         "z=Z,a=A,m=M|deep|d=D"},
        {"delete a key", [](SettingsStore& s) { return s.deleteSection(kClientKey, "Query_Points\\deep"); },
         "z=Z,a=A,m=M||"},
        {"import a deletion", [&](SettingsStore& s) { return s.importRegFile(reg); }, "z=Z,m=M|deep|d=D"},
        {"export a key",
         [&](SettingsStore& s) { return exportHas(s, QStringLiteral("QuillcatClient"), "\"d\"=\"D\""); },
         "z=Z,a=A,m=M|deep|d=D"},
        {"export everything", [&](SettingsStore& s) { return exportHas(s, QString(), "\"m\"=\"M\""); },
         "z=Z,a=A,m=M|deep|d=D"},
    };
    // Reads the whole key, so it loads whatever the operation has not. It therefore runs after the
    // operation and not before, or the store would no longer be freshly opened.
    const auto state = [this](SettingsStore& s) {
        return names(s.readSection(kClientKey, "Query_Points")) + QLatin1Char('|')
               + s.subkeys("QuillcatClient\\Query_Points").join(QLatin1Char(',')) + QLatin1Char('|')
               + names(s.readSection(kClientKey, "Query_Points\\deep"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file for each case, named after it, so that no case sees the changes of another.
        const QString file = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".db"));
        {
            // Closed at the end of this block; the next store then starts with nothing in memory.
            SettingsStore written(file);
            for (const char* name : {"z", "a", "m"})
                written.writeSetting(kClientKey, "Query_Points", name, QString::fromLatin1(name).toUpper());
            written.writeSetting(kClientKey, "Query_Points\\deep", "d", "D");
        }
        {
            SettingsStore store(file);
            // Nothing may touch the store between its opening and this call, since even a read
            // could load the keys the operation is meant to find by itself.
            EXPECT_TRUE(c.operation(store));
            EXPECT_EQ(state(store), c.state);
        }
        // The check above may be answered from memory. A third store shows that the file holds the
        // same state.
        SettingsStore reopened(file);
        EXPECT_EQ(state(reopened), c.state);
    }
}

TEST_F(SettingsStoreTest, DeleteSectionRemovesItsSubtreeOnly)
{
    auto store = open();
    store->writeSetting(kClientKey, "searchhost\\member", "h1", "h1");
    store->writeSetting(kClientKey, "searchhost\\h1", "db", "db");
    store->writeSetting(kClientKey, "searchhost", "top", "1");
    // Begins with the name that is deleted below but is a different key. A delete that compared
    // the start of the path without the backslash would take it along.
    store->writeSetting(kClientKey, "searchhostx", "keep", "1");
    store->writeSetting(kClientKey, "Hosts\\h1", "name", "h1");
    EXPECT_TRUE(store->deleteSection(kClientKey, "SEARCHHOST"));
    EXPECT_FALSE(store->keyExists("QuillcatClient\\searchhost"));
    EXPECT_EQ(store->readSetting(kClientKey, "searchhost\\h1", "db"), QString());
    EXPECT_EQ(store->readSetting(kClientKey, "searchhostx", "keep"), "1");
    EXPECT_EQ(store->readSetting(kClientKey, "Hosts\\h1", "name"), "h1");
    // Nothing is left to delete, and the result says so.
    EXPECT_FALSE(store->deleteSection(kClientKey, "searchhost"));
    // A blank name never widens a delete to the key above.
    EXPECT_FALSE(store->deleteSection(kClientKey, "Hosts\\"));
    EXPECT_FALSE(store->deleteSection(kClientKey, ""));
    EXPECT_TRUE(store->keyExists("QuillcatClient\\Hosts\\h1"));
    EXPECT_FALSE(store->deleteSetting(kClientKey, "Hosts\\h1", "missing"));
    // Opened while the first store is still in use, so the delete has to be in the file already
    // and not wait for the close.
    auto reopened = open();
    EXPECT_FALSE(reopened->keyExists("QuillcatClient\\searchhost\\member"));
    EXPECT_EQ(reopened->readSetting(kClientKey, "Hosts\\h1", "name"), "h1");
}

TEST_F(SettingsStoreTest, SectionWithOnlySubsectionsReadsAsNothing)
{
    auto store = open();
    store->writeSetting(kClientKey, "Hosts\\HostListing", "h", "h");
    EXPECT_TRUE(store->readSection(kClientKey, "Hosts").isEmpty());
    EXPECT_TRUE(store->readSection(kClientKey, "nothing").isEmpty());
    // Reading gives an empty list both for a key with nothing but subkeys and for a missing one.
    // keyExists tells the two apart.
    EXPECT_TRUE(store->keyExists("QuillcatClient\\Hosts"));
}

TEST_F(SettingsStoreTest, DeleteKeyIfLeafRefusesKeysWithSubkeys)
{
    auto store = open();
    store->writeSetting(kClientKey, "searchhost\\member", "h", "h");
    EXPECT_FALSE(store->deleteKeyIfLeaf("QuillcatClient\\searchhost"));
    // Values do not stand in the way of a delete, subkeys do: member holds h and goes. After that
    // searchhost has no subkey left and can be deleted too, so the order of these calls matters.
    EXPECT_TRUE(store->deleteKeyIfLeaf("QuillcatClient\\searchhost\\member"));
    EXPECT_TRUE(store->deleteKeyIfLeaf("QuillcatClient\\searchhost"));
    EXPECT_FALSE(store->keyExists("QuillcatClient\\searchhost"));
    EXPECT_FALSE(store->deleteKeyIfLeaf("QuillcatClient\\searchhost"));
}

TEST_F(SettingsStoreTest, ChangesOfAnotherConnectionAreSeenAtTheNextRead)
{
    auto first = open();
    auto second = open();
    first->writeSetting(kClientKey, "ConOnline\\Version", "Version", "3.3");
    // Two stores in one process see each other's changes at once; no waiting is needed as in
    // ChangesOfAnotherProcessAreSeen.
    EXPECT_EQ(second->readSetting(kClientKey, "ConOnline\\Version", "Version"), "3.3");
    second->deleteSection(kClientKey, "ConOnline");
    EXPECT_EQ(first->readSetting(kClientKey, "ConOnline\\Version", "Version"), QString());
    // The other store has deleted the whole branch, so this write has to create its keys again.
    // Version must not return with them, which the single pair below confirms.
    first->writeSetting(kClientKey, "ConOnline\\Version", "UpFile", "T");
    EXPECT_EQ(names(second->readSection(kClientKey, "ConOnline\\Version")), "UpFile=T");
}

// A process that forks after reading closes the file first: what it read is
// answered from memory (here and in the child), anything else opens the file
// again in whichever process asks, and writes still reach the file.
TEST_F(SettingsStoreTest, AStoreClosedUntilNeededReadsTheRestFromTheFileAgain)
{
    auto writer = open();
    writer->writeSetting(kClientKey, "Checks", "read", "before");
    writer->writeSetting(kClientKey, "Later", "unread", "first");
    auto reader = open();
    // Loads Checks and leaves Later unread. The rest of the test rests on that difference.
    ASSERT_EQ(reader->readSetting(kClientKey, "Checks", "read"), "before");
    reader->closeUntilNeeded();
    // The store counts as open although it has let go of the file, so callers need not treat it as
    // failed.
    EXPECT_TRUE(reader->isOpen());
    writer->writeSetting(kClientKey, "Checks", "read", "after");
    writer->writeSetting(kClientKey, "Later", "unread", "from the file");
    // The reader gave up the file before this. SQLite connections must not be carried across a
    // fork, so parent and child each open their own when they need one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, because a failed expectation would be recorded in
    // its own memory and lost. It leaves with _exit, so no destructor runs there and the parent's
    // temporary folder stays.
    if (child == 0) {
        const bool asRead = reader->readSetting(kClientKey, "Checks", "read") == "before";
        const bool fromFile = reader->readSetting(kClientKey, "Later", "unread") == "from the file";
        ::_exit(asRead && fromFile ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed has not exited normally and counts as a failure too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent answers from memory as well and keeps the old value, even though the file has
    // held "after" since before the fork. Reading Later in the next line opens the file again.
    EXPECT_EQ(reader->readSetting(kClientKey, "Checks", "read"), "before");
    EXPECT_EQ(names(reader->readSection(kClientKey, "Later")), "unread=from the file");
    reader->closeUntilNeeded();
    EXPECT_TRUE(reader->writeSetting(kClientKey, "Later", "written", "T"));
    EXPECT_EQ(open()->readSetting(kClientKey, "Later", "written"), "T");
}

// A start opens the store for its reads: when the file holds its tables
// already, opening commits nothing (each commit is a sync of the disk); a store
// of an older layout still gets its version.
TEST_F(SettingsStoreTest, OpeningAStoreThatHoldsItsLayoutWritesNothing)
{
    open()->writeSetting(kClientKey, "ConOnline\\Version", "Version", "3.3");
    const auto version = [](QSqlDatabase& db, const char* pragma) {
        QSqlQuery q(db);
        return q.exec(QString::fromLatin1(pragma)) && q.next() ? q.value(0).toLongLong() : -1;
    };
    {
        // SQLite changes data_version as seen by one connection when a different connection
        // commits. Both readings therefore have to come from this same connection, held open
        // across the store's opening.
        QSqlDatabase watch = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("watch"));
        watch.setDatabaseName(storeFile());
        ASSERT_TRUE(watch.open());
        const qint64 before = version(watch, "PRAGMA data_version");
        auto reopened = open();
        EXPECT_EQ(reopened->readSetting(kClientKey, "ConOnline\\Version", "Version"), "3.3");
        EXPECT_EQ(version(watch, "PRAGMA data_version"), before) << "opening committed a write";
    }
    // Comes after the block, when the connection object and its queries are gone.
    QSqlDatabase::removeDatabase(QStringLiteral("watch"));

    // Sets the layout version back to 0 to make the file look older. The open() below is dropped
    // at once; opening alone has to bring the version to 1.
    ASSERT_TRUE(execRaw(storeFile(), QStringLiteral("PRAGMA user_version=0")));
    open();
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(storeFile());
        ASSERT_TRUE(raw.open());
        EXPECT_EQ(version(raw, "PRAGMA user_version"), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// A program-wide store lives until the process ends, after the application
// object. It is closed with the application all the same, so that its log is
// folded into the file and the next start does not read the whole log again.
TEST_F(SettingsStoreTest, AStoreStillOpenWhenTheApplicationEndsIsClosedWithIt)
{
    // The application object is made and ended in a child, so the test process is left without
    // one.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool written = false;
        {
            // Qt keeps a reference to argc and uses argv for the life of the application, so both
            // are declared before it.
            int argc = 1;
            char name[] = "settings_store_test";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            // With no delete here, and _exit skipping static destructors, the end of the
            // application object is the one event left that can close the store.
            auto* programWide = new SettingsStore(storeFile()); // never deleted, as a static is not yet
            written = programWide->writeSetting(kClientKey, "ConOnline\\Version", "Version", "3.3");
        }
        ::_exit(written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // SQLite removes the log when the last connection closes in order. A log still on disk means
    // that the store was not closed.
    EXPECT_FALSE(QFile::exists(storeFile() + QStringLiteral("-wal"))) << "the store was left open";
    EXPECT_EQ(open()->readSetting(kClientKey, "ConOnline\\Version", "Version"), "3.3");
}

// The program opens its settings before its first window: the store opens the
// file on SQLite's own interface, with no Qt SQL connection (and so no driver
// plug-in to load).
TEST_F(SettingsStoreTest, AStoreOpensAndWritesWithoutAQtSqlConnection)
{
    // The list of connections covers the whole process, so a connection left behind by another
    // test would show here as well.
    auto store = open();
    ASSERT_TRUE(store->isOpen()) << store->lastError().toStdString();
    ASSERT_TRUE(store->writeSetting(kClientKey, "Hosts", "Count", "2"));
    EXPECT_EQ(store->readSetting(kClientKey, "Hosts", "Count"), "2");
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty())
        << QSqlDatabase::connectionNames().join(',').toStdString();
}

TEST_F(SettingsStoreTest, ChangesOfAnotherProcessAreSeen)
{
    auto store = open();
    // Lets the store learn that the value is missing before the child writes it, so the later
    // reads have to notice a change and not just load the key.
    EXPECT_EQ(store->readSetting(kClientKey, "ConOnline\\Version", "append"), QString());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit skips the writer's destructor, so the value must be committed by the time
        // writeSetting returns.
        SettingsStore writer(storeFile());
        ::_exit(writer.writeSetting(kClientKey, "ConOnline\\Version", "append", "T") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Reads look at the file again every few milliseconds; a busy machine may
    // take longer to schedule this process, so wait generously.
    QString seen;
    QDeadlineTimer deadline(30000);
    // Missing and empty read alike, so the loop runs until there is text. The limit keeps a change
    // that never shows from hanging the test; the comparison below then fails.
    while ((seen = store->readSetting(kClientKey, "ConOnline\\Version", "append")).isEmpty()
           && !deadline.hasExpired())
        ::usleep(1000);
    EXPECT_EQ(seen, "T");
    EXPECT_TRUE(store->deleteSetting(kClientKey, "ConOnline\\Version", "append"));
}

// Whatever the umask, the folders the store makes are 0700 and its files
// 0600; a store an earlier version left readable to others is narrowed when
// it is opened.
TEST_F(SettingsStoreTest, TheStoreAndTheFoldersItMakesAreTheUsersAlone)
{
    // Gives 0 for a path that does not exist, which matches none of the expected modes. The mask
    // keeps the set-id and sticky bits, so those have to be clear too.
    const auto modeOf = [](const QString& path) {
        struct stat st
        {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    const QString file = dir.filePath(QStringLiteral("config/quillon/settings.db"));
    // With this mask, folders and files made with the usual modes would be 0755 and 0644, so the
    // store has to set its own. The mask belongs to the whole process and is put back after the
    // block.
    const mode_t umask = ::umask(022);
    {
        SettingsStore store(file);
        // A protected value, so that there is a key file to check beside the store.
        EXPECT_TRUE(store.writeSetting(kClientKey, "proxy", "PASSWORD", QStringLiteral("pw")));
    }
    ::umask(umask);
    for (const QString& folder :
         {dir.filePath(QStringLiteral("config")), dir.filePath(QStringLiteral("config/quillon"))})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    for (const QString& made : {file, SettingsStore::keyFileFor(file)})
        EXPECT_EQ(modeOf(made), 0600u) << made.toStdString();

    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.readSetting(kClientKey, "proxy", "PASSWORD"), QStringLiteral("pw"));
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(SettingsStoreTest, PasswordsAreNeverStoredInClear)
{
    // The ASCII start is searched for by itself below, which also finds the password if its other
    // characters were stored in another encoding.
    const QString secret = QStringLiteral("S3cret-pw-中文");
    {
        auto store = open();
        store->writeSetting(kClientKey, "Hosts\\h", "passwd", secret);
        store->writeSetting(kClientKey, "proxy", "PASSWORD", secret);
        store->writeSetting(kClientKey, "institution", "NotifyPasswd", secret);
        store->writeSetting(kClientKey, "Hosts\\h", "NewPasswd", secret);
        EXPECT_EQ(store->readSetting(kClientKey, "hosts\\h", "Passwd"), secret);
    }
    const QByteArray raw = rawStoreBytes();
    EXPECT_FALSE(raw.contains(secret.toUtf8()));
    EXPECT_FALSE(raw.contains("S3cret"));
    // Shows that the bytes searched really hold protected values. Without it, an empty or
    // unreadable file would pass the two checks above.
    EXPECT_TRUE(raw.contains("enc:v1:"));
    auto store = open();
    EXPECT_EQ(store->readSetting(kClientKey, "proxy", "password"), secret);
    // Reading a whole section gives protected values in clear, just as reading one does. value(0)
    // gives an empty pair for an empty list, so a missing value fails the comparison.
    EXPECT_EQ(store->readSection(kClientKey, "institution").value(0).second, secret);

    for (const QString& file : {SettingsStore::keyFileFor(storeFile()), storeFile()}) {
        struct stat st
        {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file.toStdString();
    }
}

TEST_F(SettingsStoreTest, ClearPasswordIsReadAndProtectedWhenWritten)
{
    const QString reg = dir.filePath("clear.reg");
    ASSERT_TRUE(writeFile(reg, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\proxy]\r\n"
                               "\"Password\"=\"plainOldPw\"\r\n"));
    auto store = open();
    // An import is a write: the value is protected on the way in.
    ASSERT_TRUE(store->importRegFile(reg));
    EXPECT_EQ(store->readSetting(kClientKey, "proxy", "Password"), "plainOldPw");
    // The store is still open here, so the import may stand in the log alone; rawStoreBytes reads
    // that too.
    EXPECT_FALSE(rawStoreBytes().contains("plainOldPw"));
}

TEST_F(SettingsStoreTest, ValueLeftInClearByAnOlderStoreIsReadAsItStands)
{
    // A store written before protection existed (or by hand) holds the clear text.
    {
        auto store = open();
        store->writeSetting(kClientKey, "Hosts\\h", "name", "h");
    }
    // The update has no condition because the store holds a single value. It turns that value into
    // a password in clear, without going through the store.
    ASSERT_TRUE(execRaw(storeFile(), "UPDATE settings_value SET name='passwd', data='legacyPw'"));
    auto store = open();
    // The text lacks the mark of a protected value and is handed out unchanged.
    EXPECT_EQ(store->readSetting(kClientKey, "Hosts\\h", "passwd"), "legacyPw");
    // The text is the same as before, yet the write must not be skipped as no change: it is what
    // replaces the clear text by the protected one. The last check covers the main file and the
    // log, so the old text has to be gone from both.
    store->writeSetting(kClientKey, "Hosts\\h", "passwd", "legacyPw");
    EXPECT_EQ(store->readSetting(kClientKey, "Hosts\\h", "passwd"), "legacyPw");
    EXPECT_FALSE(rawStoreBytes().contains("legacyPw"));
}

// Fills a store with what is hard to carry through a .reg file: names outside ASCII, quotes and a
// backslash right before the closing quote, a password, an unnamed value, a key without values and
// a line break.
void fillSample(SettingsStore& store)
{
    store.writeSetting(kClientKey, "Hosts\\HostListing", "国图", "国图");
    store.writeSetting(kClientKey, "Hosts\\国图", "URL", "127.0.0.1");
    store.writeSetting(kClientKey, "Hosts\\国图", "path", "C:\\dir\\\"quoted\"\\");
    store.writeSetting(kClientKey, "Hosts\\国图", "passwd", "pw");
    store.writeSetting(kClientKey, "Hosts\\国图", "", "default value");
    // A key comes into being with its first value, so one is written and deleted again to leave
    // the key empty.
    store.writeSetting(kClientKey, "Hosts\\empty", "", "");
    store.deleteSetting(kClientKey, "Hosts\\empty", ""); // an empty key
    store.writeSetting(kClientKey, "SpecialRep", "CharList", "line1\nline2");
    store.writeSetting(kInstallKey, "configuration\\usmarc\\245\\|a", "name", "正题名");
}

// The whole tree as text, protected values in clear.
QString dump(const SettingsStore& store, const QString& path = QString())
{
    QString out;
    for (const QString& key : store.subkeys(path)) {
        const QString full = path.isEmpty() ? key : path + QLatin1Char('\\') + key;
        out += QLatin1Char('[') + full + QStringLiteral("]\n");
        for (const auto& [name, value] : store.readSection(full, QString()))
            out += name + QLatin1Char('=') + value + QLatin1Char('\n');
        out += dump(store, full);
    }
    return out;
}

TEST_F(SettingsStoreTest, RegFilesRoundTripInBothFormats)
{
    auto store = open();
    fillSample(*store);
    const QString expected = dump(*store);
    // Makes sure the sample really has the empty key; if it were missing from the start, the
    // comparisons below would not notice.
    ASSERT_TRUE(expected.contains("[QuillcatClient\\Hosts\\empty]"));
    for (const bool unicode : {true, false}) {
        SCOPED_TRACE(unicode ? "unicode" : "regedit4");
        const QString file = dir.filePath(unicode ? "u.reg" : "a.reg");
        QString error;
        ASSERT_TRUE(store->exportRegFile(file, QString(), unicode, &error)) << error.toStdString();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // FF FE is the byte order mark of UTF-16 in little-endian order. The Unicode format starts
        // with it, REGEDIT4 does not.
        EXPECT_EQ(bytes.startsWith("\xFF\xFE"), unicode);
        EXPECT_FALSE(bytes.contains("\"pw\"")); // exported encrypted

        SettingsStore other(dir.filePath(unicode ? "u.db" : "a.db"));
        // The same user's key: the copy lives in the same folder.
        ASSERT_TRUE(other.importRegFile(file, &error)) << error.toStdString() << bytes.toStdString();
        EXPECT_EQ(dump(other), expected);
        // The second trip starts from an imported store, so what an import builds has to be
        // exportable without loss as well.
        const QString again = dir.filePath("again.reg");
        ASSERT_TRUE(other.exportRegFile(again, QString(), unicode));
        SettingsStore third(dir.filePath(unicode ? "u3.db" : "a3.db"));
        ASSERT_TRUE(third.importRegFile(again));
        EXPECT_EQ(dump(third), expected);
    }
}

TEST_F(SettingsStoreTest, RegImportReadsDeletionsTypesAndOtherRoots)
{
    auto store = open();
    store->writeSetting(kClientKey, "old\\sub", "v", "1");
    store->writeSetting(kClientKey, "proxy", "Port", "1080");
    store->writeSetting(kClientKey, "proxy", "gone", "x");
    // Expected from these lines: dword 0000000a becomes the decimal text "10", the hex bytes
    // continue over the line break to "01,ab,ff", @ is the unnamed value and "gone"=- removes a
    // value. The key under HKEY_LOCAL_MACHINE is passed over.
    QByteArray text = "REGEDIT4\r\n\r\n; a comment\r\n"
                      "[-HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\old]\r\n"
                      "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\QuillcatClient\\proxy]\r\n"
                      "\"gone\"=-\r\n"
                      "\"Count\"=dword:0000000a\r\n"
                      "\"Bin\"=hex:01,ab,\\\r\n  ff\r\n"
                      "@=\"dflt\"\r\n"
                      "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n"
                      "\"skipped\"=\"1\"\r\n";
    text += "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\institution]\r\n\"name\"=\"";
    text += "\xB1\xB1\xBE\xA9"; // in GBK
    text += "\"\r\n";
    const QString file = dir.filePath("in.reg");
    ASSERT_TRUE(writeFile(file, text));
    QString error;
    ASSERT_TRUE(store->importRegFile(file, &error)) << error.toStdString();
    EXPECT_FALSE(store->keyExists("QuillcatClient\\old"));
    // Port was there before and stays first; the new values follow in the order of the file.
    EXPECT_EQ(names(store->readSection(kClientKey, "proxy")), "Port=1080,Count=10,Bin=01,ab,ff,=dflt");
    EXPECT_FALSE(store->keyExists("Other"));
    // B1 B1 and BE A9 are the two characters in GBK, so a REGEDIT4 file is not read as UTF-8 or
    // Latin-1 here.
    EXPECT_EQ(store->readSetting(kClientKey, "institution", "name"), QStringLiteral("北京"));
}

// Quoted names and texts are copied between their escapes; each case puts an
// escape where a copied piece starts or ends. Values come back alike from the
// import's own copy and from a store that reads them from the file.
TEST_F(SettingsStoreTest, RegImportReadsEveryPlaceOfAnEscape)
{
    // The lines are raw strings and show the file's own text. A backslash drops out and the
    // character after it is kept, whatever it is: \q gives q, and \a\b gives the letters ab, not
    // control characters. In the last case the bytes 61 00 62 00 are UTF-16 for "ab".
    const struct
    {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {R"("plain"="text")", "plain", "text"},
        {R"("empty"="")", "empty", ""},
        {R"("\"lead"="\\x")", "\"lead", "\\x"},
        {R"("tail\\"="x\"")", "tail\\", "x\""},
        {R"("mid\"dle"="a\\\"b")", "mid\"dle", "a\\\"b"},
        {R"("other\q"="\a\b")", "otherq", "ab"},
        {R"("only\\"="\\")", "only\\", "\\"},
        {R"("spaced"  =  "  kept  ")", "spaced", "  kept  "},
        {R"("u"="北京")", "u", "北京"},
        {"\"multi\"=hex(1):61,00,\\\r\n  62,00", "multi", "ab"},
    };
    // The heading is that of the Unicode format, but the text is UTF-8 without a byte order mark,
    // and the import has to read it so.
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n"
                      "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\escapes]\r\n";
    for (const auto& c : cases)
        text += QByteArray(c.line) + "\r\n";
    const QString file = dir.filePath("escapes.reg");
    ASSERT_TRUE(writeFile(file, text));
    QString error;
    {
        auto store = open();
        ASSERT_TRUE(store->importRegFile(file, &error)) << error.toStdString();
    }
    // This store stays open after its import and answers from what the import built in memory,
    // while the one opened below has to read the file.
    SettingsStore imported(dir.filePath("imported.db"));
    ASSERT_TRUE(imported.importRegFile(file, &error)) << error.toStdString();
    auto reopened = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SettingsStore* stores[] = {&imported, reopened.get()};
        for (const SettingsStore* store : stores) {
            // Asked first because the case with an empty value would read the same if it were
            // missing.
            ASSERT_TRUE(store->hasSetting(kClientKey, "escapes", QString::fromUtf8(c.name)));
            EXPECT_EQ(store->readSetting(kClientKey, "escapes", QString::fromUtf8(c.name)),
                      QString::fromUtf8(c.value));
        }
    }
    // One value for each case: no line was dropped, and none ran into its neighbour.
    EXPECT_EQ(imported.readSection(kClientKey, "escapes").size(), qsizetype(std::size(cases)));
    EXPECT_EQ(names(reopened->readSection(kClientKey, "escapes")),
              names(imported.readSection(kClientKey, "escapes")));
}

TEST_F(SettingsStoreTest, BrokenRegFileChangesNothing)
{
    auto store = open();
    store->writeSetting(kClientKey, "proxy", "Port", "1080");
    const QString file = dir.filePath("bad.reg");
    // The third line is valid and would set Port to 2000; the fourth has no equals sign after its
    // quoted name. An import that applied lines as it read them would have changed Port before it
    // met the error.
    ASSERT_TRUE(writeFile(file, "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\proxy]\r\n"
                                "\"Port\"=\"2000\"\r\n\"broken=\"x\r\n"));
    QString error;
    EXPECT_FALSE(store->importRegFile(file, &error));
    // The message has to name the line of the error, counted from 1.
    EXPECT_TRUE(error.contains("4")) << error.toStdString();
    EXPECT_EQ(store->readSetting(kClientKey, "proxy", "Port"), "1080");
    EXPECT_FALSE(store->importRegFile(dir.filePath("missing.reg"), &error));
}

TEST_F(SettingsStoreTest, Regedit4ExportRefusesTextOutsideGbk)
{
    auto store = open();
    store->writeSetting(kClientKey, "x", "v", QStringLiteral("\U0001F600"));
    QString error;
    // The narrow format cannot hold this character, so the export fails with a message instead of
    // writing a substitute. The Unicode export of the same key below succeeds.
    EXPECT_FALSE(store->exportRegFile(dir.filePath("x.reg"), "QuillcatClient", false, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(store->exportRegFile(dir.filePath("x.reg"), "QuillcatClient", true, &error));
}

// A writer killed at any moment leaves a store that opens and holds a prefix of
// its writes, each one whole.
TEST_F(SettingsStoreTest, SurvivesAWriterKilledMidWrite)
{
    // The child uses this pipe to say that it has made its first writes, so the parent does not
    // kill it before there is something to check.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        SettingsStore store(storeFile());
        // Runs until it is killed, so the child does not come back into the test code.
        for (int i = 0;; ++i) {
            const QString n = QString::number(i);
            // The numbered value goes in before "last" does, so a stored "last" of i vouches for
            // the values from 0 to i. The check after the kill depends on this order.
            store.writeSetting(kClientKey, "bulk\\k" + QString::number(i % 7), "v" + n, n);
            store.writeSetting(kClientKey, "bulk", "last", n);
            if (i == 30) {
                const char c = 'x';
                (void)!::write(ready[1], &c, 1);
            }
        }
    }
    ::close(ready[1]);
    char c = 0;
    // The parent has closed its own writing end, so a child that dies early makes this read return
    // 0 instead of waiting forever. The short sleep afterwards lets the writer go on, so the kill
    // can fall anywhere in a write.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::usleep(20000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);

    auto store = open();
    ASSERT_TRUE(store->isOpen()) << store->lastError().toStdString();
    const int last = store->readSetting(kClientKey, "bulk", "last").toInt();
    // The signal was sent after "last" had become 30, and a finished write must survive the kill.
    EXPECT_GE(last, 30);
    for (int i = 0; i <= last; ++i) {
        const QString n = QString::number(i);
        // For example 30 stands in bulk\k2 as v30, because 30 % 7 is 2.
        ASSERT_EQ(store->readSetting(kClientKey, "bulk\\k" + QString::number(i % 7), "v" + n), n) << i;
    }
    // At most the one write after "last" can be there, never a torn one.
    const QString next = QString::number(last + 1);
    const QString extra = store->readSetting(kClientKey, "bulk\\k" + QString::number((last + 1) % 7), "v" + next);
    EXPECT_TRUE(extra.isEmpty() || extra == next);
    // The interrupted write must not leave a lock or a damaged log that keeps the next writer out.
    EXPECT_TRUE(store->writeSetting(kClientKey, "bulk", "after", "1"));
}

TEST_F(SettingsStoreTest, AFileThatIsNoStoreIsReportedNotOverwritten)
{
    // These bytes lack SQLite's file header, so the file cannot be taken for a database or for a
    // new, empty store.
    ASSERT_TRUE(writeFile(storeFile(), QByteArray(4096, 'x')));
    auto store = open();
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(store->writeSetting(kClientKey, "a", "b", "c"));
    // A store that failed to open still answers reads, with the caller's default, and refuses
    // writes.
    EXPECT_EQ(store->readSetting(kClientKey, "a", "b", "d"), "d");
    QFile again(storeFile());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray(4096, 'x'));
}

// The check is static and needs no store, so the test goes without the fixture.
TEST(SettingsStoreNames, ProtectedNamesInAnyCase)
{
    for (const char* name :
         {"passwd", "PASSWD", "NewPasswd", "newpasswd", "Password", "notifypasswd", "uploadPasswd"})
        EXPECT_TRUE(SettingsStore::isProtectedName(name)) << name;
    // checkpasswd and mempasswd end like the protected names but hold flags, so matching the
    // ending alone would protect too much.
    for (const char* name : {"checkpasswd", "mempasswd", "user name", ""})
        EXPECT_FALSE(SettingsStore::isProtectedName(name)) << name;
}

} // namespace
