#pragma once
// The part of the search window frmqueryresult that the shell relies on: its
// kind, its query string, its start-up entry point, and the one-shot flags its
// Load takes over.

#include "shell/ChildWindow.h"

#include <QStringList>

namespace shell {

class ResultWindow : public ChildWindow
{
    Q_OBJECT
public:
    explicit ResultWindow(QWidget* parent = nullptr);

    QString winstate;      // "select", or "gf_default1"/"gf_default2" for an authority pick
    QString str_RPN_Query; // the current query string
    QString catalogTag;    // an authority pick: the cataloguing window that asked for it
    // The result sets this window has created ("Set" and a number), oldest
    // first, and the display text of the query that made each, in the same
    // order; the query windows read both, the search session keeps them.
    QStringList resultset;
    QStringList col_history;

    // Prepares the window for its kind; called once by the opener after the caption.
    virtual void default_process(const QString& format);
    // The program's first search window connects the default search hosts the
    // user set; called once by start-up after the window is shown.
    virtual void connectDefaultHosts() {}

    // Switches the update schedule's timer of this window; the schedule dialog
    // calls it on every open search window after a save.
    virtual void setScheduleTimerEnabled(bool enabled) { m_scheduleTimerEnabled = enabled; }
    bool scheduleTimerEnabled() const { return m_scheduleTimerEnabled; }

    bool localMode() const { return m_localMode; }
    bool editMode() const { return m_editMode; }
    bool authorityPick() const { return m_authorityPick; }

protected:
    // Takes over localmode, norightcheck and authorityPickMode and clears them.
    void onLoad() override;

private:
    bool m_localMode = false;
    bool m_editMode = false;
    bool m_authorityPick = false;
    bool m_scheduleTimerEnabled = false;
};

} // namespace shell
