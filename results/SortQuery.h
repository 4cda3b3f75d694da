#pragma once
// The sort keys of a search window: the label listed first in lstCustomOrder
// (data "0") looked up among the Query_Points labels without letter case, and
// written as its use number, "/", the order digit and the case digit ("4/00").
// Settings are trusted as text only.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace results {

struct SortQuery
{
    enum class Outcome { Ready, NoLabel, NoQueryPoints };
    Outcome outcome = Outcome::NoLabel;
    QString label;
    QString keys;
};

SortQuery buildSortQuery(platform::SettingsStore& settings, int orderCode, int caseCode);

} // namespace results
