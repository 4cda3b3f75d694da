/*
 * Models seven leader characters twice over: as one free text and as a box per position. The
 * constructor fills both, applyEntry writes a code into both, and setText changes the text alone.
 * The code lists are chosen by format and position and split into entries whose first character is
 * the code. matchingEntry reads the boxes, while result is taken from the text.
 */
#include "aids/LeaderModel.h"

namespace aids {

namespace {

enum Format { Usmarc, UsmarcRus, Cnmarc, Other };

Format formatOf(const QString& name)
{
    if (name == QLatin1String("usmarc"))
        return Usmarc;
    if (name == QLatin1String("usmarc-rus"))
        return UsmarcRus;
    if (name == QLatin1String("cnmarc"))
        return Cnmarc;
    return Other;
}

// One string per position, in the order 05, 06, 07, 08, 09, 17, 18. A comma separates entries, so
// a description must not contain an ASCII comma, and the code has to be the first character of its
// entry.
const char* const kUsmarcLists[LeaderModel::kPositions] = {
    "n<=>新记录,a<=>由简编升级的记录,c<=>修改过的记录,p<=>曾为不完整的出版前记录",
    "a<=>印刷型文字资料,c<=>印刷型乐谱,d<=>手稿型乐谱,j<=>音乐录音资料,e<=>印刷型测绘制图资料,f<=>手稿型测绘制图资料,g<=>放映媒体,k<=>二维非放映图像,i<=>非音乐录音资料,m<=>计算机文件",
    "m<=>专著,s<=>连续出版物,i<=>集成性资源",
    "#<=>无特定的控制类型,a<=>档案控制",
    "#<=>MARC-8,a<=>UCS/Unicode",
    "#<=>完全级,1<=>完全级(未核实文献实体),7<=>简编级,5<=>采访级",
    "a<=>AACR2,i<=>含有ISBD标识符",
};

const char* const kCnmarcLists[LeaderModel::kPositions] = {
    "n<=>新记录,c<=>修改过的记录,p<=>曾为不完整的出版前记录",
    "a<=>印刷型文字资料,c<=>印刷型乐谱,d<=>手稿型乐谱,j<=>音乐录音资料,e<=>印刷型测绘制图资料,f<=>手稿型测绘制图资料,g<=>放映和视频资料,k<=>二维图形,l<=>计算机载体,m<=>多媒体",
    "m<=>专著,s<=>连续出版物",
    "#<=>层次关系未定,0<=>无层次关系",
    "#<=>未定义",
    "#<=>完全级,1<=>完全级(未核实文献实体),3<=>简编级,4<=>采访级",
    "#<=>完全采用ISBD格式",
};

// These two replace the usmarc lists at indexes 5 and 6 for usmarc-rus; its other positions share
// the usmarc lists.
const char* const kRusLevel = "1<=>完全级(未核实文献实体),4<=>核心级,7<=>简编级";
const char* const kRusStandard = "i<=>ISBD";

} // namespace

LeaderModel::LeaderModel(const QString& format, const QString& text)
    : m_format(format), m_text(text.isEmpty() ? defaultText(format) : text)
{
    // mid gives an empty string past the end, so there are seven boxes even for a short text, and
    // applyEntry can index them without a size check.
    for (int p = 0; p < kPositions; ++p)
        m_boxes.append(m_text.mid(p, 1));
}

QString LeaderModel::defaultText(const QString& format)
{
    // The string index is the position: in "nam  4i" the 4 is index 5 (leader 17) and the i is
    // index 6 (leader 18), with blanks at 3 and 4.
    switch (formatOf(format)) {
    case Usmarc: return QStringLiteral("nam   a");
    case UsmarcRus: return QStringLiteral("nam  4i");
    default: return QStringLiteral("nam    ");
    }
}

QString LeaderModel::caption(const QString& format, int position)
{
    static const char* const fixed[kPositions] = {"记录状态(05)", "记录类型(06)", "书目级别(07)", nullptr,
                                                  nullptr,        "编目等级(17)", "著录标准(18)"};
    const bool cnmarc = formatOf(format) == Cnmarc;
    // Positions 3 and 4 are named by format and must return before the table is read, because
    // their slots there are null.
    if (position == 3)
        return cnmarc ? QStringLiteral("层次等级代码(08)") : QStringLiteral("控制类型(08)");
    if (position == 4)
        return cnmarc ? QStringLiteral("未定义(09)") : QStringLiteral("字符编码系统(09)");
    if (position < 0 || position >= kPositions)
        return QString();
    return QString::fromUtf8(fixed[position]);
}

QStringList LeaderModel::codeList(const QString& format, int position)
{
    if (position < 0 || position >= kPositions)
        return {};
    const Format f = formatOf(format);
    const char* list = kUsmarcLists[position];
    // An unknown format uses the usmarc lists except at the last position, where it takes the
    // cnmarc one.
    if (f == Cnmarc || (f == Other && position == 6))
        list = kCnmarcLists[position];
    else if (f == UsmarcRus && position == 5)
        list = kRusLevel;
    else if (f == UsmarcRus && position == 6)
        list = kRusStandard;
    return QString::fromUtf8(list).split(QLatin1Char(','));
}

QChar LeaderModel::entryCode(const QString& entry)
{
    // An empty entry gives a blank, so applying one clears the position.
    if (entry.isEmpty())
        return QLatin1Char(' ');
    return entry.at(0) == QLatin1Char('#') ? QLatin1Char(' ') : entry.at(0);
}

int LeaderModel::matchingEntry(int position) const
{
    const QStringList entries = codeList(m_format, position);
    for (int i = 0; i < entries.size(); ++i) {
        // An entry code is one character long, so an empty box matches nothing and gives -1,
        // whereas a box holding a blank matches a "#" entry.
        if (QString(entryCode(entries.at(i))) == m_boxes.value(position))
            return i;
    }
    return -1;
}

void LeaderModel::applyEntry(int position, const QString& entry)
{
    if (position < 0 || position >= kPositions)
        return;
    const QChar code = entryCode(entry);
    QString text = m_text;
    // A short text is padded up to the position first: "na" with code a at position 4 becomes "na
    // a".
    if (text.size() <= position)
        text = text.leftJustified(position, QLatin1Char(' ')) + code;
    else
        text[position] = code;
    m_text = text;
    m_boxes[position] = QString(code);
}

QString LeaderModel::result() const
{
    // The last argument allows cutting: "nam" gains four blanks, and "nam   a99" comes back as
    // "nam   a".
    return m_text.leftJustified(kLength, QLatin1Char(' '), true);
}

} // namespace aids
