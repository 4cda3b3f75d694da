#pragma once
// The hit counts and page positions of one connection, and the page rules that
// move them: the Present of the next page, of the previous page and of a jump,
// over one database or all the databases the connection serves (positions of
// database j follow the hits of the databases before it), and the numbering of
// the records as they arrive. A connection with one database keeps its count
// in hits[1] and its page in slot 0; one with several keeps its total in
// hits[0] and database j in slot j of everything.

#include <QList>
#include <QString>

#include <optional>

namespace results {

struct PresentRequest
{
    qint64 start = 1; // 1-based
    qint64 count = 0;
    QString ranges; // "(s,m);(s,m)" or empty
};

class ConnectionPages
{
public:
    // D slots of hits (0..D) and P+1 page slots: P is 0 when every connection
    // of the table serves one database, D otherwise.
    void size(int databases, int hitSlots, int pageSlots);

    int databases() const { return m_databases; }
    bool several() const { return m_databases > 1; }
    // The slot of database j (1-based) in the page arrays.
    int pageSlot(int j) const { return several() ? j : 0; }
    // The hits of database j (1-based); the connection's total for j = 0.
    qint64 databaseHits(int j) const;
    qint64 totalHits() const { return several() ? hit(0) : hit(1); }

    qint64 hit(int slot) const { return slot < m_hits.size() ? m_hits[slot] : 0; }
    void setHit(int slot, qint64 n);
    qint64 start(int slot) const { return at(m_start, slot); }
    qint64 end(int slot) const { return at(m_end, slot); }
    bool forward(int slot) const { return slot < m_forward.size() && m_forward[slot]; }
    bool backward(int slot) const { return slot < m_backward.size() && m_backward[slot]; }
    qint64 received() const { return at(m_received, 0); }
    void setStart(int slot, qint64 n) { put(m_start, slot, n); }
    void setEnd(int slot, qint64 n) { put(m_end, slot, n); }
    void setForward(int slot, bool on) { put(m_forward, slot, on); }
    void setBackward(int slot, bool on) { put(m_backward, slot, on); }
    void setReceived(qint64 n) { put(m_received, 0, n); }

    // A new search: no page in slot 0 and in every database slot, heading forward.
    void resetForSearch(bool clearHits);
    // The database counts of a search answered with count hits on several
    // databases, from the target's hit message. None when the message cannot
    // be read; else whether more than a batch remains in some database. A
    // target that names no counts gets its records paged as one run.
    std::optional<bool> takeDatabaseHits(qint64 count, const QString& hitMessage, int batchSize);

    // The next page (database pos, 0 for all) or, with jump, the page at that
    // record number; none when nothing is left there.
    std::optional<PresentRequest> nextPage(int batchSize, std::optional<qint64> jump, int pos);
    std::optional<PresentRequest> previousPage(int batchSize, int pos);

    // The records of one answer arrived (n in all): the page start follows the
    // direction the request took.
    void answerArrived(qint64 n, std::optional<qint64> jump);
    // One record of database j (0: the only one) arrived: its number in its
    // database, or none when the record belongs to no page being fetched.
    std::optional<qint64> numberRecord(int j, std::optional<qint64> jump, QList<qint64>& counters);
    // The offset of database j's records in the combined result set.
    qint64 offset(int j) const;
    // After a jump on several databases: the fetching slots start at the jump.
    void finishJump(qint64 jump);
    // The request of this connection is answered.
    void clearRequestFlags();

private:
    template <typename T>
    static T at(const QList<T>& list, int slot)
    {
        return slot >= 0 && slot < list.size() ? list[slot] : T();
    }
    template <typename T>
    static void put(QList<T>& list, int slot, T value)
    {
        if (slot >= 0 && slot < list.size())
            list[slot] = value;
    }
    qint64 remaining(int j, int batchSize, std::optional<qint64> base) const;

    int m_databases = 1;
    QList<qint64> m_hits;
    QList<qint64> m_start, m_end, m_received;
    QList<bool> m_forward, m_backward;
};

} // namespace results
