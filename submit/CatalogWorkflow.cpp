#include "submit/CatalogWorkflow.h"

#include "editor/EditActions.h"
#include "editor/EditorState.h"
#include "record/colsubfield.h"
#include "record/field.h"
#include "submit/LocalSave.h"
#include "submit/RecordReplace.h"

namespace submit {

CatalogWorkflow::CatalogWorkflow(editor::SubmitContext& context, const SubmitServices& services)
    : m_ctx(context), m_services(services)
{
    if (services.reportDialog)
        m_requests.emplace(context.settings, context.messages, *services.reportDialog, services.showPage);
}

bool CatalogWorkflow::available(const QString& command) const
{
    if (command == QLatin1String("mnusavetodb") || command == QLatin1String("tool:savetodb"))
        return m_services.uploadStatus && m_services.uploadStatusDialog && m_services.signIn
            && m_ctx.localStore;
    if (command == QLatin1String("mnu_replace") || command == QLatin1String("tool:replace"))
        return bool(m_ctx.replaceSource) && m_ctx.actions.available(QStringLiteral("addrelatedfields"));
    if (RecordRequests::serves(command))
        return m_requests && RecordRequests::available(command, m_ctx.state);
    return command == QLatin1String("getcontrolnumber");
}

void CatalogWorkflow::mnu_replace()
{
    RecordReplace(m_ctx).mnu_replace_Click();
}

void CatalogWorkflow::savetolocalstore()
{
    if (available(QStringLiteral("mnusavetodb")))
        LocalSave(m_ctx, m_services).savetolocalstore();
}

QString CatalogWorkflow::getcontrolnumber()
{
    return controlNumberOf(*m_ctx.state.editrecord);
}

void CatalogWorkflow::reportrecordproblem()
{
    if (m_requests)
        m_requests->reportrecordproblem(m_ctx.state);
}

void CatalogWorkflow::requestrecorddeletion()
{
    if (m_requests)
        m_requests->requestrecorddeletion(m_ctx.state);
}

void CatalogWorkflow::pop_ReportRecord_Click(const platform::GridModel& grid, int row)
{
    if (m_requests)
        m_requests->pop_ReportRecord_Click(m_ctx.state, grid, row);
}

QString CatalogWorkflow::controlNumberOf(const colfield& record)
{
    for (int i = 1; i <= record.count(); ++i) {
        const FieldPtr f = record.Item(i);
        if (!f || f->id() != QLatin1String("099"))
            continue;
        const ColsubfieldPtr subfields = f->subfields();
        for (int k = 1; subfields && k <= subfields->count(); ++k) {
            if (subfields->Item(k)->subid == QLatin1String("|a"))
                return subfields->Item(k)->subcontent.trimmed();
        }
        return QString();
    }
    return QString();
}

} // namespace submit
