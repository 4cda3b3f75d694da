/*
 * Carries the program through its start-up in a fixed order, working on the shared ShellState, the
 * settings store and the message sink. Folders, texts, colours and an empty login are set first,
 * then slot 1 is prepared for the first search window, and only after that is the database folder
 * tested. The history trim and the administrator seed run against the store which that test and
 * openLocalDatabase() leave open. Steps hand results on through the state rather than through
 * return values, so their order matters.
 */
#include "shell/MainWindowLoad.h"

#include "platform/core/MessageSink.h"
#include "platform/core/OwnerOnlyFiles.h"
#include "platform/core/SettingKeys.h"
#include "platform/core/VbRuntime.h"
#include "platform/gui/WindowsColor.h"
#include "platform/net/UpdateInstaller.h"
#include "shell/ColourSettings.h"
#include "shell/ErrorMessages.h"
#include "shell/HostSettings.h"
#include "shell/InterfaceTexts.h"
#include "shell/LocalStore.h"
#include "shell/MDIMainForm.h"
#include "shell/PendingUpdate.h"
#include "shell/ResultWindow.h"
#include "shell/ShellDialogs.h"
#include "shell/ShellHelpers.h"
#include "shell/ShellState.h"
#include "shell/SinkMessages.h"
#include "shell/WindowFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shell {

using platform::Setting;

namespace {

constexpr int kFolderCheckAttempts = 3;
constexpr int kKeptSearchHistoryRows = 30;

} // namespace

MainWindowLoad::MainWindowLoad(const StartUpEnvironment& env, platform::SettingsStore& settings,
                               platform::MessageSink& messages, ShellState& state, MDIMainForm* form)
    : m_env(env), m_settings(settings), m_messages(messages), m_state(state), m_form(form)
{
}

MainWindowLoad::Result MainWindowLoad::run()
{
    m_state.folders.programFolder = withTrailingSlash(m_env.programFolder);
    m_state.folders.userDataFolder = withTrailingSlash(m_env.userDataFolder);
    // True also means that there was nothing to install, so a leftover "T" whose staged file is
    // gone is cleared here too. Only a failed install keeps the value.
    if (installStagedUpdater())
        platform::deleteValue(m_settings, Setting::UpdateStagedFile);
    resetUnrememberedPasswords();
    loadTexts();
    setCaption();
    readDatabaseFolder();
    if (!loadColourSettings(m_settings, m_state.colours))
        showError(m_messages, programLocalStore(), vb::TypeMismatch);
    // The form may be null; each step that uses it checks first, so the rest of the start-up works
    // without a main window.
    if (m_form)
        m_form->resize(platform::twipsToPixels(8500), platform::twipsToPixels(6500));
    // The login is emptied before a search window can be created below, so that no window opens on
    // values left in the state.
    m_state.login.loginuser.clear();
    m_state.login.loginuserid = 0;
    m_state.login.loginright = 0;
    m_state.login.norightcheck = true;
    // With this flag set only the slot is reserved now, and the window itself comes from a later
    // call of the static fillFirstSearchSlot().
    if (m_env.openFirstSearchWindowWhenShown)
        reserveFirstSearchSlot();
    else
        openFirstSearchWindow();
    if (!checkDatabaseFolder())
        return Result::EndProgram;
    // Without an open store the two table steps are skipped, but the start still counts as Loaded
    // and the schedule defaults are still written.
    if (openLocalDatabase()) {
        trimSearchHistory();
        seedAdministrator();
    }
    m_state.notices.notifyShown = false;
    m_state.updateStartedBySchedule = false;
    writeScheduleDefaults();
    return Result::Loaded;
}

bool MainWindowLoad::installStagedUpdater()
{
    const QString upFile = platform::readValue(m_settings, Setting::UpdateStagedFile);
    const QString staged = m_env.programFolder + QStringLiteral("ontemp/online");
    if (upFile != QLatin1String("T") || !QFileInfo(staged).isFile())
        return true;
    // Copy and rename, so that a failure leaves the old updater in place.
    platform::UpdateInstaller installer(m_env.programFolder);
    // Removing the staged file is part of the install. If the copy works but the removal fails,
    // the result is false and the next start installs the same file again.
    if (!installer.installFiles({{staged, QStringLiteral("online")}}) || !QFile::remove(staged)) {
        // UpFile stays "T", so the install is tried again at the next start.
        showError(m_messages, programLocalStore(), ErrInputPastEnd);
        return false;
    }
    QDir(m_env.programFolder).rmdir(QStringLiteral("ontemp")); // only when empty
    return true;
}

