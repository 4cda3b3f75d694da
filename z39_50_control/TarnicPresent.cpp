// Present, the records of present and segment responses, and the current-record list
// through which the host reads a record byte by byte.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/LeadingInteger.h"
#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/TarnicOids.h"
#include "z39_50_control/TarnicStrings.h"
#include "z39_50_control/ber/Ber.h"

#include <algorithm>

using namespace TarnicDecode;

bool Tarnic::Present(const QString& ReferenceId, const QString& ResultSetName, int ResultSetStartPoint,
                     int NumberOfRecordsRequested, const QString& additionalRanges)
{
    beginStep("Present");
    // resultSetName puts "default" in place of the host's name unless named result sets were
    // granted. The fixed "B" sets this call apart from FullPresent, which asks for "F".
    const QByteArray pdu = presentRequest(ReferenceId, resultSetName(ResultSetName), ResultSetStartPoint,
                                          NumberOfRecordsRequested, additionalRanges, "B", TarnicOids::kUsmarc);
    // Present alone reconnects to the control's own server when the link is gone.
    return sendStep("Present", pdu, ReconnectTarget::Server);
}

// Builds and encodes the present PDU for the plain, full and Explain presents. A failure gives an
// empty array, which sendRequest refuses, so a request with bad ranges is never sent and the
// reason stays in the error text.
QByteArray Tarnic::presentRequest(const QString& referenceId, const QString& resultSetName, int start, int count,
                                  const QString& additionalRanges, const char* elementSetName,
                                  const char* recordSyntaxOid)
{
    BerNode* pdu = newRequest(24);
    if (!pdu)
        return QByteArray();
    if (!referenceId.isEmpty())
        addText(pdu, 2, referenceId);
    addText(pdu, 31, resultSetName);
    addInt(pdu, 30, start);
    addInt(pdu, 29, count);
    if (!additionalRanges.isEmpty()) {
        BerNode* ranges = berAddConstructed(pdu, 212, BerContext);
        // The first position after the range before. Start 1 with count 10 gives 11, so an
        // additional range may begin at 11 but not at 10. The 64-bit sum cannot overflow for two
        // ints.
        qint64 previousEnd = qint64(start) + count;
        for (const QString& piece : additionalRanges.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Each piece is one leading character, then "start,count".
            const qsizetype comma = piece.indexOf(QLatin1Char(','), 1);
            // The search starts at 1, so -1 means no comma and 1 means nothing stands between the
            // leading character and the comma. In "(11,5)" the comma is at 3 and the start is
            // taken from "11".
            if (comma <= 1) {
                appendError(QStringLiteral("Ill formed additionalRanges"));
                return QByteArray();
            }
            const qint64 first = leadingInteger(piece.mid(1, comma - 1));
            const qint64 number = leadingInteger(piece.mid(comma + 1));
            // Ranges must ascend without overlap, both among themselves and against the main
            // range.
            if (first < previousEnd) {
                appendError(QStringLiteral("The additionalRanges value is crossed."));
                return QByteArray();
            }
            if (number == 0) {
                appendError(QStringLiteral("Ill formed additionalRanges."));
                return QByteArray();
            }
            BerNode* range = berAddConstructed(ranges, BerTagSequence, BerUniversal);
            addInt(range, 1, int(first));
            addInt(range, 2, int(number));
            previousEnd = first + number;
        }
    }
    // A null or empty element set name leaves the composition out of the request.
    if (elementSetName && *elementSetName) {
        BerNode* composition = berAddConstructed(pdu, 19, BerContext);
        berAddOctets(composition, 0, BerContext, QByteArray(elementSetName));
    }
    berAddOid(pdu, 104, BerContext, recordSyntaxOid && *recordSyntaxOid ? recordSyntaxOid : TarnicOids::kUsmarc);
    // The session item lets the target resume the association if sendRequest has to reconnect
    // before this PDU goes out. Without a session record nothing is added.
    addSessionItem(pdu);
    return encodeRequest(pdu);
}

