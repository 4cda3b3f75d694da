#pragma once
// The program-wide state that the windows of every subsystem share: folders,
// the local database, the current users, the numbered child-window slots, the
// record hand-over to a new editor, the editor colours and the preloaded texts.
// Everything here is touched from the one GUI thread only.

#include "record/colfield.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace shell {

class LocalStore;
class MDIMainForm;
class ChildWindow;
class ResultWindow;

// Nine colours of the editors and the search window, as Windows colour numbers
// (0x00BBGGRR), named as their values in the settings section "colorset".
struct EditorColours
{
    qint64 unmodifycolor = 0xFDC7BB;
    qint64 addcolor = 0xFFFFFF;
    qint64 updatecolor = 0xFFFFFF;
    qint64 zdcolor = 0xC0C0C0;
    qint64 allbackcolor = 0xDFDFDF;
    qint64 allforecolor = 0x000000;
    qint64 selbackcolor = 0xFFFF00;
    qint64 errorcolor = 0xFFFFFF;
    qint64 warncolor = 0xFFFFFF;
};

// A row of child windows with its free flags; slot 0 exists but is never handed out.
template <typename Window>
struct WindowSlots
{
    QList<QPointer<Window>> windows;
    QList<bool> free;
    bool sized() const { return !windows.isEmpty(); }
    void sizeTo(int upperBound)
    {
        windows.resize(upperBound + 1);
        free.resize(upperBound + 1);
    }
    // The lowest free slot from 1 (its flag then taken), else a new slot at the top.
    int take()
    {
        for (int slot = 1; slot < free.size(); ++slot) {
            if (free[slot]) {
                free[slot] = false;
                return slot;
            }
        }
        windows.append(nullptr);
        free.append(false);
        return int(free.size()) - 1;
    }
    // Marks a slot free again; a number outside the row is ignored.
    void release(int slot)
    {
        if (slot >= 0 && slot < free.size())
            free[slot] = true;
    }
};

struct ShellState
{
    // Folders, keys and the local database. Folders end with "/".
    std::shared_ptr<LocalStore> localDb;
    QString programFolder;
    QString localSettingsKey;
    QString databaseFolder;
    QString userDataFolder;     // writable default home of the local store

    // The current local user is known by id and name; the password typed at
    // login is never kept (test isLocalUserLoggedIn() for "nobody logged in").
    QString loginuser;
    int loginuserid = 0;
    int loginright = 0;
    bool localmode = false;
    bool norightcheck = false;
    // Collected by the login dialog for a remote server, handed to a control
    // instance before Init, never stored.
    QString remoteuser;
    QString remotepassword;
    long libraryLevel = 0;

    // Public fields of the login dialog, kept between showings.
    bool loginok = false;
    QString loginresult;

    // Child-window slots.
    WindowSlots<ResultWindow> resultWindows;
    WindowSlots<ChildWindow> catalogWindows;
    WindowSlots<ChildWindow> authorityWindows;
    int openingCatalogSlot = 0;
    QString activeCatalogTag;
    bool authorityPickMode = false;
    MDIMainForm* mainWindow = nullptr;

    // Record hand-over to a new editor; the editor copies the fields into its
    // own record objects.
    ColfieldPtr handoverRecord;
    QString handoverFormat;
    bool recordHandedOver = false;
    bool templateWindowFlag = false;
    int editorOpenMode = 0;
    bool originalCataloguing = false;
    bool handoverEditMode = false;
    int handoverRecordId = 0;
    QString handoverEditId;
    QString handoverServer;
    QString handoverDatabase;
    int handoverRecordClass = 0;
    bool authorityNewRecord = false;

    // Other shared flags.
    bool closeWithoutPrompt = false;
    bool notifyShown = false;
    // The notices of the last list and how the notice window offers its buttons.
    QStringList notifyNames;
    QStringList notifyUrls;
    bool notifyOfferOptOut = false;
    bool updateStartedBySchedule = false;

    // Fields copied in either editor, to be pasted into the other.
    QList<FieldPtr> fieldClipboard;

    EditorColours colours;
    std::array<QString, 60> messageTexts;   // string table 2200..2259
    std::array<QString, 76> labelTexts;     // string table 2100..2175

    bool isLocalUserLoggedIn() const { return loginuserid != 0 || !loginuser.isEmpty(); }
};

ShellState& shellState();
// Back to the state before start-up (tests run several start-ups in one process).
void resetShellState();

} // namespace shell
