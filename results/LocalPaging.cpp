/*
 * Steps a window of 1-based positions, m_first to m_last, over a fixed list of keys. An empty list
 * leaves both at 0, so page() returns nothing and neither next() nor previous() moves.
 */
#include "results/LocalPaging.h"

#include <algorithm>

namespace results {

LocalPaging::LocalPaging(QList<LocalKey> keys, int batchSize)
    : m_keys(std::move(keys)), m_batch(std::max(batchSize, 1))
{
    if (!m_keys.isEmpty()) {
        m_first = 1;
        m_last = std::min(m_batch, total());
    }
}

bool LocalPaging::next()
{
    if (m_last >= total())
        return false;
    // The page starts right after the last one and may be short: with 25 keys and a batch of 10,
    // 11 to 20 is followed by 21 to 25.
    m_first = m_last + 1;
    m_last = m_last + m_batch < total() ? m_last + m_batch : total();
    return true;
}

bool LocalPaging::previous()
{
    if (m_first <= 1)
        return false;
    // After a jump, pages need not start on batch boundaries. With a batch of 10, a first of 12
    // steps back to 2 to 11, while a first of 5 gives the full first page, 1 to 10.
    if (m_first - m_batch - 1 > 0) {
        m_last = m_first - 1;
        m_first -= m_batch;
    } else {
        m_first = 1;
        m_last = std::min(m_batch, total());
    }
    return true;
}

bool LocalPaging::refresh() const
{
    return m_first > 0 && m_last > 0 && m_last > m_first;
}

bool LocalPaging::jumpTo(qint64 recordid)
{
    const auto it = std::find_if(m_keys.cbegin(), m_keys.cend(),
                                 [recordid](const LocalKey& k) { return k.recordid == recordid; });
    if (it == m_keys.cend())
        return false;
    const int k = int(it - m_keys.cbegin()) + 1;
    m_first = k;
    // The found record becomes the top of the page, wherever it stood in its former one.
    m_last = k - 1 + m_batch >= total() ? total() : k - 1 + m_batch;
    return true;
}

QList<LocalKey> LocalPaging::page() const
{
    if (m_first < 1)
        return {};
    return m_keys.mid(m_first - 1, m_last - m_first + 1);
}

QString LocalPaging::pageText() const
{
    return QStringLiteral("第%1到%2条/%3条记录").arg(m_first).arg(m_last).arg(total());
}

} // namespace results
