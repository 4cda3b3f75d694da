// The real cataloguing window with the submit workflow registered, offscreen:
// 保存到本地库 from the menu stores the record with its note; replace takes
// the identity fields of the union record another window shows, which the
// window became the source by its activation; the own-library rule refuses a
// union record of another library; the other upload items stay disabled.

#include "FormbmGridSupport.h"

#include "shell/LocalStore.h"
#include "shell/ProgramServices.h"
#include "shell/TickSource.h"
#include "submit/UploadStatus.h"
#include "submit/forms/SubmitWindows.h"

#include <QPlainTextEdit>

using namespace editor;
using namespace gridqtest;

namespace {

// The host "union" named in the first section is the one described under hosts. Its url and
// databasename are the strings openUnion hands over as server and database, so a change here must
// be made there too.
const QString kUnionHost = QStringLiteral(
    "[QuillcatClient\\defaulthost1]\nhostname=union\n"
    "[QuillcatClient\\hosts\\union]\nurl=union.example\n"
    "[QuillcatClient\\defaulthost1\\cndatabase]\ndatabasename=cnbib\n"
    "[QuillcatClient\\myapp\\uploadtarget]\nlocaledb=True\ndefaultlan=utf-8\n");

// The record that the other window shows. The library goes into 998 $a, which decides between the
// accepted CAL01 and the refused OTHER. The values of 001, 005, 099 and both 920 fields are the
// ones the replace test looks for in the receiving window.
ColfieldPtr unionRecord(const char* library)
{
    auto record = editortest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012000777"},
                                                                    {"005", "", "20250101000000.0"},
                                                                    {"099", "  ", "|aMRV 100000777|bn"},
                                                                    {"200", "1 ", "|a中文书名。|f张三著"},
                                                                    {"920", "  ", "|aUNI01|z1"},
                                                                    {"920", "  ", "|aUNI02|z1"}});
    record->append(QStringLiteral("998"), QStringLiteral("  "), QStringLiteral("|a") + QLatin1String(library),
                   QStringLiteral("cnmarc"), QStringLiteral("nothing"));
    return record;
}

// Joins the contents of all fields with the tag by ";", so a lost or doubled repeat shows in one
// comparison: the two 920 fields give "|aUNI01|z1;|aUNI02|z1". No such field gives an empty
// string.
QString fieldsOf(Formbm& w, const QString& tag)
{
    QStringList texts;
    const colfield& record = *w.state().editrecord;
    for (int i = 1; i <= record.count(); ++i)
        if (record.Item(i)->id() == tag)
            texts << record.Item(i)->content();
    return texts.join(QLatin1Char(';'));
}

} // namespace

