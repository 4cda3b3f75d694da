#pragma once
// The logic of the tag box (maskedbox1), the second box (maskedbox2: the
// indicators of a field row, the code of a subfield row) and the subfield-code
// list (Combo2) of the cataloguing window's normal layout: key filtering and
// the editability test, the commit of a typed tag, of typed indicators and of
// a chosen subfield code, and the save prompts when a changed box loses the
// focus. The list offers the codes of the tag's `member` section.
//
// The window owns the widgets and forwards their events; this class keeps the
// boxes' texts and modified marks ("0" unchanged, "1" changed) and answers what
// the window must do next. The tag and code commits and the derived fields
// belong to the editing engine and come in as hooks (a hook that is not set
// leaves its commit undone and the box changed). Trusts the views built by
// RecordViews; any typed text is checked before it is used.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class SettingsStore;
}

namespace editor {

class EditEngine;
class RecordViews;
class TreeNavigator;
struct EditorContext;

// Indicators as the grid shows them: one character gets a blank, blanks show as "_".
QString gridIndicators(const QString& typed);

class FieldBoxes
{
public:
    enum class Verdict { Pass, Discard };
    // Where the focus goes and what the window shows next.
    enum class Focus { Stay, Tag, Indicator, Code, Content, Tree };
    struct Outcome
    {
        Focus focus = Focus::Stay;
        bool showRowAgain = false;   // cancelled: fg3_Click
        bool showList = false;       // Combo2 replaces maskedbox2 and drops down
        bool hideList = false;       // maskedbox2 replaces Combo2
        bool contentChanged = false; // the content box shows the current row's content again
    };
    // What the engine does for the boxes.
    struct Hooks
    {
        std::function<bool()> committag;                         // true when committed
        std::function<bool(const QString& code)> commitsubfield; // true when committed
        std::function<void(const QString& kind)> derivefields;   // "" or "gc"
    };

    FieldBoxes(EditorContext& context, EditEngine& engine, TreeNavigator& navigator, RecordViews& views);

    Hooks hooks;
    // The boxes as the window shows them; the window keeps these in step.
    QString tagbox;
    QString indicatorbox;
    QString listtext;      // Combo2's text
    QStringList listitems; // Combo2's entries
    QString label;         // Label3: "指示符" or "子字段"
    QString tagMark = QStringLiteral("0");
    QString indicatorMark = QStringLiteral("0");
    QString listMark = QStringLiteral("0");

    // maskedbox1
    void tagGotFocus();
    void tagChanged() { tagMark = QStringLiteral("1"); }
    Verdict tagKeyPress(QChar key);
    Outcome tagEnter();
    Outcome tagLeave();
    // maskedbox2
    Outcome indicatorGotFocus();
    void indicatorChanged() { indicatorMark = QStringLiteral("1"); }
    Verdict indicatorKeyPress(QChar key);
    Outcome indicatorEnter();
    Outcome indicatorLeave();
    // Combo2
    Outcome listGotFocus();
    void listChanged() { listMark = QStringLiteral("1"); }
    Verdict listKeyPress();
    Outcome listEnter();
    Outcome listLeave();

private:
    bool editable();
    bool indicatorsLabel() const;
    bool commitIndicators(bool onEnter, Outcome& outcome);
    bool committag();

    EditorContext& m_ctx;
    EditEngine& m_engine;
    TreeNavigator& m_nav;
    RecordViews& m_views;
};

} // namespace editor
