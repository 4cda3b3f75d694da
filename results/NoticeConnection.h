#pragma once
// The connection on which a search window asks the recorded notice server
// for its notices again ("viewnotify"): a Tarnic of its own through
// shell::TarnicHost, which hands an accepted notice list to the program's
// notice handling. Here are its connect, its Init, its close and its time-out
// (kNoticeTicks ticks of the notice timer).
//
// It owns its host (a child of the owner, which is also the context of its
// signal connections). It trusts the view for the login prompt, the sink of
// the services for its messages, and the notice timer of the tick source to
// be its own.

class QObject;
class Tarnic;

namespace shell {
class TarnicHost;
class TickSource;
struct ProgramServices;
} // namespace shell

namespace results {

class SessionView;

class NoticeConnection
{
public:
    static constexpr int kNoticeTicks = 10;

    NoticeConnection(QObject& owner, const shell::ProgramServices& services, shell::TickSource& ticks,
                     SessionView& view);

    Tarnic& control();
    // Asks the notice server for its notices; nothing when none is recorded.
    void requestNotices();
    // One tick of the notice timer.
    void tick();

private:
    void wire(QObject& owner);

    const shell::ProgramServices& m_services;
    shell::TickSource& m_ticks;
    SessionView& m_view;
    shell::TarnicHost* m_host = nullptr;
    int m_ticksWaited = 0;
};

} // namespace results
