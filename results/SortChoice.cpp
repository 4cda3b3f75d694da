/*
 * Keeps the chosen order and case codes and hands them to buildSortQuery for each query.
 */
#include "results/SortChoice.h"

namespace results {

void SortChoice::choose(int orderCode, int caseCode)
{
    m_orderCode = orderCode;
    m_caseCode = caseCode;
}

SortQuery SortChoice::query(platform::SettingsStore& settings) const
{
    return buildSortQuery(settings, m_orderCode, m_caseCode);
}

} // namespace results
