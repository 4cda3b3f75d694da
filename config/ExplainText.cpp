/*
 * Makes an Explain record readable by replacing known element names with Chinese captions and
 * rewriting flags and dates. The record is handled line by line: splitLine() takes a line apart,
 * elementNames() supplies the caption and displayValue() the value. A line that does not have the
 * expected form, or whose element is unknown, passes through unchanged, so no content is lost for
 * want of a translation.
 */
#include "config/ExplainText.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace config {

namespace {

// Built once, on first use. Lookup is case-sensitive, which is why "accessinfo" and "accessInfo"
// both have an entry. To translate a further element, adding it here is enough, unless its value
// needs rewriting too.
const QHash<QString, QString>& elementNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("databaseInfo"), QStringLiteral("数据库信息")},
        {QStringLiteral("targetInfo"), QStringLiteral("服务器信息")},
        {QStringLiteral("commonInfo"), QStringLiteral("公共信息")},
        {QStringLiteral("dateAdded"), QStringLiteral("添加日期")},
        {QStringLiteral("dateChanged"), QStringLiteral("修改日期")},
        {QStringLiteral("expiry"), QStringLiteral("失效日期")},
        {QStringLiteral("languageCode"), QStringLiteral("语言代码")},
        {QStringLiteral("accessinfo"), QStringLiteral("访问信息")},
        {QStringLiteral("accessInfo"), QStringLiteral("访问信息")},
        {QStringLiteral("unitSystems"), QStringLiteral("单位制")},
        {QStringLiteral("string"), QStringLiteral("名称")},
        {QStringLiteral("schemas"), QStringLiteral("模式")},
        {QStringLiteral("oid"), QStringLiteral("对象标识")},
        {QStringLiteral("name"), QStringLiteral("名称")},
        {QStringLiteral("databaseName"), QStringLiteral("数据库名")},
        {QStringLiteral("explainDatabase"), QStringLiteral("Explain数据库")},
        {QStringLiteral("nicknames"), QStringLiteral("别名")},
        {QStringLiteral("title"), QStringLiteral("题名")},
        {QStringLiteral("description"), QStringLiteral("说明")},
        {QStringLiteral("keywords"), QStringLiteral("关键词")},
        {QStringLiteral("disclaimers"), QStringLiteral("免责声明")},
        {QStringLiteral("news"), QStringLiteral("新闻")},
        {QStringLiteral("hours"), QStringLiteral("服务时间")},
        {QStringLiteral("bestTime"), QStringLiteral("最佳访问时间")},
        {QStringLiteral("lastUpdate"), QStringLiteral("最后更新")},
        {QStringLiteral("updateInterval"), QStringLiteral("更新间隔")},
        {QStringLiteral("coverage"), QStringLiteral("收录范围")},
        {QStringLiteral("proprietary"), QStringLiteral("专有")},
        {QStringLiteral("copyrightText"), QStringLiteral("版权说明")},
        {QStringLiteral("copyrightNotice"), QStringLiteral("版权声明")},
        {QStringLiteral("producerContactInfo"), QStringLiteral("制作者联系方式")},
        {QStringLiteral("supplierContactInfo"), QStringLiteral("提供者联系方式")},
        {QStringLiteral("submissionContactInfo"), QStringLiteral("提交联系方式")},
        {QStringLiteral("userFee"), QStringLiteral("收费")},
        {QStringLiteral("available"), QStringLiteral("可用")},
        {QStringLiteral("recordCount"), QStringLiteral("记录数")},
        {QStringLiteral("recordCountActual"), QStringLiteral("实际记录数")},
        {QStringLiteral("recordCountApprox"), QStringLiteral("约计记录数")},
        {QStringLiteral("defaultOrder"), QStringLiteral("默认顺序")},
        {QStringLiteral("avRecordSize"), QStringLiteral("平均记录长度")},
        {QStringLiteral("maxRecordSize"), QStringLiteral("最大记录长度")},
        {QStringLiteral("associatedDbs"), QStringLiteral("关联数据库")},
        {QStringLiteral("subDbs"), QStringLiteral("子数据库")},
        {QStringLiteral("attributeSetIds"), QStringLiteral("属性集")},
        {QStringLiteral("recordSyntaxes"), QStringLiteral("记录格式")},
        {QStringLiteral("elementSetNames"), QStringLiteral("元素集名")},
        {QStringLiteral("restrictedAccess"), QStringLiteral("限制访问")},
        {QStringLiteral("accessRestrictions"), QStringLiteral("访问限制")},
        {QStringLiteral("zebraInfo"), QStringLiteral("Zebra信息")},
        {QStringLiteral("recordBytes"), QStringLiteral("记录字节数")},
        {QStringLiteral("ordinalDatabase"), QStringLiteral("数据库序号")},
    };
    return names;
}

// Expects the element name as the record has it, not the caption. A value that does not fit the
// form expected for its element is returned as it is.
QString displayValue(const QString& element, const QString& value)
{
    if (element == QLatin1String("available") || element == QLatin1String("userFee")
        || element == QLatin1String("restrictedAccess")) {
        // "1" and "true" in any case become yes, "0" and "false" no; something like "2" matches
        // neither and falls through to the plain return.
        if (value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("是");
        if (value == QLatin1String("0") || value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("否");
    }
    // The prefix covers dateAdded and dateChanged. Names such as databaseName are not caught, as
    // they begin with "data".
    if (element.startsWith(QLatin1String("date")) || element == QLatin1String("expiry")
        || element == QLatin1String("lastUpdate")) {
        // The whole value must be a 14-digit date and time: "20240131093000" becomes "2024-01-31
        // 09:30:00". A shorter value or an impossible month makes the result invalid, and the
        // original text is shown.
        const QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyyMMddHHmmss"));
        if (when.isValid())
            return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return value;
}

// "  name: value" with the name and value as read; false for any other line.
bool splitLine(const QString& line, QString* indent, QString* element, QString* value)
{
    // Only blanks count as indentation. A tab becomes part of the name and makes the line fail the
    // character test below.
    qsizetype start = 0;
    while (start < line.size() && line.at(start) == QLatin1Char(' '))
        ++start;
    // The first colon ends the name, so later ones stay in the value: "news: a: b" gives "news"
    // and "a: b". Trimming the value also removes a carriage return left over from a CRLF line
    // end.
    const qsizetype colon = line.indexOf(QLatin1Char(':'), start);
    // Covers both a line without a colon, where the index is -1, and one with nothing before it.
    if (colon <= start)
        return false;
    *element = line.mid(start, colon - start);
    // Only ASCII letters and digits make a name, so running text such as "see also: x" is refused
    // because of its blank. The output element may already be set when false is returned; callers
    // must not use it then.
    for (const QChar c : *element) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return false;
    }
    *indent = line.left(start);
    *value = line.mid(colon + 1).trimmed();
    return true;
}

} // namespace

// Keeps the number and order of lines, empty ones included, since split() and join() use the same
// separator. As an example, "  available: 1" becomes "  可用: 是".
QString explainDisplayText(const QString& record)
{
    QStringList lines = record.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        QString indent, element, value;
        if (!splitLine(line, &indent, &element, &value) || !elementNames().contains(element))
            continue;
        // The indentation is put back because it shows the nesting of elements. A heading without
        // a value gets no blank after its colon: "commonInfo:" becomes "公共信息:".
        line = indent + elementNames().value(element) + QLatin1Char(':')
               + (value.isEmpty() ? QString() : QLatin1Char(' ') + displayValue(element, value));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace config
