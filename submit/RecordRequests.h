#pragma once
// The cataloguing window's record requests to the union catalogue's
// record-request service: the deletion request and the problem report for the
// record under edit, each a page of the service opened in the page window, and
// the collection of the report's text from the grid's context menu through the
// report dialog. Only union records (099 $a "MRV " or "MRVB") qualify; others
// are refused with a message and nothing opens. Every value of an address is
// percent-encoded in full (results/present/RecordRequests.h), so a report text
// cannot end its own value. Owns nothing: the settings are read afresh, the
// dialog and the page window are the caller's, and the window's state is
// handed to each command.

#include "results/present/RecordRequests.h"

#include "record/colfield.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace editor {
struct EditorState;
}
namespace platform {
class GridModel;
class MessageSink;
class SettingsStore;
}

namespace submit {

class ReportDialog;

class RecordRequests
{
public:
    // Shows a page (the program's page window; a test or tool keeps it).
    using PageShower = std::function<void(const results::PageRequest& page)>;

    RecordRequests(platform::SettingsStore& settings, platform::MessageSink& messages, ReportDialog& dialog,
                   PageShower showPage, QUrl base = QUrl(QString::fromLatin1(results::kRequestServiceBase)));

    // The request commands it serves (workflowCommands' "tool:DelRecord",
    // "tool:ReportRecord", "pop_ReportRecord"), and whether one can run: the
    // buttons always (another record is refused with a message), the context
    // menu's item on a union record only.
    static bool serves(const QString& command);
    static bool available(const QString& command, const editor::EditorState& state);

    // The pages for a record, or nothing after the refusal (not a union record).
    std::optional<results::PageRequest> deletionRequest(const colfield& record, const QString& format) const;
    std::optional<results::PageRequest> problemReport(const colfield& record, const QString& format,
                                                      const QString& reporttext) const;

    // The window's commands: the toolbar's "DelRecord" and "ReportRecord" and
    // the context menu's pop_ReportRecord on the grid's current row, which
    // adds the row's tag to the report text (state.checks.reporttext) and lets
    // the cataloguer edit it; a cancelled dialog keeps the added line.
    void requestrecorddeletion(const editor::EditorState& state) const;
    void reportrecordproblem(const editor::EditorState& state) const;
    void pop_ReportRecord_Click(editor::EditorState& state, const platform::GridModel& grid, int row) const;

private:
    // The record's union number, or nothing after the refusal message.
    std::optional<QString> unionNumber(const colfield& record, const QString& format, const char* refusal) const;
    QString institutionEmail() const;
    QString userid() const;

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    ReportDialog& m_dialog;
    PageShower m_showPage;
    QUrl m_base;
};

} // namespace submit
