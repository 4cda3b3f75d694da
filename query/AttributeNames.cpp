/*
 * Translates internal English words into the Chinese shown to the user, with two separate lookups.
 * Attribute labels go through a table held in this file, while operators are turned into a
 * position that selects a text from the shared query texts. Both lookups hand an unknown word back
 * unchanged, so a caller can pass in whatever it holds. Neither changes what is stored or sent.
 */
#include "query/AttributeNames.h"

#include "query/QueryTexts.h"

#include <QHash>

namespace query {

QString attributeDisplayName(const QString& label)
{
    // Built on the first call and kept for later ones. The keys must match the stored labels
    // letter for letter, since the lookup is exact: "phrase" is found, "Phrase" is not.
    static const QHash<QString, QString> names = {
        // relation
        {QStringLiteral("less than"), QStringLiteral("小于")},
        {QStringLiteral("less than or equal"), QStringLiteral("小于等于")},
        {QStringLiteral("equal"), QStringLiteral("等于")},
        {QStringLiteral("greater or equal"), QStringLiteral("大于等于")},
        {QStringLiteral("greater than"), QStringLiteral("大于")},
        {QStringLiteral("not equal"), QStringLiteral("不等于")},
        {QStringLiteral("phonetic"), QStringLiteral("音近")},
        {QStringLiteral("stem"), QStringLiteral("词干")},
        {QStringLiteral("relevance"), QStringLiteral("相关度")},
        {QStringLiteral("always matches"), QStringLiteral("总是匹配")},
        // truncation
        {QStringLiteral("right truncation"), QStringLiteral("右截断")},
        {QStringLiteral("left truncation"), QStringLiteral("左截断")},
        {QStringLiteral("left and right truncation"), QStringLiteral("左右截断")},
        {QStringLiteral("do not truncate"), QStringLiteral("不截断")},
        {QStringLiteral("process # in search term"), QStringLiteral("检索词中#为通配符")},
        {QStringLiteral("regExpr-1"), QStringLiteral("正则表达式1")},
        {QStringLiteral("regExpr-2"), QStringLiteral("正则表达式2")},
        // position
        {QStringLiteral("first in field"), QStringLiteral("字段首")},
        {QStringLiteral("first in subfield"), QStringLiteral("子字段首")},
        {QStringLiteral("any position in field"), QStringLiteral("字段任意位置")},
        // structure
        {QStringLiteral("phrase"), QStringLiteral("短语")},
        {QStringLiteral("word"), QStringLiteral("词")},
        {QStringLiteral("key"), QStringLiteral("键")},
        {QStringLiteral("year"), QStringLiteral("年")},
        {QStringLiteral("date (normalized)"), QStringLiteral("日期（规范）")},
        {QStringLiteral("word list"), QStringLiteral("词表")},
        {QStringLiteral("date (un-normalized)"), QStringLiteral("日期（非规范）")},
        {QStringLiteral("name (normalized)"), QStringLiteral("名称（规范）")},
        {QStringLiteral("name (un-normalized)"), QStringLiteral("名称（非规范）")},
        {QStringLiteral("structure"), QStringLiteral("结构")},
        {QStringLiteral("urx"), QStringLiteral("网址")},
        {QStringLiteral("free-form-text"), QStringLiteral("自由文本")},
        {QStringLiteral("document-text"), QStringLiteral("文献文本")},
        {QStringLiteral("local number"), QStringLiteral("本地号")},
        {QStringLiteral("string"), QStringLiteral("字符串")},
        {QStringLiteral("numeric string"), QStringLiteral("数字串")},
        // completeness
        {QStringLiteral("incomplete subfield"), QStringLiteral("不完整子字段")},
        {QStringLiteral("complete subfield"), QStringLiteral("完整子字段")},
        {QStringLiteral("complete field"), QStringLiteral("完整字段")},
    };
    // The second argument is what value() returns for a missing key, so an unlisted label still
    // has something to show.
    return names.value(label, label);
}

QString operatorDisplayName(const QString& word)
{
    // The order of this list is part of the lookup: each word's position is added to a text number
    // below, so reordering the words would swap the captions.
    static const QStringList words = {QStringLiteral("and"), QStringLiteral("or"), QStringLiteral("not")};
    const int at = int(words.indexOf(word));
    // indexOf gives -1 for a word not in the list, which must not reach the sum. "and" is at 0 and
    // takes text kComplexFirst + 4, "not" is at 2 and takes kComplexFirst + 6.
    return at < 0 ? word : queryText(texts::kComplexFirst + 4 + at);
}

} // namespace query
