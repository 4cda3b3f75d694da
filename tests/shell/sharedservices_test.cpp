// The shared services' tables of cases: subfield keys, character-set codes,
// trimming, configuration reads, error and configuration messages, settings
// deletion, proxy settings and the print layout of a record.

#include "support/ShellTestEnvironment.h"

#include "shell/ConfigAccess.h"
#include "shell/FieldDefinitions.h"
#include "shell/ErrorMessages.h"
#include "shell/InterfaceTexts.h"
#include "shell/ProxySettings.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "z39_50_control/Tarnic.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace shell;
using shell::testing::ShellTestEnvironment;

// With keep false, a code with an upper-case letter gets a trailing 1, so "|A" gives "|A1" and
// stays distinct from "|a" even where letter case does not count. The FieldDefinitions test relies
// on that same stored form.
TEST(SubfieldKey, MarksUpperCaseCodes)
{
    struct Case
    {
        bool keep;
        const char* code;
        const char* key;
    };
    // With keep true, "|A" passes through unchanged. The empty code, the bare "|" and the digit
    // "|9" have no upper-case letter and gain nothing, so a caller may pass them without checking
    // first.
    const Case cases[] = {
        {false, "|A", "|A1"}, {true, "|A", "|A"},   {false, "|a", "|a"}, {false, "|9", "|9"},
        {false, "", ""},      {false, "|Z", "|Z1"}, {true, "|z", "|z"},  {false, "|", "|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subfieldKey(c.keep, QString::fromUtf8(c.code)), QString::fromUtf8(c.key)) << c.code;
}

TEST(CharsetCode, MapsDisplayNamesInAnyCase)
{
    struct Case
    {
        const char* name;
        const char* code;
    };
    // Names match whatever their case, and the region in brackets counts: "french(canada)" and
    // "french(france)" give different codes. A name that is not known, "big5" or the empty one
    // included, falls back to GBK instead of failing. The codes "ucs-2" and "UTF-8" are accepted
    // as names too, so a code already converted can be passed again.
    const Case cases[] = {
        {"chinese(sample)", "2052"},
        {"CHINESE(Sample)", "2052"},
        {"french(canada)", "3084"},
        {"french(france)", "1036"},
        {"german(germany)", "1031"},
        {"Japanese", "1041"},
        {"korean", "1042"},
        {"unicode", "ucs-2"},
        {"Unicode(UCS-2)", "ucs-2"},
        {"UNICODE(UTF-8)", "utf-8"},
        {"ucs-2", "ucs-2"},
        {"UTF-8", "utf-8"},
        {"default", "GBK"},
        {"GBK", "GBK"},
        {"big5", "GBK"},
        {"", "GBK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charsetCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
}

TEST(TrimBlank, DropsOnlyLineBreaksAndBlanks)
{
    struct Case
    {
        QString in;
        QString out;
    };
    // Carriage returns, line feeds and spaces go from both ends in any mixture, while a blank
    // inside the text stays. Tabs and the ideographic space U+3000 are kept, which a call to
    // QString::trimmed() would remove. QString compares null and empty as equal, so the all-blank
    // case does not tell which of the two comes back.
    const Case cases[] = {
        {QStringLiteral("\r\nabc \r\n"), QStringLiteral("abc")},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("a b"), QStringLiteral("a b")},
        {QStringLiteral("\tx\t"), QStringLiteral("\tx\t")},
        {QStringLiteral("\u3000x "), QStringLiteral("\u3000x")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimBlank(c.in), c.out) << c.in.toStdString();
}

TEST(IifValue, GivesTheSmaller)
{
    EXPECT_EQ(iifValue(5, 3), 3);
    EXPECT_EQ(iifValue(3, 3), 3);
    EXPECT_EQ(iifValue(-2, 7), -2);
}

TEST(FileExists, CountsOnlyVisibleOrdinaryFiles)
{
    ShellTestEnvironment env;
    const QString plain = env.root() + QStringLiteral("plain.txt");
    const QString hidden = env.root() + QStringLiteral(".hidden");
    // Opening for writing creates each file, and the QFile closes it at the end of its pass.
    // Nothing is written, so a file of zero length must still count as existing.
    for (const QString& name : {plain, hidden}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(fileExists(plain));
    EXPECT_FALSE(fileExists(hidden));
    // A directory exists on disk but is not an ordinary file, so it gives false, just like a
    // missing name and a null one.
    EXPECT_FALSE(fileExists(env.root()));
    EXPECT_FALSE(fileExists(env.root() + QStringLiteral("missing")));
    EXPECT_FALSE(fileExists(QString()));
}

TEST(FieldDefinitions, ReadsFieldAndSubfieldDefinitions)
{
    ShellTestEnvironment env;
    auto& s = env.settings();
    // Definitions lie under configuration\format\tag, with one more level for a subfield. The
    // upper-case subfield is stored as "|A1", the key subfieldKey makes of "|A" when keep is
    // false.
    s.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\245"), QStringLiteral("caption"),
                   QStringLiteral("题名"));
    s.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\245\\|a"),
                   QStringLiteral("caption"), QStringLiteral("正题名"));
    s.writeSetting(platform::kInstallKey, QStringLiteral("configuration\\usmarc\\245\\|A1"),
                   QStringLiteral("caption"), QStringLiteral("大写"));
    const QString fmt = QStringLiteral("usmarc"), tag = QStringLiteral("245");
    // This flag was never written, yet it reads as "False", whereas the caption of the undefined
    // field 100 below reads as empty. The fallback therefore depends on the name of the value
    // asked for.
    EXPECT_EQ(readDefinition(s, fmt, tag, QStringLiteral("nosubfieldflag")), QStringLiteral("False"));
    EXPECT_EQ(readDefinition(s, fmt, tag, QStringLiteral("caption")), QStringLiteral("题名"));
    EXPECT_EQ(readDefinition(s, fmt, tag, QStringLiteral("caption"), QStringLiteral("|a")),
              QStringLiteral("正题名"));
    // The caller passes the plain code "|A" and must reach the caption under "|A1", not the one
    // under "|a".
    EXPECT_EQ(readDefinition(s, fmt, tag, QStringLiteral("caption"), QStringLiteral("|A")),
              QStringLiteral("大写"));
    EXPECT_EQ(readDefinition(s, fmt, QStringLiteral("100"), QStringLiteral("caption")), QString());
}

TEST(ShowError, ShowsTheFixedTextOfKnownNumbers)
{
    ShellTestEnvironment env;
    struct Case
    {
        int number;
        const char* text;
    };
    // Two of the texts differ only in their last word: 91 asks for the path to be chosen again,
    // while 3024, 3028 and 3044 ask for it to be set again. Merging these cases would change what
    // the user reads.
    const Case cases[] = {
        {7, "内存溢出"},
        {53, "文件没找到"},
        {55, "文件已打开"},
        {75, "读取文件出错"},
        {76, "路径没找到"},
        {91, "数据库路径有误，请重新选择"},
        {3022, "关键字重复"},
        {3024, "数据库路径有误，请重新设置"},
        {3028, "数据库路径有误，请重新设置"},
        {3044, "数据库路径有误，请重新设置"},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its list, so it is emptied before each case. Otherwise the
        // second pass would find two messages where one is expected.
        env.messages().shown.clear();
        showError(env.messages(), programLocalStore(), c.number, QString());
        // An assertion that stops the test is needed here, because the next lines index the first
        // message and would read past an empty list.
        ASSERT_EQ(env.messages().shown.size(), 1) << c.number;
        EXPECT_EQ(env.messages().shown[0].text, QString::fromUtf8(c.text)) << c.number;
        EXPECT_EQ(env.messages().shown[0].title, QStringLiteral("Quillon"));
        EXPECT_EQ(env.messages().shown[0].icon, platform::Icon::None);
    }
    env.messages().shown.clear();
    // For 3075 the caller's own text is put after the fixed one, so only the ending is compared.
    // The leading blank belongs to the caller's text and is kept.
    showError(env.messages(), programLocalStore(), 3075, QStringLiteral(" [title = 'x]"));
    ASSERT_EQ(env.messages().shown.size(), 1);
    EXPECT_TRUE(env.messages().shown[0].text.endsWith(QStringLiteral(" [title = 'x]")));
    env.messages().shown.clear();
    // Numbers without a text show nothing, even when the caller supplies one. 3021 sits right
    // beside the known 3022, so the numbers must be matched singly and not as a range.
    for (int unknown : {0, 13, 9, 3000, 3021})
        showError(env.messages(), programLocalStore(), unknown, QStringLiteral("text"));
    EXPECT_TRUE(env.messages().shown.isEmpty());
}

TEST(ShowConfigError, ShowsOnlyTheSixConfigurationTexts)
{
    ShellTestEnvironment env;
    // The loop makes eight calls, from -1 to 6, and six texts must result, so two of the numbers
    // are silent. Comparing the whole list fixes the order of the texts as well.
    for (int n = -1; n <= 6; ++n)
        showConfigError(env.messages(), n);
    EXPECT_EQ(
        env.messages().texts(),
        (QStringList{QStringLiteral("配置表中无缺省主机信息。"), QStringLiteral("未配置数据库的端口号信息。"),
                     QStringLiteral("配置表中无缺省数据库信息。"), QStringLiteral("配置表中无检索结果显示信息。"),
                     QStringLiteral("所选记录无规范字段。"), QStringLiteral("配置表中未配置规范字段。")}));
}

TEST(GetDefaultHostUser, ReadsTheDefaultHostsUserName)
{
    ShellTestEnvironment env;
    EXPECT_EQ(getDefaultHostUser(env.settings()), QString());
    // The user name is found in two steps: defaulthost1 gives the host's name, and the key of that
    // name under Hosts gives the username. The host is named "UNION" here and its key is "union",
    // so the second step must ignore case.
    env.settings().writeSetting(platform::kClientKey, QStringLiteral("defaulthost1"), QStringLiteral("hostname"),
                                QStringLiteral("UNION"));
    env.settings().writeSetting(platform::kClientKey, QStringLiteral("Hosts\\union"), QStringLiteral("username"),
                                QStringLiteral("cat01"));
    EXPECT_EQ(getDefaultHostUser(env.settings()), QStringLiteral("cat01"));
}

TEST(DeleteRegKey, RemovesTheWholeSubtreeOnly)
{
    ShellTestEnvironment env;
    auto& s = env.settings();
    // The key to be deleted has a value of its own and two levels below it, and proxy is a sibling
    // that must survive. A deletion that handled only direct children would leave "deep" behind.
    s.writeSetting(platform::kClientKey, QStringLiteral("searchhost"), QStringLiteral("n"), QStringLiteral("2"));
    s.writeSetting(platform::kClientKey, QStringLiteral("searchhost\\a"), QStringLiteral("x"),
                   QStringLiteral("1"));
    s.writeSetting(platform::kClientKey, QStringLiteral("searchhost\\a\\deep"), QStringLiteral("y"),
                   QStringLiteral("1"));
    s.writeSetting(platform::kClientKey, QStringLiteral("proxy"), QStringLiteral("Port"), QStringLiteral("1080"));
    // The path is given here with its full registry prefix, while keyExists below names the same
    // key starting from the application key.
    EXPECT_TRUE(
        deleteRegKey(s, QStringLiteral("Software\\VB and VBA Program Settings\\QuillcatClient\\searchhost")));
    EXPECT_FALSE(s.keyExists(QStringLiteral("QuillcatClient\\searchhost")));
    EXPECT_EQ(s.readSetting(platform::kClientKey, QStringLiteral("proxy"), QStringLiteral("Port")),
              QStringLiteral("1080"));
    EXPECT_TRUE(deleteRegKey(s, QStringLiteral("QuillcatClient\\searchhost"))); // missing: still true
    EXPECT_TRUE(deleteRegKey(s, QStringLiteral("QuillcatClient")));             // an application key stays
    EXPECT_TRUE(s.keyExists(QStringLiteral("QuillcatClient\\proxy")));
}

TEST(ApplyProxySettings, CopiesTheProxyOnlyForAnExactYes)
{
    ShellTestEnvironment env;
    auto& s = env.settings();
    const QString proxy = QStringLiteral("proxy");
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Server"), QStringLiteral("127.0.0.1"));
    // The fraction shows how the port is converted: 1080.7 must arrive as 1080, cut off and not
    // rounded to 1081.
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Port"), QStringLiteral("1080.7"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("User name"), QStringLiteral("u"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Password"), QStringLiteral("p"));

    Tarnic control;
    // A marker value makes it visible whether the call touched the server name at all. After "yes"
    // in lower case it must still be there.
    control.setProxyServer(QStringLiteral("unchanged"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Protocal"), QStringLiteral("yes"));
    // The result is true although no proxy is switched on: it reports that the settings could be
    // applied, not that a proxy is in use.
    EXPECT_TRUE(applyProxySettings(control, s));
    EXPECT_FALSE(control.UseProxy());
    EXPECT_EQ(control.ProxyServer(), QStringLiteral("unchanged"));

    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Protocal"), QStringLiteral("Yes"));
    EXPECT_TRUE(applyProxySettings(control, s));
    EXPECT_TRUE(control.UseProxy());
    EXPECT_EQ(control.ProxyServer(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(control.ProxyPort(), 1080);
    EXPECT_EQ(control.ProxyUserName(), QStringLiteral("u"));
    EXPECT_EQ(control.ProxyPassword(), QStringLiteral("p"));

    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Protocal"), QStringLiteral("Not"));
    // Anything but "Yes" switches the proxy off without clearing the details copied before.
    EXPECT_TRUE(applyProxySettings(control, s));
    EXPECT_FALSE(control.UseProxy());
    EXPECT_EQ(control.ProxyServer(), QStringLiteral("127.0.0.1")); // left as it was

    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Proxy Protocal"), QStringLiteral("Yes"));
    s.writeSetting(platform::kClientKey, proxy, QStringLiteral("Port"), QStringLiteral("socks"));
    // A port that is not a number makes the call fail, but UseProxy, which was off after the
    // previous call, is switched on all the same, and port 0 replaces the earlier 1080. Callers
    // have to look at the result before they connect.
    EXPECT_FALSE(applyProxySettings(control, s));
    EXPECT_TRUE(control.UseProxy()); // never silently around the proxy
    EXPECT_EQ(control.ProxyPort(), 0);
}

namespace {
// The last member is false for fields whose content may be broken into pieces. The 001 field in
// the test below sets it to true, and its 50 characters stay on one line.
PrintedField dataField(const char* tag, const char* ind, const QString& content)
{
    return {QString::fromLatin1(tag), QString::fromLatin1(ind), content, false};
}
} // namespace

TEST(RecordPrintText, BreaksLongDataFieldsIntoPiecesOfForty)
{
    // The lengths sit around the limit of 40: 85 gives pieces of 40, 40 and 5, 80 gives exactly
    // two with no empty third, and 40 gives a single one.
    const QString c85 = QString(85, QLatin1Char('x'));
    const QString c80 = QString(80, QLatin1Char('y'));
    const QString c40 = QString(40, QLatin1Char('z'));
    const QList<PrintedField> fields = {
        {QStringLiteral("001"), QString(), QString(50, QLatin1Char('c')), true},
        dataField("245", "10", c85),
        dataField("260", "", c80),
        dataField("500", " ", c40),
        dataField("9", "1", QStringLiteral("|a短")),
    };
    QString text;
    ASSERT_TRUE(recordPrintText(fields, QStringLiteral("头"), QStringLiteral("尾"), &text));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Each row is a tab, the tag padded to three places, a tab, the indicators padded to two, a
    // tab, the piece and a closing tab. Continuation rows keep the columns but leave tag and
    // indicators blank. The empty entry is the blank line before the footer, and nothing follows
    // the footer, not even a line break.
    const QStringList expected = {
        QStringLiteral("头"),
        QStringLiteral("\t001\t  \t") + QString(50, QLatin1Char('c')) + QStringLiteral("\t"),
        QStringLiteral("\t245\t10\t") + c85.left(40) + QStringLiteral("\t"),
        QStringLiteral("\t   \t  \t") + c85.mid(40, 40) + QStringLiteral("\t"),
        QStringLiteral("\t   \t  \t") + c85.mid(80) + QStringLiteral("\t"),
        QStringLiteral("\t260\t  \t") + c80.left(40) + QStringLiteral("\t"),
        QStringLiteral("\t   \t  \t") + c80.mid(40) + QStringLiteral("\t"),
        QStringLiteral("\t500\t  \t") + c40 + QStringLiteral("\t"),
        QStringLiteral("\t9  \t1 \t|a短\t"),
        QString(),
        QStringLiteral("尾"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(RecordPrintText, RefusesOverlongTagsAndIndicators)
{
    QString text;
    // Each call breaks one limit only: a tag of four characters, then indicators of three. Shorter
    // ones are padded, as the test above shows, but longer ones refuse the whole text because they
    // would shift the columns.
    EXPECT_FALSE(recordPrintText({dataField("2450", "10", QStringLiteral("|a"))}, {}, {}, &text));
    EXPECT_FALSE(recordPrintText({dataField("245", "100", QStringLiteral("|a"))}, {}, {}, &text));
}

TEST(InterfaceTexts, EnglishTableDiffersOnlyWhereItHasItsOwnText)
{
    ShellTestEnvironment env;
    // uiString takes no language, so the choice made here holds for later calls too, until the
    // next setUiLanguage.
    setUiLanguage(1033);
    EXPECT_EQ(uiString(2164), QStringLiteral("detail"));
    EXPECT_EQ(uiString(2166), QStringLiteral("ssimple"));
    // This text has no English version, so the Chinese one is shown even while 1033 is chosen. A
    // text missing from the English table therefore never appears as an empty label.
    EXPECT_EQ(uiString(2100), QStringLiteral("编目字段"));
    EXPECT_EQ(uiString(3086), QStringLiteral("&File"));
    EXPECT_EQ(uiString(101), QStringLiteral("&User name:"));
    setUiLanguage(2052);
    EXPECT_EQ(uiString(2164), QStringLiteral("详编"));
    EXPECT_EQ(uiString(101), QStringLiteral("用户姓名："));
    EXPECT_EQ(uiString(3103), QStringLiteral("查找窗体"));
}
