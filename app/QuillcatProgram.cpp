#include "app/QuillcatProgram.h"

#include "aids/CatalogAids.h"
#include "aids/forms/AidsWindows.h"
#include "authority/forms/AuthorityWindows.h"
#include "config/ConfigWindows.h"
#include "editor/EditorWindows.h"
#include "editor/RecordChecks.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/LazyIconStyle.h"
#include "platform/gui/QtTranslations.h"
#include "query/QueryWindowState.h"
#include "query/QueryWindows.h"
#include "results/present/UpdateScheduler.h"
#include "results/window/ResultsWindows.h"
#include "results/window/WindowLayout.h"
#include "shell/RecordPrinter.h"
#include "shell/ShellState.h"
#include "shell/ShellWindows.h"
#include "shell/TickSource.h"
#include "shell/UnexpectedErrorSink.h"
#include "submit/forms/SubmitWindows.h"
#include "validation/ValidationWindows.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

#include <algorithm>

namespace quillcat {

namespace {

// The search window's least size in pixels, as the window sets it on itself:
// its smallest size in twips over whole twips per pixel of the screen.
QSize searchWindowMinimumSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 0;
    const int twipsPerPixel = dpi > 0 ? std::max(1, 1440 / dpi) : 15;
    const results::layout::Size smallest = results::layout::clampWindow({});
    return {smallest.width / twipsPerPixel, smallest.height / twipsPerPixel};
}

} // namespace

Program::Program() : m_opener(shell::shellState(), m_windows)
{
    QApplication::setApplicationName(QStringLiteral("Quillcat"));
    // The menus live in their windows. Without this every menu bar would ask
    // the session bus, before its window could show, whether the desktop
    // offers a global menu.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // Before the first widget: the standard icons Qt's widgets take as they
    // are made are read when first drawn.
    platform::installLazyIconStyle();
    platform::installQtTranslations();
    shell::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 10));

    shell::ShellState& state = shell::shellState();
    m_services.emplace(shell::ProgramServices{platform::settings(), m_messages, state.login,
                                              shell::programLocalStore(), state.notices, m_windows});
    m_services->opener = &m_opener;
    m_services->makeTicks = [] { return std::make_unique<shell::QtTickSource>(); };
    m_submitPieces = std::make_unique<submit::ProgramSubmitPieces>(*m_services);
    m_submitPieces->handTo(m_pieces);

    // Every subsystem linked into the program registers its windows here, the
    // shell's stand-ins first so that the real windows registered after them
    // replace them. A subsystem not linked in registers nothing. The services
    // made here are handed to the windows that use them.
    shell::registerWindows(m_windows, *m_services);
    m_aids = aids::registerWindows(m_windows, *m_services);
    m_checks = validation::registerWindows(m_windows);
    // The cataloguing and the authority windows share one of each.
    const editor::CataloguingServices cataloguing{.aids = m_aids.get(),
                                                  .checks = m_checks.get(),
                                                  .clipboard = &m_clipboard};
    m_queryState = query::registerWindows(m_windows);
    m_updateScheduler = results::registerWindows(m_windows, *m_services, {m_aids.get(), m_queryState.get()});
    // The first search window opens once the main window shows; the main
    // window keeps room for it meanwhile.
    m_windows.setResultWindowMinimumSize(searchWindowMinimumSize());
    config::registerWindows(m_windows, *m_services);
    // Every cataloguing window makes its own submit workflow with the maker put here.
    m_editorServices.emplace(editor::EditorServices{*m_services, cataloguing,
                                                    submit::registerWindows(m_windows, *m_services, m_pieces)});
    editor::registerWindows(m_windows, *m_editorServices);
    // The authority window's submit shows the pieces' one upload options dialog,
    // the cataloguing window's.
    m_authorityServices.emplace(authority::AuthorityServices{*m_services, cataloguing});
    authority::registerWindows(m_windows, *m_authorityServices,
                               authority::uploadOptionsOf(m_pieces, m_services->settings));
    // A command or an event handler that fails unforeseen says so in a message box.
    shell::setUnexpectedErrorSink(&m_messages);
}

Program::~Program()
{
    shell::setUnexpectedErrorSink(nullptr);
}

shell::StartUp::Outcome Program::start()
{
    return start(shell::StartUpEnvironment::forRunningProgram());
}

shell::StartUp::Outcome Program::start(shell::StartUpEnvironment env)
{
    env.windows = &m_windows;
    env.settings = &m_services->settings;
    env.messages = &m_services->messages;
    m_startUp = std::make_unique<shell::StartUp>(std::move(env));
    return m_startUp->run();
}

shell::MDIMainForm* Program::mainWindow() const
{
    return m_startUp ? m_startUp->mainWindow() : nullptr;
}

} // namespace quillcat
