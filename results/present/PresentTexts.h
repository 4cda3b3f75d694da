#pragma once
// The messages and status texts of the search window's batches, in one place
// so that the window and the tests show and expect the same words.

#include <QString>
#include <QStringList>

namespace results::presenttexts {

// Says how a row is marked: a click in the last column, headed "选", or 全选.
inline QString noneMarked()
{
    return QStringLiteral("没有记录被选中。请单击记录行最后的“选”列标记记录，或用“全选”标记全部记录。");
}
inline QString noRecords()
{
    return QStringLiteral("当前没有记录");
}
inline QString localNotSaved()
{
    return QStringLiteral("本地记录不能被重新存入临时库。");
}
inline QString typesDiffer()
{
    return QStringLiteral("marc类型不同，是否停止导出");
}
inline QString exportCancelled()
{
    return QStringLiteral("导出已取消，文件没有改变");
}
inline QString printSubmitted()
{
    return QStringLiteral("打印正确提交");
}
inline QString interrupted(const QString& server)
{
    return QStringLiteral("服务器") + server + QStringLiteral("中断");
}
inline QString saving(int count)
{
    return QStringLiteral("已存入%1记录").arg(count);
}
inline QString exporting(int count)
{
    return QStringLiteral("已导出%1条记录").arg(count);
}
inline QString printing(int count)
{
    return QStringLiteral("已打印%1记录").arg(count);
}
inline QString saved(int count, qint64 first, qint64 last)
{
    return QStringLiteral("临时库共存入%1记录,记录控制号从%2到%3").arg(count).arg(first).arg(last);
}
inline QString exported(int count, const QString& path)
{
    return QStringLiteral("共导出%1记录， 存入文件%2").arg(count).arg(path);
}
inline QString printed(int count)
{
    return QStringLiteral("共打印%1记录").arg(count);
}
inline QString unreadable(const QString& number)
{
    return QStringLiteral("第%1条记录无法读取，已跳过").arg(number);
}
inline QString openedUnreadable()
{
    return QStringLiteral("记录无法读取，不能打开");
}
inline QString printHeading(const QString& number)
{
    return QStringLiteral("第%1条").arg(number);
}
inline QString remoteExportFilter()
{
    return QStringLiteral("simple GBK Text (*.opl)| *.opl|unicode(UCS-2) Text (*.opu)|*.opu|"
                          "unicode(UTF-8) Text (*.opf)|*.opf");
}
inline QString localExportFilter()
{
    return QStringLiteral("Simple GBK Text (*.opl)|*.opl|Unicode(UCS-2) Text (*.opu)|*.opu|"
                          "Unicode(UTF-8) Text (*.opf)|*.opf");
}

// The save dialog's filter of an export of the local store, for the type
// ExportSelection::fileSuffix gives (".cou", ".uof", ".sol" ...).
inline QString selectionExportFilter(const QString& suffix)
{
    const QString ext = suffix.mid(1).toLower();
    const QChar type = ext.isEmpty() ? QChar() : ext.front();
    const QChar set = ext.isEmpty() ? QChar() : ext.back();
    const QString setName = set == QLatin1Char('u')   ? QStringLiteral("Unicode(UCS-2) ")
                            : set == QLatin1Char('f') ? QStringLiteral("Unicode(UTF-8) ")
                                                      : QStringLiteral("GBK ");
    const QString typeName = type == QLatin1Char('c')   ? QStringLiteral("CNMARC ")
                             : type == QLatin1Char('u') ? QStringLiteral("USMARC ")
                                                        : QString();
    return setName + typeName + QStringLiteral("Text (*.%1)|*.%1").arg(ext);
}

// A filter in the "name (*.ext)|*.ext|..." form as Qt's file dialogs take it.
inline QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    for (qsizetype k = 0; k < parts.size(); k += 2)
        names << parts[k].trimmed();
    return names.join(QStringLiteral(";;"));
}

} // namespace results::presenttexts
