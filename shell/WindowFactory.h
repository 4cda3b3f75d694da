#pragma once
// How the shell creates the windows that other subsystems own. main() creates
// one factory; every subsystem linked into the program registers its windows
// in it through the registerWindows function of its namespace (the shell's own
// stand-ins first, so that a real window registered later replaces them);
// the program's window opener, start-up and the menus then create through it,
// each handed it. The factory owns only its creators; a created window
// belongs to whoever shows it. A child window nobody registered is not
// created (null), and a dialog without a creator leaves its menu item disabled.

#include <QSize>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace shell {

class ChildWindow;
class ResultWindow;
struct AuthorityHandover;
struct CatalogHandover;

class WindowFactory
{
public:
    using ResultCreator = std::function<ResultWindow*()>;
    // An editor window made for the one hand-over it opens with.
    using CatalogCreator = std::function<ChildWindow*(const CatalogHandover& handover)>;
    using AuthorityCreator = std::function<ChildWindow*(const AuthorityHandover& handover)>;
    using Dialog = std::function<void(QWidget* parent)>; // modal; returns when closed
    using HostDialog = std::function<void(QWidget* parent, const QString& host)>;
    // The page's address and its page name, which picks the window's size and
    // whether it closes itself.
    using PageDialog = std::function<void(QWidget* parent, const QString& url, const QString& caption)>;
    // Asks for a remote server's user name and password, proposing one; true
    // when the user confirmed (the pair is then in the login state).
    using LoginDialog = std::function<bool(const QString& prompt, const QString& userName, QObject* window)>;
    // Shows the fixed message of an error number.
    using ErrorMessage = std::function<void(int errorNumber)>;

    void setResultWindow(ResultCreator create) { m_result = std::move(create); } // frmqueryresult
    // The least size of a search window, known before one is made: the main
    // window keeps room for its first search window when that opens after it
    // shows. Unset (invalid): no room is kept.
    void setResultWindowMinimumSize(QSize size) { m_resultMinimum = size; }
    QSize resultWindowMinimumSize() const { return m_resultMinimum; }
    void setCatalogWindow(CatalogCreator create) { m_catalog = std::move(create); }       // Formbm
    void setAuthorityWindow(AuthorityCreator create) { m_authority = std::move(create); } // Formgf
    void setHostsDialog(Dialog show) { m_hosts = std::move(show); }                       // frmDbhost
    void setMarcSettingsDialog(Dialog show) { m_marcSettings = std::move(show); }         // Formset
    void setExplainBrowser(HostDialog show) { m_explain = std::move(show); }              // frmExplain
    void setPageWindow(PageDialog show) { m_page = std::move(show); }                     // FormNotify1
    void setColourDialog(Dialog show) { m_colours = std::move(show); }                    // frmcolor
    void setLibraryCodeDialog(Dialog show) { m_libraryCode = std::move(show); }           // frminputcode
    void setUserAdministration(Dialog show) { m_users = std::move(show); }                // Frmuser
    void setNoticeWindow(Dialog show) { m_notices = std::move(show); }                    // FormNotify
    void setRemoteLoginDialog(LoginDialog ask) { m_remoteLogin = std::move(ask); }        // frmLogin
    void setErrorMessage(ErrorMessage show) { m_errorMessage = std::move(show); }         // showError

    // A new, unloaded window; null when no subsystem registered one.
    ResultWindow* createResultWindow() const;
    ChildWindow* createCatalogWindow(const CatalogHandover& handover) const;
    ChildWindow* createAuthorityWindow(const AuthorityHandover& handover) const;

    bool hasHostsDialog() const { return bool(m_hosts); }
    bool hasMarcSettingsDialog() const { return bool(m_marcSettings); }
    void showHostsDialog(QWidget* parent) const;
    void showMarcSettingsDialog(QWidget* parent) const;
    // The editors' colour, library-code and user-administration commands.
    bool hasColourDialog() const { return bool(m_colours); }
    bool hasLibraryCodeDialog() const { return bool(m_libraryCode); }
    bool hasUserAdministration() const { return bool(m_users); }
    void showColourDialog(QWidget* parent) const { show(m_colours, parent); }
    void showLibraryCodeDialog(QWidget* parent) const { show(m_libraryCode, parent); }
    void showUserAdministration(QWidget* parent) const { show(m_users, parent); }
    // The Explain browser for one host; the host chooser offers it when registered.
    bool hasExplainBrowser() const { return bool(m_explain); }
    void showExplainBrowser(QWidget* parent, const QString& host) const
    {
        if (m_explain)
            m_explain(parent, host);
    }

    // The web page window on url, sized by the page name caption, shown
    // without waiting (the shell's stand-in opens the address in the system's
    // web browser).
    void showPageWindow(QWidget* parent, const QString& url, const QString& caption) const;
    // The server notices window (modal; a null parent is the main window).
    void showNoticeWindow(QWidget* parent) const { show(m_notices, parent); }
    // The remote login of a window's Z39.50 host; false (a cancel) when no
    // dialog is registered.
    bool askRemoteLogin(const QString& prompt, const QString& userName, QObject* window) const
    {
        return m_remoteLogin && m_remoteLogin(prompt, userName, window);
    }
    // The message of a run-time error that ended the opening of a window
    // (the shell registers its services' showError); nothing when unset.
    void showErrorMessage(int errorNumber) const
    {
        if (m_errorMessage)
            m_errorMessage(errorNumber);
    }

private:
    static void show(const Dialog& dialog, QWidget* parent)
    {
        if (dialog)
            dialog(parent);
    }

    ResultCreator m_result;
    QSize m_resultMinimum;
    CatalogCreator m_catalog;
    AuthorityCreator m_authority;
    Dialog m_hosts;
    Dialog m_marcSettings;
    HostDialog m_explain;
    PageDialog m_page;
    Dialog m_colours;
    Dialog m_libraryCode;
    Dialog m_users;
    Dialog m_notices;
    LoginDialog m_remoteLogin;
    ErrorMessage m_errorMessage;
};

} // namespace shell
