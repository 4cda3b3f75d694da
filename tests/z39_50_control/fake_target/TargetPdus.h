#pragma once
// PDUs a Z39.50 target sends, built on the control's BER codec for the scripted fake
// target. Every builder returns the complete encoding. Fields left at their defaults give
// a plain successful answer; raw BER items (otherInformation, extra elements) are given
// as complete encoded elements and are copied in unchanged.
//
// Tests that need a PDU not covered here build it as a tree (berNewTree, berAdd...) and
// encode it with TargetPdus::encode, or put encoded elements together with
// TargetPdus::constructed / TargetPdus::primitive.

#include "z39_50_control/ber/Ber.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace TargetPdus {

inline constexpr const char* kUsmarcOid = "1.2.840.10003.5.10";
inline constexpr const char* kCnmarcOid = "1.2.840.10003.5.1";
inline constexpr const char* kSutrsOid = "1.2.840.10003.5.101";
inline constexpr const char* kBib1DiagnosticsOid = "1.2.840.10003.4.1";

// APDU tags (context class).
enum ApduTag {
    InitRequestTag = 20,
    InitResponseTag = 21,
    SearchRequestTag = 22,
    SearchResponseTag = 23,
    PresentRequestTag = 24,
    PresentResponseTag = 25,
    DeleteRequestTag = 26,
    DeleteResponseTag = 27,
    AccessControlRequestTag = 28,
    AccessControlResponseTag = 29,
    ResourceControlRequestTag = 30,
    ResourceReportRequestTag = 33,
    ResourceReportResponseTag = 34,
    ScanRequestTag = 35,
    ScanResponseTag = 36,
    SortRequestTag = 43,
    SortResponseTag = 44,
    SegmentTag = 45,
    ExtendedServicesRequestTag = 46,
    ExtendedServicesResponseTag = 47,
    CloseTag = 48,
};

// A DefaultDiagFormat: diagnostic set, condition and addinfo (VisibleString).
struct Diagnostic
{
    int condition = 0;
    QByteArray addinfo{};
    QByteArray diagnosticSetOid = kBib1DiagnosticsOid;
};

// One NamePlusRecord: a database record in an octet-aligned EXTERNAL, or a surrogate
// diagnostic when `diagnostic` is set.
struct Record
{
    QByteArray database = "Default";   // empty: no name element
    QByteArray syntaxOid = kUsmarcOid; // empty: no direct-reference
    std::optional<int> indirectReference{};
    QByteArray data{};
    std::optional<Diagnostic> diagnostic{};
};

struct InitResponse
{
    bool result = true;
    QByteArray referenceId{}; // empty: not sent
    QByteArray protocolVersion = "yyy";
    QByteArray options = "yyyynnyyynyynny";
    qint32 preferredMessageSize = 32767;
    qint32 exceptionalRecordSize = 49052;
    QByteArray implementationId = "81";
    QByteArray implementationName = "Scripted test target";
    QByteArray implementationVersion = "1.0";
    QList<QByteArray> otherInfo{}; // encoded items, each normally a SEQUENCE
};

struct SearchResponse
{
    QByteArray referenceId{};
    qint32 resultCount = 0;
    qint32 numberOfRecordsReturned = 0;
    qint32 nextResultSetPosition = 1;
    bool searchStatus = true;
    std::optional<int> resultSetStatus{};   // [26]
    std::optional<int> presentStatus{};     // [27]
    QList<Record> records{};                // [28] when not empty
    std::optional<Diagnostic> diagnostic{}; // nonSurrogateDiagnostic [130]
    QList<QByteArray> otherInfo{};          // items of [201]
};

struct PresentResponse
{
    QByteArray referenceId{};
    std::optional<qint32> numberOfRecordsReturned{}; // default: the number of records
    qint32 nextResultSetPosition = 0;                // 0: one behind the records
    int presentStatus = 0;
    QList<Record> records{};
    std::optional<Diagnostic> diagnostic{};
    QList<QByteArray> otherInfo{};
};

