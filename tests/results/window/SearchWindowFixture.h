#pragma once
// A search window of one kind, loaded as the opener loads it, on a settings
// store of its own that shows one title column in pages of two records, and a
// window factory of its own (the login, store and notices are the program's).

#include "tests/results/session/SessionTestSupport.h"

#include "platform/gui/GridModel.h"
#include "results/listing/ResultGrid.h"
#include "results/window/frmqueryresult.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"

#include <memory>

namespace windowtest {

// One title column by the display rules, pages of two records.
inline QByteArray displaySettings()
{
    using sessiontest::key;
    using sessiontest::value;
    return key("lstCustomDisplay") + value("1", "题名") + "\r\n" + key("rule") + value("题名", "题名") + "\r\n"
           + key("tree_us") + value("题名", "245 |a") + "\r\n" + key("tree_cn") + value("题名", "200 |a") + "\r\n"
           + key("batch") + value("batch", "2") + "\r\n";
}

// A settings store and a window of one kind on it, loaded as the opener does.
struct WindowFixture
{
    explicit WindowFixture(const QString& kind = QStringLiteral("select"), bool local = false,
                           const QByteArray& more = {})
    {
        QFile out(dir.filePath("fixture.reg"));
        if (out.open(QIODevice::WriteOnly))
            out.write("Windows Registry Editor Version 5.00\r\n\r\n" + displaySettings() + more);
        out.close();
        store = std::make_unique<platform::SettingsStore>(dir.filePath("settings.db"));
        QString error;
        imported = store->importRegFile(dir.filePath("fixture.reg"), &error);
        shell::ShellState& state = shell::shellState();
        window = std::make_unique<results::frmqueryresult>(
            shell::ProgramServices{*store, sink, state.login, shell::programLocalStore(), state.notices, windows});
        window->winstate = kind;
        shell::shellState().login.localmode = local;
        window->setTag(QStringLiteral("1"));
        window->default_process(QStringLiteral("cnmarc"));
    }

    platform::GridModel& grid() { return window->grid(); }
    int dataRows() const { return window->resultGrid().rowCount(); }
    QString cell(int row, int col) { return grid().text(row, col); }

    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    platform::ScriptedMessageSink sink;
    shell::WindowFactory windows;
    std::unique_ptr<results::frmqueryresult> window;
    bool imported = false;
};

} // namespace windowtest
