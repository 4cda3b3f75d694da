/*
 * Lets a test drive a whole search session without a real view, user or clock. The text helpers
 * build settings, Fixture::import puts them into the store, and the test then calls the session's
 * commands. What the session shows ends up in public members of ScriptedView and RecordingList,
 * where the test reads it. Dialog answers have to be set before the command that asks for them,
 * and hosts imported before the command that connects.
 */
#pragma once
// What the session tests share: a settings store in a temporary folder filled
// from .reg text, a scripted message sink, a view that records what the
// session shows and answers its dialogs from a script, a result list that
// records its rows, a hand-stepped tick source, and the session over them.

#include "results/ResultList.h"
#include "results/SearchSession.h"
#include "results/SessionView.h"
#include "shell/TickSource.h"

#include "config/HostSettings.h"
#include "query/QueryEncoding.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/KeyedTreeModel.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

namespace sessiontest {

// Waits end as soon as their condition holds.
inline constexpr int kPatience = 60000;

// Texts whose history matters are appended, while the other settings keep their last value only. A
// dialog without a script answers nullopt, false or an empty list.
class ScriptedView : public results::SessionView
{
public:
    void setStatus(const QString& text) override { statuses.append(text); }
    void setPageBox(const QString& text) override { pageBoxes.append(text); }
    void setStatusIcon(bool w) override { waiting = w; }
    void setCommandEnabled(results::Command c, bool on) override { commands[int(c)] = on; }
    void setSortChecked(bool checked) override { sortChecked = checked; }
    void setDefaultHostPressed(bool pressed) override { defaultHostPressed = pressed; }
    void setCaption(const QString& text) override { caption = text; }
    std::optional<results::Login> askLogin(const QString& prompt, const QString& user) override
    {
        // Recorded before the queue is looked at, so an unanswered prompt counts too. A prompt
        // "Login" for user "ann" is kept as "Login|ann".
        prompts.append(prompt + QLatin1Char('|') + user);
        if (logins.empty())
            return std::nullopt;
        // One answer serves one prompt. A queued nullopt refuses that prompt and leaves the
        // answers behind it for later ones.
        const std::optional<results::Login> answer = logins.front();
        logins.pop_front();
        return answer;
    }
    // Calling an empty std::function throws, hence the test of choose first. A script may change
    // the tree before it returns.
    bool chooseHosts(platform::KeyedTreeModel& tree) override { return choose && choose(tree); }
    std::optional<results::QueryRequest> askQuery() override { return query; }
    std::optional<results::AuthorityRequest> askAuthorityQuery() override { return authority; }
    QStringList askDeleteSets(const QStringList& names, const QStringList&) override
    {
        listedSets = names;
        return deleteSets;
    }
    void closeWindow() override { closed = true; }

    // A command the session has never set reads as disabled, just like one it switched off.
    bool enabled(results::Command c) const { return commands.value(int(c), false); }
    QString status() const { return statuses.isEmpty() ? QString() : statuses.last(); }

    QStringList statuses, pageBoxes, prompts, listedSets, deleteSets;
    QHash<int, bool> commands;
    bool waiting = false;
    bool sortChecked = false;
    bool closed = false;
    bool defaultHostPressed = false;
    QString caption;
    std::deque<std::optional<results::Login>> logins;
    std::function<bool(platform::KeyedTreeModel&)> choose;
    std::optional<results::QueryRequest> query;
    std::optional<results::AuthorityRequest> authority;
};

class RecordingList : public results::ResultList
{
public:
    void initResultGrid() override
    {
        // Either layout drops the rows of both grids. Local rows stay, so a test clears them
        // itself between pages.
        shown.clear();
        scanShown.clear();
        ++layouts;
    }
    void initScanGrid() override
    {
        shown.clear();
        scanShown.clear();
        ++layouts;
    }
    void addRow(const results::ResultRow& row) override { shown.append(row); }
    void addScanRow(const results::ScanRow& row) override { scanShown.append(row); }
    void addLocalRow(const results::LocalKey& key) override { local.append(key); }
    int rowCount() const override { return int(shown.size() + scanShown.size() + local.size()); }
    void selectFirstRow() override { ++selections; }

