#pragma once
// The authority window's upload of its record to the authority server (the
// host named by normhost hostname) as an Extended Services update, through the
// window's own control instance: the submit question, the options, the
// placeholder 001 "||||", the image, the host tests, then Connect, Init with
// the upload account, the record's bytes and Upload("cnmarc-authority"), each
// step watched by a 5-second watchdog that gives up at its 11th tick.
//
// One upload at a time: a submit while one runs is refused. The upload
// account (normhost uploaduser and the protected uploadpasswd) goes to this
// Init only, never into the program's remote login. A refused Init or a failed
// connect ends the upload and its watchdog. Widget-free: the window hands in
// the control, the watchdog's tick source and where the status texts go, and
// forwards the control's three events.

#include "authority/AuthorityContext.h"
#include "authority/UploadOptions.h"

#include <QString>

#include <functional>

class Tarnic;

namespace shell {
class TickSource;
}

namespace authority {

class AuthorityUpload
{
public:
    using Status = std::function<void(int panel, const QString& text)>;

    AuthorityUpload(AuthorityContext& context, Tarnic& control, shell::TickSource& watchdog, Status status);

    bool running() const { return m_running; }
    // The submit command with the options already asked for (null: nobody
    // was asked, a cancel). False when nothing was sent.
    bool submit(const std::function<UploadOptions()>& options);
    void onConnected(int errorCode);
    void onInitResponse(bool initResult, int errorCode, const QString& errorMessage);
    void onESResponse(int esStatus, const QString& esError, int updateStatus, const QString& updateError,
                      int errorCode, const QString& errorMessage);
    void tick();
    // Called before the control is set up, so the window can apply its proxy settings.
    void setBeforeConnect(std::function<void()> before) { m_beforeConnect = std::move(before); }

private:
    bool prepare(const UploadOptions& options);
    bool pointAtHost(const QString& charset);
    void end();
    void startWatchdog();

    AuthorityContext& m_ctx;
    Tarnic& m_control;
    shell::TickSource& m_watchdog;
    Status m_status;
    std::function<void()> m_beforeConnect;
    QString m_updatePackage;
    bool m_running = false;
};

} // namespace authority
