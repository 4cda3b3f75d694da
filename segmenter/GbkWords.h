#pragma once
// The few words and characters that the segmentation rules name, written in
// GBK (the library works on GBK bytes; this source file is UTF-8). Each text
// is shown in a comment beside its bytes.

#include <string_view>

namespace wordfen::gbk {

inline constexpr std::string_view kDa = "\xb4\xf3";            // 大
inline constexpr std::string_view kLao = "\xc0\xcf";           // 老
inline constexpr std::string_view kXiao = "\xd0\xa1";          // 小
inline constexpr std::string_view kA = "\xb0\xa2";             // 阿
inline constexpr std::string_view kGuo = "\xb9\xfd";           // 过
inline constexpr std::string_view kZi = "\xd7\xd4";            // 自
inline constexpr std::string_view kHuozi = "\xbb\xef\xd7\xd3"; // 伙子
inline constexpr std::string_view kXifu = "\xcf\xb1\xb8\xbe";  // 媳妇
inline constexpr std::string_view kEr = "\xb6\xfe";            // 二
inline constexpr std::string_view kSan = "\xc8\xfd";           // 三
inline constexpr std::string_view kJia = "\xbc\xd2";           // 家
inline constexpr std::string_view kXue = "\xd1\xa7";           // 学
inline constexpr std::string_view kJi = "\xbb\xfa";            // 机
inline constexpr std::string_view kJiDose = "\xbc\xc1";        // 剂
inline constexpr std::string_view kEr2 = "\xb6\xf9";           // 儿
inline constexpr std::string_view kZi2 = "\xd7\xd3";           // 子
inline constexpr std::string_view kTou = "\xcd\xb7";           // 头
inline constexpr std::string_view kHua = "\xbb\xaf";           // 化
inline constexpr std::string_view kLi = "\xc0\xef";            // 里
inline constexpr std::string_view kBu = "\xb2\xbb";            // 不
inline constexpr std::string_view kDe = "\xb5\xc4";            // 的
inline constexpr std::string_view kLai = "\xc0\xb4";           // 来
inline constexpr std::string_view kYige = "\xd2\xbb\xb8\xf6";  // 一个
inline constexpr std::string_view kLe = "\xc1\xcb";            // 了
inline constexpr std::string_view kYi = "\xd2\xbb";            // 一
inline constexpr std::string_view kNian = "\xc4\xea";          // 年
inline constexpr std::string_view kFen = "\xb7\xd6";           // 分
inline constexpr std::string_view kZhe = "\xd7\xc5";           // 着
inline constexpr std::string_view kWang = "\xcd\xf9";          // 往
inline constexpr std::string_view kBuan = "\xb2\xbb\xb0\xb2";  // 不安
inline constexpr std::string_view kBuke = "\xb2\xbb\xbf\xc9";  // 不可
inline constexpr std::string_view kHao = "\xba\xc3";           // 好

// 来 去 上 上来 上去 下 下来 下去 进 进来 进去 出 出来 出去 回 回来 回去 过 过来 过去 起 起来 开 开来 到 到来 到去
inline constexpr std::string_view kDirectional[] = {
    "\xc0\xb4",         "\xc8\xa5",         "\xc9\xcf",         "\xc9\xcf\xc0\xb4", "\xc9\xcf\xc8\xa5",
    "\xcf\xc2",         "\xcf\xc2\xc0\xb4", "\xcf\xc2\xc8\xa5", "\xbd\xf8",         "\xbd\xf8\xc0\xb4",
    "\xbd\xf8\xc8\xa5", "\xb3\xf6",         "\xb3\xf6\xc0\xb4", "\xb3\xf6\xc8\xa5", "\xbb\xd8",
    "\xbb\xd8\xc0\xb4", "\xbb\xd8\xc8\xa5", "\xb9\xfd",         "\xb9\xfd\xc0\xb4", "\xb9\xfd\xc8\xa5",
    "\xc6\xf0",         "\xc6\xf0\xc0\xb4", "\xbf\xaa",         "\xbf\xaa\xc0\xb4", "\xb5\xbd",
    "\xb5\xbd\xc0\xb4", "\xb5\xbd\xc8\xa5",
};

// 王 李 刘 齐 汤 陈 扬 丁 严 方 赵 柴 古 吴 雷 孙 蓝 梁 曲 金 郑 史 周 仇 姜 蒋 贾 苗 武 许 徐 孔 韩 秦 蔡 卫 魏 肖 范 樊 余 朱 祖 梅 孟 戚 过 冯 罗 杜 乐 郝 葛 洪 汤 唐 屈 詹 柳 程 毕 聂 邓 晁 曹 廖 康 商 楚 季 纪 童 龚 容 张 章 穆 牟 莫 辛 邢 马 黄 胡 汪 杨 牛 俞 虞 陶 姚 段 郭 白 何 贺 林 关
inline constexpr std::string_view kSurnames[] = {
    "\xcd\xf5", "\xc0\xee", "\xc1\xf5", "\xc6\xeb", "\xcc\xc0", "\xb3\xc2", "\xd1\xef", "\xb6\xa1", "\xd1\xcf",
    "\xb7\xbd", "\xd5\xd4", "\xb2\xf1", "\xb9\xc5", "\xce\xe2", "\xc0\xd7", "\xcb\xef", "\xc0\xb6", "\xc1\xba",
    "\xc7\xfa", "\xbd\xf0", "\xd6\xa3", "\xca\xb7", "\xd6\xdc", "\xb3\xf0", "\xbd\xaa", "\xbd\xaf", "\xbc\xd6",
    "\xc3\xe7", "\xce\xe4", "\xd0\xed", "\xd0\xec", "\xbf\xd7", "\xba\xab", "\xc7\xd8", "\xb2\xcc", "\xce\xc0",
    "\xce\xba", "\xd0\xa4", "\xb7\xb6", "\xb7\xae", "\xd3\xe0", "\xd6\xec", "\xd7\xe6", "\xc3\xb7", "\xc3\xcf",
    "\xc6\xdd", "\xb9\xfd", "\xb7\xeb", "\xc2\xde", "\xb6\xc5", "\xc0\xd6", "\xba\xc2", "\xb8\xf0", "\xba\xe9",
    "\xcc\xc0", "\xcc\xc6", "\xc7\xfc", "\xd5\xb2", "\xc1\xf8", "\xb3\xcc", "\xb1\xcf", "\xc4\xf4", "\xb5\xcb",
    "\xea\xcb", "\xb2\xdc", "\xc1\xce", "\xbf\xb5", "\xc9\xcc", "\xb3\xfe", "\xbc\xbe", "\xbc\xcd", "\xcd\xaf",
    "\xb9\xa8", "\xc8\xdd", "\xd5\xc5", "\xd5\xc2", "\xc4\xc2", "\xc4\xb2", "\xc4\xaa", "\xd0\xc1", "\xd0\xcf",
    "\xc2\xed", "\xbb\xc6", "\xba\xfa", "\xcd\xf4", "\xd1\xee", "\xc5\xa3", "\xd3\xe1", "\xd3\xdd", "\xcc\xd5",
    "\xd2\xa6", "\xb6\xce", "\xb9\xf9", "\xb0\xd7", "\xba\xce", "\xba\xd8", "\xc1\xd6", "\xb9\xd8",
};

// 一 二 三 四 五 六 七 八 九
inline constexpr std::string_view kNumbers[] = {
    "\xd2\xbb", "\xb6\xfe", "\xc8\xfd", "\xcb\xc4", "\xce\xe5", "\xc1\xf9", "\xc6\xdf", "\xb0\xcb", "\xbe\xc5",
};

// 家 师 生 长
inline constexpr std::string_view kPersonSuffixes[] = {
    "\xbc\xd2",
    "\xca\xa6",
    "\xc9\xfa",
    "\xb3\xa4",
};

// 学 费 计 节 团 化 论 品
inline constexpr std::string_view kAbstractSuffixes[] = {
    "\xd1\xa7", "\xb7\xd1", "\xbc\xc6", "\xbd\xda", "\xcd\xc5", "\xbb\xaf", "\xc2\xdb", "\xc6\xb7",
};

// 部 班 场 室 科 团 库
inline constexpr std::string_view kUnitSuffixes[] = {
    "\xb2\xbf", "\xb0\xe0", "\xb3\xa1", "\xca\xd2", "\xbf\xc6", "\xcd\xc5", "\xbf\xe2",
};

// 这 那 哪 多少 每 此 各 某 几
inline constexpr std::string_view kDemonstratives[] = {
    "\xd5\xe2", "\xc4\xc7", "\xc4\xc4", "\xb6\xe0\xc9\xd9", "\xc3\xbf",
    "\xb4\xcb", "\xb8\xf7", "\xc4\xb3", "\xbc\xb8",
};

// 很 太 最 极 非常 挺 怪 至 这么 那么 十分 特别
inline constexpr std::string_view kDegreeAdverbs[] = {
    "\xba\xdc", "\xcc\xab", "\xd7\xee",         "\xbc\xab",         "\xb7\xc7\xb3\xa3", "\xcd\xa6",
    "\xb9\xd6", "\xd6\xc1", "\xd5\xe2\xc3\xb4", "\xc4\xc7\xc3\xb4", "\xca\xae\xb7\xd6", "\xcc\xd8\xb1\xf0",
};

// 成 得 不
inline constexpr std::string_view kResultWords[] = {
    "\xb3\xc9",
    "\xb5\xc3",
    "\xb2\xbb",
};

// 们 生 家 长
inline constexpr std::string_view kPersonAfterLong[] = {
    "\xc3\xc7",
    "\xc9\xfa",
    "\xbc\xd2",
    "\xb3\xa4",
};

// 集 员 队 书 机 时 人 权
inline constexpr std::string_view kNounAfterLong[] = {
    "\xbc\xaf", "\xd4\xb1", "\xb6\xd3", "\xca\xe9", "\xbb\xfa", "\xca\xb1", "\xc8\xcb", "\xc8\xa8",
};

// 一个 一些 一切 多数 各种 许多
inline constexpr std::string_view kCountedPrev[] = {
    "\xd2\xbb\xb8\xf6", "\xd2\xbb\xd0\xa9", "\xd2\xbb\xc7\xd0",
    "\xb6\xe0\xca\xfd", "\xb8\xf7\xd6\xd6", "\xd0\xed\xb6\xe0",
};

// 这 那 哪 每 多少 各 某 几
inline constexpr std::string_view kPointingPrev[] = {
    "\xd5\xe2", "\xc4\xc7", "\xc4\xc4", "\xc3\xbf", "\xb6\xe0\xc9\xd9", "\xb8\xf7", "\xc4\xb3", "\xbc\xb8",
};

// ， 、 ； 。 ＇ 《 》 〈 〉
inline constexpr std::string_view kPunctuationWords[] = {
    "\xa3\xac", "\xa1\xa2", "\xa3\xbb", "\xa1\xa3", "\xa3\xa7", "\xa1\xb6", "\xa1\xb7", "\xa1\xb4", "\xa1\xb5",
};

// 。 ， ； ： ！ ？
inline constexpr std::string_view kSentenceMarks[] = {
    "\xa1\xa3", "\xa3\xac", "\xa3\xbb", "\xa3\xba", "\xa3\xa1", "\xa3\xbf",
};

// Two-character words whose combination choice is decided case by case; the
// number is the case of the decision.
struct SpecialPair
{
    std::string_view word;
    int decision;
};
inline constexpr SpecialPair kSpecialPairs[] = {
    {"\xcb\xfb\xd3\xc3", 1},  // 他用
    {"\xb0\xd1\xca\xd6", 2},  // 把手
    {"\xb5\xc4\xbb\xb0", 3},  // 的话
    {"\xb2\xc5\xc4\xdc", 4},  // 才能
    {"\xb3\xa3\xbb\xe1", 4},  // 常会
    {"\xbd\xab\xc0\xb4", 5},  // 将来
    {"\xcd\xf9\xba\xf3", 6},  // 往后
    {"\xb4\xa9\xd7\xc5", 7},  // 穿着
    {"\xb2\xb9\xb9\xfd", 7},  // 补过
    {"\xb0\xb4\xd7\xc5", 7},  // 按着
    {"\xb3\xaf\xd7\xc5", 7},  // 朝着
    {"\xb3\xc1\xd7\xc5", 7},  // 沉着
    {"\xb5\xc3\xca\xd6", 8},  // 得手
    {"\xb5\xc3\xc1\xcb", 8},  // 得了
    {"\xd5\xfd\xb5\xe3", 9},  // 正点
    {"\xd7\xc5\xc4\xd8", 10}, // 着呢
    {"\xcd\xea\xc1\xcb", 11}, // 完了
    {"\xba\xc3\xb2\xbb", 12}, // 好不
    {"\xd5\xfd\xd4\xda", 13}, // 正在
    {"\xb3\xd4\xcb\xae", 14}, // 吃水
    {"\xb5\xbd\xcd\xb7", 15}, // 到头
    {"\xb5\xbd\xca\xd6", 15}, // 到手
    {"\xb5\xbd\xbc\xd2", 15}, // 到家
    {"\xd4\xda\xbc\xd2", 15}, // 在家
    {"\xd2\xbb\xcd\xb7", 16}, // 一头
    {"\xd2\xbb\xb5\xc0", 16}, // 一道
};

} // namespace wordfen::gbk

namespace wordfen {

// An ASCII digit byte. No byte of a GBK two-byte character lies in 0x30-0x39
// (lead bytes are 0x81 and above, second bytes 0x40 and above), so this test
// never takes part of a character for a digit.
inline bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace wordfen
