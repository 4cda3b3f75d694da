#pragma once
// A scripted Z39.50 target for tests: what no stock server sends (private otherInformation
// items, close reasons, PDUs split over many reads, oversized PDUs, silence).
//
// How to script it:
//
//     FakeTarget target;                      // listens on 127.0.0.1, a free port
//     target.expectPdu(TargetPdus::InitRequestTag)
//           .reply(TargetPdus::initResponse())
//           .expectPdu(TargetPdus::SearchRequestTag)
//           .replyInChunks(TargetPdus::searchResponse({.resultCount = 3}), 7)
//           .expectPdu(TargetPdus::CloseTag)
//           .reply(TargetPdus::close(0));
//     control.setServer("127.0.0.1"); control.setPort(target.port()); control.Connect();
//     ... drive the control, and let the event loop run:
//     ASSERT_TRUE(target.waitForScript(tarnictest::kEventWaitMs)) << target.failures().join("\n").toStdString();
//     target.receivedPdus()[0]                // the InitRequest exactly as sent
//
// The steps run in order, each as soon as it can: an expect step waits for the next
// complete PDU from the origin (PDUs that arrive early are kept for later expect steps)
// and records a failure when its tag differs; a reply step writes to the newest
// connection and waits until there is one. After the last step the target stays silent:
// it keeps recording what it receives and answers nothing. A test may also add steps
// while the script runs, or answer from a handler of pduReceived with send().
//
// Every received PDU is kept byte for byte in receivedPdus(), in arrival order, across
// all connections. TargetPdus (TargetPdus.h) builds the usual answers; tests add builders
// of their own for other PDUs.

#include "tests/z39_50_control/fake_target/TargetPdus.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

class FakeTarget : public QObject
{
    Q_OBJECT

public:
    static constexpr int kAnyPdu = -1;

    explicit FakeTarget(QObject* parent = nullptr);
    ~FakeTarget() override;

    quint16 port() const;
    bool isListening() const { return m_server.isListening(); }

    // ---- script steps; each returns the target, so that steps chain ----
    // Waits for the next PDU from the origin; a tag other than apduTag is a failure.
    FakeTarget& expectPdu(int apduTag = kAnyPdu);
    // Writes the octets in one write.
    FakeTarget& reply(const QByteArray& bytes);
    // Writes what make() returns for the PDU that the last expect step took (empty when
    // there was none): for answers that echo the request.
    FakeTarget& replyWith(std::function<QByteArray(const QByteArray& request)> make);
    // Writes the octets in pieces of chunkOctets, delayMs apart.
    FakeTarget& replyInChunks(const QByteArray& bytes, int chunkOctets, int delayMs = 5);
    // Writes several PDUs in a single write, so they reach the origin in one read.
    FakeTarget& replyTogether(const QList<QByteArray>& pdus);
    // Ends the newest connection (after what was written has gone out).
    FakeTarget& closeConnection();
    // Does nothing for that long.
    FakeTarget& pause(int milliseconds);
    // Waits for a connection that no earlier step has used (a reconnection).
    FakeTarget& expectConnection();
    // Ends the script here: later steps never run, the target answers nothing more.
    FakeTarget& staySilent();

    // Writes at once to the newest connection, outside the script.
    void send(const QByteArray& bytes);

    // ---- what happened ----
    QList<QByteArray> receivedPdus() const { return m_received; }
    QList<int> receivedTags() const;
    int connectionCount() const { return int(m_connections.size()); }
    bool hasOpenConnection() const;
    bool scriptDone() const;
    QStringList failures() const { return m_failures; }

    // Runs the event loop until the script is done (true) or the time is up.
    bool waitForScript(int milliseconds);
    // Runs the event loop until `done` holds (true) or the time is up.
    static bool waitUntil(const std::function<bool()>& done, int milliseconds);

    // Creates the process's QCoreApplication when there is none yet (test binaries run
    // from gtest's own main); sockets and waiting need it. The target calls it itself.
    static void ensureApplication();

    // The tag number of a PDU's first identifier, -1 when it has none.
    static int pduTag(const QByteArray& pdu);

signals:
    void connectionAccepted();
    void pduReceived(const QByteArray& pdu);
    void scriptFinished();

private:
    struct Step
    {
        enum Kind { Expect, Reply, ReplyWith, Chunks, Close, Pause, ExpectConnection, Silence };
        Step(Kind k, int t = kAnyPdu, QByteArray b = {}) : kind(k), tag(t), bytes(std::move(b)) {}
        Kind kind;
        int tag = kAnyPdu;
        QByteArray bytes;
        int chunkOctets = 0;
        int delayMs = 0;
        std::function<QByteArray(const QByteArray&)> make;
    };

    FakeTarget& addStep(Step step);
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void advance();
    bool runStep(const Step& step); // false: the step must wait
    void writeChunk();
    void stepDone();
    QTcpSocket* current() const;

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_connections;
    QList<QByteArray> m_buffers;  // per connection: octets of an unfinished PDU
    int m_claimedConnections = 0; // connections that steps have used
    QList<Step> m_steps;
    qsizetype m_next = 0;
    bool m_busy = false; // a timed step is running
    bool m_silent = false;
    bool m_inAdvance = false;
    QList<QByteArray> m_received;
    qsizetype m_consumed = 0; // received PDUs taken by expect steps
    QByteArray m_lastRequest;
    QByteArray m_chunkBytes; // the chunked reply being written
    qsizetype m_chunkPos = 0;
    QStringList m_failures;
};
