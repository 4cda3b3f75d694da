#pragma once
// The one record a search session waits for in full: the connection it was
// asked on, its position while a new association is on its way to ask for it,
// the connections whose new association searches the current set again before
// the record, and whether the record goes to a cataloguing window instead of
// the list. The session's record commands move it; it sends and shows nothing.
//
// Owns these values only; trusts the session to tell it when the connection
// table is built again (a connection's index then names another connection).

#include <QSet>

namespace results {

class FullRecordFetch
{
public:
    // The record is asked for on connection i as it stands.
    void askedOn(int i) { m_connection = i; }
    // Connection i opens again for the record at position; its new association
    // searches the set again first when searchFirst.
    void reconnecting(int i, qint64 position, bool searchFirst);
    // Connection i's reconnect did not start: nothing waits for its record,
    // and no later association on it searches for the record.
    void notStarted(int i)
    {
        m_connection = -1;
        m_searchFirst.remove(i);
    }
    // The position a new association asks for.
    qint64 position() const { return m_position; }
    // Connection i's new association searches the set again before the record.
    bool searchesFirst(int i) const { return m_searchFirst.contains(i); }
    // The search answer on connection i is that search's: false for an ordinary one.
    bool takeSearchFirst(int i) { return m_searchFirst.remove(i); }
    // The record awaited on connection i will not come: true when it was the
    // one awaited, which goes to no window then.
    bool release(int i);
    // The record awaited arrived and was taken.
    void taken() { m_connection = -1; }

    // The next full record goes to a cataloguing window.
    void setForEditing(bool on) { m_forEditing = on; }
    bool forEditing() const { return m_forEditing; }
    // Nothing is awaited and nothing goes to a window any more: the record
    // went to its cataloguing window, or every connection went.
    void drop()
    {
        m_connection = -1;
        m_forEditing = false;
    }
    // The connection table is built again: no connection searches first.
    void forgetConnections() { m_searchFirst.clear(); }

private:
    int m_connection = -1; // the connection the record is awaited from
    qint64 m_position = 0; // the record a new association asks for
    bool m_forEditing = false;
    QSet<int> m_searchFirst;
};

} // namespace results