// Qt Test calls init before and cleanup after each test slot, so each one starts with a new World,
// new program services and a store with one signed-in user. The windows talk to each other through
// the global shell state, whose activeCatalogTag names the window that serves as source for a
// replace; cleanup therefore has to clear it.
class FormbmStoreTest : public QObject
{
    Q_OBJECT
private slots:
    // The order matters: the program services come from the world, the pieces are built on those
    // services, and the workflow is registered before any window is opened by a test.
    void init()
    {
        m_world = std::make_unique<World>();
        // The program's services and submit pieces, the options dialog answered by the test.
        m_program.emplace(m_world->env.services());
        m_program->makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
        // Emptied first, so that no pointer to the pieces of the previous test, destroyed in its
        // cleanup, is left in it.
        m_submitPieces = {};
        // The scripted dialog is set before handTo adds the other pieces; the save test relies on
        // its queued answer being the one used.
        m_submitPieces.uploadStatusDialog = &m_answers;
        m_pieces.emplace(*m_program);
        m_pieces->handTo(m_submitPieces);
        // The windows' workflows over those services.
        m_world->services.makeSubmitWorkflow = submit::registerWindows(m_world->env.windows(), *m_program,
                                                                       m_submitPieces);
        // The folder is removed when init returns. It serves only the import, which has put the
        // text into the settings by then.
        QTemporaryDir dir;
        QVERIFY(editortest::importSettings(m_world->env.settings(), dir.path(), kUnionHost));
        // A failure here ends init, and Qt Test then skips the test slot, so the store is not
        // dereferenced below without having been opened.
        QVERIFY(m_world->env.openProgramLocalStore());
        shell::LocalStore& store = *shell::shellState().localDb;
        const int id = store.users().add(QStringLiteral("编目员"), QStringLiteral("pw"), 1);
        // The login is filled in by hand, with the number the store gave the new user, so that the
        // save finds someone signed in and needs no login window.
        shell::LoginState& login = shell::shellState().login;
        login.loginuser = QStringLiteral("编目员");
        login.loginuserid = id;
        login.loginright = 1;
    }
    // The world and its windows go first, because their workflows use the pieces and services; the
    // pieces go before the program services they were built on. The shell state is global and
    // outlives the test, so the store, the login and the source tag are reset by hand.
    void cleanup()
    {
        m_world.reset();
        m_pieces.reset();
        m_program.reset();
        // The store can be null when init stopped before opening it.
        if (shell::shellState().localDb)
            shell::shellState().localDb->close();
        shell::shellState().login = shell::LoginState();
        shell::shellState().windows.activeCatalogTag.clear();
    }
    void saveToTheLocalStoreFromTheMenu();
    void replaceTakesTheUnionRecordOfTheOtherWindow();
    void replaceRefusesAnotherLibrarysRecord();

private:
    // Opens an editor window on a record handed over as if it came from the union server, in
    // contrast to World::open, which the tests use for the user's own window. The caller checks
    // the result for null.
    Formbm* openUnion(const char* library)
    {
        shell::CatalogHandover handover;
        handover.recordHandedOver = true;
        handover.handoverRecord = unionRecord(library);
        handover.handoverFormat = QStringLiteral("cnmarc");
        handover.handoverServer = QStringLiteral("union.example");
        handover.handoverDatabase = QStringLiteral("cnbib");
        handover.handoverRecordClass = 3;
        return editortest::openEditorWindow(m_world->env.opener(), handover);
    }
    std::unique_ptr<World> m_world;
    submit::ScriptedUploadStatus m_answers;
    std::optional<shell::ProgramServices> m_program;
    std::optional<submit::ProgramSubmitPieces> m_pieces; // sign in and ask on m_program
    submit::SharedSubmitServices m_submitPieces;         // m_pieces with the test's options dialog
};

void FormbmStoreTest::saveToTheLocalStoreFromTheMenu()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    QVERIFY(w->commandAvailable(QStringLiteral("mnusavetodb")));
    // The window's workflow serves submit, login and the record requests too
    // (a record that is no union record is refused when asked).
    for (const char* name : {"mnuSubmit", "tool:submit", "mnulogremote", "tool:DelRecord"})
        QVERIFY2(w->commandAvailable(QLatin1String(name)), name);
    // This note must come back as the message column of the stored row.
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtmemo"))->setPlainText(QStringLiteral("待查"));
    // After the leading flag come the edit, finish and language options. Finish 0 is stored as
    // editstatus 1, and language 2 as "utf-8".
    m_answers.queue({false, 0, 0, 2});
    // Answers are queued before the command runs, because the question is asked while it is under
    // way.
    m_world->env.messages().queueAnswer(platform::Answer::Yes);
    QVERIFY(w->runCommand(QStringLiteral("mnusavetodb")));
    // Runs the event loop until the second message appears or 30 seconds pass. value(1) gives an
    // empty string while there is only one message, where an index would be out of range.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->env.messages().texts().value(1),
                              QStringLiteral("保存到客户端临时库成功,记录号为1"), 30000);
    QCOMPARE(m_world->env.messages().texts().value(0), QStringLiteral("是否保存到本地库?"));
    const auto row = shell::shellState().localDb->records().find(1);
    QVERIFY(row);
    QCOMPARE(row->message, QStringLiteral("待查"));
    QCOMPARE(row->language, QStringLiteral("utf-8"));
    // The column can be null, and QCOMPARE wants the same type on both sides, hence the optional
    // around the 1.
    QCOMPARE(row->editstatus, std::optional<int>(1));
    // The window remembers the number of its row, which a later modification needs to find it.
    QCOMPARE(w->state().origin.localrecordid, qint64(1));
    // No at the question stores nothing.
    m_world->env.messages().queueAnswer(platform::Answer::No);
    QVERIFY(w->runCommand(QStringLiteral("mnusavetodb")));
    QCOMPARE(shell::shellState().localDb->records().rows().size(), 1);
}

