// The local save of a window's record on a real mervobm.mdb: the rows it
// writes read back as the same record in each encoding (also through qstore),
// the questions and refusals of a modification and of a check-mode save, the
// preselected encoding, the MARC 21 leader mark, numbers beyond 16 bits, and
// two programs adding to one store at the same moment.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

#include "editor/SubmitWorkflow.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/field.h"
#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "submit/LocalSave.h"
#include "submit/LocalSignIn.h"
#include "submit/SubmitServices.h"
#include "submit/UploadStatus.h"
#include "tools/qstore/QstoreTool.h"

#include <QSet>
#include <QStringEncoder>
#include <QThread>

#include <gtest/gtest.h>

using namespace submit;

namespace {

::testing::Environment* const kGuiApp = ::testing::AddGlobalTestEnvironment(
    new editortest::GuiApplicationEnvironment);

// Answers the sign-in without a dialog: currentUser gives user, and signIn puts next in its place
// and tells whether that is somebody. Because next is kept, a test that leaves it empty gets a
// cancelled login each time it is asked.
class FixedSignIn : public LocalSignIn
{
public:
    LocalUser user;
    int asked = 0;
    // The argument of the latest signIn: true when any user will do, as in edit mode, false when
    // check mode demands a checker.
    bool lastAnyRight = false;
    LocalUser next; // who signs in when asked (nobody: the login is cancelled)
    LocalUser currentUser() const override { return user; }
    bool signIn(bool anyRight) override
    {
        ++asked;
        lastAnyRight = anyRight;
        user = next;
        return user.signedIn();
    }
};

// The title is the third field in both formats, which the tests rely on when they change Item(3).
// The short leader holds positions 05 to 09 and 17 to 18 only: "nam  22" is n, a, m, two blanks,
// 2, 2. The empty 500 of the MARC 21 record has to survive storing as well.
ColfieldPtr sampleRecord(const QString& format)
{
    if (format == QLatin1String("usmarc"))
        return editortest::makeRecord(format, {{"000", "", "nam  22"},
                                               {"001", "", "ocm123"},
                                               {"245", "10", "|aЗаголовок 中文 Title|cby me"},
                                               {"500", "  ", ""}});
    return editortest::makeRecord(
        format, {{"000", "", "nam0 22"}, {"001", "", "012000001"}, {"200", "1 ", "|a中文书名|f张三著"}});
}

// One line a field, tag, indicators and content run together, so that two records can be compared
// as lists and a failure prints the differing field. The leader has no indicators here and becomes
// "000nam  22".
QStringList fieldLines(const colfield& record)
{
    QStringList lines;
    for (int i = 1; i <= record.count(); ++i)
        lines << record.Item(i)->id() + record.Item(i)->indicator() + record.Item(i)->content();
    return lines;
}

// Runs LocalSave against a real store in a temporary folder, with the dialog, the sign-in and the
// messages scripted. A test shapes world.state.origin, queues an answer through save and then
// looks at the rows. By default a cataloguer is signed in and a new CNMARC record is shown.
class LocalSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps googletest from running the test body, so no test works
        // on a store that did not open.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(shell::LocalStore::createDatabase(QDir(dir.path()).filePath(shell::LocalStore::kFileName)));
        ASSERT_TRUE(store.open(dir.path()));
        cataloguer = store.users().add(QStringLiteral("编目员"), QStringLiteral("pw"), 1);
        // The last argument is the user's right: 1 for the cataloguer, 2 for the checker, which
        // check mode demands.
        checker = store.users().add(QStringLiteral("审校员"), QStringLiteral("pw"), 2);
        ASSERT_TRUE(cataloguer && checker);
        signIn.user = LocalUser{QStringLiteral("编目员"), cataloguer, 1};
        world.configure(QStringLiteral("[QuillcatClient\\myapp\\uploadtarget]\nlocaledb=True\ndefaultlan=GBK"));
        services.pieces.uploadStatus = &status;
        services.pieces.uploadStatusDialog = &answers;
        services.pieces.localSignIn = &signIn;
        // The callbacks are filled in by name here, since they need this; they read the members
        // when called, so a test could still change the note before a save.
        context.localStore = [this] { return &store; };
        context.note = [this] { return note; };
        show(QStringLiteral("cnmarc"));
    }
    void show(const QString& format)
    {
        world.show(format, sampleRecord(format));
        // Marks the record as a new one. The tests of modification and check mode set this to
        // false and choose the mode with handoverEditMode.
        world.state.origin.newinstore = true;
    }
    // Queues one answer and runs one save. Edit is 0 to add and 1 to modify; finish 0 and 1 are
    // stored as editstatus 1 and 2 in edit mode; language is 0 for GBK, 1 for ucs-2 and 2 for
    // utf-8. A new LocalSave is made each time, so only the context, the services and the store
    // carry anything over.
    bool save(int edit, int finish, int language)
    {
        answers.queue({false, edit, finish, language});
        return LocalSave(context, services).savetolocalstore();
    }
    int rowCount() { return store.records().rows().size(); }

    // Declared first and so destroyed last, after the store has let go of the database in it.
    QTemporaryDir dir;
    shell::LocalStore store{QStringLiteral("localsave-test")};
    editortest::EditorWorld world;
    UploadStatus status;
    ScriptedUploadStatus answers;
    FixedSignIn signIn;
    shell::LoginState login;
    shell::NoticeState notices;
    shell::WindowFactory windows;
    // Members are initialised in the order declared. Everything handed in here therefore has to
    // stand above this line, and services, built on it, below.
    shell::ProgramServices program{world.settings, world.messages, login, store, notices, windows};
    SubmitServices services{program};
    QString note = QStringLiteral("备注");
    // The members are given by position, so an entry added to SubmitContext must be added at the
    // same place here. The empty ones are not supplied by this fixture.
    editor::SubmitContext context{world.state,
                                  world.actions,
                                  world.views,
                                  {},
                                  {},
                                  {},
                                  world.settings,
                                  world.messages,
                                  {},
                                  {},
                                  [] { return QDate(2026, 3, 9); },
                                  {},
                                  {},
                                  {}};
    int cataloguer = 0;
    int checker = 0;
};

