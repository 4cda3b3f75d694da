// User administration rules: the cell rules of the grid, the rights checks of
// every change, the delete guard and question, and that no change leaves the
// store without a user who can administer users.

#include "support/ShellTestEnvironment.h"

#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/UserAdministration.h"

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;
using Deletion = UserAdministration::Deletion;
using platform::Answer;

namespace {

// Checks UserAdministration at two levels: its static text rules are called directly, while every
// change runs against an opened local store holding an administrator, an editor with right 1 and a
// checker with right 2. A fixture test logs in by writing an id and a right into the shared shell
// state, makes its changes through an object built over that store and login, then compares the
// return value, the stored users and the message texts. Messages pile up until cleared, so each
// comparison covers everything shown since the start or the last clear. Answers are queued before
// the call that asks.
struct CellCase
{
    int column;
    QString text;
    QString breach; // empty: accepted
};

TEST(UserCellRules, EachColumnAcceptsAndRefusesAsItSays)
{
    const QString nameEmpty = QStringLiteral("用户名项不能为空");
    const QString nameLong = QStringLiteral("用户名项不能多于10个字符");
    const QString passwordLong = QStringLiteral("用户口令项不能多于10个字符");
    const QString rightEmpty = QStringLiteral("用户权限项只能为0,1，2，3");
    const QString rightBad = QStringLiteral("用户权限须为0,1,2,3");
    // The length limits are probed on both sides: ten characters pass, eleven fail, and ten
    // Chinese characters pass too, so characters are counted and not bytes. The right is read as a
    // number, which is why "2.0" passes while "1.5" and "inf" do not. An empty right has a message
    // of its own, different from the one for a wrong value.
    const CellCase cases[] = {
        {UserAdministration::ColUserId, QStringLiteral("7"), QStringLiteral("用户ID项为自动编号")},
        {UserAdministration::ColUserName, QStringLiteral("0123456789"), {}},
        {UserAdministration::ColUserName, QStringLiteral("01234567890"), nameLong},
        {UserAdministration::ColUserName, QStringLiteral("编目员编目员编目员编"), {}},
        {UserAdministration::ColUserName, QString(), nameEmpty},
        {UserAdministration::ColPassword, QString(), {}},
        {UserAdministration::ColPassword, QStringLiteral("0123456789"), {}},
        {UserAdministration::ColPassword, QStringLiteral("01234567890"), passwordLong},
        {UserAdministration::ColRight, QStringLiteral("2.0"), {}},
        {UserAdministration::ColRight, QStringLiteral("0"), {}},
        {UserAdministration::ColRight, QStringLiteral("3"), {}},
        {UserAdministration::ColRight, QStringLiteral("4"), rightBad},
        {UserAdministration::ColRight, QStringLiteral("-1"), rightBad},
        {UserAdministration::ColRight, QStringLiteral("1.5"), rightBad},
        {UserAdministration::ColRight, QStringLiteral("a"), rightBad},
        {UserAdministration::ColRight, QStringLiteral("inf"), rightBad},
        {UserAdministration::ColRight, QString(), rightEmpty},
        {UserAdministration::ColRemark, QString(200, QLatin1Char('x')), {}},
    };
    for (const CellCase& c : cases) {
        // QString compares null and empty as equal, so an accepted cell may return either.
        EXPECT_EQ(UserAdministration::cellRuleBreach(c.column, c.text), c.breach)
            << c.column << " " << c.text.toStdString();
    }
    // The table shows only that "2.0" is accepted; this pins the whole number it turns into.
    EXPECT_EQ(UserAdministration::parseRight(QStringLiteral("2.0")), 2);
}

// The caller passes in the hint now shown. A column without a hint of its own hands that text
// back, so moving to the remark or id column leaves the display unchanged.
TEST(UserCellRules, TheHintFollowsTheColumnAndKeepsItsTextElsewhere)
{
    const QString previous = UserAdministration::hint(UserAdministration::ColRight, {});
    EXPECT_TRUE(previous.startsWith(QStringLiteral("用户权限项只能为1,2")));
    EXPECT_EQ(UserAdministration::hint(UserAdministration::ColRemark, previous), previous);
    EXPECT_EQ(UserAdministration::hint(UserAdministration::ColUserId, previous), previous);
    EXPECT_NE(UserAdministration::hint(UserAdministration::ColUserName, previous), previous);
}

class UserAdministrationTest : public ::testing::Test
{
protected:
    // The store has to be open before store() is used, as that dereferences the shell state's
    // pointer. The tests count on the seeded administrator having id 1. A failed ASSERT here makes
    // gtest skip the test body.
    void SetUp() override
    {
        ASSERT_TRUE(env.openProgramLocalStore());
        LocalUserTable& users = store().users();
        ASSERT_TRUE(users.seedAdministrator(QStringLiteral("admin-pass")));
        editor = users.add(QStringLiteral("editor"), QStringLiteral("e"), 1);
        checker = users.add(QStringLiteral("checker"), QStringLiteral("c"), 2);
        // add() reports failure as 0, and an id of 0 would make the later lookups meaningless.
        ASSERT_NE(editor, 0);
        ASSERT_NE(checker, 0);
        logInAs(1, 2);
    }

