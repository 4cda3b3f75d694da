#include "z39_50_control/transport/CVelmorSocket.h"

#include "z39_50_control/ber/Ber.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>

// Counts the socket notifications that are running, so that a socket whose handler
// deletes the connection is freed only after the notification has returned.
class CVelmorNotification
{
public:
    explicit CVelmorNotification(CVelmorSocket* connection) : m_connection(connection)
    {
        ++connection->m_notificationDepth;
    }
    ~CVelmorNotification()
    {
        if (m_connection)
            --m_connection->m_notificationDepth;
    }
    CVelmorNotification(const CVelmorNotification&) = delete;
    CVelmorNotification& operator=(const CVelmorNotification&) = delete;
    // False once a handler has deleted the connection.
    bool alive() const { return !m_connection.isNull(); }

private:
    QPointer<CVelmorSocket> m_connection;
};

namespace {

constexpr char kSocksVersion = 0x05;
constexpr char kAuthVersion = 0x01;
constexpr uchar kMethodNone = 0x00;
constexpr uchar kMethodUserPassword = 0x02;
constexpr uchar kMethodNoneAcceptable = 0xFF;
constexpr uchar kAddressIPv4 = 0x01;
constexpr uchar kAddressName = 0x03;
constexpr uchar kAddressIPv6 = 0x04;

void wipe(QByteArray& secret)
{
    secret.fill('\0');
    secret.clear();
}

bool isDottedIPv4(const QString& host)
{
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
    if (!dotted.match(host).hasMatch())
        return false;
    const QStringList parts = host.split(QLatin1Char('.'));
    for (const QString& part : parts)
        if (part.toInt() > 255)
            return false;
    return true;
}

// A dotted IPv4 address as the proxy receives it: a part with a leading zero is octal,
// and an address that does not parse goes as 0.0.0.0, as the requests always had it.
quint32 dottedIPv4Value(const QString& host)
{
    in_addr address{};
    return inet_aton(host.toLatin1().constData(), &address) ? ntohl(address.s_addr) : 0;
}

// The octets of an IPv6 address, white space around it and a zone ("%eth0") left out;
// false when the host is no IPv6 address.
bool ipv6Octets(const QString& host, uchar (&octets)[16])
{
    QString address = host.simplified();
    if (!address.contains(QLatin1Char(':')))
        return false;
    const qsizetype zone = address.lastIndexOf(QLatin1Char('%'));
    if (zone >= 0)
        address.truncate(zone);
    return inet_pton(AF_INET6, address.toLatin1().constData(), octets) == 1;
}

// The host name as the proxy receives it: ASCII (internationalised names in their
// ACE form), at most 255 octets; empty when it cannot be sent.
QByteArray proxyHostName(const QString& host)
{
    const QByteArray name = QUrl::toAce(host);
    return name.size() > 255 ? QByteArray() : name;
}

void appendPort(QByteArray& out, quint16 port)
{
    out.append(char(port >> 8));
    out.append(char(port & 0xFF));
}

} // namespace

CVelmorSocket::CVelmorSocket(QObject* parent) : QObject(parent)
{
}

CVelmorSocket::~CVelmorSocket()
{
    wipe(m_authRequest);
    m_closing = true;
    releaseSocket();
}

// ---- set-up ----

void CVelmorSocket::SetProxy(bool enable, const QString& proxyHost, quint16 proxyPort)
{
    m_proxyMode = enable;
    if (enable) {
        m_proxyHost = proxyHost;
        m_proxyPort = proxyPort;
    }
}

void CVelmorSocket::SetProxyAuth(const QString& userName, const QString& password)
{
    QByteArray request = socksAuthRequest(userName, password);
    if (request.isEmpty())
        return;
    wipe(m_authRequest);
    m_authRequest = request;
    wipe(request);
}

quint16 CVelmorSocket::portFromProperty(int value)
{
    if (value >= 1 && value <= 65535)
        return quint16(value);
    if (value >= -32768 && value <= -1)
        return quint16(value + 65536);
    return 0;
}

QByteArray CVelmorSocket::socksGreeting(bool offerUserPassword)
{
    // A method offered without the means to carry it out would let the proxy choose
    // it, and the exchange could go no further.
    return QByteArray::fromHex(offerUserPassword ? "05020002" : "050100");
}

