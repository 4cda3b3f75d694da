/*
 * Builds the user-visible strings of the local store commands, filling counts, record numbers,
 * paths and suffixes into fixed patterns. The functions keep no state and are inline, so several
 * source files can include them.
 */
#pragma once
// The messages of the local store commands of the search window, in one place
// so that the window, the tool and the tests show and expect the same words.

#include <QString>

namespace results::localtexts {

inline QString usmarcQuestion()
{
    return QStringLiteral("是否是usmarc记录？");
}
inline QString notIso2709Question()
{
    return QStringLiteral("不是标准的2709格式文件，是否继续导入?");
}
inline QString notLoggedIn()
{
    return QStringLiteral("请先登录客户端临时库");
}
inline QString noRecords()
{
    return QStringLiteral("没有记录");
}
inline QString recordFailed(int readCount)
{
    return QStringLiteral("第%1记录出错").arg(readCount);
}
// Each arg call fills the lowest placeholder left, so the order of the calls matters: 3, 101 and
// 103 give "共导入3记录,序号从101到103".
inline QString imported(int count, qint64 first, qint64 last)
{
    return QStringLiteral("共导入%1记录,序号从%2到%3").arg(count).arg(first).arg(last);
}
inline QString goOnQuestion()
{
    return QStringLiteral("是否继续导入记录");
}
inline QString importCancelled()
{
    return QStringLiteral("导入已取消，");
}
inline QString importProgress(int count)
{
    return QStringLiteral("已导入%1记录").arg(count);
}
inline QString clearProgress(int count)
{
    return QStringLiteral("已删除%1记录").arg(count);
}
inline QString clearStopped(int count)
{
    return QStringLiteral("已停止清空，共删除%1记录，其余的记录保留").arg(count);
}
// The path goes in by a single arg call, so a "%1" within the path itself is shown as it is and
// not replaced.
inline QString fileNotOpened(const QString& path)
{
    return QStringLiteral("文件%1打不开").arg(path);
}
inline QString wrongExportType(const QString& suffix)
{
    return QStringLiteral("导出文件的类型必须是%1").arg(suffix);
}
inline QString otherCharsetFile(const QString& path)
{
    return QStringLiteral("文件%1的字符集与导出的字符集不同，不能追加").arg(path);
}
inline QString exported(int count)
{
    return QStringLiteral("共导出%1记录").arg(count);
}
// Promises an unchanged file, so it may be shown only after the file has been cut back, as
// exportlocalstore does.
inline QString exportCancelled()
{
    return QStringLiteral("导出已取消，文件保持原样");
}
inline QString exportRecordFailed(qint64 recordid)
{
    return QStringLiteral("记录%1转换出错，没有导出").arg(recordid);
}

} // namespace results::localtexts
