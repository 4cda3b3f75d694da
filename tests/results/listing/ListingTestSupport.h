#pragma once
// What the result-grid test and benchmark share: a settings store with three display columns and their rules for both
// formats, and ISO 2709 records built from text: MARC 21 in UTF-8, CNMARC
// in GBK.

#include "platform/core/CodePage.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/z39_50_control/peers/MarcFixture.h"

namespace listingtest {

// Title, author (the author query point) and date columns.
inline const char* const kDisplaySettings = R"([lstCustomDisplay]
"1"="题名"
"2"="责任者"
"3"="出版日期"

[Query_Points]
"1003"="责任者"

[tree_us]
"题名"="245 |a|b"
"责任者"="100 |a 700 |a"
"出版日期"="260 |c"

[tree_cn]
"题名"="200 |a"
"责任者"="701 |a 702 |a"
"出版日期"="210 |d"
)";

inline QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A data field's ISO 2709 data: indicators, then "$a..." with $ standing for
// the subfield delimiter.
inline QByteArray isoField(const QByteArray& textForm)
{
    QByteArray data = textForm;
    data.replace('$', '\x1f');
    return data;
}

// A MARC 21 record in UTF-8 (leader/09 "a").
inline QByteArray utf8Record(const QList<std::pair<QByteArray, QString>>& fields)
{
    QList<std::pair<QByteArray, QByteArray>> iso;
    for (const auto& [tag, text] : fields)
        iso.append({tag, isoField(text.toUtf8())});
    return MarcFixture::makeRecord('a', iso);
}

// A CNMARC record in GBK.
inline QByteArray gbkRecord(const QList<std::pair<QByteArray, QString>>& fields)
{
    QList<std::pair<QByteArray, QByteArray>> iso;
    for (const auto& [tag, text] : fields)
        iso.append({tag, isoField(platform::fromUnicode(platform::CP_GBK, text))});
    return MarcFixture::makeRecord(' ', iso);
}

} // namespace listingtest
