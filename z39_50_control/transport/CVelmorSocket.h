#pragma once
// The control's TCP connection to one Z39.50 target, direct or through a SOCKS5 proxy
// (RFC 1928, with the username/password sub-negotiation of RFC 1929).
//
// It never blocks: every outcome arrives as a signal, emitted synchronously from the
// socket's notification on the thread that owns the object. The control connects to
// the signals with direct connections.
//
// Sending: SendBuffer queues whole PDUs in order. Until the link is ready (TCP connected
// and, through a proxy, the SOCKS exchange finished) the queue is only held, so a request
// queued right after ConnectTo (a silent reconnect) is sent once the link is up. A PDU is
// never cut short or replaced by a later one.
//
// Receiving: octets are collected and cut into complete BER elements; each complete PDU
// is handed to pduReceived in arrival order, however the octets were split into reads. A
// PDU may be up to maxPduSize() octets (64 MiB by default); a larger one, or octets that
// can never form a BER element, end the connection: transportError, then closed(0, 2).
//
// A handler of any signal may call any method of this object, and may also delete it
// (directly or through deleteLater): the receive loop notices and stops.
//
// Passwords: the proxy password lives only in the prepared RFC 1929 request, which is
// wiped once sent; it appears in no error text.

#include "z39_50_control/TarnicGlobal.h"
#include "z39_50_control/transport/TcpStream.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class TARNIC_EXPORT CVelmorSocket : public QObject
{
    Q_OBJECT

public:
    // Error numbers reported by connected() and proxyConnected(), as Windows Sockets
    // numbered them (hosts show and compare these numbers).
    enum SocketError {
        NoError = 0,
        WsaAccessDenied = 10013,        // WSAEACCES
        WsaAddressInUse = 10048,        // WSAEADDRINUSE
        WsaAddressNotAvailable = 10049, // WSAEADDRNOTAVAIL: no port
        WsaNetworkDown = 10050,         // WSAENETDOWN
        WsaConnectionAborted = 10053,   // WSAECONNABORTED
        WsaNoBuffers = 10055,           // WSAENOBUFS
        WsaTimedOut = 10060,            // WSAETIMEDOUT
        WsaConnectionRefused = 10061,   // WSAECONNREFUSED
        WsaHostNotFound = 11001,        // WSAHOST_NOT_FOUND: also an empty host name
    };
    // SOCKS outcomes reported by connected() besides the proxy's own reply codes 1 to 8.
    enum SocksError {
        SocksNoAcceptableMethod = 11,   // the proxy accepts no method offered, or chose another
        SocksAuthenticationFailed = 12, // username/password needed but not set, or refused
        SocksAddressTypeUnsupported = 8 // the reply's bound address has an unknown type
    };
    // Entries of the control's string table that transportError() names.
    enum MessageId { SendErrorMessage = 201, ReceiveErrorMessage = 203, ProxyErrorMessage = 206 };
    // SOCKS exchange states.
    enum SocksState { SocksNone = 0, SocksGreetingSent = 1, SocksAuthSent = 2, SocksConnectSent = 3 };

    static constexpr qsizetype kDefaultMaxPduSize = qsizetype(64) * 1024 * 1024;

    explicit CVelmorSocket(QObject* parent = nullptr);
    ~CVelmorSocket() override;

    // Proxy mode on or off; when on, new connections go to the proxy host and port. Call
    // before ConnectTo.
    void SetProxy(bool enable, const QString& proxyHost, quint16 proxyPort);
    // Prepares the RFC 1929 request when both texts are non-empty and each at most 255
    // octets in UTF-8; otherwise changes nothing.
    void SetProxyAuth(const QString& userName, const QString& password);

    // Starts connecting to host:port (through the proxy in proxy mode). reportConnect
    // false makes a silent connection: no connected() or proxyConnected() at all (a
    // request's reconnection, which the host must not see as a new association).
    // Result: 0 when the connection is under way, else a SocketError (empty host, port 0).
    int ConnectTo(const QString& host, quint16 port, bool reportConnect);

    // Queues one encoded PDU; an empty buffer is ignored.
    void SendBuffer(const QByteArray& pdu);

    // After the send queue has drained: close the socket and emit closed(0, 0). The
    // control sets this while it answers a Close that the target sent.
    void setCloseAfterSend(bool close) { m_closeAfterSend = close; }

    // Closes the socket now, without any signal; queued and unread octets are dropped.
    void Close();

    // The socket exists and is connecting or connected (the "valid handle" of the socket).
    bool isOpen() const;
    // Z39.50 PDUs flow: connected and, through a proxy, the SOCKS exchange done.
    bool isReady() const { return m_ready; }

    void setMaxPduSize(qsizetype octets) { m_maxPduSize = octets; }
    qsizetype maxPduSize() const { return m_maxPduSize; }

    // A port property kept as a signed 16-bit number (ports 32768 to 65535 read as
    // negative numbers there) or as a plain int, turned into the TCP port; 0 for a value
    // that is no port.
    static quint16 portFromProperty(int value);

    // The requests of the SOCKS exchange, built as sent (also for tests).
    // The greeting offers username/password only when it can be carried out.
    static QByteArray socksGreeting(bool offerUserPassword);
    static QByteArray socksConnectRequest(const QString& host, quint16 port);
    // Empty when a text is empty or longer than 255 octets.
    static QByteArray socksAuthRequest(const QString& userName, const QString& password);

signals:
    // Direct: the TCP connection is up (0) or failed (a SocketError). Through the proxy:
    // the SOCKS exchange finished (0), or failed (SocksError, or the proxy's reply code).
    void connected(int errorCode);
    // Through the proxy: the TCP connection to the proxy is up (0) or failed.
    void proxyConnected(int errorCode);
    // The peer ended the connection (0, 2), or a close after a drained send (0, 0).
    void closed(int errorCode, int closeReason);
    // One complete PDU, a copy the receiver may keep.
    void pduReceived(const QByteArray& pdu);
    // The send queue has drained.
    void sent();
    // A send, receive or proxy error: stringId is the control's string-table entry (201
    // send error, 203 receive error, 206 proxy error) and detail says what happened, for
    // the message sink.
    void transportError(int stringId, const QString& detail);

private:
    void openSocket();
    void releaseSocket();
    void onConnected();
    void onReadyRead();
    void onBytesWritten();
    void onDisconnected();
    void onFailed(TcpStream::Failure failure);
    void onProxyReply();
    void consumeReceived(qsizetype octets);
    // The exchange failed: a message saying why, then connected(code), or for a silent
    // connection the end of it (closed(0, 2)).
    void proxyFailed(int code, const QString& detail);
    void sendProxyConnect();
    void becomeReady();
    void flushQueue();
    void dispatchPdus();
    void failReceive(const QString& detail);
    void writeRaw(const QByteArray& bytes);
    static int errorNumber(TcpStream::Failure failure);

    TcpStream* m_socket = nullptr;
    QList<QByteArray> m_queue; // PDUs waiting for the link
    QByteArray m_received;     // octets not yet handed on, from m_receivedStart
    qsizetype m_receivedStart = 0;
    qsizetype m_maxPduSize = kDefaultMaxPduSize;
    QString m_targetHost;
    quint16 m_targetPort = 0;
    bool m_proxyMode = false;
    QString m_proxyHost;
    quint16 m_proxyPort = 0;
    QByteArray m_authRequest;
    SocksState m_socksState = SocksNone;
    bool m_offeredUserPassword = false; // the greeting offered method 02
    bool m_reportConnect = false;
    bool m_ready = false;
    bool m_closeAfterSend = false;
    bool m_closing = false;      // we closed it ourselves: no closed() for that
    bool m_failed = false;       // the SOCKS exchange failed: ignore what follows
    bool m_tcpUp = false;        // the TCP connection was established
    int m_notificationDepth = 0; // socket notifications running: free the socket later
    friend class CVelmorNotification;
};
