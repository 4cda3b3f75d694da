// The life of one association: Connect, Init, the dispatcher of every received PDU,
// and the Close exchanges in both directions.

#include "z39_50_control/Tarnic.h"

#include "platform/core/CharsetNames.h"

#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/TarnicOids.h"
#include "z39_50_control/TarnicStrings.h"
#include "z39_50_control/ber/Ber.h"
#include "z39_50_control/transport/CVelmorSocket.h"

#include <exception>

using namespace TarnicDecode;

namespace {

// Carries an association from the first connection to its end. Connect resets the state and makes
// a new socket, Init sends the opening request, and received PDUs come through the socket's signal
// into hasResponse, which parses them and calls the reader for their tag. Parsed responses and new
// requests share the node pool m_pool, so a reader must take what it needs before it raises an
// event. m_closeRequest and m_closeAnswer tell which side began to close; while either is set,
// PDUs other than a Close are ignored. m_owed holds what the target may still send on the current
// link.
constexpr char kCharsetOid[] = "1.2.840.10003.15.3";
constexpr char kNoticeOid[] = "1.2.840.10003.100";
constexpr char kDiagnosticOid[] = "1.2.840.10003.4.4";
constexpr char kUcs2Level[] = "1.0.10646.1.0.2";
constexpr char kUtf8Level[] = "1.0.10646.1.0.8";

// What this origin tells the target about itself. The target's servers know their
// own client by the group and the maker's name in the implementation name.
constexpr char kGroupId[] = "MERVO";
constexpr char kImplementationId[] = "2006";
constexpr char kImplementationName[] = "Mervo-client Project authority z39.50 API";
constexpr char kImplementationVersion[] = "2.0";
constexpr char kMakerName[] = "mervo";
// Stands in the place of a session token when asking the target for resumption data.
constexpr char kResumptionMarker[] = "MERVOSESSION1";

constexpr int kExceptionalRecordSize = 49052;

constexpr int kCloseTag = 48;
constexpr int kProtocolErrorReason = 6; // closeReason protocolError

// Options asked for by Init's Function, in option order: search, present, delSet,
// resourceReport, triggerResourceCtrl, resourceCtrl, accessCtrl, scan, sort, (reserved),
// extendedServices, level-1 segmentation, level-2 segmentation, concurrentOperations,
// namedResultSets.
const char* optionsForFunction(int function)
{
    // The character at position n answers for option n. Function 3 is function 1 with position 10,
    // extendedServices, switched on; function 2 asks for that option alone. A null result marks an
    // unknown function, and Init tests for it before any request is built.
    switch (function) {
    case 0: return "yynnnnnnnnnnnny";
    case 1: return "yyyynnyyynnynny";
    case 2: return "nnnnnnnnnnynnnn";
    case 3: return "yyyynnyyynyynny";
    default: return nullptr;
    }
}

// A character-set proposal also asks for the negotiation model (option 17): standard
// targets read the proposal only with it, and the union catalogue's ignore it.
QByteArray requestedOptions(int function, bool proposesCharset)
{
    QByteArray options(optionsForFunction(function));
    if (proposesCharset) {
        // The table strings have 15 characters, so they are padded before position 17 is written.
        // Function 0 becomes "yynnnnnnnnnnnnynny".
        options = options.leftJustified(18, 'n');
        options[17] = 'y';
    }
    return options;
}

// Collects one InitResponse completely, so that readInitResponse changes the control's state after
// the whole PDU has been walked and not field by field.
struct InitResponseData
{
    QByteArray version;
    QByteArray options;
    bool accepted = false;
    QByteArray implementationId;
    QByteArray implementationName;
    QByteArray implementationVersion;
    QByteArray libraryCode;
    QByteArray negotiated; // selected character set, as OID text or name
    // Tells a target that chose no character set from one whose choice is an empty text.
    bool hasNegotiated = false;
    int usingUnicode = -1; // -1: left as it is
    bool hasSession = false;
    QByteArray sessionHost;
    int sessionPort = 0;
    QByteArray sessionToken;
    QByteArray notifyUrl;
    int diagnosticCode = 0;
    QByteArray diagnosticText;
};

void readCharsetResponse(const BerNode* value, InitResponseData* data)
{
    // Below the external item, tag 2 is the target's response; tag 1 is the proposal form that
    // initRequest sends, and it is ignored here.
    const BerNode* response = berFirstChild(value);
    if (!response || response->tag != 2)
        return;
    for (const BerNode* selected : berChildren(response)) {
        if (selected->tag != 1)
            continue;
        for (const BerNode* choice : berChildren(selected)) {
            for (const BerNode* item : berChildren(choice)) {
                if (item->tag != 2)
                    continue;
                // The level is reported even when it is neither of the two known ones;
                // usingUnicode then stays -1 and the session keeps its present character set.
                if (choice->tag == 2) { // iso10646: the encoding level
                    data->negotiated = berGetOid(item);
                    data->hasNegotiated = true;
                    if (data->negotiated == kUtf8Level)
                        data->usingUnicode = Tarnic::CharsetUtf8;
                    else if (data->negotiated == kUcs2Level)
                        data->usingUnicode = Tarnic::CharsetUcs2;
                } else if (choice->tag == 3) { // private: a name
                    data->negotiated = berGetString(item);
                    data->hasNegotiated = true;
                    // The comparison covers all-lower and all-upper spelling. Another spelling is
                    // still reported to the host but does not change the session's character set.
                    if (data->negotiated == "gbk" || data->negotiated == "GBK")
                        data->usingUnicode = Tarnic::CharsetGbk;
                    else if (data->negotiated == "big5" || data->negotiated == "BIG5")
                        data->usingUnicode = Tarnic::CharsetBig5;
                }
            }
        }
    }
}

void readExternallyDefined(const BerNode* external, InitResponseData* data)
{
    // The identifier must be the first child, since it decides how the value in child 0 is read.
    // An item with an unknown identifier leaves data as it was.
    const BerNode* oid = berFirstChild(external);
    if (!isUniversal(oid, BerTagOid))
        return;
    const QByteArray which = berGetOid(oid);
    const BerNode* value = berFindChild(external, 0);
    if (which == kCharsetOid) {
        readCharsetResponse(value, data);
    } else if (which == TarnicOids::kSession) {
        data->hasSession = true;
        if (const BerNode* host = berFindChild(value, 124))
            data->sessionHost = berGetString(host);
        data->sessionPort = berGetInteger(berFindChild(value, 125));
        if (const BerNode* token = berFindChild(value, 126))
            data->sessionToken = berGetString(token);
    } else if (which == kNoticeOid) {
        data->notifyUrl = berGetString(berFindChild(value, 127));
    } else if (which == kDiagnosticOid) {
        // The diagnostic sits two levels below the value. When no sequence is found there, the
        // code stays 0 and readInitResponse chooses an error of its own.
        const BerNode* sequence = berFirstChild(berFirstChild(value));
        if (isSequence(sequence)) {
            data->diagnosticCode = berGetInteger(berFindChild(sequence, BerTagInteger, BerUniversal));
            data->diagnosticText = berGetString(berFindChild(sequence, BerTagVisibleString, BerUniversal));
        }
    }
}

void readOtherInformation(const BerNode* other, InitResponseData* data)
{
    for (const BerNode* item : berChildren(other)) {
        if (!isSequence(item))
            continue;
        // Number 3 holds the library code directly, while number 4 is a wrapper whose meaning
        // depends on its object identifier. If an item is repeated, the last one counts.
        for (const BerNode* info : berChildren(item)) {
            if (info->tag == 3)
                data->libraryCode = berGetString(info);
            else if (info->tag == 4)
                readExternallyDefined(info, data);
        }
    }
}

QString charsetText(const InitResponseData& data)
{
    // The null string means no choice was made. The two known levels get readable names; a private
    // name, or a level not known here, is passed on as received.
    if (!data.hasNegotiated)
        return QString();
    if (data.negotiated == kUtf8Level)
        return platform::charsets::kUnicodeUtf8;
    if (data.negotiated == kUcs2Level)
        return platform::charsets::kUnicodeUcs2;
    return QString::fromLatin1(data.negotiated);
}

} // namespace