// An Extended Services answer to an update. ESStatus is the operation status; ESError
// the addinfo of its one diagnostic; with a task package, UpdateStatus and UpdateError
// (the target part's status and global diagnostic) and one entry per returned record or
// record diagnostic (ErrorMsg). Texts go as the target sends them (the control reads
// them in the ANSI code page, GBK). No task package is what Zebra answers ("done").
struct EsResponse
{
    QByteArray referenceId{};
    int esStatus = 1;     // operationStatus: 1 done, 2 accepted, 3 failure
    QByteArray esError{}; // diagnostics [4]; empty: none
    int esErrorCondition = 0;
    bool taskPackage = true;
    QByteArray packageOid = "1.2.840.10003.9.5";
    int updateStatus = 1;     // 1 success, 2 partial, 3 failure
    QByteArray updateError{}; // globalDiagnostics [2]; empty: none
    QByteArray recordError{}; // a surrogate diagnostic entry; empty: none
    int recordErrorCondition = 0;
    QByteArray record{}; // a returned record's bytes; empty: none
    QByteArray recordSyntaxOid = kCnmarcOid;
};

// ---- whole PDUs ----
QByteArray initResponse(const InitResponse& response = {});
QByteArray searchResponse(const SearchResponse& response = {});
QByteArray presentResponse(const PresentResponse& response);
QByteArray esResponse(const EsResponse& response);
// Close [48] with closeReason [211], and diagnosticInformation [3] / referenceId [2]
// when given.
QByteArray close(int closeReason, const QByteArray& diagnosticInformation = {},
                 const QByteArray& referenceId = {});
// A PresentResponse holding one USMARC record of recordOctets bytes: a PDU larger than
// the receive buffer of older origins when recordOctets is above 49152.
QByteArray largePresentResponse(qsizetype recordOctets);

// An ISO 2709 record of one data field: leader/09 as given, then `tag` with the
// indicators "10" and the subfield $a holding `text` as it stands (any encoding).
QByteArray isoRecord(char leader09, const QByteArray& tag, const QByteArray& text);

// ---- otherInformation items ----
// The character-set negotiation answer of an Init: ISO 10646 at the encoding level
// given (1.0.10646.1.0.8 UTF-8, 1.0.10646.1.0.2 UCS-2).
QByteArray charsetItem(const QByteArray& encodingLevelOid);
// SEQUENCE { externallyDefinedInfo [4] { OID, single-ASN1-type [0] { children } } }
QByteArray externalItem(const QByteArray& oid, const QList<QByteArray>& singleAsn1Children);
// SEQUENCE { binaryInfo [3] bytes } (the library code).
QByteArray binaryItem(const QByteArray& bytes);
// SEQUENCE { characterInfo [2] text }.
QByteArray characterItem(const QByteArray& text);

// ---- pieces ----
QByteArray encode(BerNode* root); // berEncode; a test failure when nothing comes out
QByteArray primitive(quint16 tag, quint8 cls, const QByteArray& contents);
QByteArray constructed(quint16 tag, quint8 cls, const QList<QByteArray>& encodedChildren);
QByteArray contextInteger(quint16 tag, qint32 value);
QByteArray contextText(quint16 tag, const QByteArray& text);
QByteArray oid(const QByteArray& dotted); // universal OBJECT IDENTIFIER
QByteArray namePlusRecord(const Record& record);
QByteArray defaultDiagFormat(const Diagnostic& diagnostic, quint16 tag = BerTagSequence,
                             quint8 cls = BerUniversal);

// Appends an encoded element (and its subtree) as the last child of parent, in the same
// pool. The bytes must stay alive until the tree is encoded. false when they are not one
// well-formed element.
bool appendEncoded(BerNode* parent, const QByteArray& element);

} // namespace TargetPdus
