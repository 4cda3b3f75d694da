#pragma once
// Tarnic: one Z39.50 origin. A host sets properties, calls a method that only starts
// an exchange (the result says whether the request was queued) and continues in the
// handler of the signal that reports the outcome. Signals are emitted synchronously
// from the socket's notification; a handler may call any method of the same control
// (a host that wants to destroy the control from a handler uses deleteLater).
//
// Texts cross as QString; the control converts them to and from the target through the
// program's ANSI code page. Records cross as bytes (RecordData, RecordBytes).

#include "z39_50_control/detail/OwedResponses.h"
#include "z39_50_control/detail/RecordSlot.h"
#include "z39_50_control/detail/ScanResponse.h"
#include "z39_50_control/detail/SessionRecord.h"
#include "z39_50_control/TarnicError.h"
#include "z39_50_control/TarnicGlobal.h"
#include "z39_50_control/TarnicMessageSink.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

struct BerNode;
class PostfixQuery;
class CVelmorSocket;

class TARNIC_EXPORT Tarnic : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Port READ Port WRITE setPort)
    Q_PROPERTY(QString TmpDbName READ TmpDbName WRITE setTmpDbName)
    Q_PROPERTY(bool UseProxy READ UseProxy WRITE setUseProxy)
    Q_PROPERTY(int ProxyPort READ ProxyPort WRITE setProxyPort)
    Q_PROPERTY(QString Server READ Server WRITE setServer)
    Q_PROPERTY(QString ErrorMsg READ ErrorMsg WRITE setErrorMsg)
    Q_PROPERTY(QString Status READ Status WRITE setStatus)
    Q_PROPERTY(bool NamedResultSets READ NamedResultSets WRITE setNamedResultSets)
    Q_PROPERTY(int UsingUnicode READ UsingUnicode WRITE setUsingUnicode)
    Q_PROPERTY(int RecordLength READ RecordLength WRITE setRecordLength)
    Q_PROPERTY(QString RecordSyntax READ RecordSyntax WRITE setRecordSyntax)
    Q_PROPERTY(QString RecordDatabaseName READ RecordDatabaseName WRITE setRecordDatabaseName)
    Q_PROPERTY(int RecrodClass READ RecrodClass WRITE setRecrodClass)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(QString Options READ Options WRITE setOptions)
    Q_PROPERTY(bool IsExplain READ IsExplain WRITE setIsExplain)
    Q_PROPERTY(QString LibraryCode READ LibraryCode WRITE setLibraryCode)
    Q_PROPERTY(QString ProxyServer READ ProxyServer WRITE setProxyServer)
    Q_PROPERTY(QString ProxyUserName READ ProxyUserName WRITE setProxyUserName)
    Q_PROPERTY(QString ProxyPassword READ ProxyPassword WRITE setProxyPassword)
    Q_PROPERTY(bool IsMervoSer READ IsMervoSer WRITE setIsMervoSer)
    Q_PROPERTY(QString UpdatePackageOid READ UpdatePackageOid WRITE setUpdatePackageOid)
    Q_PROPERTY(int PreferredMessageSize READ PreferredMessageSize WRITE setPreferredMessageSize)

