#pragma once
// bmedit's submit commands of every window, in both modes (the real windows
// and --headless): the workflow each window makes (an UploadScript over the
// services the mode gives), the one template chooser of the program
// ("chooser LAN MATERIAL SUB|cancel"; each time it is asked it prints
// "choose MODE LAN MATERIAL SUB" with its preset), the duplicate and report
// dialogs and the page window (SubmitDialogScript), and the commands on the
// sessions:
//   wait [S]        lets the sessions of every window run until none is busy,
//                   at most S seconds (60 by default); "still busy" when it gave up
//   wait connected [S]  until every busy window's server answered its connection,
//                   at most S seconds; "not connected" when it gave up
//   tick union|local|icon [N]   N ticks (1 by default) of the window's timer
//   bytes FILE      the window's last upload image into FILE
//   panels          "panel1 TEXT", "panel2 TEXT", "pic2 FILE" as the window shows them
// printStates (after each line of the script, and while waiting) prints
// "state S" for every window whose submit state changed. How a window's
// commands are reached (menu, keys) is the mode's.

#include "SubmitDialogScript.h"

#include "submit/SubmitServices.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QTextStream;

namespace aids {
class CatalogAids;
}
namespace editor {
struct SubmitContext;
}

namespace bmedit {

class ScriptedAids;
class UploadScript;

class SubmitScript
{
public:
    // others: the program's aids, which answer everything but the template chooser.
    // The editing dialogs' procedures work on settings and messages.
    SubmitScript(QTextStream& out, platform::SettingsStore& settings, platform::MessageSink& messages,
                 aids::CatalogAids* others);
    ~SubmitScript();

    // The aids the windows get: the scripted chooser, then the scripted editing
    // dialogs (ScriptedAids), then the others.
    aids::CatalogAids* aids();
    SubmitDialogScript& dialogs() { return m_dialogs; }
    // The services every new window's workflow starts from (read for each window).
    void setServices(std::function<submit::SubmitServices()> services) { m_services = std::move(services); }
    // The workflow of a window: its sessions on hand-stepped timers, traced;
    // null while no services were set.

    std::unique_ptr<UploadScript> makeWorkflow(editor::SubmitContext& context);

    // Runs one of the commands above on the window's workflow (null: none);
    // false for any other verb.
    bool run(const QString& verb, const QString& rest, UploadScript* window);
    void printStates();
    void printPanels(const QString& mode, const QString& connection, const QString& picture);

private:
    class PrintingChooser;
    void wait(int seconds);
    void waitUntilConnected(int seconds);
    void queueChooser(const QString& rest);

    QTextStream& m_out;
    std::unique_ptr<ScriptedAids> m_dialogAids; // the editing dialogs, answered by "dialog"
    std::unique_ptr<PrintingChooser> m_chooser;
    SubmitDialogScript m_dialogs;
    std::function<submit::SubmitServices()> m_services;
    QList<UploadScript*> m_live;
};

} // namespace bmedit
