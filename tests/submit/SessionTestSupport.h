/*
 * Builds everything an upload session needs around one shown record, with the outside world
 * replaced by recorders and scripts. A test constructs the world from settings text and fields,
 * calls start() to create the session, and prepare() to fill the upload state the session reads.
 * Window calls end up in lists, logins come from a queue, ticks are stepped by hand, and
 * statistics go to a local store in the test's own folder. Afterwards the test reads those lists,
 * the record, the settings or the statistics counts.
 */
#pragma once
// What the upload session tests share: a cataloguing window's logic with the
// editing engine on a shown record (tests/editor), a scripted window, a
// hand-stepped tick source, an opener that records the windows asked for, a
// local store for the statistics rows, and the session over them. Hosts are
// described in the editor tests' settings text.

#include <gtest/gtest.h>

#include "tests/editor/EngineTestSupport.h"

#include "config/HostSettings.h"

#include "editor/SubmitWorkflow.h"
#include "record/Iso2709Writer.h"
#include "record/UploadImage.h"
#include "shell/LocalStatisticsTable.h"
#include "shell/LocalStore.h"
#include "shell/ShellState.h"
#include "shell/TarnicHost.h"
#include "shell/TickSource.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpener.h"
#include "submit/SubmitSession.h"
#include "submit/UploadTargets.h"
#include "tests/z39_50_control/fake_target/FakeTarget.h"
#include "z39_50_control/Tarnic.h"

#include <QStringEncoder>

#include <deque>

namespace sessiontest {

// The upper limit waitFor() passes on; a wait ends as soon as its condition holds.
inline constexpr int kPatience = 60000;

using Tag = submit::SubmitSession::ConnectionTag;

// The upload-target flags with exactly the given targets on.
inline submit::UploadTargetFlags targets(std::initializer_list<submit::UploadTarget> on)
{
    // The braces switch every target off first, so only the listed ones end up on.
    submit::UploadTargetFlags flags{};
    for (const submit::UploadTarget target : on)
        flags[target] = true;
    return flags;
}

// Plays the user: it records what the session shows and answers from values the test sets
// beforehand.
struct ScriptedWindow : editor::SubmitView
{
    void setModeText(const QString& text) override { modes.append(text); }
    void setConnectionText(const QString& text) override { connections.append(text); }
    void showNetworkPicture(const QString& file) override { pictures.append(file); }
    void focusGrid() override { ++focus; }
    // Hands out the queued logins in order. An empty queue answers like a queued nullopt, as a
    // cancelled prompt. Prompt and user are logged as one text, "prompt|user".
    std::optional<editor::SubmitLogin> askLogin(const QString& prompt, const QString& user) override
    {
        prompts.append(prompt + QLatin1Char('|') + user);
        if (logins.empty())
            return std::nullopt;
        const auto answer = logins.front();
        logins.pop_front();
        return answer;
    }
    // Returns the file the test has set, which is empty by default.
    QString askReturnedRecordFile(const QString& folder, const QString& filter) override
    {
        fileFolders.append(folder);
        filters.append(filter);
        return file;
    }
    void showrecordtype() override { ++typeShown; }

    QString mode() const { return modes.isEmpty() ? QString() : modes.last(); }

    QStringList modes, connections, pictures, prompts, fileFolders, filters;
    std::deque<std::optional<editor::SubmitLogin>> logins;
    QString file;
    int focus = 0;
    int typeShown = 0;
};

// Keeps only catalogue hand-overs; requests for result and authority windows are dropped.
struct RecordingOpener : shell::WindowOpener
{
    void openResultWindow(const shell::ResultWindowRequest&) override {}
    void openCatalogWindow(const shell::CatalogHandover& handover) override { catalogs.append(handover); }
    void openAuthorityWindow(const shell::AuthorityHandover&) override {}
    QList<shell::CatalogHandover> catalogs;
};

inline QByteArray gbk(const QString& text)
{
    // GB18030 extends GBK, so characters outside GBK are encoded as well.
    QStringEncoder encode("GB18030");
    return encode(text);
}

// One window with its session. The record is shown; prepare() encodes it as
// the submit command leaves it for the session.
struct SessionWorld : editortest::Window
{
    shell::LoginState login;
    shell::LocalStore localStore{QStringLiteral("submitSessionFixture")};
    shell::NoticeState notices;
    shell::WindowFactory windows;
    ScriptedWindow window;
    shell::ManualTickSource ticks;
    RecordingOpener opener;
    // The window's program services, over the members above.
    shell::ProgramServices program{settings, messages, login, localStore, notices, windows};
    int commandChanges = 0;
    // Filled by position, so the entries must follow the order of the struct's fields. Several
    // lambdas capture this, so a world must not be copied or moved. The date is fixed to keep
    // results that depend on it repeatable.
    editor::SubmitContext submitContext{
        state,
        engine,
        views,
        [](int, const QString&) { return true; },
        [] { return QString(); },
        [](const QString&) {},
        settings,
        messages,
        [this] { return &localStore; },
        [this] { return new shell::TarnicHost(&hostParent, settings, messages, services()); },
        [] { return QDate(2026, 3, 9); },
        [this] { ++commandChanges; },
        {},
        {},
        &window,
        nullptr,
        nullptr,
        {}};
    // Parent of the hosts the context makes. It is declared before the session and so outlives it.
    QObject hostParent;
    submit::SessionHooks hooks;
    std::unique_ptr<submit::SubmitSession> session;