public:
    // Session character set (UsingUnicode).
    enum Charset { CharsetGbk = 0, CharsetUcs2 = 2, CharsetBig5 = 3, CharsetUtf8 = 8 };

    static constexpr const char* kUpdatePackage = "1.2.840.10003.9.5";
    static constexpr const char* kDatabaseUpdatePackage = "1.2.840.10003.9.5.1.1";
    static constexpr int kDefaultPreferredMessageSize = 32767;
    // What a host that pages through result sets proposes instead: room for a page
    // of records in one Present. Targets reckon a record by their own internal form
    // (Zebra about 3 KB for a 1 KB MARC record), so 32,767 octets hold ten or eleven.
    static constexpr int kPagingPreferredMessageSize = 1024 * 1024;
    static constexpr int kMaxPreferredMessageSize = 64 * 1024 * 1024;

    explicit Tarnic(QObject* parent = nullptr);
    ~Tarnic() override;

    // ---- properties; reads may throw TarnicError 394, writes TarnicError 383 ----
    int Port() const { return m_port; }
    void setPort(int port); // 1..65535 (a negative 16-bit value too)
    QString TmpDbName() const { return m_tmpDbName; }
    void setTmpDbName(const QString& name);
    bool UseProxy() const { return m_useProxy; }
    void setUseProxy(bool use);
    int ProxyPort() const { return m_proxyPort; }
    void setProxyPort(int port);
    QString Server() const { return m_server; }
    void setServer(const QString& server);
    QString ErrorMsg() const { return m_errorMsg; }
    [[noreturn]] void setErrorMsg(const QString&);
    QString Status() const { return m_status; }
    [[noreturn]] void setStatus(const QString&);
    bool NamedResultSets() const;
    [[noreturn]] void setNamedResultSets(bool);
    int UsingUnicode() const;
    void setUsingUnicode(int charset);
    int RecordLength() const;
    [[noreturn]] void setRecordLength(int);
    QString RecordSyntax() const;
    void setRecordSyntax(const QString& oid); // only while an upload record exists
    QString RecordDatabaseName() const;
    [[noreturn]] void setRecordDatabaseName(const QString&);
    int RecrodClass() const; // spelled as the interface has it
    [[noreturn]] void setRecrodClass(int);
    QString UserName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }
    QString Password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    QString Options() const;
    [[noreturn]] void setOptions(const QString&);
    bool IsExplain() const;
    void setIsExplain(bool explain) { m_isExplain = explain; }
    QString LibraryCode() const;
    void setLibraryCode(const QString& code); // only while an upload record exists
    QString ProxyServer() const { return m_proxyServer; }
    void setProxyServer(const QString& host);
    QString ProxyUserName() const { return m_proxyUserName; }
    void setProxyUserName(const QString& name);
    QString ProxyPassword() const { return m_proxyPassword; }
    void setProxyPassword(const QString& password);
    bool IsMervoSer() const { return m_isMervoSer; }
    [[noreturn]] void setIsMervoSer(bool);
    // Package type of the Extended Services update. The union catalogue's servers
    // speak the first version (the default); standard servers need the final
    // Database Update package, whose request has the same shape.
    QString UpdatePackageOid() const { return m_updatePackageOid; }
    void setUpdatePackageOid(const QString& oid);
    // Preferred message size offered at Init. The default keeps the Init the union
    // catalogue's servers know; bulk clients offer more so that a present of many
    // records needs fewer round trips. Takes effect at the next Init.
    int PreferredMessageSize() const { return m_preferredMessageSize; }
    void setPreferredMessageSize(int octets);

    // Where the control's own messages go; nullptr restores standard error.
    void setMessageSink(TarnicMessageSink* sink);
    TarnicMessageSink* messageSink() const { return m_sink; }

    // ---- methods: true when the request was built and queued ----
    Q_INVOKABLE bool Connect();
    Q_INVOKABLE bool Init(const QString& UserId, const QString& Password, const QString& Code, bool reconnect,
                          int Function);
    Q_INVOKABLE bool Search(const QString& ReferenceId, const QString& ResultSetName, const QString& DatabaseName,
                            const QString& Query);
    Q_INVOKABLE bool Present(const QString& ReferenceId, const QString& ResultSetName, int ResultSetStartPoint,
                             int NumberOfRecordsRequested, const QString& additionalRanges);
    Q_INVOKABLE bool PrepareNextRecord();
    Q_INVOKABLE bool Delete(const QString& ResultSet);
    Q_INVOKABLE bool Access(const QString& UserName, const QString& Password);
    Q_INVOKABLE bool Upload(const QString& Database, int Function);
    Q_INVOKABLE bool PrepareUploadRecord(int Length);
    Q_INVOKABLE bool ExplainSearch(const QString& ResultSetName, const QString& Query);
    Q_INVOKABLE bool FullPresent(const QString& ReferenceId, const QString& ResultSetName, int ResultSetStartPoint,
                                 int NumberOfRecordsRequested);
    Q_INVOKABLE bool ExplainPresent(const QString& ResultSetName, int ResultSetStartPoint,
                                    int NumberOfRecordsRequested);
    Q_INVOKABLE bool Sort(const QString& InputResultSetName, const QString& SortedResultSetName,
                          const QString& DatabaseName, const QString& SortQuery);
    Q_INVOKABLE bool ResourceReport();
    Q_INVOKABLE bool Scan(const QString& DatabaseName, const QString& Term, int StepSize,
                          int NumberOfTermsRequested, int PreferredPosition);
    Q_INVOKABLE bool CloseTimeOut();
    Q_INVOKABLE bool Close(const QString& ReferenceId, int closeReason);
    // Indexed properties. Term: entry of the scan being reported (394 outside
    // OnScanResponse). RecordData: byte of the current record (get) or of the
    // upload record (put, 383 without one).
    Q_INVOKABLE QString Term(int index) const;
    Q_INVOKABLE int RecordData(int index) const;
    Q_INVOKABLE void setRecordData(int index, int value);
    Q_INVOKABLE void AboutBox();

    // Whole-record access for hosts that copy a record at once (same rules as
    // RecordData): the current record's bytes, and the upload record's bytes.
    QByteArray RecordBytes() const;
    void setUploadRecordBytes(const QByteArray& bytes);

    // Hands one received PDU to the response dispatcher as if it had arrived on the
    // connection in answer to a request (its request counts as sent). For tests, the
    // fuzzer and the benchmarks.
    void injectPdu(const QByteArray& pdu);

