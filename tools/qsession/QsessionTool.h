#pragma once
// qsession's interpreter: one SearchSession on a settings store in a temporary
// folder (optionally filled from a .reg file), with a view, a result list and
// a message sink that print what the session shows, and timers that tick only
// by the "tick" command. Each command line is answered in order; requests wait
// at most the given seconds for their answers (until no timer of a connection
// runs). Errors print "error TEXT" and the tool goes on; passwords are never
// printed.
//
//   host NAME HOST:PORT DB[,DB] [key=value ...]
//   login USER PASSWORD            answers the next login prompt
//   connect default|local|NAME[/DB,...]...
//   search QUERY | scan QUERY      plain postfix terms ("computer/1016")
//   next | prev | refresh | jump N | select root|HOST|HOST/DB
//   sort on|off | tick [N] | quit

#include "results/ResultList.h"
#include "results/SearchSession.h"
#include "results/SessionView.h"
#include "shell/TickSource.h"

#include "platform/core/MessageSink.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <deque>
#include <memory>

namespace platform {
class SettingsStore;
}

class QsessionTool : public QObject
{
public:
    QsessionTool(QTextStream& out, int waitSeconds);
    ~QsessionTool() override;

    bool loadSettings(const QString& regFile);
    // false once "quit" was read.
    bool run(const QString& line);

private:
    class View;
    class List;
    class Sink : public platform::MessageSink
    {
    public:
        explicit Sink(QTextStream& out) : m_out(out) {}
        platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon,
                              const QString&) override;
    private:
        QTextStream& m_out;
    };

    void error(const QString& text);
    void addHost(const QStringList& words);
    void connectHosts(const QStringList& words);
    void search(const QString& query, bool scan);
    void select(const QString& what);
    void tick(int count);
    void waitForAnswers();
    bool busy() const;
    void printConnections();
    void printHits();
    void printTerms();
    void printPage();
    QString status() const;

    QTextStream& m_out;
    int m_waitSeconds;
    QTemporaryDir m_dir;
    std::unique_ptr<platform::SettingsStore> m_store;
    Sink m_sink;
    std::unique_ptr<View> m_view;
    std::unique_ptr<List> m_list;
    shell::ManualTickSource m_ticks;
    platform::KeyedTreeModel m_tree;
    // The tool has no user and no local store of the program: the session's own.
    shell::LoginState m_login;
    shell::LocalStore m_localStore;
    shell::NoticeState m_notices;
    shell::WindowFactory m_windows; // none: no notice window, no login dialog
    std::unique_ptr<results::SearchSession> m_session;
    QList<QStringList> m_chosen; // the hosts "connect NAME/DB" chose
};
