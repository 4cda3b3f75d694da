#pragma once
// The page commands of a search window over a scope of connections (each with
// its database slot, 0 for all): the next and the previous page, the page
// shown again and the jump to a record number. Each drops the rows it will
// fetch again, shows the ones it keeps, asks every connection of the scope
// for its page (or, while the scan list is shown, for the terms after or
// before the ones listed) and sets the page commands for what remains.
//
// It moves the connections' page positions and the rows; it sends nothing
// itself: a page and a term page go through the senders the session hands it
// (they count the requests and tell what was sent). The parts are the
// session's and outlive it.

#include "results/ConnectionPages.h"
#include "results/ResultList.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace platform {
class TreeNode;
}

namespace results {

class CommandStates;
class HostTree;
class PageProgress;
class ResultRows;
class SearchConnections;
class SessionQuery;
class SessionView;

class PageCommands
{
public:
    // (connection, database slot or 0 for all its databases).
    using Scope = QList<std::pair<int, int>>;
    using PresentSender = std::function<void(int connection, const PresentRequest& request)>;
    using ScanPageSender = std::function<void(int connection, bool forward, const QList<ScanRow>& listed)>;

    struct Parts
    {
        SearchConnections& table;
        const HostTree& tree;
        ResultRows& rows;
        const SessionQuery& query;
        PageProgress& progress;
        ResultList& list;
        SessionView& view;
        CommandStates& commands;
    };
    PageCommands(const Parts& parts, PresentSender present, ScanPageSender scanPage)
        : m(parts), m_present(std::move(present)), m_scanPage(std::move(scanPage))
    {
    }

    // selected: the tree node the scope is of (a database node pages that database).
    void next(const Scope& targets, const platform::TreeNode* selected);
    void previous(const Scope& targets, const platform::TreeNode* selected);
    void refresh(const Scope& targets);
    void jump(const Scope& targets, qint64 n);
    // The next page of connection i (of one database, or all), or the page at jump.
    void fetchbatch(int i, std::optional<qint64> jump, const QString& database);
    void fetchpreviousbatch(int i, const QString& database);
    // A fresh list of the kind shown (the scan's terms, or records).
    void freshGrid();

private:
    // A term page starts a new list: the terms to page from are the ones listed now.
    QList<ScanRow> startPageFetch();

    Parts m;
    PresentSender m_present;
    ScanPageSender m_scanPage;
};

} // namespace results
