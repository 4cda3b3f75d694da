/*
 * Turns a summary name into headings and summed rows. A fixed list maps the name to the status to
 * sum and the heading of the count column, and failures come back as an error number in the
 * result.
 */
#include "shell/StatisticsSummary.h"

#include "shell/LocalStore.h"

namespace shell {

namespace {

struct SumKind
{
    const char* name;
    const char* status;
    const char* countHeading;
};

constexpr SumKind kKinds[] = {
    {"upsum", "up_success", "上载记录数"},
    {"downsum", "down", "下载记录数"},
};

} // namespace

StatisticsTable StatisticsSummary::load(const QString& statisticstr)
{
    StatisticsTable table;
    const SumKind* kind = nullptr;
    for (const SumKind& k : kKinds) {
        if (statisticstr == QLatin1String(k.name))
            kind = &k;
    }
    if (!kind) {
        // No statement to run: the window stays empty and says why.
        table.errorNumber = vb::InvalidProcedureCall;
        return table;
    }
    // Set before the store is checked, so a closed store still gives a titled, empty table.
    table.headings = {QStringLiteral("用户名"), QStringLiteral("服务器与数据库"),
                      QString::fromUtf8(kind->countHeading)};
    if (!m_store.isOpen()) {
        table.errorNumber = ErrObjectNotSet;
        return table;
    }
    table.rows = m_store.statistics().sums(QString::fromLatin1(kind->status));
    table.errorNumber = m_store.lastErrorNumber();
    // Rows read before an error are dropped, so a partial sum is never shown as complete.
    if (table.errorNumber != 0)
        table.rows.clear();
    return table;
}

} // namespace shell
