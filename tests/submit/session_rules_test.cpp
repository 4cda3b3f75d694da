// The rules of the upload sessions without a server: the control number cut
// from the union server's text, the duplicate phrase, what counts as a
// successful answer, the library codes, the character set of an upload and
// of a local host, the Init code, the database sections and the query for a
// server's copy.

#include <gtest/gtest.h>

#include "platform/core/MessageSink.h"
#include "submit/ControlNumberCut.h"
#include "submit/UploadAnswer.h"
#include "submit/UploadHandover.h"

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace submit;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ControlNumberCutTest, NumberAndTail)
{
    struct Case
    {
        const char* rest;
        const char* number;
        const char* tail;
    };
    const Case cases[] = {
        // The upper-case M does not count: the first 16 characters.
        {"ABCDEFGHIJKLMNOP上载成功", "ABCDEFGHIJKLMNOP", "上载成功"},
        {"ABm1234567", "ABm", "1234567"},
        // An "m" at position 21 or later does not count.
        {"MRV 0123456789ABCDEFm上载", "MRV 0123456789AB", "CDEFm上载"},
        // Shorter than 16 without an "m": the leading union number.
        {"MRV 123上载成功", "MRV 123", "上载成功"},
        {"MRVB0042 成功", "MRVB0042", " 成功"},
        // None: nothing to write.
        {"上载成功", "", "上载成功"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const ControlNumberCut cut = cutControlNumber(u(c.rest));
        EXPECT_EQ(cut.number, u(c.number)) << c.rest;
        EXPECT_EQ(cut.tail, u(c.tail)) << c.rest;
    }
}

TEST(ControlNumberCutTest, DuplicatePhrase)
{
    struct Case
    {
        const char* rest;
        const char* number;
    };
    const Case cases[] = {
        {"请下载和维护库中的相同记录［ MRV 0042 ］", "MRV 0042"},
        {"请下载和维护库中的相同记录］MRV 1［", ""},
        {"请下载和维护库中的相同记录 MRV 1", ""},
        {"相同记录［MRV 1］", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(duplicateControlNumber(u(c.rest)), u(c.number)) << c.rest;
}

TEST(UploadAnswerTest, SuccessAndTheShownFailure)
{
    struct Case
    {
        int es;
        int update;
        const char* esError;
        int condition;
        const char* errorMsg;
        bool success;
        const char* failure;
    };
    const Case cases[] = {
        {1, 1, "", 0, "", true, "上载失败"},
        {1, 0, "", 0, "", true, "上载失败"}, // no task package: done
        {1, 3, "0refused", 0, "", false, "0refused"},
        {1, 2, "", 0, "", false, "上载失败"},
        {3, 0, "", 0, "", false, "上载失败"},
        {2, 1, "", 0, "", false, "上载失败"},
        // A condition is shown with its meaning and the target's additional information.
        {3, 0, "", 221, "", false, "上载失败\rz返回错误消息：\r错误代码221：扩展服务：不支持该扩展服务类型"},
        {3, 0, "1.2.840.10003.9.5", 221, "", false,
         "上载失败\rz返回错误消息：\r错误代码221：扩展服务：不支持该扩展服务类型；附加信息：1.2.840.10003.9.5"},
        {3, 0, "es", 1072, "record", false,
         "上载失败\rz返回错误消息：\r错误代码1072：检索词含有不能转换为服务器字符集的字符；附加信息：record"},
        {3, 0, "", 9999, "", false, "上载失败\rz返回错误消息：\r错误代码9999：未知的错误"},
    };
    for (const Case& c : cases) {
        UploadAnswer a;
        a.esStatus = c.es;
        a.updateStatus = c.update;
        a.esError = u(c.esError);
        a.errorCode = c.condition;
        a.errorMsg = u(c.errorMsg);
        EXPECT_EQ(a.successful(), c.success) << c.es << '/' << c.update;
        EXPECT_EQ(a.failureText(QStringLiteral("z")), u(c.failure))
            << c.es << '/' << c.update << '/' << c.condition;
    }
}

// Only the texts the server sent are joined: no bare separators.
TEST(UploadAnswerTest, JoinedTextsLeaveEmptyOnesOut)
{
    struct Case
    {
        const char* es;
        const char* update;
        const char* msg;
        const char* joined;
    };
    const Case cases[] = {
        {"拒绝", "", "", "拒绝"}, {"", "record rejected", "", "record rejected"},
        {"", "", "", ""},         {"a", "", "c", "a|c"},
        {"a", "b", "c", "a|b|c"}, {"", "b", "c", "b|c"},
    };
    for (const Case& c : cases) {
        UploadAnswer a;
        a.esError = u(c.es);
        a.updateError = u(c.update);
        a.errorMsg = u(c.msg);
        EXPECT_EQ(a.joinedTexts(), u(c.joined)) << c.es << '/' << c.update << '/' << c.msg;
    }
}

TEST(UploadHandoverTest, LibraryCodes)
{
    struct Case
    {
        const char* code;
        int doctype;
        int db;
        bool granted;
        const char* sent;
    };
    const Case cases[] = {
        {"124", 0, 2, false, "03"}, // the Japanese digit is missing
        {"1234", 1, 0, true, "11"}, // a Chinese serial
        {"1234", 11, 3, true, "14"}, {"2", 0, 1, true, "02"}, {"", 0, 0, false, "01"}, {"1234", 0, 4, false, "05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grantsLangGroup(u(c.code), c.db), c.granted) << c.code << ' ' << c.db;
        EXPECT_EQ(uploadLibraryCode(c.doctype, c.db), u(c.sent)) << c.code << ' ' << c.db;
    }
}

TEST(UploadHandoverTest, CharacterSetOfAnUpload)
{
    struct Case
    {
        const char* current;
        const char* language;
        const char* result;
    };
    const Case cases[] = {
        {"utf-8", "", "GBK"}, // a host without language is GBK
        {"utf-8", "unknown", "GBK"},
        {"GBK", "utf-8", "GBK"}, // GBK stays whatever the host says
        {"utf-8", "unicode(UTF-8)", "utf-8"},
        {"ucs-2", "unicode", "ucs-2"},
        {"ucs-2", "utf-8", "utf-8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uploadCharsetFor(u(c.current), u(c.language)), u(c.result)) << c.current << ' ' << c.language;
}

TEST(UploadHandoverTest, LocalHostsAndTheInitCode)
{
    struct Case
    {
        const char* charset;
        const char* language;
        bool takes;
    };
    const Case cases[] = {
        {"GBK", "", true},         {"GBK", "GBK", true},       {"utf-8", "unicode(UTF-8)", true},
        {"utf-8", "GBK", false},   {"ucs-2", "unicode", true}, {"default", "japanese", true},
        {"ucs-2", "utf-8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(localHostTakes(u(c.charset), u(c.language)), c.takes) << c.charset << ' ' << c.language;
    struct Code
    {
        const char* charset;
        const char* code;
    };
    const Code codes[] = {{"unicode", "unicode"}, {"ucs-2", "ucs-2"}, {"utf-8", "utf-8"}, {"GBK", ""},
                          {"2052", ""},           {"default", ""}};
    for (const Code& c : codes)
        EXPECT_EQ(initCode(u(c.charset)), u(c.code)) << c.charset;
}

TEST(UploadHandoverTest, DatabaseSectionsAndSyntax)
{
    struct Case
    {
        const char* format;
        int db;
        const char* group;
        const char* syntax;
    };
    const Case cases[] = {
        {"cnmarc", 0, "cndatabase", "1.2.840.10003.5.1"},  {"cnmarc", 2, "jpdatabase", "1.2.840.10003.5.1"},
        {"cnmarc", 3, "cndatabase", "1.2.840.10003.5.1"},  {"usmarc", 1, "usdatabase", "1.2.840.10003.5.10"},
        {"usmarc", 3, "rudatabase", "1.2.840.10003.5.10"}, {"zvqmarc", 0, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(databaseGroup(u(c.format), c.db), u(c.group));
        EXPECT_EQ(recordSyntaxOid(u(c.format)), u(c.syntax));
    }
}

TEST(UploadHandoverTest, ServerCopyQuery)
{
    platform::ScriptedMessageSink sink;
    EXPECT_EQ(serverCopyQuery(QStringLiteral("MRV 0042"), QStringLiteral("GBK"), sink),
              QStringLiteral("\"MRV 0042\"/12////100/"));
    // A Unicode session searches the term in hexadecimal UTF-8, the blank inside it.
    EXPECT_EQ(serverCopyQuery(QStringLiteral("MRV 0042"), QStringLiteral("utf-8"), sink),
              QStringLiteral("4D52562030303432/12////100/"));
    EXPECT_TRUE(sink.texts().isEmpty());
}

} // namespace
