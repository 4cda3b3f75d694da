#pragma once
// The submit workflow of one cataloguing window (editor::SubmitWorkflow over
// the window's SubmitContext): saving the record in the local temporary store
// (LocalSave), overwriting it with a union record of another window
// (RecordReplace) and the record's union control number. The upload itself
// (submit, log in, record requests) is not part of it yet: those items answer
// false in available() and the window keeps them disabled.
//
// Owns nothing but its logic; the context and the services belong to the
// window and to the program.

#include "editor/SubmitWorkflow.h"
#include "submit/SubmitServices.h"

namespace submit {

class CatalogWorkflow : public editor::SubmitWorkflow
{
public:
    CatalogWorkflow(editor::SubmitContext& context, const SubmitServices& services);

    bool available(const QString& command) const override;
    void mnu_replace() override;
    void savetolocalstore() override;
    QString getcontrolnumber() override;

    // The union control number of a record: the first $a of its first 099,
    // empty when it has none.
    static QString controlNumberOf(const colfield& record);

private:
    editor::SubmitContext& m_ctx;
    SubmitServices m_services;
};

} // namespace submit
