#pragma once
// The records of a page answer as they come off a connection's control: each
// with the character set it is to be read in (the session's Unicode, the
// host's code page, or leader/09), its database, its number in that database
// and its position in the connection's set, kept with the rows and added to
// the list.
//
// It reads the controls and moves the record numbering of the connections'
// pages; it owns nothing. The table, tree, rows and list are the session's.

#include "results/ResultList.h"

#include <optional>

namespace results {

class HostTree;
class ResultRows;
class SearchConnections;

class RecordIntake
{
public:
    RecordIntake(SearchConnections& table, const HostTree& tree, ResultRows& rows, ResultList& list)
        : m_table(table), m_tree(tree), m_rows(rows), m_list(list)
    {
    }

    // The control's current record of connection i.
    ResultRow current(int i);
    // Up to count records of connection i, numbered from jump when it is set;
    // fewer when the control has no more.
    void take(int i, int count, std::optional<qint64> jump);

private:
    SearchConnections& m_table;
    const HostTree& m_tree;
    ResultRows& m_rows;
    ResultList& m_list;
};

} // namespace results
