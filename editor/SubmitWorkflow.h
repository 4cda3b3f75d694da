#pragma once
// The seam to the submit and upload workflow, which is built separately: the
// window starts these operations and reads the busy members of EditorState
// (unionbusy, localbusy, remotelogin, noticesession) that the workflow sets.
// While no workflow is installed (submitWorkflow() null) the window keeps its
// submit, replace, login, local-store and report commands disabled.

#include <QString>

namespace editor {

struct EditorState;

class SubmitWorkflow
{
public:
    virtual ~SubmitWorkflow() = default;
    virtual void mnuSubmit_Click(EditorState& state) = 0;
    virtual void markrecordupdated(EditorState& state) = 0;
    virtual void mnu_replace(EditorState& state) = 0;
    virtual void mnulogremote(EditorState& state) = 0;
    virtual void savetolocalstore(EditorState& state) = 0;
    virtual QString getcontrolnumber(const EditorState& state) = 0;
    virtual void reportrecordproblem(EditorState& state) = 0;
    virtual void requestrecorddeletion(EditorState& state) = 0;
    // Tarnic2 connected with noticesession set: the notice exchange.
    virtual void noticeConnected(EditorState& state) = 0;
};

inline SubmitWorkflow*& installedSubmitWorkflow()
{
    static SubmitWorkflow* workflow = nullptr;
    return workflow;
}
inline SubmitWorkflow* submitWorkflow() { return installedSubmitWorkflow(); }

} // namespace editor
