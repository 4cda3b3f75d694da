/*
 * Holds the control's host-facing properties and the small helpers its protocol steps share.
 * Settings are plain stores, while values that come from the target refuse writes with a
 * TarnicError. Getters that depend on the session go through requireInit and those that depend on
 * a record through requireRecord, so reading too early throws instead of returning a default. The
 * step helpers record progress in m_status, errors gather in m_errorMsg, and toTarget and
 * fromTarget convert text at the border to the target.
 */
#include "z39_50_control/Tarnic.h"

#include "z39_50_control/TarnicStrings.h"
#include "platform/core/CodePage.h"

#ifndef TARNIC_DEFAULT_SERVER
#define TARNIC_DEFAULT_SERVER ""
#endif

Tarnic::Tarnic(QObject* parent) : QObject(parent), m_server(QString::fromUtf8(TARNIC_DEFAULT_SERVER))
{
}

// ---- properties ----

void Tarnic::setPort(int port)
{
    m_port = port;
}

void Tarnic::setTmpDbName(const QString& name)
{
    m_tmpDbName = name;
}

void Tarnic::setUseProxy(bool use)
{
    m_useProxy = use;
}

void Tarnic::setProxyPort(int port)
{
    m_proxyPort = port;
}

void Tarnic::setServer(const QString& server)
{
    m_server = server;
}

void Tarnic::setErrorMsg(const QString&)
{
    throw TarnicError(TarnicError::SetNotSupported, "ErrorMsg");
}

void Tarnic::setStatus(const QString&)
{
    throw TarnicError(TarnicError::SetNotSupported, "Status");
}

// Throws until an init state is known; after that, true only for Granted, the same state in which
// resultSetName lets a host's own set name through.
bool Tarnic::NamedResultSets() const
{
    requireInit("NamedResultSets");
    return m_initState == InitState::Granted;
}

void Tarnic::setNamedResultSets(bool)
{
    throw TarnicError(TarnicError::SetNotSupported, "NamedResultSets");
}

int Tarnic::UsingUnicode() const
{
    requireInit("UsingUnicode");
    return m_usingUnicode;
}

// Can be set before init although reading it then throws. addTermBytes consults the value to
// choose the encoding and the tag of a search term.
void Tarnic::setUsingUnicode(int charset)
{
    m_usingUnicode = charset;
}

int Tarnic::RecordLength() const
{
    const RecordSlot& record = requireRecord("RecordLength");
    return record.length();
}

void Tarnic::setRecordLength(int)
{
    throw TarnicError(TarnicError::SetNotSupported, "RecordLength");
}

QString Tarnic::RecordSyntax() const
{
    const RecordSlot& record = requireRecord("RecordSyntax");
    return record.syntax;
}

// Writes to the upload record, whereas the getter reads the current received record, so a value
// set here does not read back through the property.
void Tarnic::setRecordSyntax(const QString& oid)
{
    if (!m_upload)
        throw TarnicError(TarnicError::SetNotSupported, "RecordSyntax");
    m_upload->setSyntax(oid);
}

QString Tarnic::RecordDatabaseName() const
{
    const RecordSlot& record = requireRecord("RecordDatabaseName");
    return record.databaseName;
}

void Tarnic::setRecordDatabaseName(const QString&)
{
    throw TarnicError(TarnicError::SetNotSupported, "RecordDatabaseName");
}

// The reference is cut to a signed 16-bit value: 40000 reads as -25536.
int Tarnic::RecrodClass() const
{
    const RecordSlot& record = requireRecord("RecrodClass");
    return qint16(record.indirectReference);
}

void Tarnic::setRecrodClass(int)
{
    throw TarnicError(TarnicError::SetNotSupported, "RecrodClass");
}

QString Tarnic::Options() const
{
    requireInit("Options");
    return m_options;
}

void Tarnic::setOptions(const QString&)
{
    throw TarnicError(TarnicError::SetNotSupported, "Options");
}

bool Tarnic::IsExplain() const
{
    requireInit("IsExplain");
    return m_isExplain;
}

QString Tarnic::LibraryCode() const
{
    requireInit("LibraryCode");
    return m_libraryCode;
}

// Writing needs an upload in progress, while reading needs only the init state.
void Tarnic::setLibraryCode(const QString& code)
{
    if (!m_upload)
        throw TarnicError(TarnicError::SetNotSupported, "LibraryCode");
    m_libraryCode = code;
}

void Tarnic::setProxyServer(const QString& host)
{
    m_proxyServer = host;
}

void Tarnic::setProxyUserName(const QString& name)
{
    m_proxyUserName = name;
}

void Tarnic::setProxyPassword(const QString& password)
{
    m_proxyPassword = password;
}

void Tarnic::setIsMervoSer(bool)
{
    throw TarnicError(TarnicError::SetNotSupported, "IsMervoSer");
}

// A blank OID restores the default package; otherwise the trimmed text is stored.
void Tarnic::setUpdatePackageOid(const QString& oid)
{
    m_updatePackageOid = oid.trimmed().isEmpty() ? QString::fromLatin1(kUpdatePackage) : oid.trimmed();
}

void Tarnic::setPreferredMessageSize(int octets)
{
    // Never more than the transport accepts in one PDU, never less than the default.
    m_preferredMessageSize = qBound(kDefaultPreferredMessageSize, octets, kMaxPreferredMessageSize);
}

void Tarnic::setMessageSink(TarnicMessageSink* sink)
{
    m_sink = sink;
}

void Tarnic::AboutBox()
{
    showMessage(0, QStringLiteral("Velmor Control, Version 1.0"));
}

// ---- shared helpers ----

void Tarnic::beginStep(const char* step)
{
    // A step that returns early never reaches endStep, so the status keeps naming the step that
    // stopped.
    m_status = QStringLiteral("Begin ") + QLatin1String(step);
}

void Tarnic::endStep(const char* step)
{
    m_status = QStringLiteral("End ") + QLatin1String(step);
}

void Tarnic::setStatusText(const QString& text)
{
    m_status = text;
}

void Tarnic::appendError(const QString& text)
{
    // Texts are joined without a separator and stay until some step assigns m_errorMsg afresh, as
    // ExplainSearch does.
    m_errorMsg += text;
}

void Tarnic::showMessage(int stringId, const QString& text) const
{
    // With no sink set, or after setMessageSink(nullptr), messages go to the shared standard-error
    // sink.
    TarnicMessageSink& sink = m_sink ? *m_sink : TarnicMessageSink::standardError();
    sink.controlMessage(stringId, text);
}

void Tarnic::requireInit(const char* property) const
{
    // Only None is refused; the other init states count as an answer that can be read.
    if (m_initState == InitState::None)
        throw TarnicError(TarnicError::GetNotSupported, property);
}

QByteArray Tarnic::toTarget(const QString& text)
{
    // A character the code page lacks goes as '?', as the system's conversions do.
    QByteArray bytes;
    platform::wideToMultiByte(platform::CP_ACP, text, &bytes);
    return bytes;
}

QString Tarnic::fromTarget(const QByteArray& bytes)
{
    // Bytes that are no text in the code page arrive as replacement characters.
    QString text;
    platform::multiByteToWide(platform::CP_ACP, bytes, &text);
    return text;
}
