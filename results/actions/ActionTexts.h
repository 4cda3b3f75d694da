/*
 * Builds the Chinese wording for dialogs, captions and file choosers; nothing here shows a message
 * or keeps state. Callers such as LocalCommands pass the result to the message sink or put it in
 * an outcome for the window.
 */
#pragma once
// The questions and messages of the search window's row and local store
// commands, in one place so that the window and the tests say the same words.

#include <QString>

namespace results::actiontexts {

inline QString editRecordQuestion()
{
    return QStringLiteral("是否编辑记录？");
}
inline QString viewRecordQuestion()
{
    return QStringLiteral("是否查看记录？");
}
inline QString downloadRecordQuestion()
{
    return QStringLiteral("是否下载记录？");
}
inline QString termWithQuote()
{
    return QStringLiteral("检索词不能包含双引号");
}
inline QString searchCaption(const QString& display)
{
    return QStringLiteral("查找窗体： ") + display;
}
// The server comes first, then the databases, joined by the possessive "的".
inline QString reconnectFailed(const QString& server, const QString& databases)
{
    return server + QStringLiteral("的") + databases + QStringLiteral("连接失败");
}

inline QString noRecordFound()
{
    return QStringLiteral("没找到记录");
}
inline QString noRecords()
{
    return QStringLiteral("没有记录");
}
inline QString reallyDelete()
{
    return QStringLiteral("是否真的要删除记录？");
}
inline QString clearQuestion()
{
    return QStringLiteral("是否清空记录？");
}
// Asked with Yes, No and Cancel: Yes clears every record, No only the finished ones.
inline QString unfinishedQuestion()
{
    return QStringLiteral("记录中还有未编辑完成或未校对完成的记录，是否删除所有记录？");
}
inline QString noRightQuestion()
{
    return QStringLiteral("权限不够，是否重新登录？");
}
inline QString checkNotFinished()
{
    return QStringLiteral("校对没有完成，不可对比");
}
inline QString compareNotFound()
{
    return QStringLiteral("查询出错，没有找到记录");
}
inline QString foundRows(int count)
{
    // The number replaces %1, so 3 gives "共找到3条记录".
    return QStringLiteral("共找到%1条记录").arg(count);
}
inline QString notDeleted(int count)
{
    return QStringLiteral("有%1条记录不是本用户的记录，没有删除").arg(count);
}
inline QString storeFileTitle()
{
    return QStringLiteral("请选取数据库路径");
}
// In a Qt file filter the pattern stands in the parentheses.
inline QString storeFileFilter()
{
    return QStringLiteral("(*.mdb) (*.mdb)");
}
inline QString importFileFilter()
{
    return QStringLiteral("*.* (*)");
}

} // namespace results::actiontexts