Tarnic::~Tarnic()
{
    // The link goes first, so that no signal of the socket can reach hasResponse and its pool once
    // the pool is freed.
    dropConnection();
    berFreePool(m_pool);
}

// ---- Connect ----

bool Tarnic::Connect()
{
    beginStep("connect");
    m_initState = InitState::None;
    clearCurrentRecords();
    m_upload.reset();
    // GBK holds until an InitResponse selects something else, so a choice from an earlier
    // association does not carry over.
    m_usingUnicode = CharsetGbk;
    m_closeRequest = m_closeAnswer = m_userNameSent = m_isMervoSer = false;
    m_sessionRecord.reset();
    // The pool is made once and kept over later connections; the destructor frees it.
    if (!m_pool)
        m_pool = berNewPool(kBerDefaultNodesPerBlock);
    // The old link is detached before the new one exists, so a late event from it cannot be taken
    // for one of the new connection.
    dropConnection();
    m_link = newConnection();
    const int result = m_link->ConnectTo(m_server, CVelmorSocket::portFromProperty(m_port),
                                         /*reportConnect=*/true);
    setStatusText(QStringLiteral("Connect return code:") + QString::number(result));
    // Anything but 0 is a failure. The link is dropped so that connectionOpen and later calls do
    // not find a dead socket; the code itself remains in the status text.
    if (result != 0) {
        dropConnection();
        return false;
    }
    return true;
}

