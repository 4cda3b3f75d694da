#pragma once
// Whether a search window sorts its results, and frmCustom's sort order and
// letter case for the sorts from now on. Only searches of at most
// kMostSorted hits are sorted.
//
// It owns the switch and the codes; the sort keys are read from the settings
// it is handed each time they are built.

#include "results/SortQuery.h"

namespace platform {
class SettingsStore;
}

namespace results {

class SortChoice
{
public:
    static constexpr qint64 kMostSorted = 200;

    bool on() const { return m_on; }
    // The switch turned; its new state.
    bool toggle() { return m_on = !m_on; }
    void choose(int orderCode, int caseCode);
    // A search of count hits is sorted (when the target grants sorting).
    bool sorts(qint64 count) const { return m_on && count <= kMostSorted; }
    SortQuery query(platform::SettingsStore& settings) const;

private:
    bool m_on = false;
    int m_orderCode = 0;
    int m_caseCode = 0;
};

} // namespace results
