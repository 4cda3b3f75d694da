/*
 * Plays a list of steps against the clients that connect to a local port, driven entirely by the
 * Qt event loop. Incoming octets are cut into PDUs and kept in arrival order, and expect steps
 * take them from there, while reply steps write to the newest open connection. advance() is the
 * engine: it runs steps until one has to wait, and new steps, connections, incoming data and
 * finished timers call it again. Nothing moves unless the test lets the event loop run, for
 * instance through waitUntil().
 */
#include "tests/z39_50_control/fake_target/FakeTarget.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

void FakeTarget::ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps referring to argc and argv for its whole life, so they must be static
    // like the application itself.
    static int argc = 1;
    static char name[] = "tarnic-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

FakeTarget::FakeTarget(QObject* parent) : QObject(parent)
{
    ensureApplication();
    connect(&m_server, &QTcpServer::newConnection, this, &FakeTarget::onNewConnection);
    // Port 0 lets the system choose a free port, which port() then reports. A failure to listen
    // does not stop the constructor; it shows up in failures().
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        m_failures.append(QStringLiteral("cannot listen on 127.0.0.1: ") + m_server.errorString());
}

FakeTarget::~FakeTarget()
{
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_connections))
        if (socket) {
            // Disconnected first, so that abort() cannot call a handler of this half-destroyed
            // object. Deleting a socket also takes it off the parent's list of children, so
            // QObject's destructor does not delete it again.
            socket->disconnect(this);
            socket->abort();
            delete socket.data();
        }
}

quint16 FakeTarget::port() const
{
    return m_server.serverPort();
}

// ---- script ----

FakeTarget& FakeTarget::addStep(Step step)
{
    m_steps.append(std::move(step));
    // Run from the event loop, so that a test can chain all its steps first.
    QTimer::singleShot(0, this, &FakeTarget::advance);
    return *this;
}

FakeTarget& FakeTarget::expectPdu(int apduTag)
{
    return addStep({Step::Expect, apduTag});
}

FakeTarget& FakeTarget::reply(const QByteArray& bytes)
{
    return addStep({Step::Reply, kAnyPdu, bytes});
}

FakeTarget& FakeTarget::replyWith(std::function<QByteArray(const QByteArray&)> make)
{
    Step step{Step::ReplyWith};
    step.make = std::move(make);
    return addStep(std::move(step));
}

FakeTarget& FakeTarget::replyInChunks(const QByteArray& bytes, int chunkOctets, int delayMs)
{
    Step step{Step::Chunks, kAnyPdu, bytes};
    // With 0 octets per piece writeChunk() would never move forward and would send empty pieces
    // for ever.
    step.chunkOctets = qMax(1, chunkOctets);
    step.delayMs = qMax(0, delayMs);
    return addStep(std::move(step));
}

FakeTarget& FakeTarget::replyTogether(const QList<QByteArray>& pdus)
{
    return reply(pdus.join());
}

FakeTarget& FakeTarget::closeConnection()
{
    return addStep({Step::Close});
}

FakeTarget& FakeTarget::pause(int milliseconds)
{
    Step step{Step::Pause};
    step.delayMs = qMax(0, milliseconds);
    return addStep(std::move(step));
}

FakeTarget& FakeTarget::expectConnection()
{
    return addStep({Step::ExpectConnection});
}

FakeTarget& FakeTarget::staySilent()
{
    return addStep({Step::Silence});
}

bool FakeTarget::scriptDone() const
{
    // A script without steps counts as done, and so does one that reached staySilent(), whatever
    // steps follow it.
    return m_silent || (m_next >= m_steps.size() && !m_busy);
}

void FakeTarget::advance()
{
    if (m_inAdvance)
        return;
    m_inAdvance = true;
    while (!m_silent && !m_busy && m_next < m_steps.size()) {
        if (!runStep(m_steps.at(m_next)))
            break;
        if (!m_busy)
            ++m_next;
    }
    m_inAdvance = false;
    // Emitted whenever advance() ends with the script done, so a PDU that arrives after the last
    // step raises the signal again.
    if (scriptDone())
        emit scriptFinished();
}

void FakeTarget::stepDone()
{
    m_busy = false;
    ++m_next;
    advance();
}

QTcpSocket* FakeTarget::current() const
{
    // Searched from the newest backwards: when the latest connection has closed, an older one that
    // is still open is used.
    for (qsizetype i = m_connections.size() - 1; i >= 0; --i)
        if (m_connections.at(i) && m_connections.at(i)->state() == QAbstractSocket::ConnectedState)
            return m_connections.at(i);
    return nullptr;
}

