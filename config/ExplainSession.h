#pragma once
// One Explain exchange with a configured host, without a window: connect
// (through the proxy when set), Init, a search of the target's Explain
// database for its DatabaseInfo records, and presents of those records as
// SUTRS text, a bounded number at a time, more when paging reaches them.
//
// States: Waiting from start() until records came (Showing), the target said
// it has none or the search failed (Failed with "本服务器不支持Explain"), the
// connection failed, closed or the Init was refused (Failed at once with
// "连接中断" and the target's text), or nothing came within the wait
// (TimedOut, "连接中断"). One exchange per session; nothing restarts it.
//
// The session works on the control of a shell::TarnicHost, which also hands
// the notices of an accepted Init to the notice handling. Host settings are
// read through config::HostSettings::connection and trusted only as text (a
// port that is no number is 210). Record bytes are decoded in the host's
// character set (UTF-8 hosts as UTF-8, all others as GBK), bad bytes
// replaced. The store, the sink and the host are the caller's and must
// outlive the session.
//
//     auto* host = new shell::TarnicHost(this, settings, messages);
//     auto* session = new config::ExplainSession(*host, settings, messages, this);
//     connect(session, &config::ExplainSession::changed, this, &Window::refresh);
//     session->start(hostName);

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform
namespace shell {
class TarnicHost;
}

namespace config {

class ExplainSession : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Showing, Failed, TimedOut };

    // The wait of the whole exchange; tests install one they fire themselves.
    class WaitTimer
    {
    public:
        virtual ~WaitTimer() = default;
        virtual void start(int milliseconds) = 0;
        virtual void stop() = 0;
        // Set by the session: what a firing timer calls.
        std::function<void()> fired;
    };

    // Asks for the credentials an access-control request wants; true with
    // both filled when the user confirmed.
    using LoginPrompt = std::function<bool(const QString& hostName, QString* userName, QString* password)>;

    static constexpr int kWaitMs = 60000;
    static constexpr int kRecordsPerPresent = 10;

    ExplainSession(shell::TarnicHost& host, platform::SettingsStore& settings, platform::MessageSink& messages,
                   QObject* parent = nullptr);
    ~ExplainSession() override;

    // The default wait: a QTimer; limitMs above 0 replaces every wait's length.
    static std::unique_ptr<WaitTimer> singleShotTimer(int limitMs = 0);
    void setWaitTimer(std::unique_ptr<WaitTimer> timer);
    WaitTimer& waitTimer() { return *m_timer; }
    void setLoginPrompt(LoginPrompt prompt) { m_prompt = std::move(prompt); }

    void start(const QString& hostName);

    State state() const { return m_state; }
    // The status bar text: the waiting text, empty while showing, or the failure.
    const QString& status() const { return m_status; }
    int recordCount() const { return m_total; }              // hits of the Explain search
    const QStringList& records() const { return m_records; } // those that came
    int currentIndex() const { return m_index; }
    QString currentText() const { return m_records.value(m_index); }
    bool canPage() const { return m_state == State::Showing; }
    bool isFetching() const { return m_fetching; }

    // Paging; past either end a message says so and the record stays.
    void next();
    void previous();

signals:
    void changed();

private:
    void onConnected(int errorCode);
    void onInitResponse(bool accepted, const QString& errorMessage);
    void onSearchResponse(int resultCount, bool searchResult);
    void onPresentResponse(int returned);
    void onAccessRequest();
    void onClosed();
    void onTimeOut();
    void fail(const QString& targetText);
    bool fetch(int first);

    shell::TarnicHost& m_host;
    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    std::unique_ptr<WaitTimer> m_timer;
    LoginPrompt m_prompt;
    QString m_hostName;
    State m_state = State::Idle;
    QString m_status;
    bool m_reconnect = true;
    int m_codePage = 0;
    bool m_askedForLogin = false;
    bool m_fetching = false;
    int m_total = 0;
    QStringList m_records;
    int m_index = 0;
};

} // namespace config
