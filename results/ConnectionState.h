#pragma once
// What a search session's connection can do next. The session keeps it as a
// value; the short texts ("", "3", "0", "1", "2", "-1", "-2") are the ones
// the session's tools print and other windows' code of this program has
// always known a connection's state by.

#include <QString>

namespace results {

enum class ConnectionState {
    New,            // "": made by the connect step, Connect not yet called
    LoginCancelled, // "3": the user cancelled the host's login prompt; not started
    Closed,         // "0": Connect or Close asked for, or closed or timed out
    Ready,          // "1": Init accepted, ready for a search
    HasResult,      // "2": holds a result records or terms were fetched from
    ClosedByTarget, // "-1": the next search connects again and then searches
    Reopening,      // "-2": opened again to fetch full records of chosen rows
};

// The state's short text.
QString connectionStateText(ConnectionState state);

} // namespace results