    QList<results::ResultRow> shown;
    QList<results::ScanRow> scanShown;
    QList<results::LocalKey> local;
    int layouts = 0;
    int selections = 0;
};

inline QByteArray localHost()
{
    return "127.0.0.1";
}

// "[...\Hosts\NAME]" and friends for .reg text.
inline QByteArray key(const QByteArray& section)
{
    return "[HKEY_CURRENT_USER\\Software\\Quillon\\QuillcatClient\\" + section + "]\r\n";
}

// Data is written as a string and nothing is escaped: value("port", "210") gives "port"="210", and
// a backslash must come in already doubled.
inline QByteArray value(const QByteArray& name, const QByteArray& data)
{
    return "\"" + name + "\"=\"" + data + "\"\r\n";
}

// One host in the .reg form: address, databases and any further values.
inline QByteArray hostText(const QByteArray& name, const QByteArray& url, int port,
                           const QList<QByteArray>& databases,
                           const QList<std::pair<QByteArray, QByteArray>>& more = {})
{
    QByteArray text = key("Hosts\\HostListing") + value(name, name) + "\r\n";
    text += key("Hosts\\" + name) + value("URL", url) + value("port", QByteArray::number(port))
            + value("database", databases.join(',')) + value("version", "3");
    // The host gets checkuser "True" unless more brings a checkuser of its own, so the default
    // never stands beside the caller's value.
    bool anonymous = true;
    for (const auto& [n, v] : more) {
        text += value(n, v);
        anonymous = anonymous && n != "checkuser";
    }
    // This must come before the next key(), as a value belongs to the section header above it.
    if (anonymous)
        text += value("checkuser", "True");
    text += "\r\n" + key("searchhost\\member") + value(name, name) + "\r\n" + key("searchhost\\" + name);
    for (const QByteArray& db : databases)
        text += value(db, db);
    return text + "\r\n";
}

class Fixture
{
public:
    Fixture() : store(std::make_unique<platform::SettingsStore>(dir.filePath("settings.db")))
    {
        // These logins are not held by the fixture. Dropped before the session exists, they cannot
        // answer a prompt in the next test.
        config::HostSettings::forgetSessionLogins();
        session = std::make_unique<results::SearchSession>(services(), view, list, ticks, tree);
    }

    bool import(const QByteArray& body)
    {
        const QString file = dir.filePath("fixture.reg");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write("Windows Registry Editor Version 5.00\r\n\r\n" + body);
        // Closing flushes the buffered text, which the import by file name could otherwise find
        // incomplete.
        out.close();
        QString error;
        const bool ok = store->importRegFile(file, &error);
        if (!ok)
            qWarning() << error;
        return ok;
    }

    // The session works on state of its own, never on the program-wide one.
    shell::ProgramServices services() { return {*store, sink, login, localStore, notices, windows}; }
    QString state(int i) const { return results::connectionStateText(session->connection(i).state); }
    QString hostValue(const QString& host, const char* name) const
    {
        return store->readSetting(platform::kClientKey, QStringLiteral("Hosts\\") + host,
                                  QString::fromLatin1(name));
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before store
    // opens its file there, and is removed only after store is gone.
    QTemporaryDir dir;
    shell::LoginState login;
    shell::LocalStore localStore{QStringLiteral("sessionFixture")};
    shell::NoticeState notices;
    shell::WindowFactory windows;
    std::unique_ptr<platform::SettingsStore> store;
    platform::ScriptedMessageSink sink;
    ScriptedView view;
    RecordingList list;
    shell::ManualTickSource ticks;
    platform::KeyedTreeModel tree;
    // Last, so that it is destroyed first, while the view, list, ticks and tree it was given still
    // exist.
    std::unique_ptr<results::SearchSession> session;
};

// A query dialog's answer for plain terms, with the Unicode variant the query builder makes.
inline results::QueryRequest plainQuery(const QString& rpn, bool scan = false)
{
    // The conversion gets a sink of its own, so a test that counts the texts in the fixture's sink
    // does not count messages from here.
    platform::ScriptedMessageSink quiet;
    results::QueryRequest q;
    q.search = !scan;
    q.scan = scan;
    q.rpn = rpn;
    q.unicodeRpn = query::convertQueryCharset(rpn, QStringLiteral("utf-8"), quiet);
    q.displayText = rpn;
    return q;
}

} // namespace sessiontest