    LocalStore& store() { return *shellState().localDb; }
    // Changes the login state only and leaves the store alone, so a test can make the two disagree
    // on a user's right.
    void logInAs(int userid, int right)
    {
        shellState().login.loginuserid = userid;
        shellState().login.loginright = right;
    }
    // Built anew on each call; a test that switches the login calls it again afterwards.
    UserAdministration admin() { return {store(), shellState().login, env.messages()}; }
    QStringList messages() { return env.messages().texts(); }
    // An unknown id gives the right of a default LocalUser instead of dereferencing an empty
    // optional.
    int rightOf(int userid) { return store().users().find(userid).value_or(LocalUser{}).userright; }

    ShellTestEnvironment env;
    int editor = 0;
    int checker = 0;
};

TEST_F(UserAdministrationTest, OpeningWithoutTheCheckingRightAsksToLogInAgain)
{
    struct Case
    {
        int userid;
        int right;
        Answer answer;
        bool loginSucceeds;
        bool opens;
        bool asked;
    };
    // Right 2 opens at once without a question. Otherwise No refuses even where the login would
    // succeed, and after Yes the login's result decides.
    const Case cases[] = {
        {1, 2, Answer::Yes, false, true, false},      {editor, 1, Answer::No, true, false, true},
        {editor, 1, Answer::Yes, false, false, true}, {editor, 1, Answer::Yes, true, true, true},
        {0, 0, Answer::Yes, true, true, true},
    };
    for (const Case& c : cases) {
        env.messages().shown.clear();
        logInAs(c.userid, c.right);
        // Queued only where a question is expected, so no unused answer is left for the next case.
        if (c.asked)
            env.messages().queueAnswer(c.answer);
        bool loginRan = false;
        // The callback stands in for the login and returns a result without touching the login
        // state. The fourth case therefore opens although the state still says right 1.
        const bool opens = UserAdministration::mayOpen(shellState().login, env.messages(), [&] {
            loginRan = true;
            return c.loginSucceeds;
        });
        EXPECT_EQ(opens, c.opens) << c.userid;
        EXPECT_EQ(loginRan, c.asked && c.answer == Answer::Yes);
        EXPECT_EQ(messages(), c.asked ? QStringList{QStringLiteral("权限不够，是否重新登录？")} : QStringList{});
    }
}

TEST_F(UserAdministrationTest, EveryChangeChecksTheRightOfTheLoggedInUserInTheStore)
{
    logInAs(editor, 2); // the state says 2, the store says 1
    UserAdministration a = admin();
    LocalUser changed = *store().users().find(checker);
    changed.remark = QStringLiteral("x");
    EXPECT_EQ(a.addUser({0, QStringLiteral("new"), 1, {}}, QStringLiteral("p")), 0);
    EXPECT_FALSE(a.changeUser(changed));
    EXPECT_EQ(a.deleteUser(checker), Deletion::Refused);
    // One message for each of the three refused changes, and nothing besides.
    EXPECT_EQ(messages(), QStringList(3, QStringLiteral("权限不够")));
    EXPECT_EQ(store().users().all().size(), 3);
    EXPECT_TRUE(store().users().find(checker)->remark.isNull());
}

TEST_F(UserAdministrationTest, AddingRefusesAMissingOrDuplicateNameOrPasswordAs16389)
{
    UserAdministration a = admin();
    const QString refused = QStringLiteral("用户名和密码输入重复或为空");
    EXPECT_EQ(a.addUser({0, QStringLiteral("nopass"), 1, {}}, QString()), 0);
    EXPECT_EQ(a.addUser({0, QString(), 1, {}}, QStringLiteral("p")), 0);
    // Differs from the stored "editor" in case only, so names are compared without regard to case.
    EXPECT_EQ(a.addUser({0, QStringLiteral("EDITOR"), 1, {}}, QStringLiteral("p")), 0);
    EXPECT_EQ(messages(), QStringList(3, refused));
    for (const auto& shown : env.messages().shown)
        EXPECT_EQ(shown.title, QStringLiteral("Quillon"));
    const int added = a.addUser({0, QStringLiteral("new"), 3, QStringLiteral("r")}, QStringLiteral("p"));
    // Rules out the failure value 0 as well, since checker is not 0.
    EXPECT_GT(added, checker);
    EXPECT_TRUE(store().users().verifyLogin(QStringLiteral("new"), QStringLiteral("p")));
}

TEST_F(UserAdministrationTest, ATypedPasswordReplacesTheStoredOneAndAnEmptyOneKeepsIt)
{
    UserAdministration a = admin();
    LocalUser user = *store().users().find(editor);
    EXPECT_TRUE(a.changeUser(user, QStringLiteral("newpass")));
    EXPECT_TRUE(store().users().verifyLogin(QStringLiteral("editor"), QStringLiteral("newpass")));
    // The empty password is passed explicitly; the login checked next must still work with the one
    // set before.
    EXPECT_TRUE(a.changeUser(user, QStringLiteral("")));
    EXPECT_TRUE(store().users().verifyLogin(QStringLiteral("editor"), QStringLiteral("newpass")));
    // Renaming to a name another user holds is refused with the same text as adding a duplicate.
    user.username = QStringLiteral("checker");
    EXPECT_FALSE(a.changeUser(user));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("用户名和密码输入重复或为空")});
}