CVelmorSocket* Tarnic::newConnection()
{
    // The caller stores the result in m_link. All signals are wired here, before ConnectTo is
    // called, so that an event raised during connecting has its listener.
    auto* link = new CVelmorSocket(this);
    if (m_useProxy) {
        link->SetProxy(true, m_proxyServer, CVelmorSocket::portFromProperty(m_proxyPort));
        link->SetProxyAuth(m_proxyUserName, m_proxyPassword);
    }
    // Host handlers run inside the socket's notification. A property error a handler
    // lets escape must not unwind through the event loop: it ends that notification
    // and is reported as a message of the control.
    auto guarded = [this](const auto& call) {
        try {
            call();
        } catch (const std::exception& e) {
            showMessage(0, QString::fromUtf8(e.what()));
        }
    };
    connect(link, &CVelmorSocket::connected, this,
            [this, guarded](int errorCode) { guarded([&] { emit OnConnected(errorCode); }); });
    connect(link, &CVelmorSocket::proxyConnected, this,
            [this, guarded](int errorCode) { guarded([&] { emit OnProxyConnected(errorCode); }); });
    connect(link, &CVelmorSocket::closed, this, [this, guarded](int errorCode, int closeReason) {
        guarded([&] { emit OnClosed(errorCode, closeReason); });
    });
    // This is where received PDUs enter the control. The guard covers the whole dispatch,
    // including the host events which the readers emit.
    connect(link, &CVelmorSocket::pduReceived, this,
            [this, guarded](const QByteArray& pdu) { guarded([&] { hasResponse(pdu); }); });
    // Builds "text (detail)", or the text alone when the socket gives no detail.
    connect(link, &CVelmorSocket::transportError, this, [this](int stringId, const QString& detail) {
        QString text = TarnicStrings::text(stringId);
        if (!detail.isEmpty())
            text += QStringLiteral(" (") + detail + QLatin1Char(')');
        showMessage(stringId, text);
    });
    return link;
}

bool Tarnic::connectionOpen() const
{
    // Both parts matter: after a drop there is no link at all, and an existing link may be not yet
    // open or already closed.
    return m_link && m_link->isOpen();
}

void Tarnic::dropConnection()
{
    if (!m_link)
        return;
    CVelmorSocket* link = m_link;
    // Cleared before the socket is closed, so that code running meanwhile finds no link. A second
    // call then returns at once.
    m_link = nullptr;
    // Expected responses belong to one connection; kept, they would let a PDU on the next link
    // pass as an answer to an old request.
    m_owed.clear();
    // The link may be the one whose notification is running: it goes once that returns,
    // and nothing it still holds reaches the control.
    link->disconnect(this);
    // The closed signal no longer reaches the control, so a drop is silent. Where the host should
    // hear of it, the caller emits OnClosed itself, as readCloseApdu does.
    link->Close();
    link->deleteLater();
}