QByteArray CVelmorSocket::socksConnectRequest(const QString& host, quint16 port)
{
    QByteArray request;
    request.append(kSocksVersion).append('\x01').append('\0'); // CONNECT, reserved
    uchar ipv6[16];
    if (isDottedIPv4(host)) {
        request.append(char(kAddressIPv4));
        const quint32 ip = dottedIPv4Value(host);
        for (int shift = 24; shift >= 0; shift -= 8)
            request.append(char((ip >> shift) & 0xFF));
    } else if (ipv6Octets(host, ipv6)) {
        request.append(char(kAddressIPv6));
        request.append(reinterpret_cast<const char*>(ipv6), 16);
    } else {
        const QByteArray name = proxyHostName(host);
        if (name.isEmpty())
            return {};
        request.append(char(kAddressName)).append(char(name.size())).append(name);
    }
    appendPort(request, port);
    return request;
}

QByteArray CVelmorSocket::socksAuthRequest(const QString& userName, const QString& password)
{
    const QByteArray user = userName.toUtf8();
    QByteArray pass = password.toUtf8();
    QByteArray request;
    if (!user.isEmpty() && !pass.isEmpty() && user.size() <= 255 && pass.size() <= 255) {
        request.reserve(3 + user.size() + pass.size());
        request.append(kAuthVersion).append(char(user.size())).append(user);
        request.append(char(pass.size())).append(pass);
    }
    wipe(pass);
    return request;
}

// ---- connecting ----

int CVelmorSocket::ConnectTo(const QString& host, quint16 port, bool reportConnect)
{
    m_reportConnect = reportConnect;
    m_targetHost = host;
    m_targetPort = port;
    m_ready = false;
    m_failed = false;
    m_tcpUp = false;
    m_socksState = SocksNone;
    m_received.clear();
    m_receivedStart = 0;

    if (host.trimmed().isEmpty())
        return WsaHostNotFound;
    if (port == 0)
        return WsaAddressNotAvailable;
    QString connectHost = host;
    quint16 connectPort = port;
    if (m_proxyMode) {
        if (socksConnectRequest(host, port).isEmpty())
            return WsaHostNotFound;
        if (m_proxyHost.trimmed().isEmpty())
            return WsaHostNotFound;
        if (m_proxyPort == 0)
            return WsaAddressNotAvailable;
        connectHost = m_proxyHost;
        connectPort = m_proxyPort;
    }
    openSocket();
    m_socket->connectToHost(connectHost.trimmed(), connectPort);
    return NoError;
}

void CVelmorSocket::openSocket()
{
    releaseSocket();
    m_closing = false;
    m_socket = new TcpStream;
    connect(m_socket, &TcpStream::connected, this, &CVelmorSocket::onConnected);
    connect(m_socket, &TcpStream::readyRead, this, &CVelmorSocket::onReadyRead);
    connect(m_socket, &TcpStream::bytesWritten, this, &CVelmorSocket::onBytesWritten);
    connect(m_socket, &TcpStream::disconnected, this, &CVelmorSocket::onDisconnected);
    connect(m_socket, &TcpStream::failed, this, &CVelmorSocket::onFailed);
}

void CVelmorSocket::releaseSocket()
{
    if (!m_socket)
        return;
    TcpStream* socket = m_socket;
    m_socket = nullptr;
    m_ready = false;
    socket->disconnect(this);
    socket->abort();
    // A socket must not be freed inside its own signal.
    if (m_notificationDepth > 0)
        socket->deleteLater();
    else
        delete socket;
}

void CVelmorSocket::Close()
{
    m_closing = true;
    m_queue.clear();
    releaseSocket();
}

bool CVelmorSocket::isOpen() const
{
    return m_socket && m_socket->isOpen();
}

void CVelmorSocket::onConnected()
{
    CVelmorNotification notification(this);
    m_tcpUp = true;
    if (!m_proxyMode) {
        becomeReady();
        if (m_reportConnect)
            emit connected(NoError);
        return;
    }
    if (m_reportConnect) {
        emit proxyConnected(NoError);
        if (!notification.alive() || !m_socket)
            return;
    }
    m_socksState = SocksGreetingSent;
    m_offeredUserPassword = !m_authRequest.isEmpty();
    writeRaw(socksGreeting(m_offeredUserPassword));
}

void CVelmorSocket::becomeReady()
{
    m_ready = true;
    flushQueue();
}

