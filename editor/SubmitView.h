#pragma once
// What the submit workflow's upload sessions of a cataloguing window show and
// ask through the window: the two status-bar panels, the network picture, the grid's focus,
// the login prompt, the file dialog for a record the server returns, the
// type panel after the record was replaced, and run-time errors. Formbm
// implements it with its widgets; tests script it. Message boxes go through
// the platform's MessageSink; which commands are enabled the session answers
// itself (the workflow's available()) and announces through
// SubmitContext::commandsChanged.

#include <QString>

#include <optional>

namespace editor {

struct SubmitLogin
{
    QString userName;
    QString password;
};

class SubmitView
{
public:
    virtual ~SubmitView() = default;
    virtual void setModeText(const QString& text) = 0;       // StatusBar1 panel 1
    virtual void setConnectionText(const QString& text) = 0; // StatusBar1 panel 2
    // The network picture m_pic2: "dnet.ico" or "dunnet.ico" of the program folder.
    virtual void showNetworkPicture(const QString& file) = 0;
    virtual void focusGrid() = 0;
    // The remote login dialog ("请输入" + host + "的用户名和口令:"); none: cancelled.
    virtual std::optional<SubmitLogin> askLogin(const QString& prompt, const QString& userName) = 0;
    // The file a returned record is appended to: a save dialog titled "上载" in
    // folder with one filter (" GBK Text (*.opl)| *.opl" ...); empty: cancelled.
    virtual QString askReturnedRecordFile(const QString& folder, const QString& filter) = 0;
    // The window's title and type panel after the record was replaced.
    virtual void showrecordtype() = 0;
};

} // namespace editor
