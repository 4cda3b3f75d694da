#pragma once
// The page command under way in a search window: whether it is a jump to a
// record number (and to which), and the status text its answers add up to,
// one "…返回n条/m条记录;" per connection.
//
// It owns the jump and the text; it sends and shows nothing.

#include <QString>

#include <optional>

namespace results {

class PageProgress
{
public:
    // A command that is no jump (a page, a search) starts.
    void startCommand() { m_jumpPending = false; }
    void startJump() { m_jumpPending = true; }
    void setJumpTarget(qint64 n) { m_jumpTarget = n; }
    bool jumpPending() const { return m_jumpPending; }
    qint64 jumpTarget() const { return m_jumpTarget; }
    // The record number an answer's records start at: the jump's, unless the
    // answer completes a page answered short (its records follow the ones before).
    std::optional<qint64> jumpFor(bool continuing) const
    {
        return m_jumpPending && !continuing ? std::optional<qint64>(m_jumpTarget) : std::nullopt;
    }

    const QString& statusText() const { return m_statusText; }
    void clearStatus() { m_statusText.clear(); }
    void addStatus(const QString& text) { m_statusText += text; }

private:
    QString m_statusText;
    bool m_jumpPending = false;
    qint64 m_jumpTarget = 0;
};

} // namespace results