bool Tarnic::CloseTimeOut()
{
    // Ends the connection without waiting for the target's Close and without an event. The result
    // is true even if there was no connection.
    dropConnection();
    return true;
}

// ---- Init ----

bool Tarnic::Init(const QString& UserId, const QString& Password, const QString& Code, bool reconnect,
                  int Function)
{
    beginStep("Init");
    // The function is narrowed to 16 bits here and again for the request, so the value tested is
    // the value used: 65537 counts as 1.
    if (!optionsForFunction(qint16(Function)))
        return false;
    const QByteArray pdu = initRequest(UserId, Password, Code, reconnect, qint16(Function));
    if (pdu.isEmpty())
        return false;
    if (!connectionOpen()) {
        appendError(QStringLiteral("connection has close"));
        return false;
    }
    // A true result means the request was handed to the link. Whether the target accepts it is
    // known when OnInitResponse comes.
    sendOnLink(pdu);
    endStep("Init");
    return true;
}

QByteArray Tarnic::initRequest(const QString& userId, const QString& password, const QString& code, bool reconnect,
                               int function)
{
    beginStep("InitRequest");
    BerNode* pdu = newRequest(20);
    if (!pdu)
        return QByteArray();
    berAddBitString(pdu, 3, BerContext, "yyy");
    // A non-empty code asks for a character set, both in the options here and in the proposal
    // further down; the two must go together.
    berAddBitString(pdu, 4, BerContext, requestedOptions(function, !code.isEmpty()));
    addInt(pdu, 5, m_preferredMessageSize);
    addInt(pdu, 6, kExceptionalRecordSize);
    // Reset for each request, because readInitResponse uses it to choose between the two error
    // texts of a refusal without diagnostic.
    m_userNameSent = false;
    if (!userId.isEmpty()) {
        BerNode* idPass = berAddConstructed(berAddConstructed(pdu, 7, BerContext), BerTagSequence, BerUniversal);
        berAddOctets(idPass, 0, BerContext, QByteArray(kGroupId));
        addText(idPass, 1, userId);
        addText(idPass, 2, password);
        m_userNameSent = true;
    }
    berAddOctets(pdu, 110, BerContext, QByteArray(kImplementationId));
    berAddOctets(pdu, 111, BerContext, QByteArray(kImplementationName));
    berAddOctets(pdu, 112, BerContext, QByteArray(kImplementationVersion));
    // The wrapper is added when at least one item will go into it, so a plain Init carries no
    // empty otherInformation.
    if (reconnect || !code.isEmpty()) {
        BerNode* other = berAddConstructed(pdu, 201, BerContext);
        if (reconnect) {
            berAddOctets(addExternalItem(other, TarnicOids::kSession), 126, BerContext,
                         QByteArray(kResumptionMarker));
        }
        if (!code.isEmpty()) {
            // Node 1 marks a proposal. Inside its list, 2 carries an encoding level and 3 a
            // private name, the same numbers that readCharsetResponse expects in the answer.
            BerNode* proposal = berAddConstructed(addExternalItem(other, kCharsetOid), 1, BerContext);
            BerNode* charsets = berAddConstructed(proposal, 1, BerContext);
            // The lower-case copy serves the comparisons; a name that matches none of them is sent
            // as the host wrote it.
            const QString lower = code.toLower();
            if (lower == platform::charsets::kUcs2 || lower == platform::charsets::kUnicode)
                berAddOid(berAddConstructed(charsets, 2, BerContext), 2, BerContext, kUcs2Level);
            else if (lower == platform::charsets::kUtf8)
                berAddOid(berAddConstructed(charsets, 2, BerContext), 2, BerContext, kUtf8Level);
            else
                addText(berAddConstructed(charsets, 3, BerContext), 2, code);
            berAddOctets(proposal, 3, BerContext, QByteArray(1, '1')); // records in it too
        }
    }
    endStep("InitRequest");
    return encodeRequest(pdu);
}

