/*
 * Turns the request commands into service pages for the record under edit. Each request first
 * resolves the record's union number; without one the refusal is shown, the builder returns
 * nothing and no page is shown. With one, the address is built from the base, the number and the
 * user's settings, and the page goes to the shower. The context-menu command opens no service
 * page: it only extends state.checks.reporttext, which a later problem report sends.
 */
#include "submit/RecordRequests.h"

#include "editor/ControlNumber.h"
#include "editor/EditorContext.h"
#include "editor/EditorState.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingKeys.h"
#include "platform/gui/GridModel.h"
#include "submit/RecordRequestReport.h"

namespace submit {

// The references are kept, so settings, messages and dialog must outlive this object; showPage and
// base are moved in.
RecordRequests::RecordRequests(platform::SettingsStore& settings, platform::MessageSink& messages,
                               ReportDialog& dialog, PageShower showPage, QUrl base)
    : m_settings(settings),
      m_messages(messages),
      m_dialog(dialog),
      m_showPage(std::move(showPage)),
      m_base(std::move(base))
{
}

bool RecordRequests::serves(const QString& command)
{
    return command == QLatin1String("tool:DelRecord") || command == QLatin1String("tool:ReportRecord")
           || command == QLatin1String("pop_ReportRecord");
}

bool RecordRequests::available(const QString& command, const editor::EditorState& state)
{
    // Only this command reads the record, so editrecord must be set before it is asked about; the
    // toolbar commands answer without touching it.
    if (command == QLatin1String("pop_ReportRecord"))
        return editor::isunionrecord(*state.editrecord, state.marcformat);
    return serves(command);
}

QString RecordRequests::institutionEmail() const
{
    return platform::readValue(m_settings, platform::Setting::InstitutionEmail);
}

QString RecordRequests::userid() const
{
    // The namespace is needed here: inside this class, RecordRequests alone would name submit's
    // own class.
    return results::RecordRequests(m_settings, m_messages, m_base).requestuserid();
}

std::optional<QString> RecordRequests::unionNumber(const colfield& record, const QString& format,
                                                   const char* refusal) const
{
    const QString ids = editor::unionrecordnumber(record, format);
    // Both page builders share this test and differ only in the refusal text, which is passed as
    // UTF-8 bytes.
    if (editor::isunioncontrolnumber(ids))
        return ids;
    m_messages.show(QString::fromUtf8(refusal), platform::Buttons::Ok, platform::Icon::None, QString());
    return std::nullopt;
}

std::optional<results::PageRequest> RecordRequests::deletionRequest(const colfield& record,
                                                                    const QString& format) const
{
    const auto ids = unionNumber(record, format, "本条记录不是MERVO正式库记录，不能提交删除请求！");
    if (!ids)
        return std::nullopt;
    return results::PageRequest{results::recordDeletionAddress(m_base, *ids, institutionEmail(), userid()),
                                QStringLiteral("删除记录请求")};
}

std::optional<results::PageRequest> RecordRequests::problemReport(const colfield& record, const QString& format,
                                                                  const QString& reporttext) const
{
    const auto ids = unionNumber(record, format, "本条记录不是MERVO正式库记录，不能提交问题报告！");
    if (!ids)
        return std::nullopt;
    // The user id comes before the e-mail here, the reverse of recordDeletionAddress; swapped
    // QStrings would still compile.
    return results::PageRequest{results::problemReportAddress(m_base, *ids, userid(), institutionEmail(),
                                                              reporttext),
                                QStringLiteral("记录问题报告")};
}

void RecordRequests::requestrecorddeletion(const editor::EditorState& state) const
{
    if (const auto page = deletionRequest(*state.editrecord, state.marcformat))
        m_showPage(*page);
}

void RecordRequests::reportrecordproblem(const editor::EditorState& state) const
{
    if (const auto page = problemReport(*state.editrecord, state.marcformat, state.checks.reporttext))
        m_showPage(*page);
}

void RecordRequests::pop_ReportRecord_Click(editor::EditorState& state, const platform::GridModel& grid,
                                            int row) const
{
    const QString tag = grid.text(row, editor::ColTag);
    // Built from the stored report text, the row's tag and the row's content; the state itself
    // changes only after the dialog returns.
    const QString text = reportwithrow(state.checks.reporttext, tag, findgridrowtext(grid, tag, row));
    // The line just added stays even when the dialog is cancelled.
    const std::optional<QString> confirmed = m_dialog.askReport(text);
    // An empty but confirmed answer still counts as confirmed; only a missing value means the
    // dialog was cancelled.
    state.checks.reporttext = confirmed ? reportdialogtext(*confirmed) : text;
}

} // namespace submit
