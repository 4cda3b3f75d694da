#pragma once
// The upload options dialog frmuploadstatus ("上载状态设置") apart from its
// widgets: which encoding a record is written in, and whether it goes into the
// local store as a new or a modified row with which edit status. The program
// keeps one instance (submit/forms/SubmitWindows.h) whose public values outlive
// each showing: a caller sets specialflag, has the dialog shown through an
// UploadStatusDialog and reads the other values afterwards. The dialog's
// option buttons start afresh at every showing; its values change only when a
// showing ends.

#include <QList>
#include <QString>

namespace platform {
class SettingsStore;
}

namespace submit {

// The dialog's option buttons while it is shown.
struct UploadStatusChoice
{
    int editstatus = 0;          // 0 "新增记录", 1 "修改记录"
    int finishstatus = 1;        // 0 "未编辑完成", 1 "编辑完成", 2 "需重新编辑"
    int language = 0;            // 0 "GBK", 1 "unicode(UCS-2)", 2 "unicode(UTF-8)"
    bool languageLocked = false; // the encoding frame is disabled
};

class UploadStatus
{
public:
    // True when the last showing ended with OK.
    bool okflag = false;
    int opbeditstatusflag = 0;
    int opbfinishstatusflag = 0;
    int opblanguageflag = 0;
    // The encoding to preselect and to lock for a modification; -1 none
    // (the setting defaultlan decides). Set by the caller before each showing.
    int specialflag = 0;

    // The dialog loads: okflag False, the buttons as they start.
    UploadStatusChoice load(const platform::SettingsStore& settings);
    // A click on an edit-status option: "修改记录" locks the encoding to
    // specialflag's, "新增记录" frees it; without a specialflag nothing changes.
    UploadStatusChoice editStatusClicked(UploadStatusChoice choice, int index) const;
    // The dialog unloads, whatever the way: the options are stored; okflag is
    // True only for OK.
    void unload(const UploadStatusChoice& choice, bool ok);

    // The record's encoding name for opblanguageflag: "GBK", "ucs-2" or "utf-8".
    QString languageName() const;
};

// Shows the dialog modally on the one instance; when it returns the
// instance's values hold the answer. The program's shows frmuploadstatus;
// tests and the scripting tool answer instead.
class UploadStatusDialog
{
public:
    virtual ~UploadStatusDialog() = default;
    virtual void showUploadStatus(UploadStatus& dialog, const platform::SettingsStore& settings) = 0;
};

// Answers from a queue as a user clicking through the dialog would: the edit
// status first (which may lock the encoding), then the finish status, then the
// encoding unless it is locked, then OK; a cancel, or an empty queue, closes
// the dialog with Cancel. Keeps the specialflag of every showing.
class ScriptedUploadStatus : public UploadStatusDialog
{
public:
    struct Answer
    {
        bool cancel = false;
        int editstatus = 0;
        int finishstatus = 1;
        int language = 0;
    };
    void queue(const Answer& answer) { m_answers.append(answer); }
    void queueCancel() { m_answers.append(Answer{true}); }
    void showUploadStatus(UploadStatus& dialog, const platform::SettingsStore& settings) override;

    QList<int> specialflags;
    // The options as each showing started.
    QList<UploadStatusChoice> started;

private:
    QList<Answer> m_answers;
};

} // namespace submit