void MainWindowLoad::resetUnrememberedPasswords()
{
    const platform::SettingPairs hosts = platform::readList(m_settings, platform::SettingList::HostListing);
    // The off text comes from the key's own definition, so the comparison and the write below use
    // one spelling.
    const QString no = platform::settingKey(Setting::HostPasswordChecked).off.toString();
    for (const auto& host : hosts) {
        if (readHostFlag(m_settings, host.second, Setting::HostRemembersPassword))
            continue;
        // Each write is a synced commit: a flag already off is left as it is,
        // so that a start writes nothing.
        if (platform::readValue(m_settings, Setting::HostPasswordChecked, host.second) != no)
            platform::writeValue(m_settings, Setting::HostPasswordChecked, no, host.second);
    }
}

void MainWindowLoad::loadTexts()
{
    if (m_form)
        m_form->setMenuCaptions();
    // Both loads run before either result is tested, so that a failure in the message texts does
    // not keep the labels from loading.
    const bool messages = loadMessageTexts(m_state.texts);
    const bool labels = loadLabelTexts(m_state.texts);
    if (!messages || !labels)
        showError(m_messages, programLocalStore(), ErrFileNotFound);
}

void MainWindowLoad::setCaption()
{
    if (!m_form)
        return;
    // QVersionNumber gives 0 for a part that is not there, so 3.3.2 shows as V3.3.2 and 3.3 as
    // V3.3.0.
    const QVersionNumber& v = m_env.version;
    m_form->setWindowTitle(
        QStringLiteral("Quillon V%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion()));
}

QString MainWindowLoad::defaultDatabaseFolder()
{
    const QString folder = withTrailingSlash(m_env.userDataFolder);
    // The store and what the windows save beside it are the user's alone.
    platform::owneronly::makeFolder(folder);
    const QString file = folder + LocalStore::kFileName;
    // An existing store is left alone. When creation fails the error is shown and the folder is
    // returned all the same; checkDatabaseFolder() then finds that it holds no usable store.
    if (!LocalStore::isCreated(file)) {
        LocalStoreError error = LocalStoreError::None;
        if (!LocalStore::createDatabase(file, &error, nullptr, m_env.creationStep))
            showError(m_messages, programLocalStore(), localStoreErrorNumber(error));
    }
    return folder;
}

void MainWindowLoad::readDatabaseFolder()
{
    // A stored folder is taken as it stands, because checkDatabaseFolder() tests it later. Only an
    // empty setting brings in the default, which is then saved for the next start.
    const QString stored = platform::readValue(m_settings, Setting::DatabaseFolder);
    if (stored.isEmpty())
        useDefaultDatabaseFolder();
    else
        m_state.folders.databaseFolder = stored;
}

void MainWindowLoad::useDefaultDatabaseFolder()
{
    m_state.folders.databaseFolder = defaultDatabaseFolder();
    platform::writeValue(m_settings, Setting::DatabaseFolder, m_state.folders.databaseFolder);
}

void MainWindowLoad::openFirstSearchWindow()
{
    reserveFirstSearchSlot();
    fillFirstSearchSlot(m_state, windows(), m_form);
}

void MainWindowLoad::reserveFirstSearchSlot()
{
    WindowSlots<ResultWindow>& table = m_state.windows.resultWindows;
    // Both lists are indexed by the same slot number and so are emptied together before the table
    // is sized again.
    table.windows.clear();
    table.free.clear();
    table.sizeTo(1);
    if (m_env.openFirstSearchWindowWhenShown && m_form)
        m_form->keepRoomForChild(windows().resultWindowMinimumSize());
}

const WindowFactory& MainWindowLoad::windows() const
{
    // The static empty factory lets a reference be returned even when the environment has none, so
    // callers need no null check.
    static const WindowFactory none;
    return m_env.windows ? *m_env.windows : none;
}

void MainWindowLoad::fillFirstSearchSlot(ShellState& state, const WindowFactory& windows, MDIMainForm* form)
{
    WindowSlots<ResultWindow>& table = state.windows.resultWindows;
    // The size is tested first because slot 1 is index 1, which exists only from two elements on.
    // A slot that is filled or marked free is left as it is.
    if (table.windows.size() < 2 || table.windows[1] || table.free[1])
        return;
    ResultWindow* window = windows.createResultWindow();
    if (!window)
        return; // slot 1 stays taken, as when its window is open
    table.windows[1] = window;
    window->setTag(QStringLiteral("1"));
    window->setWindowTitle(uiString(3103) + QStringLiteral("1"));
    if (form)
        form->addChildWindowAsAtStart(window);
    // The hosts are connected last, once the window has its slot, its title and its place in the
    // form.
    window->connectDefaultHosts();
}

bool MainWindowLoad::checkDatabaseFolder()
{
    // File names are appended directly to this folder, so it must end in a slash. The default
    // folder already does, so the loop need not add one again.
    m_state.folders.databaseFolder = withTrailingSlash(m_state.folders.databaseFolder);
    int failures = 0;
    while (!storeIsCreated()) {
        // With a limit of 3, failures 1, 2 and 3 each ask the question, and the fourth gives the
        // final warning and ends the start.
        if (++failures > kFolderCheckAttempts) {
            tell(m_messages, QStringLiteral("不正常的路径设置无法使系统正常工作，系统将退出。"),
                 platform::Buttons::Ok, platform::Icon::None, QStringLiteral("系统警告"));
            return false;
        }
        const QString question = QStringLiteral("对不起，可能用户设定的临时目录的路径[")
                                 + m_state.folders.databaseFolder
                                 + QStringLiteral("]有误\r\n是否允许将临时目录的路径设为默认值？");
        // No is the safe answer and so the default button.
        const platform::Answer answer = tell(m_messages, question, platform::Buttons::YesNo, platform::Icon::None,
                                             QStringLiteral("系统提示"));
        // After any other answer the same folder is tested again, which succeeds if it has become
        // reachable meanwhile; the round still counts as a failure.
        if (answer == platform::Answer::Yes)
            useDefaultDatabaseFolder();
    }
    return true;
}

void MainWindowLoad::reportDatabaseError(int errorNumber)
{
    if (errorNumber == ErrDatabasePath || errorNumber == ErrDatabaseOpen || errorNumber == ErrDatabaseFolder) {
        if (m_form)
            m_form->setTag(QStringLiteral("1"));
    }
    showError(m_messages, programLocalStore(), errorNumber);
}

// A store that opens holds its tables, so the folder's check is that open when
// it succeeds: the file is opened once, not probed and then opened again.
bool MainWindowLoad::storeIsCreated()
{
    if (m_state.localDb->open(m_state.folders.databaseFolder))
        return true;
    // A store that exists but does not open still passes the folder check; openLocalDatabase()
    // then tries once more and reports the error.
    return LocalStore::isCreated(m_state.folders.databaseFolder + LocalStore::kFileName);
}

bool MainWindowLoad::openLocalDatabase()
{
    // The program's one store, opened on this folder by the folder's check when
    // it could be; the first search window may hold it already.
    LocalStore& store = *m_state.localDb;
    // The folder ends in a slash here, and absolutePath() gives it without one for the comparison.
    // A store open on another folder is opened again on this one.
    if (store.isOpen() && store.folder() == QDir(m_state.folders.databaseFolder).absolutePath())
        return true;
    if (store.open(m_state.folders.databaseFolder))
        return true;
    reportDatabaseError(store.lastErrorNumber());
    return false;
}

void MainWindowLoad::trimSearchHistory()
{
    LocalStore& db = *m_state.localDb;
    if (!db.searchHistory().trim(kKeptSearchHistoryRows))
        reportDatabaseError(db.lastErrorNumber());
}

void MainWindowLoad::seedAdministrator()
{
    LocalStore& db = *m_state.localDb;
    if (!db.users().seedAdministrator(initialAdminPassword(m_settings)))
        reportDatabaseError(db.lastErrorNumber());
}

void MainWindowLoad::writeScheduleDefaults()
{
    const QString version = platform::readValue(m_settings, Setting::UpdateVersion);
    if (version != QLatin1String("3.3.2"))
        return;
    // The block below sets this flag itself, so later starts return here and leave the schedule as
    // it is for as long as the flag stays on.
    if (platform::readFlag(m_settings, Setting::UpdateOnTime))
        return;
    // The time is read once, so that day, hour and minute belong to the same moment. A start on
    // the 15th at 09:05 stores "15", "9" and "5", without leading zeros, as a monthly schedule.
    const QDateTime now = m_env.now();
    const QList<QPair<Setting, QString>> values = {
        {Setting::UpdateOnTime, QStringLiteral("True")},
        {Setting::ScheduleMonthly, QStringLiteral("True")},
        {Setting::ScheduleWeekly, QStringLiteral("False")},
        {Setting::ScheduleDate, QStringLiteral("False")},
        {Setting::ScheduleTime, QStringLiteral("False")},
        {Setting::ScheduleDay, QString::number(now.date().day())},
        {Setting::ScheduleHour, QString::number(now.time().hour())},
        {Setting::ScheduleMinute, QString::number(now.time().minute())},
    };
    for (const auto& [key, value] : values)
        platform::writeValue(m_settings, key, value);
}

} // namespace shell
