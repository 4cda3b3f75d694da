/*
 * Pages local keys onto the list: show creates the paging, the page commands move it, and showPage
 * redraws the rows and page text from its current page.
 */
#include "results/LocalPageView.h"

#include "results/ResultList.h"
#include "results/SessionView.h"

namespace results {

void LocalPageView::end()
{
    m_on = false;
    m_paging.reset();
}

void LocalPageView::show(QList<LocalKey> keys, int batchSize)
{
    m_on = true;
    m_paging = std::make_unique<LocalPaging>(std::move(keys), batchSize);
    showPage();
}

void LocalPageView::refresh()
{
    if (m_paging && m_paging->refresh())
        showPage();
}

bool LocalPageView::jumpTo(qint64 recordid)
{
    // Without keys there is nothing to search, and the call reports true without drawing.
    if (!m_paging)
        return true;
    if (!m_paging->jumpTo(recordid))
        return false;
    showPage();
    return true;
}

void LocalPageView::move(bool (LocalPaging::*step)())
{
    if (m_paging && ((*m_paging).*step)())
        showPage();
}

// Needs m_paging set; each caller creates or checks it first.
void LocalPageView::showPage()
{
    m_list.initResultGrid();
    for (const LocalKey& key : m_paging->page())
        m_list.addLocalRow(key);
    m_view.setPageBox(m_paging->pageText());
    if (m_list.rowCount() > 0)
        m_list.selectFirstRow();
}

} // namespace results
