/*
 * Turns error numbers into fixed messages and hands them to a message sink. An empty text from
 * fixedErrorText means the number has no message, and both error functions then stay silent.
 * showError additionally reopens the local store after a missing table, while showConfigError
 * takes its texts from the interface text table instead.
 */
#include "shell/ErrorMessages.h"

#include "platform/core/MessageSink.h"
#include "shell/InterfaceTexts.h"
#include "shell/LocalStore.h"
#include "shell/SinkMessages.h"

#include <QHash>

namespace shell {

namespace {

QString fixedErrorText(int errorNumber, const QString& text)
{
    static const QHash<int, QString> texts = {
        {ErrOutOfMemory, QStringLiteral("内存溢出")},
        {ErrFileNotFound, QStringLiteral("文件没找到")},
        {ErrFileAlreadyOpen, QStringLiteral("文件已打开")},
        {ErrInputPastEnd, QStringLiteral("读取文件出错")},
        {ErrPathNotFound, QStringLiteral("路径没找到")},
        {ErrObjectNotSet, QStringLiteral("数据库路径有误，请重新选择")},
        {ErrDuplicateKey, QStringLiteral("关键字重复")},
        {ErrDatabasePath, QStringLiteral("数据库路径有误，请重新设置")},
        {ErrDatabaseOpen, QStringLiteral("数据库路径有误，请重新设置")},
        {ErrDatabaseFolder, QStringLiteral("数据库路径有误，请重新设置")},
        {ErrTableMissing, QStringLiteral("数据库有误，没找到表")},
    };
    // Handled apart from the table because it alone shows the caller's text, appended to the fixed
    // sentence; for other numbers that text is dropped.
    if (errorNumber == ErrSyntaxInExpression)
        return QStringLiteral("查询表达式中的语法错误(操作符丢失)。") + text;
    // An unknown number yields an empty QString, which callers take as nothing to show.
    return texts.value(errorNumber);
}

} // namespace

void showFixedError(platform::MessageSink& messages, int errorNumber, const QString& text)
{
    const QString message = fixedErrorText(errorNumber, text);
    if (!message.isEmpty())
        tell(messages, message);
}

void showError(platform::MessageSink& messages, LocalStore& store, int errorNumber, const QString& text)
{
    if (fixedErrorText(errorNumber, text).isEmpty())
        return;
    showFixedError(messages, errorNumber, text);
    // The connection is opened again on the same file, so that a repaired
    // file is used without a restart.
    if (errorNumber == ErrTableMissing && !store.reopen())
        tell(messages, store.lastErrorText());
}

void showConfigError(platform::MessageSink& messages, int n)
{
    // Limits the text numbers to 8100 through 8105, so n = 3 shows 8103 and anything outside 0 to
    // 5 shows nothing.
    if (n < 0 || n > 5)
        return;
    tell(messages, uiString(8100 + n));
}

} // namespace shell
