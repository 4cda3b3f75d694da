/*
 * Turns a constant two-level table of decimal code-point ranges into the names and characters of a
 * picker, and cuts stored character sets into rows of eight cells. A kind and a sub-kind number
 * select a range list, which characters() expands into one-character strings. The sub-kind number
 * is one higher than the entry's place in subKinds(), since 0 stands for the whole kind. Apart
 * from the table nothing is kept between calls.
 */
#include "aids/CharacterPickerGrid.h"

#include "platform/core/SettingKeys.h"

namespace aids {

namespace {

// A kind fills one of the two: sub-kinds with a null ownList, or an ownList with no sub-kinds.
struct Kind
{
    const char* name;
    QList<QPair<const char*, const char*>> subKinds; // name, range list
    const char* ownList;                             // kinds without sub-kinds
};

// Built on the first call and then shared. The places in the list serve as the kind and sub-kind
// numbers callers pass, so inserting or reordering entries shifts those numbers.
const QList<Kind>& kindTable()
{
    static const QList<Kind> table = {
        {"拉丁语",
         {{"基本拉丁语", "32-126"},
          {"拉丁语-1", "160-172,174-181,183-255"},
          {"拉丁语扩充-A", "256-383"},
          {"拉丁语扩充-B",
           "399-399,402-402,416-417,431-432,462-462,464-464,466-466,468-468,470-470,472-472,474-474,476-476,506-511"},
          {"拉丁语扩充增补", "7808-7813,7840-7929"}},
         nullptr},
        {"基本希腊语", {}, "894-894,900-906,908-908,910-929,931-974"},
        {"西里尔字母",
         {},
         "1025-1103,1105-1116,1118-1119,1168-1171,1174-1175,1178-1181,1186-1187,1198-1203,1208-1211,1240-1241,1256-1257"},
        {"阿拉伯语",
         {{"基本阿拉伯语", "1548-1548,1563-1563,1567-1567,1569-1594,1600-1618"},
          {"阿拉伯语扩充",
           "1632-1645,1648-1648,1657-1657,1662-1662,1670-1670,1672-1672,1681-1681,1688-1688,1700-1700,1705-1705,1711-1711,1722-1722,1726-1726,1728-1731,1740-1740,1746-1750,1753-1753,1776-1785"}},
         nullptr},
        {"CJK",
         {{"符号和标点", "12288-12291,12293-12311,12316-12318,12321-12329"},
          {"平假名", "12353-12435,12443-12446"},
          {"片假名", "12449-12534,12539-12542"},
          {"注音", "12549-12585"},
          {"带括号的字母及月份", "12832-12841,12849-12849,12963-12963"},
          {"兼容字符", "13198-13199,13212-13214,13217-13217,13252-13252,13262-13262,13265-13266,13269-13269"}},
         nullptr},
        {"发音符",
         {{"国际音标扩充", "593-593,601-601,609-609"}, {"组合用发音符", "768-769,771-771,777-777"}},
         nullptr},
        {"图形及公式符号",
         {{"类似字母的符号", "8451-8451,8453-8453,8457-8457,8467-8467,8470-8470,8481-8482,8486-8486,8494-8494"},
          {"箭头", "8592-8595,8598-8601"},
          {"数字运算符",
           "8706-8706,8710-8710,8712-8712,8719-8719,8721-8722,8725-8725,8728-8730,8733-8736,8739-8739,8741-8741,8741-8747,8750-8750,8756-8759,8765-8765,8776-8776,8780-8780,8786-8786,8800-8801,8804-8807,8814-8815"},
          {"零杂技术用符号", "8978-8978"},
          {"方块元素", "9601-9615,9619-9619"},
          {"几何图形符",
           "9632-9632,9642-9643,9650-9651,9660-9661,9670-9671,9674-9675,9678-9679,9698-9702,9733-9734,9737-9737"},
          {"零杂丁贝符（示意符等）", "9792-9792,9794-9794"}},
         nullptr},
        {"其他",
         {{"进格的修饰字符", "710-711,713-715,728-733"},
          {"广义标号",
           "8206-8208,8211-8222,8224-8226,8229-8230,8240-8240,8242-8243,8245-8245,8249-8252,8254-8254,8260-8260"},
          {"上标和下标", "8319-8319"},
          {"货币符号", "8355-8364"},
          {"数字形式", "8539-8542"},
          {"带括号的字母数字", "9312-9321,9332-9371"},
          {"制表符", "9472-9547,9552-9580"}},
         nullptr},
    };
    return table;
}

} // namespace

QStringList SpecialCharGrid::kinds()
{
    QStringList names;
    for (const Kind& k : kindTable())
        names.append(QString::fromUtf8(k.name));
    return names;
}

QStringList SpecialCharGrid::subKinds(int kind)
{
    QStringList names;
    // An unknown kind gives an empty list here, whereas rangeList() falls back to the first kind.
    if (kind < 0 || kind >= kindTable().size())
        return names;
    for (const auto& sub : kindTable().at(kind).subKinds)
        names.append(QString::fromUtf8(sub.first));
    return names;
}

QString SpecialCharGrid::rangeList(int kind, int subKind)
{
    if (kind < 0 || kind >= kindTable().size())
        kind = 0; // a kind typed rather than picked counts as the first
    const Kind& k = kindTable().at(kind);
    if (k.ownList)
        return QString::fromUtf8(k.ownList);
    // For kind 0, subKind 2 reads entry 1, "160-172,174-181,183-255". 0 or a number past the end
    // falls through to the joined list.
    if (subKind >= 1 && subKind <= k.subKinds.size())
        return QString::fromUtf8(k.subKinds.at(subKind - 1).second);
    QStringList all;
    for (const auto& sub : k.subKinds)
        all.append(QString::fromUtf8(sub.second));
    return all.join(QLatin1Char(','));
}

QStringList SpecialCharGrid::characters(const QString& rangeList)
{
    QStringList out;
    for (const QString& rawItem : rangeList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = rawItem.trimmed();
        const int dash = int(item.indexOf(QLatin1Char('-')));
        // An item without a dash is a range of one, so "65" yields just "A". An end below the
        // start yields nothing.
        const int start = (dash < 0 ? item : item.left(dash)).toInt();
        const int end = dash < 0 ? start : item.mid(dash + 1).toInt();
        // The upper bound keeps each value within the one UTF-16 unit a QChar holds; the cast
        // would otherwise drop the high bits.
        for (int c = start; c <= end && c <= 0xFFFF; ++c)
            out.append(QString(QChar(char16_t(c))));
    }
    return out;
}

QList<SpecialCharGrid::RegisterRow> SpecialCharGrid::registerRows(const platform::SettingsStore& settings)
{
    QList<RegisterRow> rows;
    for (const auto& member : platform::readList(settings, platform::SettingList::SpecialCharSets)) {
        const platform::SettingPairs values = platform::readList(settings, platform::SettingList::SpecialCharSet,
                                                                 member.first);
        const QString chars = values.isEmpty() ? QString() : values.first().second;
        // A set takes one row for every eight characters, and one row when it has none.
        const int setRows = qMax(1, int((chars.size() + kRegisterColumns - 1) / kRegisterColumns));
        // With 17 characters setRows is (17 + 7) / 8 = 3, and the last row holds one character.
        for (int r = 0; r < setRows; ++r) {
            RegisterRow row;
            row.label = r == 0 ? member.second : QString::number(r);
            // mid() past the end returns an empty string, so a row has eight cells even for a
            // short or empty set.
            for (int c = 0; c < kRegisterColumns; ++c)
                row.cells.append(chars.mid(r * kRegisterColumns + c, 1));
            rows.append(row);
        }
    }
    return rows;
}

bool SpecialCharGrid::hasRegisterSets(const platform::SettingsStore& settings)
{
    // Counts sets, not characters: a set with nothing in it still makes this true.
    return !platform::readList(settings, platform::SettingList::SpecialCharSets).isEmpty();
}

QString SpecialCharGrid::insertAt(const QString& text, int* caret, const QString& ch)
{
    // caret must not be null. It is clamped to the text first: for "abc" a caret of 9 becomes 3,
    // and the character is appended.
    const int k = qBound(0, *caret, int(text.size()));
    *caret = k + int(ch.size());
    return text.left(k) + ch + text.mid(k);
}

} // namespace aids