signals:
    void OnConnected(int ErrorCode);
    void OnSearchResponse(const QString& ReferenceId, int ResultCount, int ResultSetStatus, bool SearchResult,
                          int ErrorCode, const QString& ErrorMsg, const QString& additionalmsg);
    void OnPresentResponse(const QString& ReferenceId, int NumberOfRecordsReturned, int PresentStatus,
                           int ErrorCode, const QString& ErrorMsg);
    void OnSegmentArrive(int NumberOfRecordsReturned, int ErrorCode, const QString& ErrorMsg);
    void OnDeleteResponse(bool DeleteResult, int ErrorCode, const QString& ErrorMsg);
    void OnAccessRequest(const QString& Challenge);
    void OnSortResponse(int SortStatus, int ResultSetStatus, int ErrorCode, const QString& ErrorMsg);
    void OnResourceReportResponse(int ResourceReportStatus, int CurrentSessionCost, int TotalCost, int ErrorCode,
                                  const QString& ErrorMsg);
    void OnScanResponse(int ScanStatus, int NumberOfEntriesReturned, int ErrorCode, const QString& ErrorMsg);
    void OnESResponse(int ESStatus, const QString& ESError, int UpdateStatus, const QString& UpdateError,
                      int ErrorCode, const QString& ErrorMsg);
    void OnProxyConnected(int ErrorCode);
    void OnClosed(int nErrorCode, int closeReason);
    void OnInitResponse(const QString& Version, const QString& Options, const QString& ImplementID,
                        const QString& ImplementName, const QString& ImplementVersion, const QString& CharSet,
                        const QString& NotifyURL, bool InitResult, int ErrorCode, const QString& ErrorMsg);

