// Two real cataloguing windows share the field clipboard they are handed: a field
// copied in one is pasted into the other; a non-repeatable field already
// there and 099 are refused; the holdings key adds a 920.

#include "FormbmGridSupport.h"

#include "editor/EditActions.h"
#include "editing/DocumentRules.h"

using namespace editor;
using namespace gridqtest;

class TwoWindowsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around every test function and again for every data row, so
    // clipboard, messages and windows start fresh each time and no copied field reaches a later
    // case.
    void init() { m_world = std::make_unique<World>(); }
    void cleanup() { m_world.reset(); }
    void copyInOnePasteInTheOther();
    void refusedPastes_data();
    void refusedPastes();
    void holdingsKeyAddsA920();

private:
    // Selects the field row of tag in w, as a click on its caption does.
    static void selectField(Formbm& w, const QString& tag) { enter(w, rowOf(w, tag), ColCaption); }
    std::unique_ptr<World> m_world;
};

void TwoWindowsTest::copyInOnePasteInTheOther()
{
    // Opens the World's default record, which supplies the 701 copied below; the second window
    // gets a record without one, so a 701 found there can only come from the paste.
    Formbm* first = m_world->open();
    Formbm* second = m_world->open(
        editortest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012000002"}, {"200", "1 ", "|a另一书名"}}));
    QVERIFY(first && second && first != second);
    // Asked before anything is selected or copied, so a build without these commands skips the
    // test and doesn't fail it.
    if (!first->commandAvailable(QStringLiteral("pop_copy"))
        || !first->commandAvailable(QStringLiteral("pop_paste")))
        QSKIP("no copy or paste command in this build");
    first->activateWindow();
    selectField(*first, QStringLiteral("701"));
    // The next check polls for up to 30 seconds while events keep running, so the copy needn't be
    // finished when the command returns. It looks for the tag at ColTag - 1 because cells of a
    // clip row are counted one lower than grid columns.
    QVERIFY(first->runCommand(QStringLiteral("pop_copy")));
    // The copy went into the clipboard the windows were handed, nowhere program-wide.
    QTRY_COMPARE_WITH_TIMEOUT(m_world->services.fields.cliprows.value(0).value(ColTag - 1), QStringLiteral("701"),
                              30000);
    second->activateWindow();
    // The paste works from the selection, so a field is chosen in the second window first.
    selectField(*second, QStringLiteral("200"));
    QVERIFY(second->runCommand(QStringLiteral("pop_paste")));
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(*second, QStringLiteral("701")), QStringLiteral(" 0|a张三|4著"), 30000);
    QVERIFY(rowOf(*second, QStringLiteral("701")) > 0);
    // The source field must remain: the command copies and doesn't move.
    QCOMPARE(fieldText(*first, QStringLiteral("701")), QStringLiteral(" 0|a张三|4著"));
}

// Qt Test finds this function by its _data suffix and runs refusedPastes once for each row added
// here.
void TwoWindowsTest::refusedPastes_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("message");
    QTest::newRow("a non-repeatable field already there")
        << QStringLiteral("200") << QStringLiteral("不能添加重复字段");
    QTest::newRow("the union number") << QStringLiteral("099") << QStringLiteral("不可粘贴099字段!");
}

void TwoWindowsTest::refusedPastes()
{
    QFETCH(QString, tag);
    QFETCH(QString, message);
    Formbm* first = m_world->open();
    Formbm* second = m_world->open(
        editortest::makeRecord(QStringLiteral("cnmarc"), {{"001", "", "012000002"}, {"200", "1 ", "|a另一书名"}}));
    QVERIFY(first && second);
    if (!first->commandAvailable(QStringLiteral("pop_copy"))
        || !first->commandAvailable(QStringLiteral("pop_paste")))
        QSKIP("no copy or paste command in this build");
    selectField(*first, tag);
    QVERIFY(first->runCommand(QStringLiteral("pop_copy")));
    // The second record is opened without a 099, so joining both texts lets one comparison catch a
    // changed 200 as well as a 099 that was pasted after all.
    const QString before = fieldText(*second, QStringLiteral("200")) + fieldText(*second, QStringLiteral("099"));
    selectField(*second, QStringLiteral("200"));
    // Emptied right before the paste, so a message shown while opening or copying can't satisfy
    // the check below.
    m_world->env.messages().shown.clear();
    // The command's own result isn't looked at; the refusal is judged by the message and the
    // unchanged fields.
    second->runCommand(QStringLiteral("pop_paste"));
    QTRY_VERIFY_WITH_TIMEOUT(m_world->env.messages().texts().join(QLatin1Char('|')).contains(message), 30000);
    // Compared after the message has appeared, when the refusal has been decided.
    QCOMPARE(fieldText(*second, QStringLiteral("200")) + fieldText(*second, QStringLiteral("099")), before);
}

void TwoWindowsTest::holdingsKeyAddsA920()
{
    Formbm* w = m_world->open();
    QVERIFY(w);
    // Availability is asked under the action's name, while the key's command further down is
    // called addgc.
    if (!w->actions().available(QStringLiteral("addholdingsfield")))
        QSKIP("no holdings command in this build");
    // Without this check a 920 in the default record could pass for the one the key is to add.
    QVERIFY(fieldText(*w, QStringLiteral("920")).isEmpty());
    selectField(*w, QStringLiteral("701"));
    QVERIFY(w->runCommand(QStringLiteral("addgc")));
    QTRY_VERIFY_WITH_TIMEOUT(fieldText(*w, QStringLiteral("920")).contains(QStringLiteral("CAL01")), 30000);
    QVERIFY(rowOf(*w, QStringLiteral("920")) > 0);
}

// Supplies main with the application object. The moc include after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TwoWindowsTest)
#include "twowindows_qtest.moc"
