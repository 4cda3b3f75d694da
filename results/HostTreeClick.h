#pragma once
// What a search window shows when a node of its host tree is clicked: the
// rows taken of the node's connections (of its database, for a database
// node), the page text and status of that scope and whether a page before or
// after it remains; and what the status line says of a database node the
// right button was released over.
//
// It reads the connection table, the rows, the query's scan state and the
// timers it is handed, and writes only to the list, the view and the page
// commands; it owns nothing. All of them are the session's and outlive it.

#include <QString>

namespace platform {
class TreeNode;
}

namespace shell {
class TickSource;
}

namespace results {

class CommandStates;
class HostTree;
class ResultList;
class ResultRows;
class SearchConnections;
class SessionQuery;
class SessionView;

class HostTreeClick
{
public:
    struct Parts
    {
        const SearchConnections& table;
        const HostTree& tree;
        const ResultRows& rows;
        const SessionQuery& query;
        const shell::TickSource& ticks;
        ResultList& list;
        SessionView& view;
        CommandStates& commands;
    };
    explicit HostTreeClick(const Parts& parts) : m(parts) {}

    // The node's scope on a list made fresh for it.
    void show(platform::TreeNode* node);
    void rightButtonUp(platform::TreeNode* selected);

private:
    void rangeCheck(int i, int p, int h, bool& noPrevious, bool& noNext) const;
    void showdatabase(int i, const QString& database);
    void clickRoot();
    void clickHost(platform::TreeNode* node);
    void clickDatabase(platform::TreeNode* node);

    Parts m;
};

} // namespace results
