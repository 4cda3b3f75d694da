/*
 * Sends the window's record to a host as a chain of events: submit asks, builds the image, sets
 * the host and connects, then each response handler starts the next step or closes the upload.
 * m_running spans that chain, and control events arriving outside it are dropped. The prepared
 * bytes, their length and the action pass between the steps in the shared window state. A
 * watchdog, restarted for each wait, ends an upload whose host stays silent.
 */
#include "authority/AuthorityUpload.h"

#include "authority/AuthorityTexts.h"
#include "config/HostSettings.h"
#include "editor/EditorTexts.h"
#include "shell/SinkMessages.h"
#include "platform/core/SettingKeys.h"
#include "record/Iso2709Writer.h"
#include "record/RecordLookup.h"
#include "record/UploadImage.h"
#include "results/Bib1Diagnostics.h"
#include "shell/ShellHelpers.h"
#include "shell/TickSource.h"
#include "z39_50_control/Tarnic.h"
#include "z39_50_control/TarnicError.h"

namespace authority {

namespace {

constexpr int kWatchdog = 0;
constexpr int kTicksBeforeGivingUp = 10;

// Blank parts drop out, so a missing server message leaves no empty line: "A", " " and "B" give A
// and B on two lines.
QString joinedTexts(const QStringList& texts)
{
    QStringList kept;
    for (const QString& text : texts) {
        if (!text.trimmed().isEmpty())
            kept << text.trimmed();
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

AuthorityUpload::AuthorityUpload(AuthorityContext& context, Tarnic& control, shell::TickSource& watchdog,
                                 Status status)
    : m_ctx(context), m_control(control), m_watchdog(watchdog), m_status(std::move(status))
{
    m_watchdog.setInterval(kWatchdog, 5000);
    // The tick callback holds this object's address, so the tick source must not fire after the
    // upload is destroyed.
    m_watchdog.setTick([this](int) { tick(); });
}

void AuthorityUpload::startWatchdog()
{
    // Each wait, for the connection, the Init answer and the upload answer, begins with a fresh
    // count, so the limit holds for one step and not for the whole upload.
    m_ctx.state.uploadtick = 0;
    m_watchdog.restart(kWatchdog);
}

bool AuthorityUpload::submit(const std::function<UploadOptions()>& options)
{
    if (m_running) {
        shell::tell(m_ctx.messages, QStringLiteral("正在上载，请等待上一次提交完成"));
        return false;
    }
    if (shell::tell(m_ctx.messages, QStringLiteral("是否提交记录?"), platform::Buttons::YesNo,
                    platform::Icon::Question)
        != platform::Answer::Yes)
        return false;
    const UploadOptions chosen = options ? options() : UploadOptions();
    // prepare and pointAtHost tell the user themselves why they failed. m_running is still false
    // here, so these early returns need no end().
    if (chosen.cancelled || !prepare(chosen))
        return false;
    const QString charset = QString::fromLatin1(uploadCharset(chosen.language));
    if (!pointAtHost(charset))
        return false;
    // Set before Connect because onConnected drops its event while m_running is false; a control
    // that answered during the call would otherwise go unheard.
    m_running = true;
    startWatchdog();
    m_status(1, QStringLiteral("正在上载"));
    if (m_beforeConnect)
        m_beforeConnect();
    m_control.Connect();
    return true;
}

bool AuthorityUpload::prepare(const UploadOptions& options)
{
    AuthorityState& s = m_ctx.state;
    colfield& record = *s.editrecord;
    // The option counts from 0 and the action passed to Upload from 1, so editStatus 0 becomes
    // action 1.
    s.uploadaction = options.editStatus + 1;
    const QString charset = QString::fromLatin1(uploadCharset(options.language));
    const QString family = formatFamily(s.marcformat);
    const MarcPosition at = findMarcPos(record, TagMatch::Exact, QStringLiteral("001"), family, -1, kWholeField,
                                        -1, false);
    // A missing 001 is added with the placeholder and an empty one is filled; a 001 with content
    // is left alone. This changes the record under edit, not a copy, and the change remains even
    // if the write below fails.
    if (!at.found())
        record.append(QStringLiteral("001"), QString(), QStringLiteral("||||"), family, QStringLiteral("nothing"));
    else if (const FieldPtr f = record.Item(at.field); f->content().isEmpty())
        f->setContent(QStringLiteral("||||"));
    Iso2709WriteStatus status;
    const QByteArray written = writeIso2709(charset, s.marcformat, record, status);
    if (written.isEmpty()) {
        // The writer names what stopped it: a long field or record, or a character.
        shell::tell(m_ctx.messages, recordErrorText(status));
        return false;
    }
    // The length is that of the finished image and not of the ISO 2709 bytes, because the image is
    // what gets sent and PrepareUploadRecord is told its size.
    s.uploadimage = record::uploadImage(charset, written);
    s.uploadlength = int(s.uploadimage.size());
    return true;
}

// Looks up the authority host's connection settings and points the control at it. Server and port
// are set as each passes its test, so a false return can leave the control partly set; submit then
// does not connect.
bool AuthorityUpload::pointAtHost(const QString& charset)
{
    const QString host = platform::readValue(m_ctx.settings, platform::Setting::AuthorityHost);
    if (host.isEmpty()) {
        shell::tell(m_ctx.messages, QStringLiteral("没找到规范主机名"));
        return false;
    }
    const config::HostConnection c = config::HostSettings(m_ctx.settings, m_ctx.messages).connection(host);
    if (c.server.isEmpty()) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoHostName));
        return false;
    }
    m_control.setServer(c.server);
    if (c.port <= 0) {
        shell::tell(m_ctx.messages, editor::editorString(texts::kNoPort));
        return false;
    }
    m_control.setPort(c.port);
    // Languages are compared by charset code, so different names with the same code match. A host
    // without a language, or the charset "default", skips the test.
    if (!c.language.isEmpty() && charset != QLatin1String("default")
        && shell::charsetCode(c.language) != shell::charsetCode(charset)) {
        shell::tell(m_ctx.messages, QStringLiteral("主机不支持当前语言"));
        return false;
    }
    // Kept in a member because onInitResponse needs it later, when this connection value is gone.
    m_updatePackage = c.updatePackage;
    return true;
}

void AuthorityUpload::end()
{
    // Shared close for success, refusal and timeout: with m_running false, late control events are
    // ignored and the next submit is let in.
    m_watchdog.stop(kWatchdog);
    m_running = false;
    m_status(1, QStringLiteral("浏览状态"));
}

void AuthorityUpload::onConnected(int errorCode)
{
    if (!m_running)
        return;
    // Stopped before any message, so the time the user takes to read it does not count as waiting.
    m_watchdog.stop(kWatchdog);
    if (errorCode != 0) {
        shell::tell(m_ctx.messages, QStringLiteral("连接失败"));
        return end();
    }
    m_status(2, m_control.Server() + QStringLiteral("连接成功"));
    // The account of the authority server goes to this Init alone.
    const QString user = platform::readValue(m_ctx.settings, platform::Setting::AuthorityUser);
    const QString password = platform::readValue(m_ctx.settings, platform::Setting::AuthorityPassword);
    m_control.Init(user, password, QString(), true, 1);
    startWatchdog();
}

void AuthorityUpload::onInitResponse(bool initResult, int errorCode, const QString& errorMessage)
{
    if (!m_running)
        return;
    if (errorCode != 0 || !initResult) {
        shell::tell(m_ctx.messages, joinedTexts({QStringLiteral("连接中断"), errorMessage}));
        return end();
    }
    m_status(2, m_control.Server() + QStringLiteral("初始化成功"));
    const AuthorityState& s = m_ctx.state;
    if (s.uploadlength <= 10)
        return;
    try {
        m_control.PrepareUploadRecord(s.uploadlength);
        m_control.setUploadRecordBytes(s.uploadimage);
        // These are the Z39.50 object identifiers of the record syntaxes: 5.10 is USMARC and 5.1
        // is UNIMARC, the format CNMARC is based on.
        m_control.setRecordSyntax(s.marcformat == QLatin1String("gfusmarc") ? QStringLiteral("1.2.840.10003.5.10")
                                                                            : QStringLiteral("1.2.840.10003.5.1"));
        // Without a package in the host's settings the control keeps the one it has.
        if (!m_updatePackage.isEmpty())
            m_control.setUpdatePackageOid(m_updatePackage);
        startWatchdog();
        m_control.Upload(QStringLiteral("cnmarc-authority"), s.uploadaction);
    } catch (const TarnicError& error) {
        // The upload is closed here instead of waiting for a response event; otherwise m_running
        // would refuse new submits until the watchdog gave up.
        shell::tell(m_ctx.messages,
                    joinedTexts({editor::editorString(texts::kUploadFailed), QString::fromUtf8(error.what())}));
        end();
    }
}

void AuthorityUpload::onESResponse(int esStatus, const QString& esError, int updateStatus,
                                   const QString& updateError, int errorCode, const QString& errorMessage)
{
    if (!m_running)
        return;
    // Comes before the messages, so the watchdog is already stopped while one is shown.
    end();
    // Done is status 1, updated (1) or taken without a task package (0).
    if (esStatus == 1 && (updateStatus == 1 || updateStatus == 0)) {
        m_ctx.state.uploaded = true;
        shell::tell(m_ctx.messages, editor::editorString(texts::kSubmitted));
        return;
    }
    // Status 2 is a partial success and passes by this branch even with an error code; its error
    // message is then added to the text below.
    if (updateStatus != 2 && errorCode != 0) {
        // A refusal with a condition names the server, the condition and its
        // meaning, as the cataloguing window's does.
        shell::tell(m_ctx.messages,
                    results::uploadErrorText(m_control.Server(), errorCode, {errorMessage, esError, updateError}));
        return;
    }
    const QString head = updateStatus == 2 ? QStringLiteral("上载部分成功")
                                           : editor::editorString(texts::kUploadFailed);
    shell::tell(m_ctx.messages,
                joinedTexts({head, esError, updateError, errorCode != 0 ? errorMessage : QString()}));
}

void AuthorityUpload::tick()
{
    AuthorityState& s = m_ctx.state;
    // Ten ticks raise the count from 0 to 10 and the eleventh finds it full, about 55 seconds
    // after the last restart at 5 seconds a tick.
    if (s.uploadtick < kTicksBeforeGivingUp) {
        ++s.uploadtick;
        return;
    }
    m_control.CloseTimeOut();
    shell::tell(m_ctx.messages, QStringLiteral("连接失败"));
    end();
}

} // namespace authority
