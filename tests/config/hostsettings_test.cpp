// The host page as logic: what each operation leaves in the store, the
// database and port rules, the defaults written back on show, and the
// credentials connection() gives before and after a remembered login.

#include "config/HostSettings.h"
#include "tests/config/ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::kClientKey;

// Remembered logins live in static state shared by all HostSettings objects, so they are cleared
// before and after each test. Otherwise a login from one test could answer for a host in another.
class Hosts : public testing::Test
{
protected:
    void SetUp() override { config::HostSettings::forgetSessionLogins(); }
    void TearDown() override { config::HostSettings::forgetSessionLogins(); }

    // A page that addOrModify accepts as it stands. Tests change only the field they are about, so
    // a refusal can be traced to that field.
    config::HostPage filled(const QString& host)
    {
        config::HostPage page;
        page.host = host;
        page.url = "127.0.0.1";
        page.port = "210";
        page.language = "unicode(UTF-8)";
        page.description = "d";
        return page;
    }

    configtest::StoreWorld world;
    // Declared after world, whose store and messages it is built with.
    config::HostSettings hosts{world.store(), world.messages()};
};

TEST_F(Hosts, AddWritesTheListingAndTheValuesInOrder)
{
    config::HostPage page = filled(QString::fromUtf8("国图"));
    page.userName = "u";
    page.password = "secret";
    page.remember = true;
    page.version3 = true;
    page.databaseText = "Default";
    ASSERT_TRUE(hosts.addOrModify(page));
    EXPECT_EQ(world.names(kClientKey, "Hosts\\HostListing"), QStringList{QString::fromUtf8("国图")});
    // pairs lists the values in the order they were written, so this fixes the order as well as
    // the content. The single remember box sets both checkpasswd and mempasswd, and an empty
    // database list with "Default" typed stores that name.
    EXPECT_EQ(world.pairs(kClientKey, QString::fromUtf8("Hosts\\国图")),
              QStringList({QString::fromUtf8("name=国图"), "description=d", "port=210", "URL=127.0.0.1",
                           "language=unicode(UTF-8)", "checkuser=False", "username=u", "passwd=secret",
                           "checkpasswd=True", "mempasswd=True", "multiDB=False", "version=3",
                           "database=Default"}));
    EXPECT_TRUE(world.messages().shown.isEmpty());
    EXPECT_EQ(page.hosts, QStringList{QString::fromUtf8("国图")});
}

// The two boxes as entered, then the user name, password and checkpasswd expected in the store.
struct CredentialCase
{
    bool anonymous;
    bool remember;
    const char* user;
    const char* passwd;
    const char* checkpasswd;
};

class Credentials : public Hosts, public testing::WithParamInterface<CredentialCase>
{};

TEST_P(Credentials, StoredAsTheCheckBoxesSay)
{
    const CredentialCase c = GetParam();
    config::HostPage page = filled("h");
    page.anonymous = c.anonymous;
    page.remember = c.remember;
    page.userName = "u";
    page.password = "p";
    ASSERT_TRUE(hosts.addOrModify(page));
    EXPECT_EQ(world.client("Hosts\\h", "username"), c.user);
    EXPECT_EQ(world.client("Hosts\\h", "passwd"), c.passwd);
    EXPECT_EQ(world.client("Hosts\\h", "checkpasswd"), c.checkpasswd);
    EXPECT_EQ(world.client("Hosts\\h", "mempasswd"), c.checkpasswd);
    EXPECT_EQ(world.client("Hosts\\h", "checkuser"), c.anonymous ? "True" : "False");
}

// Anonymous wins over remember: with both on, neither name nor password is stored. Without
// remember the name is kept and the password dropped.
INSTANTIATE_TEST_SUITE_P(Boxes, Credentials,
                         testing::Values(CredentialCase{true, true, "", "", "False"},
                                         CredentialCase{false, false, "u", "", "False"},
                                         CredentialCase{false, true, "u", "p", "True"}));

// The databases already in the list, the name typed beside them, and the comma-separated value
// that must be stored.
struct DatabaseCase
{
    QStringList list;
    const char* typed;
    const char* stored;
};

class Databases : public Hosts, public testing::WithParamInterface<DatabaseCase>
{};

TEST_P(Databases, TheListAndATypedNameAreStoredNeverEmpty)
{
    // Runs each case twice on the same host: first as an add, then as a modification of the host
    // the first pass stored.
    for (bool modify : {false, true}) {
        config::HostPage page = filled("h");
        page.databases = GetParam().list;
        page.databaseText = GetParam().typed;
        if (modify) {
            // Puts another value in place, so the second pass cannot succeed on what the first one
            // left behind.
            world.store().writeSetting(kClientKey, "Hosts\\h", "database", "old");
            world.messages().queueAnswer(platform::Answer::Ok);
        }
        ASSERT_TRUE(hosts.addOrModify(page));
        EXPECT_EQ(world.client("Hosts\\h", "database"), GetParam().stored) << modify;
        // The page is brought in line with the store, including a "default" that was filled in.
        EXPECT_EQ(page.databases.join(','), GetParam().stored) << modify;
    }
}