void FormbmStoreTest::replaceTakesTheUnionRecordOfTheOtherWindow()
{
    Formbm* own = m_world->open();
    QVERIFY(own);
    // Activating a window with the user's own record must not make it the source, so replace still
    // finds no record selected.
    own->activated();
    QVERIFY(own->commandAvailable(QStringLiteral("mnu_replace")));
    m_world->env.messages().shown.clear();
    QVERIFY(own->runCommand(QStringLiteral("mnu_replace")));
    QCOMPARE(m_world->env.messages().texts().value(0), QStringLiteral("没有选中记录!"));

    Formbm* source = openUnion("CAL01");
    QVERIFY(source && source != own);
    source->activated();
    QCOMPARE(shell::shellState().windows.activeCatalogTag, source->tag());
    // The source window can't run replace on itself.
    QVERIFY(!source->command(QStringLiteral("mnu_replace"))->isEnabled());
    own->activated();
    // Going back to the receiving window keeps the tag of the source. If activation overwrote it,
    // replace could never be started from this window.
    QCOMPARE(shell::shellState().windows.activeCatalogTag, source->tag());

    m_world->env.messages().shown.clear();
    QVERIFY(own->runCommand(QStringLiteral("mnu_replace")));
    // Title and ISBN agree (punctuation aside): no question.
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(*own, QStringLiteral("001")), QStringLiteral("012000777"), 30000);
    QCOMPARE(m_world->env.messages().texts(), QStringList());
    QCOMPARE(fieldsOf(*own, QStringLiteral("005")), QStringLiteral("20250101000000.0"));
    // $a comes from the union record, but $b is "u" where the source has "n". Only the start is
    // compared, since more may follow.
    QVERIFY2(fieldsOf(*own, QStringLiteral("099")).startsWith(QStringLiteral("|aMRV 100000777|bu")),
             qPrintable(fieldsOf(*own, QStringLiteral("099"))));
    QCOMPARE(fieldsOf(*own, QStringLiteral("920")), QStringLiteral("|aUNI01|z1;|aUNI02|z1"));
    QVERIFY(own->state().origin.replaced);
    QVERIFY(rowOf(*own, QStringLiteral("920")) > 0);
    // Checks the grid besides the record: the user must see the new number, not only have it
    // stored.
    QCOMPARE(own->grid().text(rowOf(*own, QStringLiteral("001")), ColContent), QStringLiteral("012000777"));
    // The source is only read.
    QCOMPARE(fieldsOf(*source, QStringLiteral("099")), QStringLiteral("|aMRV 100000777|bn"));

    // A second run asks first; Cancel changes nothing.
    const QString before = fieldsOf(*own, QStringLiteral("099"));
    // The list of messages needs no clearing here, as it was found empty after the first run; the
    // question is therefore entry 0.
    m_world->env.messages().queueAnswer(platform::Answer::Cancel);
    QVERIFY(own->runCommand(QStringLiteral("mnu_replace")));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->env.messages().texts().value(0),
                              QStringLiteral("当前已经做过覆盖，是否再做一次?"), 30000);
    QCOMPARE(fieldsOf(*own, QStringLiteral("099")), before);

    // Closing the source leaves no source.
    shell::shellState().closeWithoutPrompt = true;
    source->close();
    QVERIFY(shell::shellState().windows.activeCatalogTag.isEmpty());
}

void FormbmStoreTest::replaceRefusesAnotherLibrarysRecord()
{
    // The library's own code is written before the windows open. "cal01" does not match the
    // "OTHER" in 998 $a, so the replace must be refused.
    m_world->env.settings().writeSetting(platform::kClientKey, QStringLiteral("institution"),
                                         QStringLiteral("regioncode"), QStringLiteral("cal01"));
    Formbm* own = m_world->open();
    Formbm* source = openUnion("OTHER");
    QVERIFY(own && source);
    source->activated();
    own->activated();
    const QString before = fieldsOf(*own, QStringLiteral("001"));
    m_world->env.messages().shown.clear();
    QVERIFY(own->runCommand(QStringLiteral("mnu_replace")));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->env.messages().texts().value(0),
                              QStringLiteral("覆盖操作仅限于本馆提交的记录！"), 30000);
    QCOMPARE(fieldsOf(*own, QStringLiteral("001")), before);
    // The key BM\Level lifts the rule.
    m_world->env.settings().writeSetting(QStringLiteral("BM"), QStringLiteral("Level"), QStringLiteral("x"),
                                         QStringLiteral("1"));
    // The source is still the active one after the refusal, so the command is simply run again,
    // without activating any window.
    QVERIFY(own->runCommand(QStringLiteral("mnu_replace")));
    QTRY_COMPARE_WITH_TIMEOUT(fieldsOf(*own, QStringLiteral("001")), QStringLiteral("012000777"), 30000);
}

QTEST_MAIN(FormbmStoreTest)
#include "formbm_store_qtest.moc"