bool Tarnic::readInitResponse(const BerNode* pdu)
{
    beginStep("InitResponse");
    InitResponseData data;
    for (const BerNode* child : berChildren(pdu)) {
        switch (fieldTag(child)) {
        case 3: data.version = berGetBitString(child); break;
        case 4: data.options = berGetBitString(child); break;
        // Acceptance must be stated: when the field is absent or zero, the Init counts as refused.
        case 12: data.accepted = berGetInteger(child) != 0; break;
        case 110: data.implementationId = berGetString(child); break;
        case 111: data.implementationName = berGetString(child); break;
        case 112: data.implementationVersion = berGetString(child); break;
        case 201: readOtherInformation(child, &data); break;
        default: break;
        }
    }
    endStep("InitResponse");

    beginStep("ProcessInitResponse");
    // A negative value means the target selected no known set, and the default from Connect stays
    // in force.
    if (data.usingUnicode >= 0)
        m_usingUnicode = data.usingUnicode;
    const QString charset = charsetText(data);
    m_libraryCode = fromTarget(data.libraryCode);
    // Lower case makes the search for the maker's name independent of spelling, so "MERVO Server"
    // matches. The host receives the name in this form too.
    const QString implementName = fromTarget(data.implementationName.toLower());
    m_isMervoSer = implementName.contains(QLatin1String(kMakerName));
    int errorCode = 0;
    QString errorText;
    if (data.accepted) {
        // A session record may only send this control back to its own server: a
        // target must not redirect the origin (and its credentials) elsewhere.
        if (data.hasSession && !data.sessionToken.isEmpty()) {
            SessionRecord record;
            // Host and port are the control's own settings and not those in the response; the
            // token is the one part taken from the target.
            record.host = m_server;
            record.port = m_port;
            record.token = data.sessionToken;
            m_sessionRecord = record;
        }
    } else if (data.diagnosticCode != 0) {
        // The target's own diagnostic comes first. Without one, the error depends on whether a
        // user name was sent: 502 if so, 507 if not.
        errorCode = data.diagnosticCode;
        errorText = fromTarget(data.diagnosticText);
    } else if (m_userNameSent) {
        errorCode = 502;
        errorText = QStringLiteral("Unmatched username and password/用户名和口令错误");
    } else {
        errorCode = 507;
        errorText = QStringLiteral("Init failure:Invalid Anonymous User/不支持匿名用户");
    }
    m_options = QString::fromLatin1(data.options);
    // Position 14 is namedResultSets, the fifteenth option. A shorter answer, such as one of 8
    // characters, has no such position and counts as not granted. The state is set before the
    // event, so a handler that starts a request already sees it.
    m_initState = m_options.size() >= 15 && m_options.at(14) == QLatin1Char('y') ? InitState::Granted
                                                                                 : InitState::NotGranted;
    emit OnInitResponse(QString::fromLatin1(data.version), m_options, fromTarget(data.implementationId),
                        implementName, fromTarget(data.implementationVersion), charset, fromTarget(data.notifyUrl),
                        data.accepted, errorCode, errorText);
    endStep("ProcessInitResponse");
    // A refused Init also returns true: the response was read properly, and the refusal went out
    // with the event.
    return true;
}

// ---- Close ----

bool Tarnic::Close(const QString& ReferenceId, int closeReason)
{
    beginStep("Close");
    // One Close per association: while the target's answer is awaited, a second call fails without
    // sending anything.
    if (m_closeRequest || !connectionOpen())
        return false;
    const QByteArray pdu = buildCloseApdu(toTarget(ReferenceId), closeReason, QByteArray("not avaiable"));
    if (pdu.isEmpty())
        return false;
    m_link->SendBuffer(pdu);
    // Set after the PDU has been built and sent, so a failed build leaves the association usable.
    // From here hasResponse ignores everything except the target's Close.
    m_closeRequest = true;
    endStep("Close");
    return true;
}