// A typed name is appended unless it is already listed: "a" with "b" gives "a,b", while "a,b" with
// "a" stays "a,b". Nothing listed and nothing typed gives "default".
INSTANTIATE_TEST_SUITE_P(Cases, Databases,
                         testing::Values(DatabaseCase{{}, "", "default"}, DatabaseCase{{}, "Books", "Books"},
                                         DatabaseCase{{"a"}, "", "a"}, DatabaseCase{{"a"}, "b", "a,b"},
                                         DatabaseCase{{"a", "b"}, "a", "a,b"},
                                         DatabaseCase{{"a", "b"}, "", "a,b"}));

TEST_F(Hosts, RefusalsWriteNothing)
{
    struct Refusal
    {
        const char* host;
        const char* port;
        const char* language;
        const char* message;
    };
    // The port limits are tested at their edges: 0 and 65536 lie just outside 1 to 65535, and
    // "000210" is refused for its six digits although its value is 210. A backslash in a host name
    // would split the key path "Hosts\\name" into a deeper key.
    const Refusal refusals[] = {
        {"", "210", "GBK", "请完全填写域值"},
        {"h", "", "GBK", "请完全填写域值"},
        {"h", "210", "", "请完全填写域值"},
        {"h", "2x0", "GBK", "对不起，端口不正确，请重新输入！"},
        {"h", "0", "GBK", "对不起，端口不正确，请重新输入！"},
        {"h", "65536", "GBK", "对不起，端口不正确，请重新输入！"},
        {"h", "000210", "GBK", "对不起，端口不正确，请重新输入！"},
        {"a\\b", "210", "GBK", "主机名称不能含有\"\\\"或控制字符，请重新输入！"},
        {"a\tb", "210", "GBK", "主机名称不能含有\"\\\"或控制字符，请重新输入！"},
        {"  ", "210", "GBK", "主机名称不能含有\"\\\"或控制字符，请重新输入！"},
    };
    for (const Refusal& r : refusals) {
        world.messages().shown.clear();
        config::HostPage page = filled(QString::fromUtf8(r.host));
        page.port = r.port;
        page.language = r.language;
        EXPECT_FALSE(hosts.addOrModify(page)) << r.host << r.port;
        EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8(r.message)}) << r.host << r.port;
    }
    // No refusal may leave even an empty section behind, so the client key must have no subkeys at
    // all.
    EXPECT_TRUE(world.store().subkeys("QuillcatClient").isEmpty());
}

TEST_F(Hosts, ModifyAsksAndCancelWritesNothing)
{
    config::HostPage page = filled("h");
    ASSERT_TRUE(hosts.addOrModify(page));
    page.description = "changed";
    // The question comes only for a host that is already stored; the first add above needed no
    // answer.
    world.messages().queueAnswer(platform::Answer::Cancel);
    EXPECT_FALSE(hosts.addOrModify(page));
    EXPECT_EQ(world.messages().texts().last(), QString::fromUtf8("是否修改主机?"));
    EXPECT_EQ(world.client("Hosts\\h", "description"), "d");
    // The store compares names without letter case: "H" is the same host.
    page.host = "H";
    world.messages().queueAnswer(platform::Answer::Ok);
    EXPECT_TRUE(hosts.addOrModify(page));
    EXPECT_EQ(world.client("Hosts\\h", "description"), "changed");
    // Still one host under its first spelling: modifying as "H" neither renames it nor adds a
    // second entry.
    EXPECT_EQ(hosts.hostList(), QStringList{"h"});
}

