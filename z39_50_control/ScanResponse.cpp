/*
 * Decodes a ScanResponse into a list of terms with their counts and the first diagnostic, and
 * formats an entry for the host. decode reads the status and the announced count, then sends the
 * entries through readTermInfo or readSurrogateDiagnostic by tag. Terms may be stored as
 * hexadecimal text rather than raw bytes, depending on their type and the session. termText has to
 * be given the same usingUnicode as decode, since it joins the count to the term in the matching
 * form.
 */
#include "z39_50_control/detail/ScanResponse.h"

#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/ber/Ber.h"

#include <QString>

namespace {

constexpr int kGeneralTerm = 45;
constexpr int kCharacterStringTerm = 216;
constexpr int kGlobalOccurrences = 2;
constexpr int kGaveUpCondition = 103;

// Big-endian UCS-2 as UTF-8; a last odd byte is dropped.
QByteArray ucs2ToUtf8(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    // The uchar casts prevent sign extension: a low byte of 0x80 or more would otherwise overwrite
    // the high byte.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1]))));
    return text.toUtf8();
}

// hasTerm stays false when neither kind of term is present, which tells a missing term from an
// empty one. If several are present, the last one read stays.
ScanEntryData readTermInfo(const BerNode* termInfo, int usingUnicode)
{
    ScanEntryData entry;
    for (const BerNode* child : berChildren(termInfo)) {
        if (child->tag == kGeneralTerm && !child->constructed) {
            const QByteArray bytes = berGetString(child);
            entry.term = usingUnicode == ScanResponse::kUtf8Session ? ScanResponse::bytesToHex(bytes) : bytes;
            entry.hasTerm = true;
        } else if (child->tag == kCharacterStringTerm && !child->constructed) {
            // Converted in two steps: bytes 4E 2D become U+4E2D, in UTF-8 E4 B8 AD, stored as the
            // text "E4B8AD".
            entry.term = ScanResponse::bytesToHex(ucs2ToUtf8(berGetString(child)));
            entry.hasTerm = true;
        } else if (child->tag == kGlobalOccurrences && !child->constructed) {
            entry.count = berGetInteger(child);
        }
    }
    return entry;
}

ScanEntryData readSurrogateDiagnostic(const BerNode* entryNode)
{
    ScanEntryData entry;
    // Set before the early returns, so an entry made here has count -1 even when no text can be
    // given.
    entry.count = -1;
    const BerNode* diagnostic = berFirstChild(entryNode);
    if (!TarnicDecode::isSequence(diagnostic))
        return entry;
    const BerNode* condition = berFindChild(diagnostic, BerTagInteger, BerUniversal);
    if (!condition)
        return entry; // no condition to tell the direction by: no text
    entry.hasTerm = true;
    entry.term = berGetInteger(condition) == kGaveUpCondition
                     ? QByteArrayLiteral("Gave in this direction")
                     : QByteArrayLiteral("No more terms in this direction");
    return entry;
}

void readEntries(const BerNode* entries, int usingUnicode, ScanResponseData* out)
{
    // Bounded by the count the target announced and by the entries it really sent.
    for (const BerNode* entry : berChildren(entries)) {
        // With 3 announced and 5 sent, 3 are kept; with 5 announced and 3 sent, the loop ends by
        // itself after 3.
        if (out->entries.size() >= out->claimedEntries)
            break;
        // Anything but tag 1 is read as a diagnostic, so an entry of an unexpected kind still
        // takes its place in the list and the positions of the others do not shift.
        out->entries.append(entry->tag == 1 ? readTermInfo(entry, usingUnicode) : readSurrogateDiagnostic(entry));
    }
}

void readDiagnostics(const BerNode* diagnostics, ScanResponseData* out)
{
    // The first diagnostic is the target's reason; later ones only add to it.
    for (const BerNode* diagnostic : berChildren(diagnostics)) {
        // A child that is no SEQUENCE is skipped, not taken as the first diagnostic. If none
        // qualifies, condition and addinfo keep their defaults.
        if (!TarnicDecode::isSequence(diagnostic))
            continue;
        const TarnicDecode::Diagnostic d = TarnicDecode::readDiagnostic(diagnostic);
        out->condition = d.condition;
        out->addinfo = d.addinfo;
        return;
    }
}

} // namespace

namespace ScanResponse {

// out is reset before the PDU is tested, so a false result leaves no data from an earlier
// response.
bool decode(const BerNode* pdu, int usingUnicode, ScanResponseData* out)
{
    *out = ScanResponseData();
    if (!pdu || pdu->tag != 36 || !pdu->constructed)
        return false;
    out->scanStatus = berGetInteger(berFindChild(pdu, 4));
    out->claimedEntries = berGetInteger(berFindChild(pdu, 5));
    const BerNode* list = berFindChild(pdu, 7);
    if (out->claimedEntries > 0)
        readEntries(berFindChild(list, 1), usingUnicode, out);
    // Read whatever the announced count is, as a response without entries may carry its reason
    // here.
    readDiagnostics(berFindChild(list, 2), out);
    return true;
}

// Two upper-case digits per byte, since toHex alone gives lower case.
QByteArray bytesToHex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// In both Unicode sessions the blank and the count are added as hexadecimal too: term "6162" with
// count 12 gives "6162203132". Otherwise term "ab" gives "ab 12". The term is used as stored and
// is not converted again.
QByteArray termText(const ScanEntryData& entry, int usingUnicode)
{
    const QByteArray count = QByteArray::number(entry.count);
    if (usingUnicode == kUcs2Session || usingUnicode == kUtf8Session)
        return entry.term + "20" + bytesToHex(count);
    return entry.term + ' ' + count;
}

} // namespace ScanResponse
