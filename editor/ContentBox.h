#pragma once
// The logic of the content box (rtx1) of the cataloguing window's normal
// layout: which keys it accepts, when its text counts as changed, how a
// change is committed to the grid, the record and the tree on Enter and on
// leaving the box, the window commands of its key table rows, its height, and the
// lookup of an authority-controlled field in an authority search window.
//
// The window owns the widget and forwards its events; this class keeps the
// box's text and modified mark ("" never entered, "0" unchanged, "1" changed)
// and answers what the window must do next (discard the key, run a command,
// put the focus back, click a node, open a search window). Works on the
// window's EditorContext through the editing engine; trusts the views built
// by RecordViews and takes any typed text.

#include "editor/KeyTable.h"
#include "shell/ShellState.h"

#include <QString>

#include <optional>

namespace platform {
class MessageSink;
class TreeNode;
}

namespace editor {

class EditEngine;
class RecordViews;
class TreeNavigator;
struct EditorContext;

// Height of the box in twips for a text of so many characters.
int contentBoxHeight(int length);
// The one-term query of an authority lookup for the server's character set.
QString authorityLookupQuery(const QString& text, const QString& charset, platform::MessageSink& sink);

class ContentBox
{
public:
    enum class Verdict { Pass, Discard };
    struct KeyAnswer
    {
        Verdict verdict = Verdict::Pass;
        QString command; // a window command to run (the key is discarded)
    };
    // What the window does after a commit.
    struct Outcome
    {
        bool committed = false;
        bool focusBack = false;               // texts::kTypeSubfieldMark: the box keeps the focus
        bool showRowAgain = false;            // cancelled: fg3_Click
        platform::TreeNode* moveTo = nullptr; // Enter moves on to this node
        QString pinyinTag;                    // flag "P": createpyfield for tag and code
        QString pinyinCode;
        int deriveRow = 0; // flag "A": derivefields for this field row
    };

    ContentBox(EditorContext& context, EditEngine& engine, TreeNavigator& navigator, RecordViews& views);

    // The box as the window shows it; the window keeps these in step with the widget.
    QString text;
    QString mark;
    QString tagbox;       // maskedbox1
    QString indicatorbox; // maskedbox2 (the code of a subfield row)

    void gotFocus();
    // rtx1_Change; true when the text was changed here (928 loses its line breaks).
    bool changed();
    // rtx1_KeyDown for any key but Enter.
    KeyAnswer keyDown(const KeyStroke& key);
    // rtx1_KeyDown of Enter; the authority lookup follows once the window has moved.
    Outcome enter();
    // rtx1_LostFocus.
    Outcome leave();
    // Before a command reads the record (save, export, copy...): a change is committed
    // as Enter commits it, staying on the row; one that cannot be is given up and the
    // row shown again, so the command reads what the window then shows.
    Outcome commitPending();
    int height() const { return contentBoxHeight(int(text.size())); }

    // The search window to open for a pending authority lookup, once the selection
    // has left its field; none when there is nothing to look up (or it was declined).
    std::optional<shell::ResultWindowRequest> authorityLookup();
    // getnormhost: the authority server's character-set code, "False" when none is set.
    QString getnormhost();

private:
    bool editable();
    QString fieldTag() const;
    QString specialFlag() const;
    bool checkFieldText(Outcome& outcome);
    bool checkSubfieldText(Outcome& outcome);
    void commitRow(bool onEnter, Outcome& outcome);
    void rememberAuthority();
    void forgetAuthority();

    EditorContext& m_ctx;
    EditEngine& m_engine;
    TreeNavigator& m_nav;
    RecordViews& m_views;
};

} // namespace editor
