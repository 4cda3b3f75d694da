#pragma once
// What a search session shows and asks through its window: the status line
// (Textbox2), the page box (txtbatch), the status icon, the enabled state of
// the commands (a toolbar button follows its menu command) and the dialogs.
// The search window implements it with its widgets; tests and qsession script
// it. Message boxes go through the platform's MessageSink, not through here.

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class KeyedTreeModel;
}

namespace results {

enum class Command {
    Search,        // mnuSearch, toolbar "search"
    QueryBuilder,  // mnuQueryBuilder, toolbar "query"
    NextBatch,     // mnuNextBatch, toolbar "butdown"
    PreviousBatch, // mnuupbatch, toolbar "butup"
    Connect,       // mnuconnect, toolbar "connect"
    Disconnect,    // mnuDisconnect
    ViewNotify,    // toolbar "viewnotify"
};

// What the query dialog (frmQuery) ended with.
struct QueryRequest
{
    bool search = false; // flag2
    bool scan = false;   // scanflag
    QString rpn;         // str_tmpRPNString: plain terms
    QString unicodeRpn;  // str_tmpunicodeRPNStr: hexadecimal UTF-8 terms
    QString displayText; // str_tmpString
    QString scanPoint;   // scan_pointstr: the scanned query point's label (a scan)
};

// What the authority query dialog (formtxt) ended with; no value: cancelled.
struct AuthorityRequest
{
    QString term;         // trans_txt
    QString format;       // trans_marctype: "usmarc" or "cnmarc"
    int databaseType = 1; // trans_databasetype: 1 names, 2 titles
};

struct Login
{
    QString userName;
    QString password;
};

class SessionView
{
public:
    virtual ~SessionView() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setPageBox(const QString& text) = 0;
    // "dnet.ico" (waiting) or "dunnet.ico" (answered or gone).
    virtual void setStatusIcon(bool waiting) = 0;
    virtual void setCommandEnabled(Command command, bool enabled) = 0;
    virtual void setSortChecked(bool checked) = 0;
    virtual void setDefaultHostPressed(bool pressed) = 0;
    virtual void setCaption(const QString& caption) = 0;
    // The login prompt of a host ("请输入" + host + "的用户名和口令:").
    virtual std::optional<Login> askLogin(const QString& prompt, const QString& userName) = 0;
    // frmconnect on the window's tree; true when it rebuilt the tree (connectok).
    virtual bool chooseHosts(platform::KeyedTreeModel& tree) = 0;
    virtual std::optional<QueryRequest> askQuery() = 0;
    virtual std::optional<AuthorityRequest> askAuthorityQuery() = 0;
    // frmhistory over the sets and their queries; the names chosen for deletion.
    virtual QStringList askDeleteSets(const QStringList& names, const QStringList& queries) = 0;
    // An authority window whose set-up failed closes itself.
    virtual void closeWindow() = 0;
};

} // namespace results