// Saves both formats in the three encodings and reads each row back with the language stored
// beside it, so bytes that did not match their language column would show up as different fields.
TEST_F(LocalSaveTest, RowsReadBackAsTheSameRecordInEachEncoding)
{
    struct Case
    {
        const char* format;
        int language;
        const char* charset;
    };
    for (const Case c : {Case{"cnmarc", 0, "GBK"}, Case{"cnmarc", 1, "ucs-2"}, Case{"cnmarc", 2, "utf-8"},
                         Case{"usmarc", 0, "GBK"}, Case{"usmarc", 1, "ucs-2"}, Case{"usmarc", 2, "utf-8"}}) {
        const QString format = QString::fromLatin1(c.format);
        show(format);
        // Clears the number of the previous pass, so the row looked up below is the one this pass
        // added.
        world.state.origin.localrecordid = 0;
        if (format == QLatin1String("usmarc"))
            world.state.editrecord->Item(3)->setContent(
                QStringLiteral("|aTitle only")); // GBK holds no Cyrillic mix
        // Taken after the title was changed. It serves twice: as the content expected from the
        // store, and to show that the save left the record in the window alone.
        const QStringList before = fieldLines(*world.state.editrecord);
        ASSERT_TRUE(save(0, 1, c.language)) << c.format << c.language;
        const qint64 id = world.state.origin.localrecordid;
        const auto row = store.records().find(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->language, QString::fromLatin1(c.charset));
        EXPECT_EQ(row->marctype, format);
        EXPECT_EQ(row->editid, QString::number(cataloguer));
        // Finish option 1, stored as 2.
        EXPECT_EQ(row->editstatus, 2);
        // The fixed date of the context, 9 March 2026, as eight digits.
        EXPECT_EQ(row->edittime, QStringLiteral("20260309"));
        EXPECT_EQ(row->message, note);
        QStringList expected = before;
        // leader/09 as stored: "a" in Unicode, blank in a code page.
        if (format == QLatin1String("usmarc"))
            expected[0] = QString::fromLatin1(c.language == 0 ? "000nam  22" : "000nam a22");
        ColfieldPtr read = readIso2709(row->language, format, false, row->editmarc);
        ASSERT_TRUE(read);
        QStringList stored = fieldLines(*read);
        // The reader rebuilds the leader; compare its positions 05-09 and 17-18.
        stored[0] = QStringLiteral("000") + read->Item(1)->content();
        EXPECT_EQ(stored, expected) << c.format << c.language;
        // The record under edit keeps its leader as it was.
        EXPECT_EQ(fieldLines(*world.state.editrecord), before);
    }
    // The password given to the user in SetUp; the call of qstore below passes only the user's
    // name.
    qputenv("QUILLON_PASSWORD", "pw");
    QString text;
    QString errors;
    QTextStream out(&text);
    QTextStream err(&errors);
    // qstore is given the folder and opens the store by itself, so the fixture's own connection is
    // closed first. Nothing after this may use store.
    store.close();
    EXPECT_EQ(qstore::run(dir.path(), {"list", QStringLiteral("编目员"), "edit"}, out, err), 0)
        << errors.toStdString();
    // QTextStream holds text back in its buffer, so text may be incomplete until this.
    out.flush();
    EXPECT_TRUE(text.contains(QStringLiteral("中文书名"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Title only"))) << text.toStdString();
    // Six cases gave six rows, all of them the cataloguer's and in the edit list.
    EXPECT_TRUE(text.startsWith(QStringLiteral("第1到6条/6条记录"))) << text.toStdString();
}

TEST_F(LocalSaveTest, ModifyingAnotherUsersRowAsksAndAddsARowOfOneOwn)
{
    shell::MarcRow other;
    other.editid = QString::number(checker);
    // A marker that is easy to recognise: the row must still hold it after the saves.
    other.editmarc = "x";
    other.language = QStringLiteral("utf-8");
    other.marctype = QStringLiteral("cnmarc");
    const qint64 otherId = store.records().insert(other);
    ASSERT_NE(otherId, 0);
    // Makes the window look as if it had opened the checker's row for editing, while the
    // cataloguer is signed in.
    world.state.origin.localrecordid = otherId;
    world.state.origin.newinstore = false;
    world.state.origin.handoverEditMode = true;

    // The row is not the cataloguer's own, so the save asks whether to add a new one instead; No
    // ends it without a row.
    world.messages.queueAnswer(platform::Answer::No);
    EXPECT_FALSE(save(1, 1, 0));
    EXPECT_TRUE(world.messages.texts().contains(QStringLiteral("没找到原记录，是否添加新记录？")));
    EXPECT_EQ(rowCount(), 1);
    // The stored row's encoding was preselected and locked for the modification.
    EXPECT_EQ(answers.specialflags.last(), 2);
    // The answer queued language 0, yet the stored row's utf-8, option 2, is what remains.
    EXPECT_EQ(status.opblanguageflag, 2);

    world.messages.shown.clear();
    // No answer is queued this time; the sink's default lets the save go ahead.
    EXPECT_TRUE(save(1, 1, 0));
    EXPECT_EQ(rowCount(), 2);
    // The window now points at the added row and no longer at the checker's, which is what makes
    // the next modification an update.
    const auto added = store.records().find(world.state.origin.localrecordid);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->editid, QString::number(cataloguer));
    EXPECT_EQ(store.records().find(otherId)->editmarc, QByteArray("x"));
    EXPECT_EQ(world.messages.texts().last(),
              QStringLiteral("保存到客户端临时库成功,记录号为") + QString::number(added->recordid));
    // The next modification updates that row.
    world.messages.shown.clear();
    // Finish 0 this time, so the change of editstatus from 2 to 1 shows that the row was written
    // again. The message of an update carries no number, unlike that of an added row.
    EXPECT_TRUE(save(1, 0, 0));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(store.records().find(added->recordid)->editstatus, 1);
    EXPECT_EQ(world.messages.texts().last(), QStringLiteral("保存到客户端临时库成功"));
}

TEST_F(LocalSaveTest, CheckModeDemandsItsRowAndAChecker)
{
    world.state.origin.newinstore = false;
    world.state.origin.handoverEditMode = false;
    // No row has this number. Check mode refuses at once, where edit mode would offer to add a
    // row.
    world.state.origin.localrecordid = 77;
    signIn.user = LocalUser{QStringLiteral("审校员"), checker, 2};
    EXPECT_FALSE(save(0, 1, 0));
    EXPECT_EQ(world.messages.texts().last(), QStringLiteral("没找到记录，不可修改"));
    EXPECT_EQ(rowCount(), 0);

    shell::MarcRow row;
    row.editid = QString::number(cataloguer);
    row.editmarc = "edited";
    row.language = QStringLiteral("GBK");
    row.marctype = QStringLiteral("cnmarc");
    // Starts as an edited row with editstatus 2; both check saves below must bring it to 3.
    row.editstatus = 2;
    row.checkstatus = 1;
    world.state.origin.localrecordid = store.records().insert(row);
    struct Case
    {
        int finish;
        int editstatus;
        int checkstatus;
    };
    // Finish 2 leaves checkstatus at 1, and finish 1 raises it to 2. Both work on the same row,
    // one after the other.
    for (const Case c : {Case{2, 3, 1}, Case{1, 3, 2}}) {
        EXPECT_TRUE(save(0, c.finish, 1));
        const auto stored = store.records().find(world.state.origin.localrecordid);
        EXPECT_EQ(stored->editstatus, c.editstatus);
        EXPECT_EQ(stored->checkstatus, c.checkstatus);
        EXPECT_EQ(stored->checkid, QString::number(checker));
        EXPECT_EQ(stored->checklan, QStringLiteral("ucs-2"));
        // The check save writes its result to checkmarc, checklan and checkid. The cataloguer's
        // version stays in editmarc as it was.
        EXPECT_EQ(stored->editmarc, QByteArray("edited"));
        EXPECT_FALSE(stored->checkmarc.isEmpty());
    }

    // Nobody signed in: the check-mode sign-in demands right 2, and a
    // cataloguer's right is not enough.
    signIn.user = LocalUser{};
    signIn.next = LocalUser{QStringLiteral("编目员"), cataloguer, 1};
    world.messages.shown.clear();
    EXPECT_FALSE(save(0, 1, 0));
    EXPECT_FALSE(signIn.lastAnyRight);
    EXPECT_EQ(world.messages.texts().last(), QStringLiteral("权限不够"));
}

TEST_F(LocalSaveTest, TheSignInOfAnEditModeSaveTakesAnyRightAndACancelStoresNothing)
{
    signIn.user = LocalUser{};
    // next is still empty, so the login counts as cancelled. user stays empty too, which makes the
    // second save ask again.
    EXPECT_FALSE(save(0, 1, 0));
    EXPECT_TRUE(signIn.lastAnyRight);
    EXPECT_EQ(world.messages.texts().last(), QStringLiteral("没找到该用户"));
    EXPECT_EQ(rowCount(), 0);
    signIn.next = LocalUser{QStringLiteral("编目员"), cataloguer, 1};
    EXPECT_TRUE(save(0, 1, 0));
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(LocalSaveTest, CancelOrAFailedCheckStoresNothing)
{
    answers.queueCancel();
    // Called directly, since save would queue an answer behind the cancel.
    EXPECT_FALSE(LocalSave(context, services).savetolocalstore());
    // Stops the second save after the dialog has been answered but before a row is written.
    context.checkmarc = [](int, const QString&) { return false; };
    EXPECT_FALSE(save(0, 1, 0));
    EXPECT_EQ(rowCount(), 0);
    // The dialog's choice stays for the upload.
    EXPECT_EQ(world.state.upload.uploadaction, 1);
}

TEST_F(LocalSaveTest, ARecordTheWriterRefusesIsNamedWithItsCauseAndNothingIsStored)
{
    struct Case
    {
        const char* name;
        QString note;
        int notes;
        int language;
        const char* shown;
    };
    // Each case passes one limit only. 6000 Chinese characters take two bytes each in GBK, 12000
    // for one field. Twelve fields of 9000 letters stay under 9999 each but make more than 108000
    // bytes together. The Thai letter has no place in GBK.
    const Case cases[] = {
        {"long field", QString(6000, QChar(0x4e2d)), 1, 0, "marc记录出错：字段330超过9999字节"},
        {"long record", QString(9000, QLatin1Char('x')), 12, 2, "marc记录出错：记录超过99999字节"},
        {"character", QStringLiteral("泰文ก字"), 1, 0, "marc记录出错：字段330的字符“ก”不能以GBK编码保存"},
    };
    for (const Case& c : cases) {
        // A new record for each case, or the notes of the previous one would still be in it and
        // could cause the refusal.
        show(QStringLiteral("cnmarc"));
        for (int i = 0; i < c.notes; ++i)
            world.state.editrecord->append(QStringLiteral("330"), QStringLiteral("  "),
                                           QStringLiteral("|a") + c.note, QStringLiteral("cnmarc"),
                                           QStringLiteral("nothing"));
        world.messages.shown.clear();
        EXPECT_FALSE(save(0, 1, c.language)) << c.name;
        // The cause first, then the error report every writer failure gives.
        ASSERT_FALSE(world.messages.texts().isEmpty()) << c.name;
        EXPECT_EQ(world.messages.texts().first(), QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(rowCount(), 0) << c.name;
    }
}

// A submit's save of a record whose own row the window knows updates that row,
// whatever the dialog answers; the menu's save adds a row for "新增记录".
TEST_F(LocalSaveTest, EverySubmitOfOneRecordKeepsOneRow)
{
    // Only the edit option varies between calls; finish stays 1 and the encoding GBK.
    const auto submitSave = [this](int edit) {
        answers.queue({false, edit, 1, 0});
        return LocalSave(context, services, LocalSave::Purpose::Submit).savetolocalstore();
    };
    ASSERT_TRUE(submitSave(0));
    const qint64 id = world.state.origin.localrecordid;
    ASSERT_NE(id, 0);
    // Changes the title after the first save, so that the updates have something new to store and
    // the search for its bytes below proves that they did.
    world.state.editrecord->Item(3)->setContentSplitLater(QStringLiteral("|a改过的书名"));
    // Even edit 0, which asks for a new row, must update here. The message without a number tells
    // an update from an added row.
    for (int edit : {0, 1, 0}) {
        world.messages.shown.clear();
        ASSERT_TRUE(submitSave(edit)) << edit;
        EXPECT_EQ(world.messages.texts(), QStringList{QStringLiteral("保存到客户端临时库成功")}) << edit;
    }
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(world.state.origin.localrecordid, id);
    EXPECT_TRUE(store.records().find(id)->editmarc.contains(
        QByteArray(QStringEncoder("GBK").encode(QStringLiteral("改过的书名")))));
    // Another user's row is not the window's own: the submit adds one of its own.
    signIn.user = LocalUser{QStringLiteral("审校员"), checker, 2};
    ASSERT_TRUE(submitSave(0));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_NE(world.state.origin.localrecordid, id);
    // The menu's save keeps the dialog's choice.
    EXPECT_TRUE(save(0, 1, 0));
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(LocalSaveTest, TheStoredLanguagePreselectsTheEncoding)
{
    struct Case
    {
        const char* language;
        int option;
    };
    // The comparison with "utf-8" is exact: in capitals it falls back to option 0, like GBK.
    // "UCS-2" and "unicode" both mean option 1.
    for (const Case c :
         {Case{"utf-8", 2}, Case{"UTF-8", 0}, Case{"UCS-2", 1}, Case{"unicode", 1}, Case{"GBK", 0}, Case{"", 0}}) {
        EXPECT_EQ(LocalSave::languageOption(QString::fromLatin1(c.language)), c.option) << c.language;
    }
    EXPECT_TRUE(save(0, 1, 0));
    EXPECT_EQ(answers.specialflags.last(), -1); // no row yet: the default encoding
}

TEST_F(LocalSaveTest, NumbersBeyondSixteenBitsAreKept)
{
    shell::MarcRow big;
    // Above 32767, the largest signed 16-bit number. insert keeps a number given in the row and
    // returns it.
    big.recordid = 41000;
    big.editid = QString::number(cataloguer);
    big.marctype = QStringLiteral("cnmarc");
    ASSERT_EQ(store.records().insert(big), 41000);
    EXPECT_TRUE(save(0, 1, 0));
    // The new row takes the highest number plus one.
    EXPECT_EQ(world.state.origin.localrecordid, 41001);
    // The modification has to find row 41001 again by the number kept in the window. If the number
    // were cut to 16 bits the row would not be found, and the count would not stay at two.
    EXPECT_TRUE(save(1, 1, 0));
    EXPECT_EQ(rowCount(), 2);
}

// Another program on the same store: its own connection in its own thread.
class AddingProgram : public QThread
{
public:
    AddingProgram(const QString& folder, const QString& name, int rows)
        : m_folder(folder), m_name(name), m_rows(rows)
    {
    }
    // Filled by the thread, so it is read only after wait has returned.
    QList<qint64> ids;

protected:
    void run() override
    {
        // Built in run and not in the constructor, because the constructor still runs in the
        // thread of the test.
        shell::LocalStore store(m_name);
        // A store that does not open leaves ids empty; the test notices by the count of numbers.
        if (!store.open(m_folder))
            return;
        shell::MarcRow row;
        row.editid = QStringLiteral("1");
        row.marctype = QStringLiteral("cnmarc");
        row.editmarc = m_name.toUtf8();
        // Both threads run this loop against one database, so choosing a number and storing the
        // row must hold up when the other program adds in between. A 0 among the results would
        // mean a row that was not added.
        for (int i = 0; i < m_rows; ++i)
            ids << LocalSave::addRow(store, row);
    }

private:
    QString m_folder;
    QString m_name;
    int m_rows;
};

TEST_F(LocalSaveTest, TwoProgramsAddingAtOnceGetTwoNumbers)
{
    constexpr int kRows = 40;
    AddingProgram first(dir.path(), QStringLiteral("program-one"), kRows);
    AddingProgram second(dir.path(), QStringLiteral("program-two"), kRows);
    first.start();
    second.start();
    // Gives each thread up to two minutes. After this both have ended and their lists can be read.
    ASSERT_TRUE(first.wait(120000) && second.wait(120000));
    // A set drops repeats, so a number handed out twice would leave fewer than 80 entries.
    QSet<qint64> numbers;
    for (qint64 id : first.ids + second.ids) {
        EXPECT_NE(id, 0);
        numbers.insert(id);
    }
    EXPECT_EQ(numbers.size(), 2 * kRows);
    // Counted through the fixture's own connection, which shows that the rows of both programs are
    // in the store and none replaced another.
    EXPECT_EQ(rowCount(), 2 * kRows);
}

} // namespace
