#pragma once
// The submit workflow of one cataloguing window (editor::SubmitWorkflow over
// the window's SubmitContext): saving the record in the local temporary store
// (LocalSave), overwriting it with a union record of another window
// (RecordReplace), the record's union control number and the record requests
// of a union record (RecordRequests). The upload itself (submit, log in) is
// not part of it yet: those items answer false in available() and the window
// keeps them disabled.
//
// Owns nothing but its logic; the context and the services belong to the
// window and to the program.

#include "editor/SubmitWorkflow.h"
#include "submit/RecordRequests.h"
#include "submit/SubmitServices.h"

#include <optional>

namespace submit {

class CatalogWorkflow : public editor::SubmitWorkflow
{
public:
    CatalogWorkflow(editor::SubmitContext& context, const SubmitServices& services);

    bool available(const QString& command) const override;
    void mnu_replace() override;
    void savetolocalstore() override;
    QString getcontrolnumber() override;
    void reportrecordproblem() override;
    void requestrecorddeletion() override;
    void pop_ReportRecord_Click(const platform::GridModel& grid, int row) override;

    // The union control number of a record: the first $a of its first 099,
    // empty when it has none.
    static QString controlNumberOf(const colfield& record);

private:
    editor::SubmitContext& m_ctx;
    SubmitServices m_services;
    std::optional<RecordRequests> m_requests;   // only with a report dialog
};

} // namespace submit
