// The developer tool end to end: a script on standard input gives the query
// strings, the tree, the rows and the history lines the window state makes.

#include "QueryTestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Feeds the whole script to the tool at once and returns its standard output as lines. When the
// tool does not start within 30 seconds or end within 60, the result is a one-item list saying so,
// and the caller's comparison then fails with that text in its report.
QStringList runTool(const QByteArray& script, bool withSettings = true)
{
    QProcess tool;
    QStringList args;
    // Without the argument the tool runs with no query points, the state MessagesArePrinted needs
    // for its first case.
    if (withSettings)
        args << "--settings" << QStringLiteral(QUILLON_QUERY_FIXTURES "/query_settings.reg");
    tool.start(QStringLiteral(QUILLON_QUERYTOOL), args);
    if (!tool.waitForStarted(30000))
        return {"not started"};
    tool.write(script);
    // Closing the channel gives the tool the end of its input. A tool that reads until then would
    // otherwise wait until the 60 seconds ran out.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(60000))
        return {"not finished"};
    // The output ends in a newline, and skipping empty parts drops the empty piece after it. A
    // blank line in the output would vanish in the same way.
    return QString::fromUtf8(tool.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(QueryTool, SimpleRowsGiveBothVariantsAndTheText)
{
    // Button 1 puts truncation 1 in both rows. The unicode variant is the hex of the UTF-8 bytes:
    // three characters of three bytes give the 18 digits E8AEA1E7AE97E69CBA.
    const QStringList out = runTool("row 0 计算机\nrow 1 张三\nquery 1\nconvert utf-8\nconvert GBK\n");
    EXPECT_EQ(out, (QStringList{"gbk \"计算机\"/4////1/ \"张三\"/1003////1/ and",
                                "unicode E8AEA1E7AE97E69CBA/4////1/ E5BCA0E4B889/1003////1/ and",
                                "text 题名=/计算机/ and 责任者=/张三/",
                                "utf-8 E8AEA1E7AE97E69CBA/4////1/ E5BCA0E4B889/1003////1/ and",
                                "GBK \"计算机\"/4////1/ \"张三\"/1003////1/ and"}));
}

TEST(QueryTool, TreeRowsScanAndHistory)
{
    const QStringList out = runTool(
        "tab complex\nadd 题名 a/b relation=not equal truncation=right\nadd 责任者 x\n"
        "select 0\nop or\nset Set1\ntree\nquery 0\n"
        "open\ntab simple\nrow 8 7-111-1234-5\npoint ISBN\nrows\nscan\nquery 2\nhistory db1 GBK\n");
    // Scan leaves the truncation field empty, while query 2 fills it with 100 for the same row.
    // The history line has the term without its hyphens, 7-111-1234-5 as 711112345, first in hex
    // and then plain.
    EXPECT_EQ(out, (QStringList{"and\tand",
                                "  or\tor",
                                "    题名 <> a/b\ta/b/4/6///1/",
                                "    责任者 = x\tx/1003/////",
                                "  Set1\tSet1",
                                "gbk \"a/b\"/4/6///1/ \"x\"/1003///// or Set1 and",
                                "unicode 612F62/4/6///1/ 78/1003///// or Set1 and",
                                "text ((题名 <> a/b or 责任者 = x) and Set1)",
                                "0\t题名\t",
                                "1\t责任者\t",
                                "2\tISBN\t",
                                "3\tISSN\t",
                                "4\t主题\t",
                                "5\t\t",
                                "6\t\t",
                                "7\t\t",
                                "8\tISBN\t7-111-1234-5",
                                "scan 7 ISBN",
                                "gbk \"7-111-1234-5\"/7/////",
                                "unicode 372D3131312D313233342D35/7/////",
                                "text ISBN=/7-111-1234-5/",
                                "gbk \"7-111-1234-5\"/7////100/",
                                "unicode 372D3131312D313233342D35/7////100/",
                                "text ISBN=/7-111-1234-5/",
                                "ISBN 373131313132333435 db1 711112345"}));
}

TEST(QueryTool, MessagesArePrinted)
{
    EXPECT_EQ(runTool("query 1\n", false),
              (QStringList{"error 注册表为空，请运行注册表生成程序", "error 请选择查询条件"}));
    // The script runs on after a refused query, so row 0 can be set again. Rows 0 and 2 are then
    // both filled, and scan refuses two.
    EXPECT_EQ(runTool("row 0 a\"b\nquery 1\nrow 0 x\nrow 2 y\nscan\n"),
              (QStringList{"error 检索词不能包含双引号", "error 只能浏览一个检索点"}));
}

} // namespace
