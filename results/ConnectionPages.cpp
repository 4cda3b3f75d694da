/*
 * Works out which records to ask for next and numbers them as they arrive. Slot 0 stands for the
 * connection as a whole and slots 1 up for its databases, whose records lie one after another in
 * the result set. nextPage or previousPage marks a direction and yields the request, answerArrived
 * sets the page bounds, and numberRecord then moves the end on with each record. The direction
 * marks must last until clearRequestFlags, as the steps between read them.
 */
#include "results/ConnectionPages.h"

#include "results/HitMessage.h"

#include <algorithm>

namespace results {

// Each list has one entry more than its slots, for slot 0. Hit slot 1 exists in any case, since a
// single database keeps its count there.
void ConnectionPages::size(int databases, int hitSlots, int pageSlots)
{
    m_databases = std::max(databases, 1);
    m_hits = QList<qint64>(std::max(hitSlots, 1) + 1, 0);
    const int slotCount = std::max(pageSlots, 0) + 1;
    m_start = QList<qint64>(slotCount, 0);
    m_end = QList<qint64>(slotCount, 0);
    m_received = QList<qint64>(slotCount, 0);
    m_forward = QList<bool>(slotCount, false);
    m_backward = QList<bool>(slotCount, false);
}

qint64 ConnectionPages::databaseHits(int j) const
{
    if (j == 0)
        return totalHits();
    return several() ? hit(j) : hit(1);
}

void ConnectionPages::setHit(int slot, qint64 n)
{
    put(m_hits, slot, n);
}

// The counts are stored even when the message is unusable and nothing is returned. With a batch of
// 10, counts of 4 and 12 give true. If all are zero, the answer's own count goes into slot 1.
std::optional<bool> ConnectionPages::takeDatabaseHits(qint64 count, const QString& hitMessage, int batchSize)
{
    const HitMessage message = parseHitMessage(hitMessage, databases());
    bool more = false;
    for (int k = 1; k <= databases(); ++k) {
        setHit(k, message.counts[k - 1]);
        more = more || message.counts[k - 1] > batchSize;
    }
    if (!message.usable)
        return std::nullopt;
    if (!more && databaseHits(1) == 0
        && std::all_of(message.counts.cbegin(), message.counts.cend(), [](qint64 n) { return n == 0; })) {
        setHit(1, count);
        more = count > batchSize;
    }
    return more;
}

void ConnectionPages::resetForSearch(bool clearHits)
{
    const int last = several() ? m_databases : 0;
    for (int k = 0; k <= last; ++k) {
        setStart(k, 0);
        setEnd(k, 0);
        setForward(k, true);
        if (clearHits)
            setHit(k, 0);
    }
    // For a single database the loop covers slot 0 only, but the count lies in slot 1.
    if (clearHits)
        setHit(1, 0);
}

// With hits of 5, 8 and 3, offset(3) is 13, so the third database's second record is number 15 of
// the whole.
qint64 ConnectionPages::offset(int j) const
{
    qint64 sum = 0;
    for (int k = 1; k < j; ++k)
        sum += hit(k);
    return sum;
}

// With a base, the result falls below zero when a jump lies beyond the database's last record.
qint64 ConnectionPages::remaining(int j, int, std::optional<qint64> base) const
{
    if (hit(j) == 0)
        return 0;
    return base ? hit(j) - *base : hit(j) - end(j);
}

std::optional<PresentRequest> ConnectionPages::nextPage(int batchSize, std::optional<qint64> jump, int pos)
{
    const std::optional<qint64> base = jump ? std::optional<qint64>(*jump - 1) : std::nullopt;
    PresentRequest request;
    qint64 left = 0;
    if (!several()) {
        const qint64 from = base ? *base : end(0);
        left = hit(1) - from;
        request.start = from + 1;
    } else {
        int first = pos;
        if (pos > 0) {
            for (int j = 1; j <= m_databases; ++j)
                setForward(j, j == pos && remaining(j, batchSize, base) > 0);
        } else {
            first = 0;
            for (int j = 1; j <= m_databases; ++j) {
                setForward(j, remaining(j, batchSize, base) >= 1);
                if (first == 0 && remaining(j, batchSize, base) > 0)
                    first = j;
            }
        }
        left = first > 0 ? remaining(first, batchSize, base) : 0;
        if (left > 0) {
            // With hits of 5 and 12 and a batch of 10, the first page asks for 5 records from 1
            // and a range of 10 from 6. The ends are then 5 and 10, so the next page asks for 2
            // records from 16.
            request.start = (base ? *base : end(first)) + offset(first) + 1;
            QList<std::pair<qint64, qint64>> ranges;
            for (int j = first + 1; pos == 0 && j <= m_databases; ++j) {
                const qint64 rem = remaining(j, batchSize, base);
                if (hit(j) > 0 && rem > 0)
                    ranges.append({(base ? *base : end(j)) + offset(j) + 1, std::min<qint64>(rem, batchSize)});
            }
            request.ranges = joinRanges(ranges);
        }
    }
    if (left <= 0)
        return std::nullopt;
    setForward(0, true);
    setBackward(0, false);
    for (int j = 1; several() && j <= m_databases; ++j) {
        if (hit(j) > 0)
            setBackward(j, false);
    }
    setReceived(0);
    request.count = std::min<qint64>(left, batchSize);
    return request;
}

std::optional<PresentRequest> ConnectionPages::previousPage(int batchSize, int pos)
{
    // Stops at record 1: with a batch of 10, 21 goes back to 11 and 5 to 1.
    auto back = [batchSize](qint64 from) { return std::max<qint64>(from - batchSize, 1); };
    if (!several()) {
        if (start(0) < 2)
            return std::nullopt;
    } else {
        bool any = false;
        for (int j = 1; j <= m_databases; ++j)
            any = any || (pos == 0 ? start(j) >= 2 : (j == pos && start(j) > 1));
        if (!any)
            return std::nullopt;
    }
    setBackward(0, true);
    setForward(0, false);
    setReceived(0);
    PresentRequest request;
    if (!several()) {
        const qint64 s = back(start(0));
        setStart(0, s);
        request.start = s;
        request.count = std::min<qint64>(batchSize, hit(1) - s + 1);
        return request;
    }
    bool taken = false;
    QList<std::pair<qint64, qint64>> ranges;
    for (int j = 1; j <= m_databases; ++j) {
        setForward(j, false);
        if (hit(j) >= 1 && start(j) != 1 && (pos == 0 || j == pos)) {
            const qint64 s = back(start(j));
            setStart(j, s);
            setBackward(j, true);
            const qint64 count = std::min<qint64>(batchSize, hit(j) - s + 1);
            if (!taken) {
                request.start = s + offset(j);
                request.count = count;
                taken = true;
            } else {
                ranges.append({s + offset(j), count});
            }
        } else {
            setBackward(j, false);
        }
    }
    request.ranges = joinRanges(ranges);
    return request;
}

void ConnectionPages::answerArrived(qint64 n, std::optional<qint64> jump)
{
    if (jump) {
        setStart(0, *jump);
        setEnd(0, *jump + n - 1);
        return;
    }
    const int last = several() ? m_databases : 0;
    // Runs before the records are numbered, as numberRecord counts on from the end. Forward from
    // an end of 10 the start becomes 11; backward to a start of 11 the end becomes 10.
    if (!backward(0) && forward(0)) {
        for (int k = 0; k <= last; ++k) {
            if (k == 0 || forward(k))
                setStart(k, end(k) + 1);
        }
    } else if (backward(0)) {
        for (int k = 0; k <= last; ++k) {
            if (k == 0 || backward(k))
                setEnd(k, start(k) - 1);
        }
    }
}

// In a jump to 21 a slot's records become 21, 22 and so on by its counter. Otherwise, with several
// databases, a record whose database is not marked in the current direction gets no number.
std::optional<qint64> ConnectionPages::numberRecord(int j, std::optional<qint64> jump, QList<qint64>& counters)
{
    const int slot = several() ? j : 0;
    if (jump) {
        if (counters.size() <= slot)
            counters.resize(slot + 1, 0);
        setEnd(slot, *jump + counters[slot]++);
        return end(slot);
    }
    if (several()) {
        const bool numbered = (backward(slot) && backward(0)) || (forward(slot) && forward(0));
        if (!numbered)
            return std::nullopt;
    }
    setEnd(slot, end(slot) + 1);
    return end(slot);
}

// answerArrived sets only slot 0 in a jump, so the databases' starts are set here, while their
// forward flags still stand.
void ConnectionPages::finishJump(qint64 jump)
{
    for (int k = 0; several() && k <= m_databases; ++k) {
        if (forward(k))
            setStart(k, std::min(jump, hit(k)));
    }
}

void ConnectionPages::clearRequestFlags()
{
    const int last = several() ? m_databases : 0;
    // Read before the loop, whose first pass may clear this very flag.
    const bool wasBackward = backward(0);
    for (int k = 0; k <= last; ++k) {
        if (wasBackward)
            setBackward(k, false);
        else
            setForward(k, false);
    }
}

} // namespace results