// Walks one NamePlusRecord inwards: optional database name, record choice, retrieval record,
// EXTERNAL, encoding. What was read before a malformed part stays in the slot. A diagnostic in
// place of the record counts as success: it fills condition and addinfo and leaves the slot
// without data.
bool Tarnic::getRecord(const BerNode* namePlusRecord, RecordSlot* slot, int* condition, QByteArray* addinfo)
{
    beginStep("GetReocrd");
    const BerNode* element = berFirstChild(namePlusRecord);
    if (!element) {
        appendError(QStringLiteral("Ill formed dataBaseOrSurDiagnostic in GetRecord"));
        return false;
    }
    if (element->tag == 0 && element->cls == BerContext) {
        slot->setDatabaseName(fromTarget(berGetString(element)));
        element = element->next;
    }
    if (!element) { // a name without a record: nothing to keep
        endStep("GetRecord");
        return true;
    }
    auto takeDiagnostic = [&](const BerNode* diagnostic) {
        const Diagnostic d = readDiagnostic(diagnostic);
        *condition = d.condition;
        *addinfo = d.addinfo;
    };
    if (element->tag != 1) { // a surrogate diagnostic in place of the record
        takeDiagnostic(element);
        endStep("GetRecord");
        return true;
    }
    const BerNode* retrieval = berFirstChild(element);
    if (!retrieval) {
        appendError(QStringLiteral("No record choice found"));
        return true;
    }
    if (retrieval->tag != 1) { // surrogateDiagnostic or fragment
        // This diagnostic sits one level deeper than the one above, inside the tagged choice, so
        // the choice's first child is read.
        takeDiagnostic(berFirstChild(retrieval));
        endStep("GetRecord");
        return true;
    }
    const BerNode* external = berFirstChild(retrieval);
    if (!isUniversal(external, BerTagExternal)) {
        appendError(QStringLiteral("Ill formed Record EXTERNAL"));
        return false;
    }
    const BerNode* part = berFirstChild(external);
    if (!part) {
        appendError(QStringLiteral("Nothing inside the Record EXTERNAL"));
        return false;
    }
    // The OID and the integer are both optional, so part moves on only when the expected type is
    // there. The order of these tests follows the order of the fields in an EXTERNAL.
    if (isUniversal(part, BerTagOid)) {
        slot->setSyntax(QString::fromLatin1(berGetOid(part)));
        part = part->next;
    }
    if (isUniversal(part, BerTagInteger)) {
        slot->indirectReference = berGetInteger(part);
        part = part->next;
    }
    if (!part) {
        appendError(QStringLiteral("No encoding choice in record!"));
        return false;
    }
    if (part->next) // a data-value-descriptor stands before the encoding
        part = part->next;
    // With tag 0 only a GeneralString is kept as data; another type leaves the data empty and
    // still succeeds. Tag 1 holds the record's bytes directly.
    if (part->tag == 0) {
        const BerNode* text = berFirstChild(part);
        if (isUniversal(text, BerTagGeneralString))
            slot->data = berGetString(text);
    } else if (part->tag == 1) {
        slot->data = berGetString(part);
    } else {
        appendError(QStringLiteral("Illegal encoding choice in record!"));
        return false;
    }
    endStep("GetRecord");
    return true;
}

// Appends a slot even when getRecord fails, so a slot's position matches the record's position in
// the response. All entries share condition and addinfo, so the last record diagnostic wins.
QList<RecordSlot> Tarnic::readRecords(const BerNode* records, int count, int* condition, QByteArray* addinfo)
{
    QList<RecordSlot> read;
    for (const BerNode* entry = berFirstChild(records); entry && read.size() < count; entry = entry->next) {
        RecordSlot slot;
        getRecord(entry, &slot, condition, addinfo);
        read.append(slot);
    }
    return read;
}

// Collects the fields, checks them, and only then touches the current records and emits the
// signal. A malformed response returns false with the earlier records still in place and no signal
// sent.
bool Tarnic::readPresentResponse(const BerNode* pdu)
{
    beginStep("PresentResponse");
    QByteArray referenceId;
    int returned = 0;
    int presentStatus = 0;
    const BerNode* records = nullptr;
    Diagnostic diagnostic;
    // Fields are taken by tag, whatever their order, and unknown tags are passed over. The count
    // stays 0 if the target omits it, so records without a count fail the match below.
    for (const BerNode* child : berChildren(pdu)) {
        switch (fieldTag(child)) {
        case 2: referenceId = berGetString(child); break;
        case 24: returned = berGetInteger(child); break;
        case 27: presentStatus = berGetInteger(child); break;
        case 28: records = child; break;
        case 130: diagnostic = readDiagnostic(child); break;
        default: break;
        }
    }
    if (records && !isSequence(berFirstChild(records)) && records->count > 0) {
        appendError(QStringLiteral("Ill formed dataBaseOrSurDiagnostic"));
        return false;
    }
    if (!recordCountMatches(records, returned)) {
        appendError(QStringLiteral("Record count does not match the records sent"));
        return false;
    }
    // The response's own diagnostic goes in as the starting value, and a diagnostic found in a
    // record replaces it.
    const QList<RecordSlot> received = readRecords(records, returned, &diagnostic.condition, &diagnostic.addinfo);
    endStep("PresentResponse");

    beginStep("ProcessPresentResponse");
    QString errorText;
    // Status 0 is a complete answer and 1 to 4 are partial ones. Any other value, 5 included,
    // keeps the previous current records. The list is set before the signal so that the handler
    // can read it.
    if (presentStatus >= 0 && presentStatus <= 4) {
        setCurrentRecords(received);
        if (presentStatus > 0)
            errorText = QStringLiteral("Partial results returned");
    } else if (presentStatus == 5) {
        errorText = QStringLiteral("Present failed");
    }
    // Additional information from the target replaces the wording chosen above, even when it is
    // empty, because readDiagnostic leaves it null only when none was sent.
    if (diagnostic.condition != 0 && !diagnostic.addinfo.isNull())
        errorText = fromTarget(diagnostic.addinfo);
    emit OnPresentResponse(fromTarget(referenceId), returned, presentStatus, diagnostic.condition, errorText);
    endStep("ProcessPresentResponse");
    return true;
}

