// Extended Services update: the upload record, the update request and its response.

#include "z39_50_control/Tarnic.h"

#include "z39_50_control/TarnicDecode.h"
#include "z39_50_control/ber/Ber.h"

using namespace TarnicDecode;

namespace {

// No catalogue record comes near this; a host asking for more has a bug.
constexpr int kMaxUploadLength = 16 * 1024 * 1024;

constexpr int kCreate = 1;
constexpr int kWait = 1;

// UCS-2 in the target's order: little-endian, as yaz's own client sends it on these machines.
QByteArray ucs2Octets(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

} // namespace

bool Tarnic::PrepareUploadRecord(int Length)
{
    beginStep("PrepareUploadRecord");
    if (Length < 0 || Length > kMaxUploadLength) {
        appendError(QStringLiteral("Out of memory"));
        return false;
    }
    RecordSlot slot;
    slot.data = QByteArray(Length, '\0');
    m_upload = std::move(slot);
    endStep("PrepareUploadRecord");
    return true;
}

bool Tarnic::Upload(const QString& Database, int Function)
{
    beginStep("Upload");
    if (!m_upload) {
        appendError(QStringLiteral("No record found"));
        return false;
    }
    m_upload->setDatabaseName(Database);
    const QByteArray pdu = esRequest(Function);
    // A failed send keeps the record prepared, so the host can try again.
    if (!sendStep("Upload", pdu, ReconnectTarget::SessionRecord))
        return false;
    m_upload.reset();
    return true;
}

QByteArray Tarnic::esRequest(int action)
{
    beginStep("ESRequest");
    const QByteArray package = m_updatePackageOid.toLatin1();
    BerNode* pdu = newRequest(46);
    if (!pdu)
        return QByteArray();
    addInt(pdu, 3, kCreate);
    berAddOid(pdu, 4, BerContext, package);

    // After a negotiation the target reads every InternationalString of the
    // request in the agreed set (Zebra decodes them with iconv and drops the
    // session at an odd octet count); the record itself goes as its octets.
    const auto inSessionSet = [this](const QString& text) {
        if (m_usingUnicode == CharsetUcs2)
            return ucs2Octets(text);
        return m_usingUnicode == CharsetUtf8 ? text.toUtf8() : toTarget(text);
    };

    beginStep("ESUpdate");
    BerNode* parameters = berAddConstructed(pdu, 10, BerContext); // EXTERNAL
    berAddOid(parameters, BerTagOid, BerUniversal, package);
    BerNode* update = berAddConstructed(berAddConstructed(parameters, 0, BerContext), 1, BerContext);
    BerNode* toKeep = berAddConstructed(berAddConstructed(update, 1, BerContext), BerTagSequence, BerUniversal);
    addInt(toKeep, 1, action);
    berAddOctets(toKeep, 2, BerContext, inSessionSet(m_upload->databaseName));
    BerNode* supplied = berAddConstructed(berAddConstructed(update, 2, BerContext), BerTagSequence, BerUniversal);
    BerNode* record = berAddConstructed(supplied, BerTagSequence, BerUniversal);
    // The union catalogue reads the cataloguing library from the correlation note.
    berAddOctets(berAddConstructed(record, 3, BerContext), 1, BerContext, inSessionSet(m_libraryCode));

    beginStep("AddExternal");
    BerNode* external = berAddConstructed(record, 4, BerContext);
    if (!m_upload->syntax.isEmpty())
        berAddOid(external, BerTagOid, BerUniversal, m_upload->syntax.toLatin1());
    berAddOctets(external, 1, BerContext, m_upload->data);
    endStep("AddExternal");
    endStep("ESUpdate");

    addInt(pdu, 11, kWait);
    addSessionItem(pdu);
    endStep("ESRequest");
    return encodeRequest(pdu);
}

namespace {

struct TaskPackageResult
{
    int updateStatus = 0;
    QByteArray updateError;
    int errorCode = 0;
    QByteArray errorText;
    QList<RecordSlot> records;
};

// The EXTERNAL's elements after an optional direct-reference: the encoding, with a
// descriptor before it passed over. nullptr when there is none.
const BerNode* externalEncoding(const BerNode* external)
{
    const BerNode* part = berFirstChild(external);
    if (isUniversal(part, BerTagOid))
        part = part->next;
    if (part && part->next)
        part = part->next;
    return part;
}

// One TaskPackageRecordStructure's record or surrogate diagnostic.
bool readTaskRecord(const BerNode* recordOrDiag, TaskPackageResult* result, QString* error)
{
    const BerNode* choice = berFirstChild(recordOrDiag);
    if (!choice)
        return false;
    if (choice->tag == 1) {
        if (!berFirstChild(choice))
            return true;
        RecordSlot slot;
        const BerNode* part = berFirstChild(choice);
        if (isUniversal(part, BerTagOid)) {
            slot.setSyntax(QString::fromLatin1(berGetOid(part)));
            part = part->next;
        }
        if (!part) {
            *error = QStringLiteral("No encoding choice in record!");
            return false;
        }
        if (part->next)
            part = part->next;
        if (part->tag == 1)
            slot.data = berGetString(part);
        result->records.append(slot);
    } else if (choice->tag == 2) {
        // The diagnostic's fields stand inside it, or inside its default-format SEQUENCE.
        const BerNode* diagnostic = choice;
        if (!berFindChild(choice, BerTagInteger, BerUniversal) && isSequence(berFirstChild(choice)))
            diagnostic = berFirstChild(choice);
        const Diagnostic d = readDiagnostic(diagnostic);
        result->errorCode = d.condition;
        result->errorText = d.addinfo;
    }
    return true;
}

bool readTargetPart(const BerNode* targetPart, TaskPackageResult* result, QString* error)
{
    for (const BerNode* child : berChildren(targetPart)) {
        if (child->tag == 1) {
            result->updateStatus = berGetInteger(child);
        } else if (child->tag == 2 && isSequence(berFirstChild(child))) {
            result->updateError = readDiagnostic(berFirstChild(child)).addinfo;
        } else if (child->tag == 3 && isSequence(berFirstChild(child))) {
            for (const BerNode* entry : berChildren(child)) {
                const BerNode* first = berFirstChild(entry);
                if (first && first->tag == 1 && !readTaskRecord(first, result, error))
                    return false;
            }
        }
    }
    return true;
}

// The task package of an update: false when it is malformed.
bool readTaskPackage(const BerNode* external, TaskPackageResult* result, QString* error)
{
    if (!berFirstChild(external)) {
        *error = QStringLiteral("Nothing inside the EXTERNAL");
        return false;
    }
    const BerNode* encoding = externalEncoding(external);
    if (!encoding) {
        *error = QStringLiteral("No encoding choice in record!");
        return false;
    }
    const BerNode* package = berFirstChild(encoding);
    if (encoding->tag != 0 || !package || package->tag != 2)
        return true; // some other package: nothing the control reports
    for (const BerNode* part : berChildren(package)) {
        if (part->tag != 2)
            continue; // the originPart echoes the request
        if (!isSequence(berFirstChild(part)))
            return false;
        if (!readTargetPart(berFirstChild(part), result, error))
            return false;
    }
    return true;
}

} // namespace

bool Tarnic::readESResponse(const BerNode* pdu)
{
    beginStep("ESResponse");
    int operationStatus = 0;
    Diagnostic esDiagnostic;
    TaskPackageResult task;
    for (const BerNode* child : berChildren(pdu)) {
        if (child->tag == 3) {
            operationStatus = berGetInteger(child);
        } else if (child->tag == 4 && isSequence(berFirstChild(child))) {
            esDiagnostic = readDiagnostic(berFirstChild(child));
        } else if (child->tag == 5) {
            QString error;
            if (!readTaskPackage(child, &task, &error)) {
                appendError(error);
                return false;
            }
        }
    }
    endStep("ESResponse");

    beginStep("ProcessESResponse");
    setCurrentRecords(task.records);
    // A target that refuses the request itself (Zebra: an unknown package)
    // names its condition only in the response's diagnostic.
    const int errorCode = task.errorCode != 0 ? task.errorCode : esDiagnostic.condition;
    emit OnESResponse(qint16(operationStatus), fromTarget(esDiagnostic.addinfo), qint16(task.updateStatus),
                      fromTarget(task.updateError), errorCode, fromTarget(task.errorText));
    endStep("ProcessESResponse");
    return true;
}