void CVelmorSocket::onFailed(TcpStream::Failure failure)
{
    CVelmorNotification notification(this);
    if (m_closing || !m_socket)
        return;
    const int code = errorNumber(failure);
    if (!m_tcpUp) {
        if (!m_reportConnect)
            return;
        if (m_proxyMode)
            emit proxyConnected(code);
        else
            emit connected(code);
        return;
    }
    emit transportError(ReceiveErrorMessage,
                        QStringLiteral("socket error %1: %2").arg(code).arg(m_socket->errorString()));
}

void CVelmorSocket::onDisconnected()
{
    CVelmorNotification notification(this);
    if (m_closing || !m_tcpUp)
        return;
    // Octets that arrived together with the end are still handed on first.
    if (m_socket && m_socket->bytesAvailable() > 0) {
        onReadyRead();
        if (!notification.alive() || m_closing)
            return;
    }
    m_ready = false;
    m_closing = true;
    emit closed(0, 2);
}

int CVelmorSocket::errorNumber(TcpStream::Failure failure)
{
    switch (failure) {
    case TcpStream::Failure::ConnectionRefused: return WsaConnectionRefused;
    case TcpStream::Failure::HostNotFound: return WsaHostNotFound;
    case TcpStream::Failure::AccessDenied: return WsaAccessDenied;
    case TcpStream::Failure::NoBuffers: return WsaNoBuffers;
    case TcpStream::Failure::TimedOut: return WsaTimedOut;
    case TcpStream::Failure::NetworkDown: return WsaNetworkDown;
    case TcpStream::Failure::AddressNotAvailable: return WsaAddressNotAvailable;
    case TcpStream::Failure::Other: break;
    }
    return WsaConnectionAborted;
}

// ---- sending ----

void CVelmorSocket::SendBuffer(const QByteArray& pdu)
{
    if (pdu.isEmpty())
        return;
    m_queue.append(pdu);
    if (m_ready)
        flushQueue();
}

void CVelmorSocket::flushQueue()
{
    while (m_ready && m_socket && !m_queue.isEmpty())
        writeRaw(m_queue.takeFirst());
}

void CVelmorSocket::writeRaw(const QByteArray& bytes)
{
    if (!m_socket)
        return;
    // The socket keeps whatever it cannot send at once and sends it as the peer takes it,
    // so a PDU always leaves whole and in order.
    if (!m_socket->write(bytes))
        emit transportError(SendErrorMessage, m_socket->errorString());
}

void CVelmorSocket::onBytesWritten()
{
    CVelmorNotification notification(this);
    if (!m_socket || !m_ready || !m_queue.isEmpty() || m_socket->bytesToWrite() > 0)
        return;
    emit sent();
    if (!notification.alive() || !m_closeAfterSend || !m_socket)
        return;
    m_closing = true;
    releaseSocket();
    emit closed(0, 0);
}

// ---- receiving ----

void CVelmorSocket::onReadyRead()
{
    CVelmorNotification notification(this);
    if (!m_socket)
        return;
    const QByteArray chunk = m_socket->readAll();
    if (m_failed || chunk.isEmpty())
        return;
    m_received.append(chunk);
    if (m_socksState != SocksNone)
        onProxyReply();
    else
        dispatchPdus();
}

void CVelmorSocket::consumeReceived(qsizetype octets)
{
    m_receivedStart = qMin(m_receivedStart + octets, m_received.size());
}

void CVelmorSocket::dispatchPdus()
{
    QPointer<CVelmorSocket> alive(this);
    // PDUs already received are handed on even when a handler closes the connection;
    // a handler that deletes it stops the loop.
    while (m_receivedStart < m_received.size()) {
        const char* start = m_received.constData() + m_receivedStart;
        const qsizetype available = m_received.size() - m_receivedStart;
        qsizetype total = -1;
        const BerFrame frame = berCheckPdu(start, available, &total);
        if (frame == BerFrame::Complete) {
            const QByteArray pdu(start, total);
            m_receivedStart += total;
            emit pduReceived(pdu);
            if (!alive)
                return;
            continue;
        }
        if (frame == BerFrame::Malformed) {
            failReceive(QStringLiteral("the received octets are no BER element"));
            return;
        }
        const qsizetype announced = total >= 0 ? total : available;
        if (announced > m_maxPduSize) {
            failReceive(QStringLiteral("a response of more than %1 octets").arg(m_maxPduSize));
            return;
        }
        break;
    }
    if (m_receivedStart > 0) {
        m_received.remove(0, m_receivedStart);
        m_receivedStart = 0;
    }
}