private:
    friend class TarnicTestAccess;

    enum class InitState { None, Granted, NotGranted };
    enum class ReconnectTarget { SessionRecord, Server };

    // ---- shared by every request and response (Tarnic.cpp, TarnicSession.cpp) ----
    void beginStep(const char* step);
    void endStep(const char* step);
    void setStatusText(const QString& text);
    void appendError(const QString& text);
    void showMessage(int stringId, const QString& text) const;
    void requireInit(const char* property) const; // throws 394
    const RecordSlot* currentRecord() const;
    const RecordSlot& requireRecord(const char* property) const; // throws 394
    void setCurrentRecords(QList<RecordSlot> records);
    void clearCurrentRecords();

    // Texts to and from the target go through the program's ANSI code page.
    static QByteArray toTarget(const QString& text);
    static QString fromTarget(const QByteArray& bytes);

    // Request building: every builder starts from a fresh pool root with its PDU's
    // tag, appends children, and encodes; an empty result means the build failed.
    BerNode* newRequest(int tag);
    QByteArray encodeRequest(BerNode* root);
    BerNode* addText(BerNode* parent, int tag, const QString& text); // context class
    BerNode* addInt(BerNode* parent, int tag, int value);            // context class
    void addSessionItem(BerNode* pdu);
    // Whose terms a query holds: the host writes its terms as hex text of the bytes in
    // a Unicode session; the control's own fixed terms are plain text.
    enum class TermSource { Host, Control };
    // The term primitive: GBK bytes in a GBK session, else the term's bytes ([45] for
    // UTF-8, [216] for UCS-2/BIG5): the host's hex text turned into bytes, or the
    // control's own text in UTF-8, as the host encodes its terms for these sessions.
    // trace appends the bytes to ErrorMsg.
    BerNode* addTermBytes(BerNode* parent, const QString& term, bool trace, TermSource source = TermSource::Host);
    QString resultSetName(const QString& requested) const;
    bool sendRequest(const QByteArray& pdu, ReconnectTarget target);
    // Queues a PDU on the open connection and notes the answer it is owed.
    void sendOnLink(const QByteArray& pdu);
    // Sends a built request (empty: the build failed) and ends the method's step.
    bool sendStep(const char* step, const QByteArray& pdu, ReconnectTarget target);
    // otherInformation item SEQUENCE { [4] { OID, [0] } }; result: the [0] to fill.
    static BerNode* addExternalItem(BerNode* otherInformation, const char* oid);

    QByteArray initRequest(const QString& userId, const QString& password, const QString& code, bool reconnect,
                           int function);
    QByteArray buildCloseApdu(const QByteArray& referenceId, int closeReason, const QByteArray& diagnostic);
    QByteArray searchRequest(const QString& referenceId, const QString& resultSetName,
                             const QString& databaseNames, const char* attributeSetOid, const QString& query,
                             TermSource terms = TermSource::Host);
    QByteArray presentRequest(const QString& referenceId, const QString& resultSetName, int start, int count,
                              const QString& additionalRanges, const char* elementSetName,
                              const char* recordSyntaxOid);
    QByteArray esRequest(int action);
    QByteArray deleteRequest(const QString& resultSetName);
    QByteArray accessControlResponse(const QString& userName, const QString& password);
    QByteArray sortRequest(const QString& inputName, const QString& sortedName, const QString& databaseName,
                           const QString& sortText);
    QByteArray resourceReportRequest();
    QByteArray scanRequest(const QString& databaseNames, const QString& term, int stepSize,
                           int numberOfTermsRequested, int preferredPosition);
    bool makeType1(const QString& query, BerNode* type1, TermSource terms);
    void buildQuery(const PostfixQuery& query, int index, BerNode* parent, TermSource terms);

    // ---- response dispatch: each reader decodes, fires its signal and returns
    // true, or returns false (the dispatcher then logs its own text) ----
    void hasResponse(const QByteArray& pdu);
    // A PDU that answers no outstanding request: reported once, then the association
    // ends with a Close (protocolError) and OnClosed.
    void closeForProtocolError(int pduTag);
    bool readInitResponse(const BerNode* pdu);
    bool readSearchResponse(const BerNode* pdu);
    bool readPresentResponse(const BerNode* pdu);
    bool readSegmentRequest(const BerNode* pdu);
    bool readESResponse(const BerNode* pdu);
    bool readCloseApdu(const BerNode* pdu);
    void answerTargetClose(const QByteArray& referenceId, int closeReason, const QByteArray& diagnostic);
    // Hands the connection over with its last PDU: it closes once that has gone out,
    // and the control hears nothing more from it.
    void sendAndClose(const QByteArray& pdu);
    bool readDeleteResponse(const BerNode* pdu); // delete, access control
    bool readAccessControlRequest(const BerNode* pdu);
    bool readSortResponse(const BerNode* pdu); // sort, resource report
    bool readResourceReportResponse(const BerNode* pdu);
    bool readScanResponse(const BerNode* pdu); // scan
    // One NamePlusRecord into a slot; diagnostics go to condition/addinfo.
    bool getRecord(const BerNode* namePlusRecord, RecordSlot* slot, int* condition, QByteArray* addinfo);
    // The first `count` NamePlusRecords of a records element.
    QList<RecordSlot> readRecords(const BerNode* records, int count, int* condition, QByteArray* addinfo);

    // ---- the connection ----
    CVelmorSocket* newConnection();
    bool connectionOpen() const;
    void dropConnection(); // closes it at once; no event follows

    // ---- state ----
    // properties
    int m_port = 210;
    QString m_tmpDbName;
    bool m_useProxy = false;
    int m_proxyPort = 0;
    QString m_server;
    QString m_errorMsg;
    QString m_status;
    int m_usingUnicode = CharsetGbk;
    QString m_userName;
    QString m_password;
    QString m_options;
    bool m_isExplain = false;
    QString m_libraryCode;
    QString m_proxyServer;
    QString m_proxyUserName;
    QString m_proxyPassword;
    bool m_isMervoSer = false;
    QString m_updatePackageOid = QString::fromLatin1(kUpdatePackage);
    int m_preferredMessageSize = kDefaultPreferredMessageSize;
    TarnicMessageSink* m_sink = nullptr;

    // session
    InitState m_initState = InitState::None;
    bool m_userNameSent = false;
    bool m_closeRequest = false;
    bool m_closeAnswer = false;
    std::optional<SessionRecord> m_sessionRecord;
    CVelmorSocket* m_link = nullptr; // the current connection, or none
    OwedResponses m_owed;            // answers the target owes on m_link
    BerNode* m_pool = nullptr;       // root of the control's node pool

    // records
    QList<RecordSlot> m_records;        // the current-record list
    qsizetype m_current = 0;            // index of the current record in m_records
    std::optional<RecordSlot> m_upload; // the record prepared for Upload

    // scan entries, present only while OnScanResponse is handled
    QList<ScanEntryData> m_scanEntries;
    bool m_scanEntriesPresent = false;

    // The connection on which the target's last unanswered AccessControlRequest came:
    // Access answers only that challenge, on that connection.
    QPointer<QObject> m_accessChallenger;
};