    SessionWorld(const QString& config, std::initializer_list<editortest::FieldSpec> fields,
                 const QString& format = QStringLiteral("cnmarc"))
        : editortest::Window(config, {})
    {
        show(format, editortest::makeRecord(format, fields));
        // usmarc gives 0 and any other format 1.
        state.kind.formatindex = format == QLatin1String("usmarc") ? 0 : 1;
        const QString file = dir.path() + QLatin1Char('/') + shell::LocalStore::kFileName;
        // The database file has to exist before open() is given its folder. These are EXPECTs
        // because gtest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(shell::LocalStore::createDatabase(file));
        EXPECT_TRUE(localStore.open(dir.path()));
        // Remembered logins are static, so without this an earlier test's login could answer for
        // this one.
        config::HostSettings::forgetSessionLogins();
    }
    // The session works on the members of this object, so it is ended before any of them is
    // destroyed.
    ~SessionWorld() { session.reset(); }

    const shell::ProgramServices& services() const { return program; }

    // Separate from the constructor so that a test can set hooks and adjust the context first. On
    // a second call the new session is built before the old one is destroyed.
    void start()
    {
        session = std::make_unique<submit::SubmitSession>(submitContext, services(), window, ticks, opener,
                                                          dir.path() + QLatin1Char('/'), hooks);
    }

    // The record under edit as the submit command encodes it.
    void prepare(const QString& charset, int action = 1)
    {
        editor::UploadState& up = state.upload;
        up.uploadcharset = charset;
        up.uploadbytes = record::uploadImage(charset, writeIso2709(charset, state.marcformat, *state.editrecord));
        // Taken from the finished image, so it counts encoded bytes and not characters.
        up.uploadlength = long(up.uploadbytes.size());
        up.uploadaction = action;
        // Only the union server is switched on; a test for other targets sets the flags after this
        // call.
        up.uploadtargetflags = targets({submit::TargetUnionServer});
    }

    // Adds up the counts of all rows with this status; without rows the result is 0.
    int statistics(const char* status)
    {
        int n = 0;
        for (const shell::StatisticSum& sum : localStore.statistics().sums(QString::fromLatin1(status)))
            n += sum.count;
        return n;
    }

    // Gives the first field with the tag, so repeats are ignored and a missing field looks the
    // same as an empty one.
    QString value(const char* tag) const
    {
        for (const FieldPtr& f : state.editrecord->fields())
            if (f->id() == QLatin1String(tag))
                return f->content();
        return QString();
    }

    QString hostValue(const char* host, const char* name) const
    {
        return settings.readSetting(platform::kClientKey, QStringLiteral("Hosts\\") + QString::fromLatin1(host),
                                    QString::fromLatin1(name));
    }

    static bool waitFor(const std::function<bool()>& done) { return FakeTarget::waitUntil(done, kPatience); }
};

// Settings text of one host (editor tests' form) and the union or local sections.
inline QString hostConfig(const QString& name, quint16 port, const QString& more = QString())
{
    // For name "A" and port 210 this lists A under HostListing and opens the section Hosts\A with
    // port=210. The default checkuser line comes before the extra text so that it stays in the
    // host's section even if that text opens another. The word "checkuser" anywhere in the extra
    // text suppresses the default.
    return QStringLiteral("[QuillcatClient\\Hosts\\HostListing]\n%1=%1\n[QuillcatClient\\Hosts\\%1]\n"
                          "URL=127.0.0.1\nport=%2\nversion=3\n")
               .arg(name)
               .arg(port)
           + (more.contains(QLatin1String("checkuser")) ? QString() : QStringLiteral("checkuser=True\n")) + more;
}

} // namespace sessiontest