TEST_F(UserAdministrationTest, DeleteGuardsOwnedRecordsAndAsksFirst)
{
    // The checker appears only as the one who checked the record, while user 1 edited it. That
    // alone must block the deletion.
    MarcRow checkedOnly;
    checkedOnly.editid = QStringLiteral("1");
    checkedOnly.checkid = QString::number(checker);
    ASSERT_NE(store().records().insert(checkedOnly), 0);
    UserAdministration a = admin();

    EXPECT_EQ(a.deleteUser(checker), Deletion::Refused);
    // The guard's message is the only one, so the question is not asked when the deletion is
    // refused.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("在数据库中还有该用户所编辑或校对的记录，该用户不可删除！")});

    env.messages().shown.clear();
    env.messages().queueAnswer(Answer::Cancel);
    EXPECT_EQ(a.deleteUser(editor), Deletion::Cancelled);
    EXPECT_TRUE(store().users().find(editor));
    // ASSERT rather than EXPECT, because the following lines index the first entry.
    ASSERT_EQ(env.messages().shown.size(), 1);
    EXPECT_EQ(env.messages().shown[0].text, QStringLiteral("确定删除此项纪录 "));
    EXPECT_EQ(env.messages().shown[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(env.messages().shown[0].icon, platform::Icon::Information);

    env.messages().queueAnswer(Answer::Ok);
    EXPECT_EQ(a.deleteUser(editor), Deletion::Deleted);
    EXPECT_FALSE(store().users().find(editor));
}

TEST_F(UserAdministrationTest, NobodyIsLeftWithoutAnAdministrator)
{
    UserAdministration a = admin();
    EXPECT_EQ(a.deleteUser(1), Deletion::Refused); // oneself
    LocalUser demoted = *store().users().find(checker);
    demoted.userright = 1;
    // Leaves user 1 as the only user with right 2 or more, which the next change relies on.
    EXPECT_TRUE(a.changeUser(demoted)); // another administrator remains
    LocalUser me = *store().users().find(1);
    me.userright = 1;
    EXPECT_FALSE(a.changeUser(me)); // the last one
    EXPECT_EQ(rightOf(1), 2);

    logInAs(checker, 2);
    demoted.userright = 2;
    // These two updates go straight to the store, past the rules, and swap the roles: the checker
    // gets right 2 and user 1 drops to 1.
    ASSERT_TRUE(store().users().update(demoted));
    ASSERT_TRUE(store().users().update({1, QStringLiteral("admin"), 1, {}}));
    // The checker is now both the logged-in user and the last administrator; the message expected
    // below shows that the check for oneself answers first.
    EXPECT_EQ(admin().deleteUser(checker), Deletion::Refused);
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("不能删除当前登录的用户"),
                                       QStringLiteral("必须保留至少一个权限为2或3的用户"),
                                       QStringLiteral("不能删除当前登录的用户")}));
}

TEST_F(UserAdministrationTest, StoreFailuresAreReportedNotDropped)
{
    UserAdministration a = admin();
    // Closed after the object was built, so the calls below meet a store that stops working under
    // them.
    store().close();
    EXPECT_TRUE(a.users().isEmpty());
    EXPECT_EQ(a.addUser({0, QStringLiteral("x"), 1, {}}, QStringLiteral("p")), 0);
    // Listing the users and adding one leave two messages between them; the empty list alone would
    // look like a store without users.
    EXPECT_EQ(messages().size(), 2);
}

} // namespace
