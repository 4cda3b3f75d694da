// An Explain record as Zebra sends it, shown with Chinese element names.

#include "config/ExplainText.h"

#include <gtest/gtest.h>

namespace {

TEST(ExplainText, ElementNamesDatesAndFlagsReadInChinese)
{
    // The sample mixes nested elements, a date, flags, a count, an unknown element and a line
    // without a colon, so each kind of treatment shows up in one text.
    const QString record = QStringLiteral("explain:\n"
                                          "  databaseInfo: DatabaseInfo\n"
                                          "    commonInfo:\n"
                                          "      dateAdded: 20261215234223\n"
                                          "      languageCode: EN\n"
                                          "    name: Default\n"
                                          "    userFee: 0\n"
                                          "    available: 1\n"
                                          "    recordCount:\n"
                                          "      recordCountActual: 24\n"
                                          "    someLocalElement: kept\n"
                                          "a line that is no element");
    // Names change while indentation and line order stay. Values change by the kind of element:
    // 20261215234223 becomes 2026-12-15 23:42:23 and the flags 0 and 1 become 否 and 是, but the
    // count 24 is left alone. So is the value DatabaseInfo, although it resembles a translated
    // name. Unknown names and lines that are no element pass through unchanged.
    const QString expected = QStringLiteral("explain:\n"
                                            "  数据库信息: DatabaseInfo\n"
                                            "    公共信息:\n"
                                            "      添加日期: 2026-12-15 23:42:23\n"
                                            "      语言代码: EN\n"
                                            "    名称: Default\n"
                                            "    收费: 否\n"
                                            "    可用: 是\n"
                                            "    记录数:\n"
                                            "      实际记录数: 24\n"
                                            "    someLocalElement: kept\n"
                                            "a line that is no element");
    // Both sides are converted to standard strings so that a mismatch is printed as readable text.
    EXPECT_EQ(config::explainDisplayText(record).toStdString(), expected.toStdString());
    EXPECT_EQ(config::explainDisplayText(QStringLiteral("record 11")), QStringLiteral("record 11"));
}

} // namespace
