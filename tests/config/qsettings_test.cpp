// The developer tool qsettings on a store with a small fixture: its listings,
// the host as connecting windows read it, the field definitions of a format,
// and its errors.

#include "platform/core/SettingsStore.h"
#include "tests/config/ConfigTestSupport.h"
#include "tools/qsettings/QsettingsTool.h"

#include <gtest/gtest.h>

namespace {

// The backslashes are escaped twice, for C++ and for the reg text, so the second host is named
// a\b. The sections stand without a root, while the tests address them below QuillcatClient. In
// the usmarc member list 245 comes before 001, so a listing sorted by tag would fail the order
// checks.
const char* const kFixture =
    "[Hosts\\HostListing]\r\n\"国图\"=\"国图\"\r\n\"a\\\\b\"=\"a\\\\b\"\r\n\r\n"
    "[Hosts\\国图]\r\n\"URL\"=\"z.example\"\r\n\"port\"=\"2100\"\r\n\"language\"=\"unicode(UTF-8)\"\r\n"
    "\"version\"=\"3\"\r\n\"database\"=\"a,b\"\r\n\"multiDB\"=\"True\"\r\n\"checkuser\"=\"False\"\r\n"
    "\"username\"=\"u\"\r\n\"passwd\"=\"clear-pw\"\r\n\"checkpasswd\"=\"True\"\r\n\r\n"
    "[Hosts\\国图\\extra]\r\n\r\n"
    "[proxy]\r\n\"Proxy Protocal\"=\"Yes\"\r\n\"Proxy Server\"=\"p.example\"\r\n\"Port\"=\"1080\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\member]\r\n\"245\"=\"245\"\r\n\"001\"=\"001\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\245]\r\n\"caption\"=\"题名\"\r\n\"repeat\"=\"NR\"\r\n\"necessary\"=\"M\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\245\\member]\r\n\"|a\"=\"|a\"\r\n\"|A1\"=\"|A1\"\r\n\r\n"
    "[myapp\\configuration\\usmarc\\001]\r\n\"caption\"=\"控制号\"\r\n";

class Qsettings : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a store without
    // the fixture.
    void SetUp() override { ASSERT_TRUE(world.importReg(QString::fromUtf8(kFixture))); }

    // The exit code, and the printed lines in `lines`.
    int run(const QStringList& command)
    {
        // Each run replaces the lines of the one before. Empty parts are dropped, so the closing
        // line break adds no entry, and a blank line in the output would go unnoticed.
        QString text;
        QTextStream out(&text);
        const int code = qsettings::run(world.store(), command, out);
        out.flush();
        lines = text.split('\n', Qt::SkipEmptyParts);
        return code;
    }

    configtest::StoreWorld world;
    QStringList lines;
};

TEST_F(Qsettings, ListShowsValuesInOrderProtectedOnesHiddenThenSubkeys)
{
    ASSERT_EQ(run({"list", QString::fromUtf8("QuillcatClient\\Hosts\\国图")}), 0);
    EXPECT_EQ(lines.first(), "URL=z.example");
    EXPECT_TRUE(lines.contains("passwd=<protected>"));
    // Searches the whole output, since the clear password must not slip out in another line
    // either.
    EXPECT_FALSE(lines.join('\n').contains("clear-pw"));
    EXPECT_EQ(lines.last(), "[extra]");
}

TEST_F(Qsettings, HostPrintsWhatAConnectingWindowReads)
{
    ASSERT_EQ(run({"host", QString::fromUtf8("国图")}), 0);
    // The whole list is compared, so order counts as well. The stored language unicode(UTF-8)
    // becomes the charset utf-8, the absent updatepackage prints as a hyphen, the password only as
    // yes, and the proxy line joins server and port from the proxy section.
    EXPECT_EQ(lines,
              QStringList({"server z.example", "port 2100", "charset utf-8", "version 3", "databases a,b",
                           "multidb yes", "updatepackage -", "user u", "password yes", "proxy p.example:1080"}));
}

TEST_F(Qsettings, FieldsFollowTheMemberOrder)
{
    ASSERT_EQ(run({"fields", "usmarc"}), 0);
    // The columns are tag, caption, repeat, necessary and the subfield keys joined by commas.
    // Field 001 stores only a caption, so its last three columns are empty but their tabs remain.
    EXPECT_EQ(lines, QStringList(
                         {QString::fromUtf8("245\t题名\tNR\tM\t|a,|A1"), QString::fromUtf8("001\t控制号\t\t\t")}));
}

TEST_F(Qsettings, ExportAndImportCarryAKeyToAnotherStore)
{
    const QString file = world.folder() + "/hosts.reg";
    ASSERT_EQ(run({"export", "QuillcatClient\\Hosts", file}), 0);
    configtest::StoreWorld other;
    QString text;
    QTextStream out(&text);
    ASSERT_EQ(qsettings::run(other.store(), {"import", file}, out), 0);
    // The password travels in its protected form, which only its own user's key opens.
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // The file holds UTF-16, so it is decoded before the search. Looking for the one-byte text in
    // the raw bytes would find nothing even if the password stood there in clear.
    EXPECT_FALSE(QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
                     .contains("clear-pw"));
    EXPECT_NE(other.client(QString::fromUtf8("Hosts\\国图"), "passwd"), "clear-pw");
    EXPECT_EQ(other.client(QString::fromUtf8("Hosts\\国图"), "port"), "2100");
}

TEST_F(Qsettings, ErrorsAreOneLineAndExitCodeOne)
{
    const QList<QStringList> commands = {
        {"list", "QuillcatClient\\Nothing"},
        {"host", "nobody"},
        // Listed, but no host can be named so: its section would be Hosts\a\b.
        {"host", "a\\b"},
        {"fields", "cnmarc"},
        {"import", world.folder() + "/missing.reg"},
        {"export", "QuillcatClient\\Nothing", world.folder() + "/x.reg"},
        {"frobnicate"},
        {},
    };
    for (const QStringList& command : commands) {
        EXPECT_EQ(run(command), 1) << command.join(' ').toStdString();
        // Fatal on purpose: the next check takes the first line, which must exist.
        ASSERT_EQ(lines.size(), 1) << command.join(' ').toStdString();
        EXPECT_TRUE(lines.first().startsWith("error ")) << lines.first().toStdString();
    }
}

} // namespace