TEST_F(Hosts, ShowWritesMissingDefaultsBackAndUnticksRememberWithoutUser)
{
    // A host with only an address, a language and databases, so every other setting has to be
    // filled in by show.
    ASSERT_TRUE(world.importReg("[Hosts\\HostListing]\r\n\"old\"=\"old\"\r\n\r\n"
                                "[Hosts\\old]\r\n\"URL\"=\"z.example\"\r\n\"language\"=\"big5\"\r\n"
                                "\"database\"=\"a,b\"\r\n"));
    config::HostPage page;
    page.host = "old";
    hosts.show(page);
    EXPECT_EQ(world.client("Hosts\\old", "checkuser"), "True");
    EXPECT_EQ(world.client("Hosts\\old", "mempasswd"), "True");
    EXPECT_EQ(world.client("Hosts\\old", "multiDB"), "False");
    EXPECT_EQ(world.client("Hosts\\old", "version"), "2");
    EXPECT_TRUE(page.anonymous);
    // The remember default just written back is True, but the host has no user name, so the page
    // shows the box cleared and gives the message.
    EXPECT_FALSE(page.remember);
    EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8("对不起，请输入用户名和口令!")});
    EXPECT_EQ(page.databases, QStringList({"a", "b"}));
    // A language the list does not offer shows nothing, which add refuses.
    EXPECT_EQ(page.language, "");
    // Fills in the missing port, so that the empty language is the only reason left for the
    // refusal.
    page.port = "210";
    world.messages().shown.clear();
    EXPECT_FALSE(hosts.addOrModify(page));
    EXPECT_EQ(world.messages().texts(), QStringList{QString::fromUtf8("请完全填写域值")});
}

TEST_F(Hosts, DatabaseButtonsOfAListedAndOfANewHost)
{
    config::HostPage page = filled("h");
    page.databaseText = "a";
    ASSERT_TRUE(hosts.addOrModify(page));
    page.databaseText = "b";
    // For a listed host the change goes to the store at once, without addOrModify.
    ASSERT_TRUE(hosts.addDatabase(page));
    EXPECT_EQ(world.client("Hosts\\h", "database"), "a,b");
    page.databaseText = "b";
    EXPECT_FALSE(hosts.addDatabase(page));
    EXPECT_EQ(world.messages().texts().last(), QString::fromUtf8("数据库名重复"));
    // Database names are compared with letter case, unlike host names, so "B" is accepted beside
    // "b".
    page.databaseText = "B";
    EXPECT_TRUE(hosts.addDatabase(page));
    EXPECT_EQ(world.client("Hosts\\h", "database"), "a,b,B");
    for (const char* db : {"a", "b", "B"}) {
        page.databaseText = db;
        ASSERT_TRUE(hosts.deleteDatabase(page));
    }
    // Deleting the last database puts "default" in its place, so the list is never empty. That
    // lone "default" cannot be deleted, as the refusal below shows.
    EXPECT_EQ(world.client("Hosts\\h", "database"), "default");
    EXPECT_EQ(page.databases, QStringList{"default"});
    page.databaseText = "default";
    EXPECT_FALSE(hosts.deleteDatabase(page));

    // A host not yet added gets its databases with the host.
    config::HostPage fresh = filled("new");
    // For a host that is not listed, addDatabase changes only the page; "x" reaches the store with
    // addOrModify.
    fresh.databaseText = "x";
    ASSERT_TRUE(hosts.addDatabase(fresh));
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\Hosts\\new"));
    ASSERT_TRUE(hosts.addOrModify(fresh));
    EXPECT_EQ(world.client("Hosts\\new", "database"), "x");
}

TEST_F(Hosts, DeleteTakesTheSectionAndTheDefaultSearchEntries)
{
    // NewUser is a value the host page does not write; it has to go too, because the whole section
    // is deleted. Host k is there to show that its entries are left alone.
    ASSERT_TRUE(world.importReg("[Hosts\\HostListing]\r\n\"h\"=\"h\"\r\n\"k\"=\"k\"\r\n\r\n"
                                "[Hosts\\h]\r\n\"NewUser\"=\"x\"\r\n\r\n"
                                "[searchhost\\member]\r\n\"h\"=\"h\"\r\n\"k\"=\"k\"\r\n\r\n"
                                "[searchhost\\h]\r\n\"a\"=\"a\"\r\n\r\n"
                                "[searchhost\\k]\r\n\"b\"=\"b\"\r\n"));
    config::HostPage page;
    hosts.loadHostList(page);
    page.host = "h";
    ASSERT_TRUE(hosts.removeHost(page));
    EXPECT_EQ(hosts.hostList(), QStringList{"k"});
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\Hosts\\h"));
    EXPECT_EQ(world.names(kClientKey, "searchhost\\member"), QStringList{"k"});
    EXPECT_FALSE(world.store().keyExists("QuillcatClient\\searchhost\\h"));
    EXPECT_EQ(page.hosts, QStringList{"k"});
    // The page is reset to its defaults after the deletion, so it no longer shows the removed
    // host.
    EXPECT_EQ(page.language, "GBK");
    page.host.clear();
    EXPECT_FALSE(hosts.removeHost(page));
    EXPECT_EQ(world.messages().texts().last(), QString::fromUtf8("请选择主机名"));
}

