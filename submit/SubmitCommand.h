#pragma once
// The submit command of a cataloguing window, without widgets: the record
// under edit goes through the pre-submit questions and rules (ISBN and ISSN,
// the action code of 099 $b, the language rules of an update, the proof of a
// duplicate search, the template chooser's document type, the checks), an
// upload copy is cleaned, stamped and encoded into state.upload, and the
// window's upload session starts on it. markrecordupdated submits a union
// record as an update and gives the record under edit its 099 back.
//
// Works on the window's context (the record, the grid rows as shown, the
// aids through the editor context's services), the hooks the workflow
// connected (stamp, rights filter, empty fields, local save) and the session;
// owns none of them. The record under edit is changed only by the field
// commands the cataloguer accepts (a wrong ISBN moved to $z).

#include "submit/SessionHooks.h"

#include <QString>

namespace editor {
struct SubmitContext;
}

namespace submit {

class SubmitSession;

class SubmitCommand
{
public:
    SubmitCommand(editor::SubmitContext& context, const SessionHooks& hooks, SubmitSession& session)
        : m_ctx(context), m_hooks(hooks), m_session(session)
    {
    }

    // The whole command; true when an upload started. The grid gets the focus.
    bool mnuSubmit_Click();
    void markrecordupdated();

    // "中文库", "西文库", "日文库", "俄文库"; empty for any other group.
    static QString databasecaption(long group);

    // What one run settled before the chooser (public for the tests of the rules).
    struct Rules
    {
        bool applied = false; // the update or the new-record rules ran
        bool newRecord = false;
        QString level;        // cataloguing level code, "X" full
        QString templateCode; // "001", or "101" when the chooser settles the language
    };
    // The ISBN and ISSN walk over the grid rows; false: stop.
    bool checkIsbnIssn();
    // The question of 099 $b; false: stop.
    bool askAction();
    // The update rules or the new-record rules; false: stop.
    bool applyRules(Rules& rules);
    // The template chooser until the document type passes; false: stop.
    bool chooseDocumentType(Rules& rules);

private:
    bool run();
    bool unionChecks(colfield& copy, const Rules& rules);
    QString targetHost(bool& stop);
    // False, with what stopped the writer, when the record cannot be written.
    bool encode(colfield& copy, const QString& host);
    bool isduplicatechecked(int group);
    bool updateRulesUsmarc(QChar sixth);

    editor::SubmitContext& m_ctx;
    const SessionHooks& m_hooks;
    SubmitSession& m_session;
};

} // namespace submit
