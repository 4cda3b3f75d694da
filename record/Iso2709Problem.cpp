/*
 * Turns the problem codes of the file reader and the record reader into Chinese sentences, keeping
 * no state. Both status types' messages() pass iso2709ProblemText a detail already made into text.
 * The file reader's then puts record number and offset in front through iso2709Placed, except for
 * skipped bytes, which get a prefix of their own.
 */
#include "record/Iso2709Problem.h"

QString iso2709ProblemText(Iso2709Problem problem, const QString& detail)
{
    // Without a default label, a compiler that checks switches over enums can report an enumerator
    // that has no sentence.
    switch (problem) {
    case Iso2709Problem::None: return QString();
    case Iso2709Problem::LengthNotNumber: return QStringLiteral("记录长度不是数字");
    case Iso2709Problem::LengthMismatch: return QStringLiteral("记录长度与数据不符");
    case Iso2709Problem::RecordCutShort: return QStringLiteral("记录不完整，其中开始了下一条记录");
    case Iso2709Problem::CutAtEndOfFile: return QStringLiteral("文件在记录中间结束，记录不完整");
    case Iso2709Problem::MissingTerminator: return QStringLiteral("记录缺少记录结束符");
    case Iso2709Problem::BytesSkipped: return QStringLiteral("跳过了%1个不属于任何记录的字节").arg(detail);
    case Iso2709Problem::UnknownCharset: return QStringLiteral("字符集名称无法识别，不能读取记录");
    case Iso2709Problem::TooShortForLeader: return QStringLiteral("记录太短，没有完整的头标");
    case Iso2709Problem::BaseNotNumber: return QStringLiteral("数据基地址不是数字");
    case Iso2709Problem::BaseTooSmall: return QStringLiteral("数据基地址太小，记录没有目次");
    case Iso2709Problem::DirectoryPastEnd: return QStringLiteral("数据基地址超出记录末尾，目次不完整");
    case Iso2709Problem::OutOfMemory: return QStringLiteral("内存不足，记录未能读完");
    case Iso2709Problem::ModelFailure: return QStringLiteral("记录无法建立（错误号%1）").arg(detail);
    case Iso2709Problem::BadTag: return QStringLiteral("字段号不是数字，已丢弃字段：%1").arg(detail);
    case Iso2709Problem::BadEntryNumber:
        return QStringLiteral("字段长度或起始位置不是数字，已丢弃字段：%1").arg(detail);
    case Iso2709Problem::FieldOutside:
        return QStringLiteral("字段起始位置超出记录末尾，已丢弃字段：%1").arg(detail);
    case Iso2709Problem::FieldCut: return QStringLiteral("最后一个字段超出记录末尾，已截断");
    case Iso2709Problem::FieldNotTerminated:
        return QStringLiteral("字段长度或起始位置与数据不符（缺少字段结束符），字段内容可能有误：%1").arg(detail);
    case Iso2709Problem::InvalidUtf8:
        return QStringLiteral("字段含有不是UTF-8的字节，已显示为“\uFFFD”，保存时原字节将丢失：%1").arg(detail);
    }
    // Reached only by a value that is no enumerator.
    return QString();
}

QString iso2709Placed(qint64 recordNumber, qint64 offset, const QString& text)
{
    // text is joined on after both numbers are filled in, so a %1 inside it stays as it is.
    return QStringLiteral("第%1条记录（偏移%2字节）：").arg(recordNumber).arg(offset) + text;
}

QString recordErrorText()
{
    return QStringLiteral("marc记录出错");
}

QString badTagsText(const QStringList& tags)
{
    // An empty list still gives the whole sentence, with no tag in it.
    return QStringLiteral("该记录存在非法字段，相应字段号为") + tags.join(QLatin1Char(','))
           + QStringLiteral(",系统将丢失该字段的信息");
}
