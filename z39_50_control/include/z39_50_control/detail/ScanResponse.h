#pragma once
// The decoded ScanResponse and the text of one entry as the Term property reports it.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <QList>

struct BerNode;

struct ScanEntryData
{
    QByteArray term; // GBK bytes, or hex text in a Unicode session; see decode
    bool hasTerm = false;
    int count = 0; // occurrences; -1 for a diagnostic entry
};

struct ScanResponseData
{
    int scanStatus = 0;           // 0 success, 1..5 partial, 6 failure
    int claimedEntries = 0;       // numberOfEntriesReturned as the target wrote it
    QList<ScanEntryData> entries; // never more than claimed, never more than sent
    int condition = 0;            // first nonsurrogate diagnostic, 0 when none
    QByteArray addinfo;           // its text, null when none
};

namespace ScanResponse {

// Session character sets that change how terms are read and reported.
inline constexpr int kUcs2Session = 2;
inline constexpr int kUtf8Session = 8;

// Reads a scanResponse [36]. A general term is kept as its bytes, or as their hex in a
// UTF-8 session; a characterString term (big-endian UCS-2) as the hex of its UTF-8 form
// in any session. false when the PDU is no scanResponse.
TARNIC_EXPORT bool decode(const BerNode* pdu, int usingUnicode, ScanResponseData* out);

// Two upper-case hex digits per byte.
TARNIC_EXPORT QByteArray bytesToHex(const QByteArray& bytes);

// The entry's text followed by its count: "20" and the hex of the count's digits in a
// UCS-2 or UTF-8 session, else a blank and the count.
TARNIC_EXPORT QByteArray termText(const ScanEntryData& entry, int usingUnicode);

} // namespace ScanResponse
