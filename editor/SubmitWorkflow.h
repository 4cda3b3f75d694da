#pragma once
// The seam to the submit and upload workflow, which is built separately. Each
// cataloguing window asks the maker in its services
// (EditorServices::makeSubmitWorkflow) for its own workflow, handing it
// a SubmitContext with the parts of the window the workflow may use; the window
// registers a command for every item of workflowItems() and keeps it enabled
// exactly while available(item) says so. Without a maker (or when it makes
// none) every one of those items stays
// disabled. The workflow owns the upload members of EditorState (state.upload);
// the window only reads whether an upload runs and marks a record read afresh,
// both through UploadMembers.

#include "editor/EditorState.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace validation {
class CheckGrid;
}
namespace platform {
class GridModel;
class MessageSink;
class SettingsStore;
}
namespace shell {
class CatalogRecordSource;
class LocalStore;
class TarnicHost;
}

namespace editor {

class EditActions;
struct EditorContext;
class RecordViews;
class SubmitView;

// What a window hands its workflow. Everything it refers to belongs to the
// window and lives as long as the workflow does.
struct SubmitContext
{
    EditorState& state; // the record, its copies and state.upload
    EditActions& actions;
    RecordViews& views;
    // The configurable checks (CheckMarc): true when the record passed.
    std::function<bool(int mode, const QString& selection)> checkmarc;
    // The note box txtmemo: its text, and writing it.
    std::function<QString()> note;
    std::function<void(const QString&)> setNote;
    platform::SettingsStore& settings;
    platform::MessageSink& messages;
    // The local store while one is open (null otherwise: it opens at start-up
    // and a test may run without one).
    std::function<shell::LocalStore*()> localStore;
    // A new Z39.50 host owned by the window.
    std::function<shell::TarnicHost*()> makeTarnicHost;
    std::function<QDate()> today;
    // Tells the window that available() may answer differently now.
    std::function<void()> commandsChanged;
    // The replace source: the window whose slot the shell keeps as the one
    // activated last with a union record (null when none is, or it closed).
    std::function<shell::CatalogRecordSource*()> replaceSource;
    // Gives the grid the keyboard focus (where a command ends).
    std::function<void()> focusGrid;
    // What the upload sessions show and ask through the window (status panels,
    // network picture, login, returned-record file); null without one.
    SubmitView* view = nullptr;
    // The submit command's pieces of the window: its editor context (the grid
    // rows it reads, the cataloguing aids with the template chooser through
    // its services, the stamp's date), the grid's rows as the data check marks
    // them and the check result list (showcheckresults). Without the context
    // the submit items stay disabled; without the check grid the findings mark
    // no rows; without the list they are not shown.
    EditorContext* editor = nullptr;
    validation::CheckGrid* checkGrid = nullptr;
    std::function<void(const QString& text)> showCheckResults = {};
};

class SubmitWorkflow;

// What an item reads of the window when it runs: the message sink for its
// question, the grid and its current row.
struct WorkflowInvocation
{
    platform::MessageSink& messages;
    const platform::GridModel& grid;
    int row;
};

// An item a workflow may serve, by its name (a menu item, or a button as
// "tool:KEY"), and what it runs once the window settled what is typed:
// false when the user declined (mnusavetodb first asks "是否保存到本地库?").
// pop_ReportRecord reads the grid's row.
struct WorkflowItem
{
    QString name;
    bool (*run)(SubmitWorkflow& workflow, const WorkflowInvocation& invocation);
};
const QList<WorkflowItem>& workflowItems();
// The items' names, in the same order.
const QStringList& workflowCommands();

// The window's side of the upload members, which the workflow owns.
class UploadMembers
{
public:
    explicit UploadMembers(UploadState& upload) : m_upload(upload) {}
    // An upload to the union catalogue or the local store runs: closing asks first.
    bool busy() const { return m_upload.unionbusy || m_upload.localbusy; }
    // The record was read afresh from a file: the next submit checks it anew.
    void recordReadAfresh() { m_upload.submitfresh = true; }

private:
    UploadState& m_upload;
};

class SubmitWorkflow
{
public:
    virtual ~SubmitWorkflow() = default;

    // Whether the item (one of workflowCommands(), or "getcontrolnumber") can run now.
    virtual bool available(const QString& command) const = 0;

    virtual void mnuSubmit_Click() {}
    virtual void markrecordupdated() {}
    virtual void mnu_replace() {}
    virtual void mnulogremote() {}
    virtual void savetolocalstore() {}
    virtual QString getcontrolnumber() { return QString(); }
    virtual void reportrecordproblem() {}
    // pop_ReportRecord: adds the grid row's field to the report text.
    virtual void pop_ReportRecord_Click(const platform::GridModel& grid, int row)
    {
        (void)grid;
        (void)row;
    }
    virtual void requestrecorddeletion() {}
    // tool:viewnotify: the server-notice session (the workflow owns both of the
    // window's hosts), and whether the button can run now.
    virtual void viewnotify() {}
    virtual bool viewNotifyAvailable() const { return false; }
    // The window closes: every session ends before the window's parts go.
    virtual void dropSessions() {}
};

} // namespace editor