bool FakeTarget::runStep(const Step& step)
{
    switch (step.kind) {
    case Step::Expect: {
        if (m_consumed >= m_received.size())
            return false;
        // A PDU with the wrong tag is taken too, and the script goes on after recording the
        // failure. Steps are numbered from 1 in the message.
        m_lastRequest = m_received.at(m_consumed++);
        const int tag = pduTag(m_lastRequest);
        if (step.tag != kAnyPdu && tag != step.tag)
            m_failures.append(
                QStringLiteral("step %1: expected a PDU [%2], got [%3]").arg(m_next + 1).arg(step.tag).arg(tag));
        return true;
    }
    case Step::Reply:
    case Step::ReplyWith: {
        QTcpSocket* socket = current();
        if (!socket)
            return false;
        // Replying on the connection at index 1 raises the count to 2, so a later
        // expectConnection() waits for a third.
        m_claimedConnections = qMax(m_claimedConnections, int(m_connections.indexOf(socket)) + 1);
        send(step.kind == Step::Reply ? step.bytes : step.make(m_lastRequest));
        return true;
    }
    case Step::Chunks: {
        if (!current())
            return false;
        m_busy = true;
        m_chunkBytes = step.bytes;
        m_chunkPos = 0;
        writeChunk();
        return true;
    }
    case Step::Close: {
        // Without an open connection this step passes at once, whereas a reply step would wait for
        // one.
        if (QTcpSocket* socket = current())
            socket->disconnectFromHost();
        return true;
    }
    case Step::Pause:
        m_busy = true;
        QTimer::singleShot(step.delayMs, this, &FakeTarget::stepDone);
        return true;
    case Step::ExpectConnection:
        if (connectionCount() <= m_claimedConnections)
            return false;
        m_claimedConnections = connectionCount();
        return true;
    case Step::Silence: m_silent = true; return true;
    }
    return true;
}

void FakeTarget::writeChunk()
{
    // m_next still points at the chunked step while its pieces go out, so their size and delay are
    // read from there.
    const Step& step = m_steps.at(m_next);
    if (!current()) {
        m_failures.append(QStringLiteral("step %1: the connection ended during a chunked reply").arg(m_next + 1));
        stepDone();
        return;
    }
    // mid() shortens the last piece: 10 octets in pieces of 4 go out as 4, 4 and 2, with
    // m_chunkPos at 4, 8 and 12.
    send(m_chunkBytes.mid(m_chunkPos, step.chunkOctets));
    m_chunkPos += step.chunkOctets;
    if (m_chunkPos >= m_chunkBytes.size()) {
        m_chunkBytes.clear();
        stepDone();
        return;
    }
    QTimer::singleShot(step.delayMs, this, &FakeTarget::writeChunk);
}

void FakeTarget::send(const QByteArray& bytes)
{
    if (QTcpSocket* socket = current()) {
        socket->write(bytes);
        // Hands the octets to the system now, so that the pieces of a chunked reply do not gather
        // in Qt's own buffer.
        socket->flush();
    }
}

// ---- connections ----

void FakeTarget::onNewConnection()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_connections.append(socket);
        // Buffers and connections share their index. Entries are never removed, so the index of a
        // connection stays valid after it closes.
        m_buffers.append(QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        emit connectionAccepted();
    }
    advance();
}

void FakeTarget::onReadyRead(QTcpSocket* socket)
{
    const qsizetype index = m_connections.indexOf(socket);
    if (index < 0)
        return;
    QByteArray& buffer = m_buffers[index];
    buffer.append(socket->readAll());
    // One read may bring several PDUs or only part of one. An unfinished PDU stays in the buffer
    // until the next read completes it.
    for (;;) {
        qsizetype total = 0;
        const BerFrame frame = berCheckPdu(buffer.constData(), buffer.size(), &total);
        if (frame == BerFrame::Malformed) {
            m_failures.append(QStringLiteral("the origin sent octets that are no BER element: ")
                              + QString::fromLatin1(buffer.left(32).toHex(' ')));
            // The start of a next PDU cannot be found after malformed octets, so everything
            // buffered is dropped.
            buffer.clear();
            break;
        }
        if (frame != BerFrame::Complete)
            break;
        const QByteArray pdu = buffer.left(total);
        buffer.remove(0, total);
        m_received.append(pdu);
        m_claimedConnections = qMax(m_claimedConnections, int(index) + 1);
        // Emitted before advance() runs, so what a directly connected handler writes with send()
        // goes out ahead of the scripted reply to this PDU.
        emit pduReceived(pdu);
    }
    advance();
}

bool FakeTarget::hasOpenConnection() const
{
    return current() != nullptr;
}

QList<int> FakeTarget::receivedTags() const
{
    QList<int> tags;
    for (const QByteArray& pdu : m_received)
        tags.append(pduTag(pdu));
    return tags;
}

int FakeTarget::pduTag(const QByteArray& pdu)
{
    int tag = -1;
    return berDecodeTag(pdu.constData(), pdu.size(), &tag) > 0 ? tag : -1;
}

// ---- waiting ----

bool FakeTarget::waitForScript(int milliseconds)
{
    return waitUntil([this] { return scriptDone(); }, milliseconds);
}

bool FakeTarget::waitUntil(const std::function<bool()>& done, int milliseconds)
{
    ensureApplication();
    QDeadlineTimer deadline(milliseconds);
    // The condition is checked before the deadline, so one that already holds gives true even with
    // a time of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}