QByteArray Tarnic::buildCloseApdu(const QByteArray& referenceId, int closeReason, const QByteArray& diagnostic)
{
    // The same PDU serves our own Close and the answer to the target's; the flag decides whether
    // the build is recorded as a step of its own.
    if (m_closeAnswer)
        beginStep("Close Response");
    BerNode* pdu = newRequest(48);
    if (!pdu)
        return QByteArray();
    if (!referenceId.isEmpty())
        berAddOctets(pdu, 2, BerContext, referenceId);
    addInt(pdu, 211, closeReason);
    berAddOctets(pdu, 3, BerContext, diagnostic);
    addSessionItem(pdu);
    if (m_closeAnswer)
        endStep("Close Response");
    return encodeRequest(pdu);
}

bool Tarnic::readCloseApdu(const BerNode* pdu)
{
    if (m_closeRequest) {
        // The target's answer to our own Close ends the association.
        dropConnection();
        emit OnClosed(0, 0);
        return false;
    }
    // Set before the event so that other responses are held back while the close is under way, and
    // so that buildCloseApdu knows it is building an answer.
    m_closeAnswer = true;
    beginStep("GetCloseAPDU");
    if (!connectionOpen()) {
        appendError(QStringLiteral("Invalid Socket in GetCloseAPDU"));
        return false;
    }
    // Copied before the event: a handler may start a request, which resets the pool.
    const QByteArray referenceId = berGetString(berFindChild(pdu, 2));
    const int closeReason = berGetInteger(berFindChild(pdu, 211));
    const QByteArray diagnostic = berGetString(berFindChild(pdu, 3));
    emit OnClosed(0, closeReason);
    endStep("GetCloseAPDU");
    // Tested again because the handler of OnClosed may have called Connect, which clears the flag.
    // The answer would then go out on the new connection.
    if (m_closeAnswer)
        answerTargetClose(referenceId, closeReason, diagnostic);
    return true;
}

void Tarnic::answerTargetClose(const QByteArray& referenceId, int closeReason, const QByteArray& diagnostic)
{
    beginStep("ProcessCloseAPDU");
    // True when the handler of OnClosed called Close itself. Our Close is then already on its way,
    // and an answer would be a second one.
    if (m_closeRequest) {
        setStatusText(QStringLiteral(" receive and send a close-req at the same time"));
        emit OnClosed(-1, 0);
        return;
    }
    if (!connectionOpen()) {
        appendError(QStringLiteral("socket error"));
        return;
    }
    const QByteArray answer = buildCloseApdu(referenceId, closeReason, diagnostic);
    if (answer.isEmpty()) {
        appendError(QStringLiteral("cannot get request from SendCloseAPDU in ProcessCloseAPDU function"));
        return;
    }
    endStep("ProcessCloseAPDU");
    // Cleared after the build, which reads the flag, and before the link is given away, so that no
    // closing state remains.
    m_closeAnswer = false;
    // The answer goes out before the connection closes; the host hears nothing more.
    sendAndClose(answer);
}

void Tarnic::sendAndClose(const QByteArray& pdu)
{
    // The caller must have checked that the link is open; it is used here without a test. The
    // control lets go of it at once and could connect anew while the old socket is still sending.
    CVelmorSocket* link = m_link;
    m_link = nullptr;
    m_owed.clear();
    link->disconnect(this);
    // The socket is its own receiver here, so it deletes itself when closed although the control
    // no longer listens to it.
    connect(link, &CVelmorSocket::closed, link, &QObject::deleteLater);
    // Must be set before SendBuffer, so that the socket knows to close however soon the bytes have
    // gone.
    link->setCloseAfterSend(true);
    link->SendBuffer(pdu);
}

// ---- dispatch ----

void Tarnic::injectPdu(const QByteArray& pdu)
{
    int tag = 0;
    quint8 cls = BerUniversal;
    // Registers the PDU as expected, since hasResponse would otherwise treat it as a response
    // without request. Bytes with no readable context tag are passed on unregistered and fail
    // there in the usual way.
    if (berDecodeTag(pdu.constData(), pdu.size(), &tag, &cls) > 0 && cls == BerContext)
        m_owed.allow(tag);
    hasResponse(pdu);
}

