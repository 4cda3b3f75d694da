#pragma once
// The local-store view a search window shows instead of its results: whether
// the window is such a view, and its keys paged (LocalPaging) onto the list
// with the page text in the page box. Every connect step ends it.
//
// It owns the paging; the list and the view are the session's.

#include "results/LocalPaging.h"

#include <QList>

#include <memory>

namespace results {

class ResultList;
class SessionView;

class LocalPageView
{
public:
    LocalPageView(ResultList& list, SessionView& view) : m_list(list), m_view(view) {}

    // The window is a local-store view (also before it has keys).
    void setOn(bool on) { m_on = on; }
    bool on() const { return m_on; }
    // A connect step: the window lists search results from now on.
    void end();
    // The view's keys, in the view's order, with the first page shown.
    void show(QList<LocalKey> keys, int batchSize);
    const LocalPaging* paging() const { return m_paging.get(); }

    // The page commands; a page that moves is shown.
    void next() { move(&LocalPaging::next); }
    void previous() { move(&LocalPaging::previous); }
    void refresh();
    // False when the view's keys hold no such record (the page stays).
    bool jumpTo(qint64 recordid);

private:
    void move(bool (LocalPaging::*step)());
    void showPage();

    ResultList& m_list;
    SessionView& m_view;
    bool m_on = false;
    std::unique_ptr<LocalPaging> m_paging;
};

} // namespace results