void CVelmorSocket::failReceive(const QString& detail)
{
    QPointer<CVelmorSocket> alive(this);
    m_failed = true;
    m_received.clear();
    m_receivedStart = 0;
    emit transportError(ReceiveErrorMessage, detail);
    if (!alive || m_closing)
        return;
    // The stream cannot be resynchronised: end the connection as a dropped one.
    Close();
    emit closed(0, 2);
}

// ---- the SOCKS5 exchange ----

void CVelmorSocket::onProxyReply()
{
    const auto* reply = reinterpret_cast<const uchar*>(m_received.constData()) + m_receivedStart;
    const qsizetype available = m_received.size() - m_receivedStart;
    switch (m_socksState) {
    case SocksGreetingSent: {
        if (available < 2)
            return;
        const uchar method = reply[1];
        consumeReceived(2);
        if (method == kMethodNone) {
            sendProxyConnect();
        } else if (method == kMethodUserPassword && m_offeredUserPassword && !m_authRequest.isEmpty()) {
            m_socksState = SocksAuthSent;
            writeRaw(m_authRequest);
            wipe(m_authRequest); // the socket holds its own copy until it is sent
        } else if (method == kMethodUserPassword) {
            proxyFailed(SocksAuthenticationFailed,
                        QStringLiteral("the proxy demands a user name and password, and none is set"));
        } else if (method == kMethodNoneAcceptable) {
            proxyFailed(SocksNoAcceptableMethod,
                        QStringLiteral("the proxy accepts none of the authentication methods offered"));
        } else {
            proxyFailed(SocksNoAcceptableMethod,
                        QStringLiteral("the proxy chose authentication method %1, which was not offered")
                            .arg(int(method)));
        }
        return;
    }
    case SocksAuthSent: {
        if (available < 2)
            return;
        const uchar status = reply[1];
        consumeReceived(2);
        if (status == 0)
            sendProxyConnect();
        else
            proxyFailed(SocksAuthenticationFailed, QStringLiteral("the proxy refused the user name and password"));
        return;
    }
    case SocksConnectSent: {
        if (available < 4)
            return;
        if (reply[1] != 0) {
            proxyFailed(reply[1],
                        QStringLiteral("the proxy could not reach the target (reply %1)").arg(int(reply[1])));
            return;
        }
        qsizetype size = 0;
        switch (reply[3]) {
        case kAddressIPv4: size = 4 + 4 + 2; break;
        case kAddressIPv6: size = 4 + 16 + 2; break;
        case kAddressName:
            if (available < 5)
                return;
            size = 4 + 1 + reply[4] + 2;
            break;
        default:
            proxyFailed(SocksAddressTypeUnsupported,
                        QStringLiteral("the proxy's reply has an unknown address type %1").arg(int(reply[3])));
            return;
        }
        if (available < size)
            return;
        consumeReceived(size);
        m_socksState = SocksNone;
        QPointer<CVelmorSocket> alive(this);
        becomeReady();
        if (m_reportConnect) {
            emit connected(NoError);
            if (!alive)
                return;
        }
        // Whatever the target sent right behind the proxy's reply is Z39.50.
        dispatchPdus();
        return;
    }
    case SocksNone: return;
    }
}

void CVelmorSocket::sendProxyConnect()
{
    m_received.remove(0, m_receivedStart);
    m_receivedStart = 0;
    m_socksState = SocksConnectSent;
    writeRaw(socksConnectRequest(m_targetHost, m_targetPort));
}

void CVelmorSocket::proxyFailed(int code, const QString& detail)
{
    // The state stays where it was; what the proxy sends from now on is ignored.
    m_failed = true;
    m_received.clear();
    m_receivedStart = 0;
    QPointer<CVelmorSocket> alive(this);
    emit transportError(ProxyErrorMessage, detail);
    if (!alive || m_closing)
        return;
    if (m_reportConnect) {
        emit connected(code);
        return;
    }
    // A silent connection carries a request the host waits for: it must learn at once
    // that the link will never come up, as from a dropped connection.
    Close();
    emit closed(0, 2);
}