TEST_F(Hosts, ConnectionReadsTheHostAndRemembersLoginsAsTheHostSays)
{
    // Three ways to log in: "keep" stores its password, "run" holds it for the session only, and
    // "anon" needs none. The spaces around URL and updatepackage are there to be trimmed.
    ASSERT_TRUE(world.importReg(
        "[Hosts\\HostListing]\r\n\"keep\"=\"keep\"\r\n\"run\"=\"run\"\r\n\"anon\"=\"anon\"\r\n\r\n"
        "[Hosts\\keep]\r\n\"URL\"=\" 10.0.0.1 \"\r\n\"port\"=\"2100\"\r\n\"language\"=\"unicode(UCS-2)\"\r\n"
        "\"version\"=\"3\"\r\n\"updatepackage\"=\" 1.2.840.10003.9.5.1.1 \"\r\n\"database\"=\"a,b\"\r\n\"multiDB\"=\"True\"\r\n\"checkuser\"=\"False\"\r\n"
        "\"username\"=\"u\"\r\n\"checkpasswd\"=\"False\"\r\n\"mempasswd\"=\"True\"\r\n\r\n"
        "[Hosts\\run]\r\n\"port\"=\"x\"\r\n\"checkuser\"=\"False\"\r\n\"username\"=\"u\"\r\n"
        "\"mempasswd\"=\"False\"\r\n\r\n"
        "[Hosts\\anon]\r\n\"checkuser\"=\"True\"\r\n"));
    config::HostConnection keep = hosts.connection("keep");
    EXPECT_TRUE(keep.listed);
    EXPECT_EQ(keep.server, "10.0.0.1");
    EXPECT_EQ(keep.port, 2100);
    EXPECT_EQ(keep.charset, "ucs-2");
    EXPECT_EQ(keep.version, 3);
    EXPECT_EQ(keep.databases, QStringList({"a", "b"}));
    EXPECT_TRUE(keep.multiDB);
    EXPECT_EQ(keep.updatePackage, "1.2.840.10003.9.5.1.1");
    // There is a user name but checkpasswd is False, so no password is at hand and the user has to
    // be asked.
    EXPECT_TRUE(keep.needsLogin);

    hosts.rememberLogin("keep", "u2", "pw");
    keep = hosts.connection("keep");
    EXPECT_FALSE(keep.needsLogin);
    EXPECT_EQ(keep.userName, "u2");
    EXPECT_EQ(keep.password, "pw");
    // mempasswd is True for this host, so the login is written to the store and checkpasswd now
    // says that a password is there.
    EXPECT_EQ(world.client("Hosts\\keep", "checkpasswd"), "True");

    hosts.rememberLogin("run", "u", "runpw");
    EXPECT_EQ(world.client("Hosts\\run", "passwd"), "");
    // client() also gives an empty string for a value that does not exist, so this second check is
    // what shows that none was written.
    EXPECT_FALSE(world.hasClient("Hosts\\run", "passwd"));
    config::HostConnection run = hosts.connection("run");
    EXPECT_EQ(run.password, "runpw");
    EXPECT_FALSE(run.needsLogin);
    // A port that is not a number becomes 0, while a missing language becomes GBK and a missing
    // database list "default".
    EXPECT_EQ(run.port, 0);
    EXPECT_EQ(run.charset, "GBK");
    EXPECT_EQ(run.databases, QStringList{"default"});
    EXPECT_EQ(run.updatePackage, "");
    // Once the session logins are dropped, "run" needs a login again: its password was held
    // nowhere else.
    config::HostSettings::forgetSessionLogins();
    EXPECT_TRUE(hosts.connection("run").needsLogin);

    // A login offered for an anonymous host is ignored, both in the connection and in the store.
    hosts.rememberLogin("anon", "x", "y");
    const config::HostConnection anon = hosts.connection("anon");
    EXPECT_TRUE(anon.anonymous);
    EXPECT_FALSE(anon.needsLogin);
    EXPECT_EQ(anon.userName, "");
    EXPECT_FALSE(world.hasClient("Hosts\\anon", "passwd"));

    EXPECT_FALSE(hosts.connection("missing").listed);
    // A name that cannot be a host is reported as not listed, like an unknown one.
    EXPECT_FALSE(hosts.connection("a\\b").listed);
}

TEST(HostPort, CheckPortNumberIsDigitsOnly)
{
    // Leading zeros are allowed here; range and length are refused by addOrModify.
    EXPECT_TRUE(config::HostSettings::checkPortNumber("0123"));
    // The last entry is a full-width digit one. Unicode counts it as a digit, so the check must
    // accept only ASCII 0 to 9. The empty string is refused as well.
    for (const char* bad : {"", " 1", "1a", "-1", "１"})
        EXPECT_FALSE(config::HostSettings::checkPortNumber(QString::fromUtf8(bad))) << bad;
}

} // namespace