bool Tarnic::readSegmentRequest(const BerNode* pdu)
{
    beginStep("SegmentRequest");
    const int returned = berGetInteger(berFindChild(pdu, 24, BerContext));
    const BerNode* records = berFindChild(pdu, 0, BerContext);
    if (records && !isSequence(berFirstChild(records))) {
        appendError(QStringLiteral("Ill formed records in segment"));
        return false;
    }
    if (!recordCountMatches(records, returned)) {
        appendError(QStringLiteral("Record count does not match the records sent"));
        return false;
    }
    Diagnostic diagnostic;
    const QList<RecordSlot> received = readRecords(records, returned, &diagnostic.condition, &diagnostic.addinfo);
    endStep("SegmentRequest");

    beginStep("ProcessSegmentRequest");
    // The handler reads the segment through the same current-record list as a present response, so
    // records left from an earlier response are replaced here.
    setCurrentRecords(received);
    QString errorText;
    if (diagnostic.condition != 0 && !diagnostic.addinfo.isNull())
        errorText = fromTarget(diagnostic.addinfo);
    emit OnSegmentArrive(returned, diagnostic.condition, errorText);
    // A segment's records can be read only while its handler runs.
    clearCurrentRecords();
    endStep("ProcessSegmentRequest");
    return true;
}

// ---- the current-record list ----

const RecordSlot* Tarnic::currentRecord() const
{
    // An empty list with m_current at 0 fails the upper bound and gives null. The pointer leads
    // into m_records and must not be kept across a change of the list.
    if (m_current < 0 || m_current >= m_records.size())
        return nullptr;
    return &m_records.at(m_current);
}

// Turns a missing current record into the "get not supported" exception for the named property, so
// the getters need no null test of their own.
const RecordSlot& Tarnic::requireRecord(const char* property) const
{
    const RecordSlot* record = currentRecord();
    if (!record)
        throw TarnicError(TarnicError::GetNotSupported, property);
    return *record;
}

void Tarnic::setCurrentRecords(QList<RecordSlot> records)
{
    m_records = std::move(records);
    // The first record is current at once; the host reads it before it calls PrepareNextRecord.
    m_current = 0;
}

void Tarnic::clearCurrentRecords()
{
    m_records.clear();
    m_current = 0;
}

// Moving past the last record empties the list. With two records the first call moves to index 1
// and returns true, the second returns false, and record getters throw from then on.
bool Tarnic::PrepareNextRecord()
{
    beginStep("PrepareNextRecord");
    if (m_current + 1 < m_records.size()) {
        ++m_current;
        return true;
    }
    clearCurrentRecords();
    return false;
}

int Tarnic::RecordData(int index) const
{
    const RecordSlot& record = requireRecord("RecordData");
    if (index < 0 || index >= record.length()) {
        showMessage(TarnicStrings::ReadOutOfRange, TarnicStrings::text(TarnicStrings::ReadOutOfRange)
                                                       .replace(QLatin1String("%d"), QString::number(index)));
        // Zero is also a valid byte, so a host has to take the bounds from RecordLength and not
        // from this result.
        return 0;
    }
    // The cast keeps high bytes positive: 0xE9 reads as 233 even where char is signed.
    return quint8(record.data.at(index));
}

void Tarnic::setRecordData(int index, int value)
{
    if (!m_upload)
        throw TarnicError(TarnicError::SetNotSupported, "RecordData");
    if (index < 0 || index >= m_upload->length()) {
        showMessage(TarnicStrings::WriteOutOfRange, TarnicStrings::text(TarnicStrings::WriteOutOfRange)
                                                        .replace(QLatin1String("%d"), QString::number(index)));
        return;
    }
    // Only the low eight bits are stored: 300 becomes 44.
    m_upload->data[index] = char(value & 0xFF);
}

QByteArray Tarnic::RecordBytes() const
{
    return requireRecord("RecordData").data;
}

void Tarnic::setUploadRecordBytes(const QByteArray& bytes)
{
    if (!m_upload)
        throw TarnicError(TarnicError::SetNotSupported, "RecordData");
    // The upload record keeps its size. Ten bytes offered to an eight-byte record lose the last
    // two; five offered bytes leave the final three as they were.
    const qsizetype n = qMin(bytes.size(), m_upload->data.size());
    std::copy_n(bytes.constData(), n, m_upload->data.data());
}