void Tarnic::hasResponse(const QByteArray& received)
{
    beginStep("HasResponse");
    // The decoded tree points into these bytes: keep them while the readers run.
    const QByteArray pdu = received;
    if (pdu.isEmpty()) {
        appendError(QStringLiteral("Response is NULL"));
        endStep("HasResponse");
        return;
    }
    // A PDU may be injected before the first Connect, when there is no pool yet.
    if (!m_pool)
        m_pool = berNewPool(kBerDefaultNodesPerBlock);
    if (!m_pool || !berParse(pdu, m_pool)) {
        appendError(QStringLiteral("Can't build BER code from response"));
        endStep("HasResponse");
        return;
    }
    // The parsed tree begins at the first node of the pool, so the pool pointer is also the root.
    const BerNode* root = m_pool;
    // Every Z39.50 PDU is a context-specific tag: a universal or application element
    // of the same number matches no route.
    const int tag = root->cls == BerContext ? root->tag : -1;
    // Checked before the routes, so that late answers to earlier requests neither raise events nor
    // count as protocol errors during a close.
    if ((m_closeRequest || m_closeAnswer) && tag != kCloseTag) {
        setStatusText(QStringLiteral("There is Close Request, stop other Responses"));
        return;
    }
    // Ties a PDU tag to its reader and to the message appended when that reader returns false. A
    // new PDU type needs a row here and a reader with this signature.
    struct Route
    {
        int tag;
        bool (Tarnic::*reader)(const BerNode*);
        const char* failure;
    };
    static const Route routes[] = {
        {21, &Tarnic::readInitResponse, "init_response is NULL"},
        {23, &Tarnic::readSearchResponse, "search_response is NULL"},
        {25, &Tarnic::readPresentResponse, "present_response is NULL"},
        {27, &Tarnic::readDeleteResponse, "delete_response is NULL"},
        {28, &Tarnic::readAccessControlRequest, "access_request is NULL"},
        {34, &Tarnic::readResourceReportResponse, "resource_report_response is NULL"},
        {36, &Tarnic::readScanResponse, "scan_response is NULL"},
        {44, &Tarnic::readSortResponse, "sort_response is NULL"},
        {45, &Tarnic::readSegmentRequest, "segment_request is NULL"},
        {47, &Tarnic::readESResponse, "es_response is NULL"},
        {kCloseTag, &Tarnic::readCloseApdu, "close_apdu is NULL"},
    };
    for (const Route& route : routes) {
        if (route.tag != tag)
            continue;
        // Asked before the reader runs, so a PDU that is not expected ends the association without
        // any of its content being used.
        if (!m_owed.accept(route.tag)) {
            closeForProtocolError(route.tag);
            return;
        }
        // The tree must not be touched after this call: the reader may have raised an event whose
        // handler started a request and so reset the pool.
        if (!(this->*route.reader)(root))
            appendError(QString::fromLatin1(route.failure));
        endStep("HasResponse");
        return;
    }
    appendError(QStringLiteral("Unknow response"));
    endStep("HasResponse");
}

void Tarnic::closeForProtocolError(int pduTag)
{
    beginStep("ProtocolError");
    const QString text = TarnicStrings::text(TarnicStrings::ProtocolError)
                         + QStringLiteral(" (a response [%1] that answers no request)").arg(pduTag);
    appendError(text);
    showMessage(TarnicStrings::ProtocolError, text);
    // With the link already closed there is nobody to send a Close to; what is left of it is
    // dropped and no event follows.
    if (!connectionOpen()) {
        dropConnection();
        return;
    }
    // The decoded PDU is not used again: the pool may hold the Close now.
    const QByteArray close = buildCloseApdu(QByteArray(), kProtocolErrorReason,
                                            QByteArray("response without request"));
    // Both branches give up the link, either at once or after the Close has been sent, so the
    // control has no connection when the event is raised.
    if (close.isEmpty())
        dropConnection();
    else
        sendAndClose(close);
    endStep("ProtocolError");
    // The socket's signals are cut off by now, so the host must be told here. It comes last so
    // that a handler may call Connect without later steps touching the new link.
    emit OnClosed(0, kProtocolErrorReason);
}
