// Seeded walks of edits over a MARC 21 and a CNMARC authority record, a
// property test of the authority window: the real window, offscreen, with the
// shipped field definitions, driven through its commands (add field, add
// subfield, delete, copy, cut, paste, edit), the Ctrl keys, tags, indicators,
// codes and contents typed into the boxes and committed by Enter or by leaving
// with either answer, clicks in tree and grid, and switches between the view
// with the tree and the grid-only view. In the grid-only view, where the boxes
// are hidden, cells are clicked with the mouse and edited in place: tags,
// indicators and contents typed into the cell editor, Enter, Tab and the Alt
// moves, codes picked or typed in the picker, questions on leaving answered
// either way. The Edit menu's items and the toolbar's buttons run as well as the
// context menu's, and Escape, 重置 (answered either way), 切换模板, the close
// question (answered Cancel) and saves (保存, 另存为) come in between, and so do
// the context menu opened with the right button on the tree or the grid and one
// of its items chosen, the arrow keys, mouse clicks on tree nodes, 切换模板 to a
// template of the cataloguer's own, and 加载 of the saved file into a window of
// its own. After every step record, tree and grid agree, and nothing crashes;
// after a save the file read back is the record, and no row is still marked
// added; a loaded window holds the file and shows it.
//
// The wider walk: every command of the registry that opens no dialog of Qt's
// own (重置, 全屏编辑, the bars, 设置缺省模板, 提交, the template saves, 原编,
// 加载), the keys (Escape, Backspace, Delete, Home, End, Tab, the arrows, Enter,
// the Ctrl keys), long and CJK texts with "|" and blanks anywhere, the 008
// editor answered with valid, short, CJK, "|"-filled and long text or
// cancelled, and saves in both the window's file types (UTF-16 and GBK); each
// GBK file is read again by the dump tool as well (when it is installed).
//
// The template walks (QUILLON_EDIT_WALK_FORMAT=template) open a template window,
// on a template of the fixtures, or from a record window's 打开模板 on that record's
// fields and subfields as a template, and walk it with what that window offers
// (its menus hide, and so disable, 重置, 提交, 切换模板, 原编, the record saves and
// 加载, and show 存储模板 and 另存模板). After every step its rows are its entries;
// after a template save the file reads back to the entries and a window opened on
// it shows the same rows.
//
// A few seeds run with the suite. QUILLON_EDIT_WALKS=N runs N walks per record
// (a soak), QUILLON_EDIT_WALK_STEPS=N makes each walk N steps long;
// QUILLON_EDIT_WALK_SEED_OFFSET=N starts the seeds N further on, for a soak of other walks;
// QUILLON_EDIT_WALK_SEED=S runs only the walk of seed S, to replay a failure,
// whose steps the failure message lists (QUILLON_EDIT_WALK_SHRINK=1: the fewest).
// QUILLON_EDIT_WALK_SOAK=1 goes on past failures and prints them by class at the
// end; QUILLON_EDIT_WALK_FORMAT=usmarc (cnmarc, marc21-in-cnmarc: the MARC 21
// record in the CNMARC window; template: the template walks) walks those only;
// QUILLON_EDIT_WALK_TRACE=2 with QUILLON_EDIT_WALK_TRACE_SEED=S prints the window
// after each step of that walk only, inside a soak (some faults need the walks before).

#include "AuthorityInvariant.h"
#include "FormgfTestSupport.h"
#include "support/SettingsSnapshot.h"
#include "support/ShellTestEnvironment.h"

#include "authority/AuthorityFiles.h"
#include "authority/AuthorityViews.h"
#include "authority/TemplateRows.h"
#include "authority/forms/AuthorityWindows.h"
#include "authority/forms/Formgf.h"
#include "editing/DocumentRules.h"
#include "editor/FileDialogs.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/GridView.h"
#include "platform/gui/KeyedTreeModel.h"
#include "platform/gui/KeyedTreeView.h"
#include "shell/ShellState.h"
#include "shell/WindowOpeners.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

using authority::Formgf;
using platform::Answer;

namespace {

using authoritytest::cnmarcFixture;
using authoritytest::marc21Fixture;

unsigned walksPerRecord(unsigned suite)
{
    bool ok = false;
    const unsigned soak = qEnvironmentVariable("QUILLON_EDIT_WALKS").toUInt(&ok);
    return ok && soak > 0 ? soak : suite;
}

// Steps per walk: the suite's, or QUILLON_EDIT_WALK_STEPS of them.
int stepsPerWalk(int suite)
{
    bool ok = false;
    const int steps = qEnvironmentVariable("QUILLON_EDIT_WALK_STEPS").toInt(&ok);
    return ok && steps > 0 ? steps : suite;
}

// QUILLON_EDIT_WALK_SEED_OFFSET=N moves every walk's seed by N: a second soak walks other steps.
unsigned firstSeedOffset()
{
    return qEnvironmentVariable("QUILLON_EDIT_WALK_SEED_OFFSET").toUInt();
}

bool seedRuns(unsigned seed)
{
    bool ok = false;
    const unsigned only = qEnvironmentVariable("QUILLON_EDIT_WALK_SEED").toUInt(&ok);
    return !ok || only == seed;
}

// A template file of text, encoded as its name's last letter says.
bool writeTemplate(const QString& path, const QString& text)
{
    QByteArray bytes;
    QFile file(path);
    return authority::encodeForFile(path, text, &bytes) && file.open(QIODevice::WriteOnly)
           && file.write(bytes) == bytes.size();
}

QWidget* focusTarget(Formgf& w)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && w.isAncestorOf(focus) && focus->isVisible())
        return focus;
    // The grid covers the tree in the grid-only view: the keys go to what the cataloguer sees.
    return w.state().fullscreen ? static_cast<QWidget*>(&w.gridView()) : static_cast<QWidget*>(&w.treeView());
}

bool typable(QWidget* box)
{
    auto* line = qobject_cast<QLineEdit*>(box);
    auto* text = qobject_cast<QPlainTextEdit*>(box);
    auto* content = qobject_cast<platform::ChunkedTextEdit*>(box);
    const bool readOnly = line ? line->isReadOnly() : text ? text->isReadOnly() : content && content->isReadOnly();
    return box->isVisible() && box->isEnabled() && !readOnly;
}

// The in-place editor open over a cell, text editor or code picker; null when none is.
QWidget* openCellEditor(Formgf& w)
{
    if (!w.cellPanel()->isHidden())
        return w.cellEditor();
    if (!w.cellCodeList()->isHidden())
        return w.cellCodeList();
    return nullptr;
}

Qt::Key cellKey(const QString& name)
{
    static const QHash<QString, Qt::Key> keys = {{"Return", Qt::Key_Return}, {"Tab", Qt::Key_Tab},
                                                 {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                 {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right}};
    return keys.value(name, Qt::Key_Return);
}

// A mouse click on a grid cell, as the cataloguer makes it; a folded row
// (a subfield row of height 0) and a cell off the grid take no click.
void clickCell(Formgf& w, int row, int column)
{
    platform::GridView& view = w.gridView();
    if (row >= w.grid().rows() || w.grid().rowHeight(row) == 0 || !view.isVisible())
        return;
    view.scrollTo(w.grid().cellIndex(row, column));
    const QRect cell = view.cellRect(row, column);
    if (!cell.isEmpty())
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Types text where the cursor is; nothing typed over a selection clears it, as Backspace does.
// A long text comes as one committed input-method text, as an input method hands over a phrase.
void typeOrClear(QWidget* box, const QString& text)
{
    if (text.isEmpty()) {
        QTest::keyClick(box, Qt::Key_Backspace);
    } else if (text.size() > 40) {
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(box, &ime);
    } else {
        authoritytest::typeInto(box, text);
    }
}

// Gives the box the focus and types over its text.
void typeOver(QWidget* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* content = qobject_cast<QPlainTextEdit*>(box))
        content->selectAll();
    else if (auto* contentBox = qobject_cast<platform::ChunkedTextEdit*>(box))
        contentBox->selectAll();
    typeOrClear(box, text);
}

} // namespace

class RandomEditsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void walksKeepRecordTreeAndGridInStep();
    void stepListsThatOnceFailed_data();
    void stepListsThatOnceFailed();

private:
    Formgf* open(const QString& format);
    // One step of a walk; its name for the failure message.
    QString step(Formgf& w, std::mt19937& random);
    // Runs one named step ("node u5", "node @9", "cmd pop_copy", "tag 410", ...); what step() names.
    void run(Formgf& w, const QString& step);
    // One walk: its failure (format, seed, steps and the difference), empty when it ran clean.
    QString walk(const QString& format, unsigned seed, int steps);
    QString m_lastDifference;
    bool m_tracing = true;
    // What could not be put back for the walk to start from, empty when all was.
    QString startAfresh();
    // Drops the answers and file names queued that no question or dialog took.
    void startAfreshAnswers();
    void openContextMenu(Formgf& w, bool onGrid, int where, int item);
    void clickNode(Formgf& w, int where);
    static QString boxInvariant(Formgf& w);
    QString templatePath(Formgf& w);
    QString templatePath(bool marc21);
    // A template window on path, opened by opening (新建模板窗体 when none is given).
    Formgf* openTemplateWindow(const QString& path, std::function<void()> opening = {});
    // After 存储模板 or 另存模板: the file read back against the entries, a window opened on it against the rows.
    QString templateSaved(Formgf& w);
    QString loadSaved(Formgf& w);
    // Closes a window the walk opened beside w, and w is the active window again.
    void closeBeside(Formgf* other, Formgf& w);
    static QList<Formgf*> openWindows();
    // Runs a command with path as its file dialog's answer: whether the dialog was asked.
    bool answerFileDialog(const QString& path, const std::function<void()>& run);
    // What a step found beyond record and views (a loaded window's difference).
    QString m_stepDifference;
    // Runs the step: the difference of record and views afterwards, or the error that escaped.
    QString runChecked(Formgf& w, const QString& step);
    void trace(Formgf& w, const QString& step);
    // Runs the steps in a new window: the first difference, empty when none.
    QString replay(const QString& format, const QStringList& steps, QString* failedStep = nullptr);
    QStringList shrink(const QString& format, QStringList steps);
    // Where the walk saves the window's record: walk.<suffix> (UTF-16 for a "u", GBK for an "l"
    // last letter), by default UTF-16 for MARC 21 and GBK for CNMARC; 保存 writes the window's own file.
    QString savedPath(Formgf& w, const QString& suffix = QString()) const
    {
        const bool marc21 = w.state().marcformat == QLatin1String("gfusmarc");
        if (suffix.isEmpty() && !w.state().recordfilename.isEmpty())
            return w.state().recordfilename;
        return m_dir.filePath(QStringLiteral("walk.")
                              + (!suffix.isEmpty() ? suffix
                                 : marc21          ? QStringLiteral("usu")
                                                   : QStringLiteral("csl")));
    }
    // The file the last save of the walk wrote, for 加载 and the checks.
    QString m_saved;
    // The second reader: the dump tool's lines against the record as written (empty: they agree or no tool).
    static QString dumpInvariant(const authority::AuthorityState& state, const QString& path);
    QTemporaryDir m_dir;

    std::unique_ptr<shell::testing::ShellTestEnvironment> m_env;
    // The settings as imported, which every walk starts from.
    std::optional<shell::testing::SettingsSnapshot> m_settingsAsImported;
    editing::FieldClip m_clipboard;
    editor::ScriptedFileDialogs m_files;
    authoritytest::ScriptedAids m_aids;
    std::optional<authority::AuthorityServices> m_services;
};

void RandomEditsTest::init()
{
    m_env = std::make_unique<shell::testing::ShellTestEnvironment>();
    m_services.emplace(authoritytest::windowServices(
        *m_env, m_env->messages(), {.aids = &m_aids, .fileDialogs = &m_files, .clipboard = &m_clipboard}));
    authority::registerWindows(m_env->windows(), *m_services, {});
    shell::ProgramFolders& folders = shell::shellState().folders;
    folders.programFolder = m_env->programFolder();
    folders.userDataFolder = m_env->userDataFolder();
    for (const char* seed : {"fields-gfusmarc.reg", "fields-gfcnmarc.reg"}) {
        QString error;
        QVERIFY2(m_env->settings().importRegFile(QStringLiteral(QUILLON_SETTINGS_SEED "/") + QLatin1String(seed),
                                                 &error),
                 qPrintable(error));
    }
    m_settingsAsImported.emplace(m_env->settings(), m_env->root() + QStringLiteral("imported.reg"));
    QVERIFY(m_settingsAsImported->kept());
    m_clipboard = editing::FieldClip();
}

void RandomEditsTest::cleanup()
{
    authoritytest::closeAuthorityWindows();
    m_services.reset();
    m_settingsAsImported.reset();
    m_env.reset();
}

Formgf* RandomEditsTest::open(const QString& format)
{
    // "template-usmarc" (cnmarc): a template window (新建模板窗体) on the fixtures' template of
    // that format (GBK) with entries a cataloguer's own may hold: a subfield entry before any
    // field, an empty entry, "_" for a blank, a field entry without a tag, a short tag.
    // "template-from-usmarc" (cnmarc): one a window of that record opens with 打开模板, on
    // the record's fields and subfields as a template (UTF-16).
    if (format.startsWith(QLatin1String("template-"))) {
        const bool marc21 = format.endsWith(QLatin1String("usmarc"));
        const QString path = m_dir.filePath(QStringLiteral("walk.open.") + (marc21 ? "u" : "c"));
        if (!format.startsWith(QLatin1String("template-from-"))) {
            QFile shipped(templatePath(marc21));
            const QString end(QChar(28));
            const QString text =
                QStringLiteral(",|a,孤立") + end
                + authority::templateFileText(shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray(),
                                              QStringLiteral("locale"))
                + QStringList{QString(), "500,1_,|a附注_", ",|a,附注_", ",,无标识", "9,,短"}.join(end) + end;
            return writeTemplate(path + QStringLiteral("gl"), text)
                       ? openTemplateWindow(path + QStringLiteral("gl"))
                       : nullptr;
        }
        Formgf* record = open(marc21 ? QStringLiteral("usmarc") : QStringLiteral("cnmarc"));
        if (!record
            || !writeTemplate(path + QStringLiteral("mu"),
                              authority::templatetext(authority::recordentries(*record->state().editrecord))))
            return nullptr;
        return openTemplateWindow(path + QStringLiteral("mu"),
                                  [record] { record->runCommand(QStringLiteral("mnumoduleload")); });
    }
    // "marc21-in-cnmarc": the MARC 21 record handed over as any format but MARC 21 is, to the CNMARC
    // window, whose settings define no 040 or 670.
    if (format == QLatin1String("marc21-in-cnmarc"))
        return authoritytest::openHandedOver(m_env->opener(), QStringLiteral("cnmarc"), marc21Fixture());
    return authoritytest::openHandedOver(m_env->opener(), format,
                                         format == QLatin1String("usmarc") ? marc21Fixture() : cnmarcFixture());
}

QString RandomEditsTest::step(Formgf& w, std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    const bool marc21 = w.state().marcformat == QLatin1String("gfusmarc");
    const bool templateWindow = w.state().templatemode;
    static const QStringList marc21Tags = {"100", "400", "410", "500", "670", "040", "008", "001", "999", "1"};
    static const QStringList cnmarcTags = {"200", "400", "410", "500", "810", "152", "100", "001", "999", "4"};
    static const QStringList pairs = {"1 ", " 0", "10", "  ", "1", "x", "123", ""};
    static const QStringList texts = {"|aZhou|cx",
                                      "a",
                                      "|",
                                      "中文",
                                      "  |a 甲 |b乙  ",
                                      "1881-1936",
                                      "|a",
                                      "|aA|bB|",
                                      "",
                                      "|a鲁迅 |f 1881-1936 |A lu xun",
                                      " | a |b",
                                      "x | y",
                                      "|a甲|b",
                                      "||a",
                                      QStringLiteral("|a")
                                          + QStringLiteral("中国人名大辞典 |b 甲乙 ").repeated(120),
                                      QStringLiteral("長い中文 ").repeated(300),
                                      "|a Tolkin  ",
                                      "   "};
    static const QStringList commands = {"pop_addzd",         "pop_addsubzd",
                                         "pop_delete",        "pop_copy",
                                         "pop_cut",           "pop_paste",
                                         "pop_edit",          "mnuEditCut",
                                         "mnuEditCopy",       "mnuEditPaste",
                                         "mnueditedit",       "mnuEditDelete",
                                         "mnuEditInsertWord", "mnuEditInsertSubword",
                                         "tool:cut",          "tool:copy",
                                         "tool:paste",        "tool:addzd",
                                         "tool:addsubzd",     "tool:delete",
                                         "mnuEditReset",      "tool:reset",
                                         "mnuOptionTool",     "mnuOptionStatus",
                                         "mnumoddefault",     "mnuSubmit",
                                         "tool:submit",       "mnufullscreen",
                                         "mnumodulesave",     "mnumodulesaveas",
                                         "tool:save",         "tool:load",
                                         "mnuFileSave",       "mnuFileLoad",
                                         "mnuOriginEdit"};
    static const QStringList windowSteps = {"save",       "saveas",     "reset ok",     "reset cancel",
                                            "key Escape", "template",   "close cancel", "saveas usl",
                                            "saveas usu", "saveas csl", "saveas csu"};
    // A template window's texts also hold characters the code page cannot (a GBK template
    // save is refused for them) and a character outside the basic plane.
    static const QStringList templateTexts = texts + QStringList{"|a한국어", "|a😀 x"};
    const QStringList& typedTexts = templateWindow ? templateTexts : texts;
    // A template window's: 存储模板, 另存模板 as UTF-16 ("u"), GBK ("l") or a name of no template
    // file type (refused), Escape, the close question.
    static const QStringList templateSteps = {"tsave",     "tsaveas u",  "tsaveas l",
                                              "tsaveas x", "key Escape", "close cancel"};
    static const QStringList keys = {"A", "S", "D", "Z", "M", "T", "C", "V", "X"};
    static const QStringList namedKeys = {"Escape", "Backspace", "Delete", "Home", "End",   "Tab",
                                          "Left",   "Right",     "Up",     "Down", "Return"};
    static const QStringList dialogAnswers = {"ok", "cancel", "short", "cjk", "bar", "long"};
    static const QStringList cellKeys = {"Return", "Return",   "Tab",      "Up",       "Down",
                                         "Alt+Up", "Alt+Down", "Alt+Left", "Alt+Right"};
    static const QStringList typedCodes = {"|a", "|b", "|c", "|9", "x"};
    // An editor open over a cell is mostly typed into or finished, as a cataloguer does.
    const int open = !w.cellPanel()->isHidden() ? 16 : !w.cellCodeList()->isHidden() ? 18 : 0;
    switch (open && pick(2) ? open + pick(2) : pick(25)) {
    case 0:
    case 1: {
        platform::TreeNode* node = w.treeModel().nodeAt(1 + pick(w.treeModel().count()));
        return QStringLiteral("node ") + (node ? node->key() : QStringLiteral("u1"));
    }
    case 2: return QStringLiteral("row %1").arg(1 + pick(w.grid().rows() - 1));
    case 3:
    case 4: {
        if (!templateWindow)
            return QStringLiteral("cmd ") + commands[pick(int(commands.size()))];
        // A template window's menus and bar hide some commands: only those shown are chosen,
        // and 打开模板 too (its file dialog cancelled: the new window closes alone).
        QStringList shown;
        for (const QString& name : commands + QStringList{QStringLiteral("mnumoduleload")}) {
            if (const QAction* action = w.command(name); action && action->isVisible())
                shown << name;
        }
        return QStringLiteral("cmd ") + shown[pick(int(shown.size()))];
    }
    case 5: return QStringLiteral("ctrl ") + keys[pick(int(keys.size()))];
    case 6: {
        const QStringList& tags = marc21 ? marc21Tags : cnmarcTags;
        return QStringLiteral("tag ") + tags[pick(int(tags.size()))];
    }
    case 7: return QStringLiteral("ind '%1'").arg(pairs[pick(int(pairs.size()))]);
    case 8: return QStringLiteral("code %1").arg(pick(6));
    case 9:
    case 10: return QStringLiteral("enter '%1'").arg(typedTexts[pick(int(typedTexts.size()))]);
    case 11:
        return QStringLiteral("leave %1 '%2'")
            .arg(pick(2) ? QStringLiteral("ok") : QStringLiteral("cancel"),
                 typedTexts[pick(int(typedTexts.size()))]);
    case 12: return QStringLiteral("edit008 ") + dialogAnswers[pick(int(dialogAnswers.size()))];
    case 13: return QStringLiteral("key ") + namedKeys[pick(int(namedKeys.size()))];
    case 14:
    case 15:
        return QStringLiteral("cell %1 %2").arg(2 + pick(w.grid().rows() - 2)).arg(authority::ColTag + pick(4));
    case 16: {
        // What a cataloguer types suits the cell: a tag, an indicator pair or a content.
        const int column = w.state().chosen.cursorcol;
        const QStringList& typed = column == authority::ColTag         ? (marc21 ? marc21Tags : cnmarcTags)
                                   : column == authority::ColIndicator ? pairs
                                                                       : typedTexts;
        const QString how = pick(2) ? QStringLiteral("over") : QStringLiteral("end");
        const QString text = typed[pick(int(typed.size()))];
        return QStringLiteral("celltype %1 '%2'%3").arg(how, text, pick(3) ? QStringLiteral(" enter") : QString());
    }
    case 17: return QStringLiteral("cellkey ") + cellKeys[pick(int(cellKeys.size()))];
    case 18:
        return pick(4) ? QStringLiteral("pick %1").arg(pick(6))
                       : QStringLiteral("picktype '%1'").arg(typedCodes[pick(int(typedCodes.size()))]);
    case 19: return QStringLiteral("answer cancel");
    case 20: {
        if (templateWindow)
            return templateSteps[pick(int(templateSteps.size()))];
        // A save in the window's own format family, as its save dialog offers: UTF-16 or GBK.
        const QString chosen = windowSteps[pick(int(windowSteps.size()))];
        if (chosen.startsWith(QLatin1String("saveas "))
            && chosen.at(7) != (marc21 ? QLatin1Char('u') : QLatin1Char('c')))
            return QStringLiteral("saveas ") + (marc21 ? QLatin1Char('u') : QLatin1Char('c')) + chosen.mid(8);
        return chosen;
    }
    case 21: {
        // The right button on a node's row or a tree node, then the menu's Nth item that can be chosen.
        const bool onGrid = w.state().fullscreen || pick(2);
        const int where = onGrid ? 1 + pick(w.grid().rows() - 1) : 1 + pick(w.treeModel().count());
        return QStringLiteral("context %1 %2 %3")
            .arg(onGrid ? QStringLiteral("grid") : QStringLiteral("tree"))
            .arg(where)
            .arg(pick(8));
    }
    case 22: return pick(2) ? QStringLiteral("arrow Up") : QStringLiteral("arrow Down");
    case 23: return QStringLiteral("treeclick %1").arg(1 + pick(w.treeModel().count()));
    case 24:
        if (templateWindow)
            return pick(3) == 0 ? QStringLiteral("othercopy %1").arg(2 + pick(30))
                   : pick(2)    ? QStringLiteral("tsave")
                                : QStringLiteral("tsaveas u");
        return pick(2) ? QStringLiteral("template ok") : QStringLiteral("load");
    default: return QStringLiteral("view");
    }
}

void RandomEditsTest::run(Formgf& w, const QString& step)
{
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString rest = step.section(QLatin1Char(' '), 1);
    const QString quoted = rest.section(QLatin1Char('\''), 1, 1);
    if (verb == QLatin1String("node")) {
        // The node of its key, or ("@9") the node grid row 9 shows. The grid covers the
        // tree in the grid-only view: a user picks the node's row there.
        platform::TreeNode* node = rest.startsWith(QLatin1Char('@')) ? w.views().nodeofrow(rest.mid(1).toInt())
                                                                     : w.treeModel().find(rest);
        const int row = node ? w.views().gridrowofkey(node->key()) : 0;
        if (w.state().fullscreen && row >= 2)
            w.fg3_Click(row);
        else if (!w.state().fullscreen && node)
            w.tvwdb_NodeClick(node);
    } else if (verb == QLatin1String("row")) {
        if (rest.toInt() < w.grid().rows())
            w.fg3_Click(rest.toInt());
    } else if (verb == QLatin1String("cmd")) {
        // A command that asks (重置, 原编's template) is answered Cancel, a file dialog it opens is cancelled.
        m_env->messages().queueAnswer(Answer::Cancel);
        w.runCommand(rest);
        startAfreshAnswers();
    } else if (verb == QLatin1String("ctrl")) {
        QTest::keyClick(focusTarget(w), rest.at(0).toLatin1(), Qt::ControlModifier);
    } else if (verb == QLatin1String("tag")) {
        if (typable(w.tagBox())) {
            typeOver(w.tagBox(), rest);
            QTest::keyClick(w.tagBox(), Qt::Key_Return);
        }
    } else if (verb == QLatin1String("ind")) {
        if (typable(w.indicatorBox())) {
            w.indicatorBox()->setFocus(Qt::OtherFocusReason);
            w.indicatorBox()->selectAll();
            typeOrClear(w.indicatorBox(), quoted);
            QTest::keyClick(w.indicatorBox(), Qt::Key_Return);
        }
    } else if (verb == QLatin1String("code")) {
        if (w.codeList()->isVisible() && w.codeList()->count() > 0) {
            w.codeList()->setFocus(Qt::OtherFocusReason);
            w.codeList()->setCurrentIndex(rest.toInt() % w.codeList()->count());
            QTest::keyClick(w.codeList(), Qt::Key_Return);
        }
    } else if (verb == QLatin1String("enter")) {
        if (typable(w.contentBox())) {
            typeOver(w.contentBox(), quoted);
            QTest::keyClick(w.contentBox(), Qt::Key_Return);
        }
    } else if (verb == QLatin1String("leave")) {
        if (typable(w.contentBox())) {
            typeOver(w.contentBox(), quoted);
            m_env->messages().queueAnswer(rest.startsWith(QLatin1String("ok")) ? Answer::Ok : Answer::Cancel);
            w.treeView().setFocus(Qt::MouseFocusReason);
        }
    } else if (verb == QLatin1String("edit008")) {
        // The coded-field editor answered: an 008 changed at one position, text of another
        // length, CJK text, positions holding "|" fill characters, a long text, or cancelled.
        static const QHash<QString, QString> answers = {
            {"ok", "790315s| acannaabn          |a aaa      "},
            {"short", "12"},
            {"cjk", "中文中文"},
            {"bar", "790315n| acannaabn |a aaa|||||||||||||||"},
            {"long", QStringLiteral("790315n| acannaabn          |a aaa      ").repeated(40)}};
        m_aids.codedAnswers.clear();
        if (answers.contains(rest))
            m_aids.codedAnswers << answers.value(rest);
        w.runCommand(QStringLiteral("pop_edit"));
    } else if (verb == QLatin1String("cell")) {
        clickCell(w, rest.section(QLatin1Char(' '), 0, 0).toInt(), rest.section(QLatin1Char(' '), 1, 1).toInt());
    } else if (verb == QLatin1String("celltype")) {
        if (!w.cellPanel()->isHidden()) {
            w.cellEditor()->setFocus(Qt::MouseFocusReason);
            if (rest.startsWith(QLatin1String("over")))
                w.cellEditor()->selectAll();
            else
                w.cellEditor()->moveCursor(QTextCursor::End);
            typeOrClear(w.cellEditor(), quoted);
            if (rest.endsWith(QLatin1String(" enter")))
                QTest::keyClick(w.cellEditor(), Qt::Key_Return);
        }
    } else if (verb == QLatin1String("cellkey")) {
        if (QWidget* editor = openCellEditor(w)) {
            editor->setFocus(Qt::MouseFocusReason);
            const bool alt = rest.startsWith(QLatin1String("Alt+"));
            QTest::keyClick(editor, cellKey(alt ? rest.mid(4) : rest), alt ? Qt::AltModifier : Qt::NoModifier);
        }
    } else if (verb == QLatin1String("pick")) {
        // A code chosen in the picker's list, then Enter.
        QComboBox* picker = w.cellCodeList();
        if (!picker->isHidden() && picker->count() > 0) {
            picker->setCurrentIndex(rest.toInt() % picker->count());
            picker->hidePopup();
            picker->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(picker, Qt::Key_Return);
        }
    } else if (verb == QLatin1String("picktype")) {
        // A code typed over the picker's text, left for the next step to finish or give up.
        QComboBox* picker = w.cellCodeList();
        if (!picker->isHidden()) {
            picker->hidePopup();
            picker->setFocus(Qt::MouseFocusReason);
            picker->lineEdit()->selectAll();
            QTest::keyClicks(picker, quoted);
        }
    } else if (verb == QLatin1String("answer")) {
        m_env->messages().queueAnswer(rest == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
    } else if (verb == QLatin1String("save") || verb == QLatin1String("saveas")) {
        // The file is written anew (or the save refused): none is left from before.
        const bool marc21 = w.state().marcformat == QLatin1String("gfusmarc");
        const QString suffix = !rest.isEmpty()                   ? rest
                               : verb == QLatin1String("saveas") ? QString::fromLatin1(marc21 ? "usu" : "csl")
                                                                 : QString();
        const QString named = savedPath(w, suffix);
        QFile::remove(named);
        m_saved = named;
        const QString command = verb == QLatin1String("save") ? QStringLiteral("mnuFileSave")
                                                              : QStringLiteral("mnuFileSaveAs");
        if (w.state().recordfilename.isEmpty() || verb == QLatin1String("saveas"))
            answerFileDialog(named, [&] { w.runCommand(command); });
        else
            w.runCommand(command);
    } else if (verb == QLatin1String("tsave") || verb == QLatin1String("tsaveas")) {
        // 存储模板 writes the window's own template, or asks for a name as 另存模板 does.
        // Neither file is left from before: a save stopped by a refused edit or a
        // refused write reads nothing back, and the window's own file comes back whole.
        const bool marc21 = w.state().marcformat == QLatin1String("gfusmarc");
        const QString named = m_dir.filePath(QStringLiteral("walk.") + (marc21 ? "um" : "cm")
                                             + (rest.isEmpty() ? QStringLiteral("u") : rest));
        const QString own = w.state().templatefilename;
        const QString kept = m_dir.filePath(QStringLiteral("kept"));
        QFile::remove(named);
        QFile::remove(kept);
        QFile::rename(own, kept);
        const bool asked = answerFileDialog(named, [&] {
            w.runCommand(verb == QLatin1String("tsave") ? QStringLiteral("mnumodulesave")
                                                        : QStringLiteral("mnumodulesaveas"));
        });
        const bool written = QFile::exists(asked ? named : own);
        m_saved = !written ? QString() : asked ? named : own;
        if (asked || !written)
            QFile::rename(kept, own);
    } else if (verb == QLatin1String("othercopy")) {
        // In the record window beside a template window (the one that opened it), a row
        // chosen and copied: the clipboard holds the record's rows for the next paste.
        for (Formgf* other : openWindows()) {
            if (other == &w || rest.toInt() >= other->grid().rows())
                continue;
            other->fg3_Click(rest.toInt());
            other->runCommand(QStringLiteral("pop_copy"));
            w.activateWindow();
            break;
        }
    } else if (verb == QLatin1String("reset")) {
        m_env->messages().queueAnswer(rest == QLatin1String("ok") ? Answer::Ok : Answer::Cancel);
        w.runCommand(QStringLiteral("mnuEditReset"));
    } else if (verb == QLatin1String("key")) {
        static const QHash<QString, Qt::Key> named = {{"Escape", Qt::Key_Escape}, {"Backspace", Qt::Key_Backspace},
                                                      {"Delete", Qt::Key_Delete}, {"Home", Qt::Key_Home},
                                                      {"End", Qt::Key_End},       {"Tab", Qt::Key_Tab},
                                                      {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                                      {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                      {"Return", Qt::Key_Return}};
        QTest::keyClick(focusTarget(w), named.value(rest, Qt::Key_Escape));
    } else if (verb == QLatin1String("template") && rest != QLatin1String("ok")) {
        // 切换模板: the question answered, the chooser cancelled.
        m_env->messages().queueAnswer(Answer::Ok);
        w.runCommand(QStringLiteral("mnumoduleChg"));
    } else if (verb == QLatin1String("context")) {
        openContextMenu(w, rest.section(QLatin1Char(' '), 0, 0) == QLatin1String("grid"),
                        rest.section(QLatin1Char(' '), 1, 1).toInt(),
                        rest.section(QLatin1Char(' '), 2, 2).toInt());
    } else if (verb == QLatin1String("arrow")) {
        QTest::keyClick(focusTarget(w), rest == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down);
    } else if (verb == QLatin1String("treeclick")) {
        clickNode(w, rest.toInt());
    } else if (verb == QLatin1String("template") && rest == QLatin1String("ok")) {
        // 切换模板 to a template of the cataloguer's own (material 6), chosen in the file dialog.
        m_env->messages().queueAnswer(Answer::Ok);
        m_aids.templateChoice.database = 0;
        m_aids.templateChoice.material = 6;
        answerFileDialog(templatePath(w), [&] { w.runCommand(QStringLiteral("mnumoduleChg")); });
        m_aids.templateChoice = aids::TemplateChoice();
    } else if (verb == QLatin1String("load")) {
        m_stepDifference = loadSaved(w);
    } else if (verb == QLatin1String("close")) {
        m_env->messages().queueAnswer(Answer::Cancel);
        w.close();
    } else if (verb == QLatin1String("view")) {
        w.runCommand(QStringLiteral("mnufullscreen")); // as the menu does: a pending edit is finished first
    }
    QApplication::processEvents();
}

QString RandomEditsTest::boxInvariant(Formgf& w)
{
    // The content box beside the tree, not being typed in, shows its row as the record holds it.
    const authority::AuthorityState& s = w.state();
    platform::ChunkedTextEdit* box = w.contentBox();
    if (s.fullscreen || s.add.waits || !box->isVisible()
        || box->property("changeMark").toString() == QLatin1String("1") || !s.chosen.currentnode
        || s.chosen.currentrow < 2 || s.chosen.currentrow >= w.grid().rows()
        || w.grid().rowData(s.chosen.currentrow).toInt() != s.chosen.currentnode->key().mid(1).toInt())
        return QString();
    const QString shown = w.grid().text(s.chosen.currentrow, authority::ColContent);
    if (box->toPlainText() == shown)
        return QString();
    return QStringLiteral("the content box shows '%1', its row '%2'").arg(box->toPlainText(), shown);
}

void RandomEditsTest::openContextMenu(Formgf& w, bool onGrid, int where, int item)
{
    QAbstractItemView* view = onGrid ? static_cast<QAbstractItemView*>(&w.gridView())
                                     : static_cast<QAbstractItemView*>(&w.treeView());
    QRect place;
    if (onGrid && where < w.grid().rows() && w.grid().rowHeight(where) > 0 && view->isVisible()) {
        w.gridView().scrollTo(w.grid().cellIndex(where, authority::ColCaption));
        place = w.gridView().cellRect(where, authority::ColCaption);
    } else if (!onGrid && view->isVisible()) {
        if (platform::TreeNode* node = w.treeModel().nodeAt(where)) {
            view->scrollTo(w.treeModel().modelIndex(node));
            place = view->visualRect(w.treeModel().modelIndex(node));
        }
    }
    if (place.isEmpty())
        return;
    // As the right button does: the press, then the context menu request over it.
    QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, place.center());
    QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, place.center());
    QContextMenuEvent request(QContextMenuEvent::Mouse, place.center(),
                              view->viewport()->mapToGlobal(place.center()));
    QApplication::sendEvent(view->viewport(), &request);
    QMenu* menu = w.popupMenu();
    if (!menu->isVisible())
        return;
    QList<QAction*> offered;
    for (QAction* action : menu->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            offered << action;
    }
    // The menu closes before its item runs, as a click on it does; item 0 of 8 or more leaves it unchosen.
    menu->hide();
    if (!offered.isEmpty() && item > 0)
        offered.at(item % offered.size())->trigger();
}

void RandomEditsTest::clickNode(Formgf& w, int where)
{
    platform::TreeNode* node = w.treeModel().nodeAt(where);
    QAbstractItemView& view = w.treeView();
    if (!node || !view.isVisible())
        return;
    view.scrollTo(w.treeModel().modelIndex(node));
    const QRect place = view.visualRect(w.treeModel().modelIndex(node));
    if (!place.isEmpty())
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
}

QString RandomEditsTest::templatePath(Formgf& w)
{
    return templatePath(w.state().marcformat == QLatin1String("gfusmarc"));
}

QString RandomEditsTest::templatePath(bool marc21)
{
    // The shipped template of the format with an entry of one indicator
    // byte ("450, ,|aY"), as a cataloguer's own template may hold one.
    const QString name = marc21 ? QStringLiteral("gfus.ugl") : QStringLiteral("gfcn.cgl");
    const QString path = m_dir.filePath(QStringLiteral("walk-") + name);
    if (QFile::exists(path))
        return path;
    QFile shipped(QStringLiteral(QUILLON_SETTINGS_SEED "/../module/") + name);
    QByteArray bytes = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    const QString entries = QStringLiteral("450, ,|aY\x1c,|a,Y\x1c");
    if (bytes.startsWith("\xFF\xFE")) {
        bytes.append(reinterpret_cast<const char*>(entries.utf16()), entries.size() * 2);
    } else {
        bytes.append(entries.toLatin1());
    }
    QFile made(path);
    if (made.open(QIODevice::WriteOnly))
        made.write(bytes);
    return path;
}

Formgf* RandomEditsTest::openTemplateWindow(const QString& path, std::function<void()> opening)
{
    // As 新建模板窗体 does: the template chosen in the file dialog. A window the walk
    // closed is gone with its frame in the program; here nothing deletes it, so its
    // freed slot lets it go rather than hand the closed window out again.
    auto& table = shell::shellState().windows.authorityWindows;
    for (int slot = 1; slot < int(table.windows.size()); ++slot) {
        if (table.free[slot])
            table.windows[slot] = nullptr;
    }
    const QList<Formgf*> before = openWindows();
    if (!opening) {
        opening = [this] {
            shell::AuthorityHandover handover;
            handover.templateWindowFlag = true;
            m_env->opener().openAuthorityWindow(handover);
        };
    }
    if (!answerFileDialog(path, opening))
        return nullptr;
    for (Formgf* window : openWindows()) {
        if (before.contains(window))
            continue;
        window->resize(1000, 640);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }
    return nullptr;
}

namespace {

QStringList entryTexts(const authority::TemplateEntries& entries)
{
    QStringList texts;
    for (const authority::TemplateEntry& e : entries)
        texts << e.tag + QLatin1Char(',') + e.second + QLatin1Char(',') + e.value;
    return texts;
}

// The rows a window shows from row 2: tag, indicators, code and content, a row
// still waiting for its tag or code left out.
QStringList shownRows(Formgf& w)
{
    QStringList rows;
    for (int row = 2; row < w.grid().rows(); ++row) {
        if (w.state().add.waits && row == w.state().add.row)
            continue;
        rows << QStringList{w.grid().text(row, authority::ColTag), w.grid().text(row, authority::ColIndicator),
                            w.grid().text(row, authority::ColCode), w.grid().text(row, authority::ColContent)}
                    .join(QLatin1Char('/'));
    }
    return rows;
}

} // namespace

QString RandomEditsTest::templateSaved(Formgf& w)
{
    const QString path = m_saved;
    if (path.isEmpty() || !QFile::exists(path))
        return QString();
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QStringList read = entryTexts(
        authority::parsetemplate(authority::templateFileText(bytes, authority::templateKind(path))));
    const QStringList held = entryTexts(w.state().templateentries);
    for (int i = 0; i < std::max(read.size(), held.size()); ++i) {
        if (read.value(i) != held.value(i))
            return QStringLiteral("entry %1: the window holds '%2', the saved template '%3'")
                .arg(i)
                .arg(held.value(i), read.value(i));
    }
    Formgf* reopened = openTemplateWindow(path);
    if (!reopened)
        return QStringLiteral("no template window opened on the saved template");
    QString difference = authoritytest::recordInvariant(reopened->state(), reopened->grid(),
                                                        reopened->treeModel());
    const QStringList shown = shownRows(w);
    const QStringList again = shownRows(*reopened);
    for (int i = 0; difference.isEmpty() && i < std::max(shown.size(), again.size()); ++i) {
        if (shown.value(i) != again.value(i))
            difference = QStringLiteral("row %1 '%2', in a window opened on the saved template '%3'")
                             .arg(i + 2)
                             .arg(shown.value(i), again.value(i));
    }
    if (!difference.isEmpty())
        difference = QStringLiteral("the reopened template: ") + difference;
    closeBeside(reopened, w);
    return difference;
}

QString RandomEditsTest::loadSaved(Formgf& w)
{
    // 加载 of the file the walk saved last: a window of its own holds the file's record and shows it.
    const QString path = m_saved;
    if (path.isEmpty() || !QFile::exists(path))
        return QString();
    QList<Formgf*> before = openWindows();
    const bool asked = answerFileDialog(path, [&] { w.runCommand(QStringLiteral("mnuFileLoad")); });
    QApplication::processEvents();
    Formgf* loaded = nullptr;
    for (Formgf* window : openWindows()) {
        if (!before.contains(window))
            loaded = window;
    }
    if (!asked)
        return QString();
    if (!loaded)
        return QStringLiteral("加载 opened no window on the saved file");
    QString difference = authoritytest::fileInvariant(loaded->state(), path);
    if (difference.isEmpty())
        difference = authoritytest::recordInvariant(loaded->state(), loaded->grid(), loaded->treeModel());
    if (!difference.isEmpty())
        difference = QStringLiteral("the loaded window: ") + difference;
    closeBeside(loaded, w);
    return difference;
}

void RandomEditsTest::closeBeside(Formgf* other, Formgf& w)
{
    // Its close question answered Ok. Without the main window's frame nothing deletes
    // a closed window, and its slot would hand the closed one out again to the next
    // 加载 or template window, which then never opens: it goes, as its frame takes it.
    m_env->messages().queueAnswer(Answer::Ok);
    other->close();
    delete other;
    QApplication::processEvents();
    w.activateWindow();
}

bool RandomEditsTest::answerFileDialog(const QString& path, const std::function<void()>& run)
{
    // A typed edit whose commit was refused, or a question answered Cancel, stops a
    // command before its file dialog: the answer is then dropped, never left for the
    // next dialog of another command.
    const qsizetype asked = m_files.requests.size();
    m_files.queue(path);
    run();
    if (m_files.requests.size() > asked)
        return true;
    m_files = editor::ScriptedFileDialogs();
    return false;
}

QString RandomEditsTest::dumpInvariant(const authority::AuthorityState& state, const QString& path)
{
    // The dump tool reads the bytes a file holds: a GBK file as it is, a UTF-16 one
    // (after its byte-order mark) as UTF-16. It prints a line per field: the tag,
    // then a control field's data or the indicators and "$code data" per subfield.
    static const QString tool = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (tool.isEmpty())
        return QString();
    const bool unicode = path.endsWith(QLatin1Char('u'), Qt::CaseInsensitive);
    if (unicode)
        return QString(); // the tool counts a directory's lengths in bytes, the UTF-16 file in characters
    QProcess dump;
    dump.start(tool,
               {QStringLiteral("-f"), QStringLiteral("GBK"), QStringLiteral("-t"), QStringLiteral("UTF-8"), path});
    if (!dump.waitForFinished(60000))
        return QStringLiteral("the dump tool did not finish");
    QStringList dumped =
        QString::fromUtf8(dump.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!dumped.isEmpty())
        dumped.removeFirst(); // the leader, the writer's
    QStringList held;
    for (const FieldPtr& f : editing::writtenrecord(*state.editrecord).fields()) {
        if (f->id() == QLatin1String("000"))
            continue;
        QString line = f->id() + QLatin1Char(' ');
        const ColsubfieldPtr subs = f->indicator().isEmpty() ? nullptr : f->subfields();
        if (!subs) {
            line += f->content();
        } else {
            line += f->indicator();
            for (const SubfieldPtr& sub : subs->items()) {
                if (!sub->subid.isEmpty())
                    line += QStringLiteral(" $") + sub->subid.mid(1) + QLatin1Char(' ') + sub->subcontent;
            }
        }
        held << line.simplified();
    }
    for (QString& line : dumped)
        line = line.simplified();
    for (int i = 0; i < std::max(held.size(), dumped.size()); ++i) {
        if (held.value(i) != dumped.value(i))
            return QStringLiteral("the dump tool reads line %1 '%2', the record holds '%3'")
                .arg(i + 1)
                .arg(dumped.value(i), held.value(i));
    }
    return QString();
}

QList<Formgf*> RandomEditsTest::openWindows()
{
    QList<Formgf*> windows;
    const auto& table = shell::shellState().windows.authorityWindows;
    for (int slot = 1; slot < int(table.windows.size()); ++slot) {
        if (auto* window = qobject_cast<Formgf*>(table.windows[slot].data()); window && !table.free[slot])
            windows << window;
    }
    return windows;
}

void RandomEditsTest::startAfreshAnswers()
{
    // A queued answer is never Yes, the empty queue's.
    while (m_env->messages().show(QString(), platform::Buttons::YesNo, platform::Icon::None, QString())
           != Answer::Yes) {}
    m_files = editor::ScriptedFileDialogs();
}

QString RandomEditsTest::startAfresh()
{
    // Each walk starts as the first did: answers and file names a walk queued and
    // no question took are dropped, the settings a walk wrote put back, so that a
    // walk fails alone as it failed among others.
    startAfreshAnswers();
    // The windows of the walk before were closed unasked; this walk's window asks again.
    shell::shellState().closeWithoutPrompt = false;
    m_clipboard = editing::FieldClip();
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    // Every file a walk wrote goes, the templates it chose too: 存储模板 writes over the
    // window's own template, which the next 切换模板 would read; they are made again.
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(m_dir.filePath(name));
    m_saved.clear();
    QString error;
    return m_settingsAsImported->putBack(&error) ? QString() : QStringLiteral("settings not put back: ") + error;
}

QString RandomEditsTest::replay(const QString& format, const QStringList& steps, QString* failedStep)
{
    if (const QString unset = startAfresh(); !unset.isEmpty())
        return unset;
    Formgf* w = open(format);
    if (!w)
        return QStringLiteral("no window");
    QString difference;
    for (const QString& s : steps) {
        difference = runChecked(*w, s);
        if (!difference.isEmpty()) {
            if (failedStep)
                *failedStep = s;
            break;
        }
    }
    authoritytest::closeAuthorityWindows();
    return difference;
}

QStringList RandomEditsTest::shrink(const QString& format, QStringList steps)
{
    // Drops each step that the failure does not need, until none can go.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int i = int(steps.size()) - 1; i >= 0; --i) {
            QStringList fewer = steps;
            fewer.removeAt(i);
            if (!replay(format, fewer).isEmpty()) {
                steps = fewer;
                dropped = true;
            }
        }
    }
    return steps;
}

// The window after a step: selection, pending row, grid rows, tree and record.
void RandomEditsTest::trace(Formgf& w, const QString& step)
{
    const authority::AuthorityState& s = w.state();
    std::fprintf(stderr, "%s: current %s kind %d%s pending %d at %d%s messages %s | boxes %s/%s%s\n",
                 qPrintable(step), s.chosen.currentnode ? qPrintable(s.chosen.currentnode->key()) : "-",
                 int(s.chosen.rowkind), s.fullscreen ? " grid-only" : "", int(s.add.waits), s.add.row,
                 s.add.forfield ? " field" : "", qPrintable(m_env->messages().texts().join(QLatin1Char('#'))),
                 qPrintable(w.tagBox()->text()), qPrintable(w.indicatorBox()->text()),
                 w.contentBox()->isVisible() ? " shown" : "");
    for (int r = 2; r < w.grid().rows(); ++r)
        std::fprintf(stderr, "   %d u%d %s '%s' %s '%s'\n", r, w.grid().rowData(r).toInt(),
                     qPrintable(w.grid().text(r, 2)), qPrintable(w.grid().text(r, 3)),
                     qPrintable(w.grid().text(r, 4)), qPrintable(w.grid().text(r, 5)));
    if (const platform::TreeNode* root = w.treeModel().nodeAt(1)) {
        QStringList nodes;
        for (int i = 0; i < root->childCount(); ++i) {
            nodes << root->child(i)->key() + QLatin1Char(':') + root->child(i)->text();
            for (int j = 0; j < root->child(i)->childCount(); ++j)
                nodes << root->child(i)->child(j)->key() + QLatin1Char(':') + root->child(i)->child(j)->text();
        }
        std::fprintf(stderr, "   tree %s\n", qPrintable(nodes.join(QLatin1Char(' '))));
    }
    for (const FieldPtr& f : w.state().editrecord->fields())
        std::fprintf(stderr, "   = %s '%s' %s\n", qPrintable(f->id()), qPrintable(f->indicator()),
                     qPrintable(f->content()));
}

QString RandomEditsTest::runChecked(Formgf& w, const QString& step)
{
    // An error that escapes the window's handlers would end the program.
    m_stepDifference.clear();
    try {
        run(w, step);
    } catch (const std::exception& error) {
        return QStringLiteral("escaped: ") + QString::fromUtf8(error.what());
    }
    if (qEnvironmentVariable("QUILLON_EDIT_WALK_TRACE") == QLatin1String("2") && m_tracing)
        trace(w, step);
    if (!m_stepDifference.isEmpty())
        return m_stepDifference;
    QString views = authoritytest::recordInvariant(w.state(), w.grid(), w.treeModel());
    if (views.isEmpty())
        views = boxInvariant(w);
    if (views.isEmpty() && step.startsWith(QLatin1String("tsave")))
        return templateSaved(w);
    if (!views.isEmpty() || !step.startsWith(QLatin1String("save")))
        return views;
    // A save that wrote the file: the file is the record, and nothing is still marked added.
    if (!QFile::exists(m_saved)) {
        const QStringList shown = m_env->messages().texts();
        return shown.contains(QStringLiteral("marc记录出错")) ? QStringLiteral("the save failed: marc记录出错")
                                                              : QString();
    }
    QString file = authoritytest::fileInvariant(w.state(), m_saved);
    if (file.isEmpty())
        file = dumpInvariant(w.state(), m_saved);
    return file.isEmpty() ? authoritytest::savedInvariant(w.state(), w.grid()) : file;
}

QString RandomEditsTest::walk(const QString& format, unsigned seed, int steps)
{
    if (const QString unset = startAfresh(); !unset.isEmpty())
        return QStringLiteral("%1 seed %2: %3").arg(format).arg(seed).arg(unset);
    Formgf* w = open(format);
    if (!w)
        return QStringLiteral("%1 seed %2: no window").arg(format).arg(seed);
    std::mt19937 random(seed);
    m_tracing = !qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_TRACE_SEED")
                || qEnvironmentVariable("QUILLON_EDIT_WALK_TRACE_SEED").toUInt() == seed;
    QStringList done;
    QString difference;
    for (int i = 0; i < steps && difference.isEmpty(); ++i) {
        done << step(*w, random);
        if (qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_TRACE"))
            std::fprintf(stderr, "%u %d %s\n", seed, i, qPrintable(done.last()));
        difference = runChecked(*w, done.last());
    }
    authoritytest::closeAuthorityWindows();
    if (difference.isEmpty())
        return QString();
    m_lastDifference = difference;
    // QUILLON_EDIT_WALK_SHRINK=1 gives the fewest steps that still fail, for a replay case.
    if (qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_SHRINK"))
        done = shrink(format, done);
    return QStringLiteral("%1 seed %2 after %3 steps: %4\n  steps: \"%5\"")
        .arg(format)
        .arg(seed)
        .arg(done.size())
        .arg(difference, done.join(QStringLiteral("\", \"")));
}

namespace {

// A template walk's window, by its seed: on the fixtures' template or on one saved from a
// record window, of either format; the other walks' format as it is.
QString walkedFormat(const QString& format, unsigned seed)
{
    static const QStringList templates = {"template-usmarc", "template-cnmarc", "template-from-usmarc",
                                          "template-from-cnmarc"};
    return format == QLatin1String("template") ? templates.at(seed % 4) : format;
}

// A failure's class: its text without the numbers and quoted texts that differ from walk to walk.
QString faultClass(const QString& difference)
{
    QString text = difference;
    text.replace(QRegularExpression(QStringLiteral("'[^']*'")), QStringLiteral("'…'"));
    text.replace(QRegularExpression(QStringLiteral("u?[0-9]+")), QStringLiteral("N"));
    return text;
}

} // namespace

void RandomEditsTest::walksKeepRecordTreeAndGridInStep()
{
    const unsigned walks = walksPerRecord(3);
    // QUILLON_EDIT_WALK_SOAK=1 walks on past a failure and counts the failures by class;
    // QUILLON_EDIT_WALK_FORMAT=usmarc, cnmarc, marc21-in-cnmarc or template walks one kind only (one soak process each).
    const bool soak = qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_SOAK");
    const QString only = qEnvironmentVariable("QUILLON_EDIT_WALK_FORMAT");
    QMap<QString, QStringList> classes;
    int walked = 0;
    int failed = 0;
    for (const char* format : {"usmarc", "cnmarc", "marc21-in-cnmarc", "template"}) {
        if (!only.isEmpty() && only != QLatin1String(format))
            continue;
        for (unsigned k = 0; k < walks; ++k) {
            const unsigned seed = (format[0] == 'u'   ? 7000u
                                   : format[0] == 'c' ? 8000u
                                   : format[0] == 'm' ? 9000u
                                                      : 10000u)
                                  + firstSeedOffset() + k;
            if (!seedRuns(seed))
                continue;
            ++walked;
            const QString failure = walk(walkedFormat(QLatin1String(format), seed), seed, stepsPerWalk(80));
            if (failure.isEmpty())
                continue;
            if (!soak)
                QFAIL(qPrintable(failure));
            ++failed;
            if (qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_TRACE"))
                std::fprintf(stderr, "%s\n", qPrintable(failure));
            classes[faultClass(m_lastDifference)] << QStringLiteral("%1 %2").arg(QLatin1String(format)).arg(seed);
        }
    }
    if (!soak)
        return;
    std::fprintf(stderr, "soak: %d walks, %d failed\n", walked, failed);
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        std::fprintf(stderr, "  %lld × %s (first: %s)\n", qlonglong(it.value().size()), qPrintable(it.key()),
                     qPrintable(it.value().first()));
    QVERIFY2(failed == 0, qPrintable(QStringLiteral("%1 of %2 walks failed").arg(failed).arg(walked)));
}

void RandomEditsTest::stepListsThatOnceFailed_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a field's last subfield deleted, then cut: the field goes and the save holds what is shown")
        << QStringLiteral("cnmarc") << QStringList{"node @9", "cmd pop_delete", "cmd pop_cut", "save"};
    QTest::newRow("a delimiter without a code typed into subfield data is refused, the data kept")
        << QStringLiteral("usmarc") << QStringList{"view", "node @15", "enter 'x|'", "save"};
    QTest::newRow("005 retagged 400 is refused: its data has no delimiter")
        << QStringLiteral("usmarc") << QStringList{"view", "node @4", "tag 400"};
    QTest::newRow("the leader retagged 400 is refused")
        << QStringLiteral("usmarc") << QStringList{"view", "row 2", "tag 400"};
    QTest::newRow(
        "005 holding blanks in front of its delimiter retagged 400: the blanks go, the file reads the same subfields")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @4", "enter '  |a 甲 |b乙  '", "node @4", "tag 400", "save", "load"};
    QTest::newRow("005 retagged 410, a content, delete")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @4", "tag 410", "enter '|aA|bB|'", "cmd pop_delete"};
    QTest::newRow("005 holding a delimiter retagged 400: its subfield rows are made")
        << QStringLiteral("usmarc") << QStringList{"view", "node @4", "enter '|ax'", "node @4", "tag 400"};
    QTest::newRow("a subfield deleted after a view switch goes from the record too")
        << QStringLiteral("usmarc") << QStringList{"row 9", "view", "cmd pop_delete"};
    QTest::newRow("both subfields of the 200 deleted, a new one typed into after a view switch")
        << QStringLiteral("cnmarc")
        << QStringList{"node @9",          "cmd pop_delete", "cmd pop_delete",   "view", "view", "view",
                       "cmd pop_addsubzd", "code 4",         "enter '|aZhou|cx'"};
    QTest::newRow("indicators typed, then the grid-only view: the box's pair is asked for and committed")
        << QStringLiteral("usmarc") << QStringList{"view", "node @22", "ind '1 '", "ctrl Z", "view"};
    QTest::newRow("a retag keeps the committed content, not a refused one the box holds")
        << QStringLiteral("usmarc") << QStringList{"view", "node @14", "leave ok '1881-1936'", "tag 670"};
    QTest::newRow("a field whose subfield data holds a delimiter, copied and pasted")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @15", "enter '|a'", "node @14", "cmd pop_copy", "cmd pop_paste"};
    QTest::newRow("a field retagged after its subfield data took a delimiter")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @7", "leave ok '|a 甲 |b乙'", "node @6", "tag 400"};
    QTest::newRow("refused indicators, another tag typed: the pair is checked and kept for the field's own tag")
        << QStringLiteral("usmarc") << QStringList{"view", "node @22", "ind 'x'", "tag 008", "cmd pop_addsubzd"};
    QTest::newRow("a data field retagged 008 loses its indicators, so the record keeps it plain")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @5", "cmd pop_delete", "node @5", "tag 008", "edit008 ok"};
    QTest::newRow("a subfield pasted on the 008 is refused")
        << QStringLiteral("usmarc") << QStringList{"node @11", "cmd pop_copy", "row 5", "cmd pop_paste"};
    QTest::newRow("a field content of a bare delimiter")
        << QStringLiteral("usmarc") << QStringList{"view", "node @16", "enter '中文'", "enter '|'"};
    QTest::newRow("a grid-only subfield row given up by a view switch, then Add field in the boxes")
        << QStringLiteral("cnmarc")
        << QStringList{"row 13", "cmd pop_addsubzd", "view", "node @14", "cmd pop_addzd"};
    QTest::newRow(
        "Add subfield after two view switches, then Delete: the waiting row goes, the subfield is deleted")
        << QStringLiteral("usmarc") << QStringList{"row 8", "view", "view", "ctrl S", "ctrl D"};
    QTest::newRow("a CNMARC record saved as GBK reads back as it is")
        << QStringLiteral("cnmarc") << QStringList{"saveas"};
    // The faults the saves found: each the shortest steps that showed it.
    QTest::newRow("a field cut and pasted at a field of another tag: the file keeps the record's order")
        << QStringLiteral("usmarc") << QStringList{"node @10", "cmd pop_cut", "node @6", "cmd pop_paste", "save"};
    QTest::newRow("a 400 retagged 856: the file keeps the record's order")
        << QStringLiteral("usmarc") << QStringList{"view", "node @14", "tag 856", "save"};
    QTest::newRow("a field added in the grid and left empty: saved without it, nothing still marked added")
        << QStringLiteral("usmarc") << QStringList{"node @4", "ctrl A", "celltype over '500' enter", "save"};
    QTest::newRow("a field's content of a bare delimiter, saved")
        << QStringLiteral("cnmarc")
        << QStringList{"node @16", "cellkey Return", "celltype end '1881-1936' enter", "celltype over '|' enter",
                       "save"};
    QTest::newRow("a leader typed with a character other than ASCII is refused, so the save still writes")
        << QStringLiteral("usmarc")
        << QStringList{"cell 2 5", "celltype end '中文' enter", "answer cancel", "save"};
    QTest::newRow("重置 while an added row waits, then the view switch: no real row goes")
        << QStringLiteral("usmarc") << QStringList{"row 10", "cmd pop_addzd", "reset ok", "view"};
    QTest::newRow("a delimiter typed into a new subfield's data starts a subfield, in the file too")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @14", "cmd pop_addsubzd", "code 0", "enter 'x|by'", "save"};
    QTest::newRow("XYZ typed into the 100's content cell, Ctrl+A, Escape, save: the 100 keeps its subfields")
        << QStringLiteral("usmarc")
        << QStringList{"cell 10 5", "celltype end 'XYZ'", "ctrl A", "key Escape", "save"};
    QTest::newRow("Add subfield in the grid: the field's indicator check writes no other row of its tag")
        << QStringLiteral("cnmarc")
        << QStringList{"view", "node @2", "ctrl D", "enter 'a'", "tag 400", "row 10", "view", "cmd pop_addsubzd"};
    QTest::newRow("a retag in place: subfield rows whose data differs only in blanks are made again")
        << QStringLiteral("cnmarc") << QStringList{"node @7",   "cellkey Return",   "ctrl D",
                                                   "view",      "node @14",         "enter '  |a 甲 |b乙  '",
                                                   "cell 11 4", "cmd mnuEditCut",   "view",
                                                   "view",      "cell 4 2",         "view",
                                                   "row 8",     "cellkey Alt+Down", "celltype over '410' enter"};
    QTest::newRow("the leader copied and pasted: no field 000 reaches the record")
        << QStringLiteral("usmarc") << QStringList{"row 2", "cmd pop_copy", "row 5", "cmd pop_paste", "save"};
    QTest::newRow("a retag that moves the field, then a delete of a subfield the state still named")
        << QStringLiteral("cnmarc")
        << QStringList{"node @16", "cell 16 2", "celltype over '400' enter", "cmd pop_delete"};
    QTest::newRow("a cell committed by the view switch: the boxes show the row as committed")
        << QStringLiteral("usmarc") << QStringList{"cell 20 5", "celltype end 'X'", "answer ok", "view"};
    QTest::newRow("XYZ typed into the 008's content cell, Ctrl+A, Escape, save: the 008 keeps its data")
        << QStringLiteral("usmarc")
        << QStringList{"cell 5 5", "celltype end 'XYZ'", "ctrl A", "key Escape", "save"};
    QTest::newRow("a template with an entry of one indicator byte, saved")
        << QStringLiteral("cnmarc") << QStringList{"template ok", "save", "load"};
    QTest::newRow("a subfield's trailing blanks kept through copy and paste, saved and loaded")
        << QStringLiteral("usmarc")
        << QStringList{"view", "node @15", "leave ok '|a Tolkin  '", "node @14", "cmd pop_copy", "cmd pop_paste",
                       "save", "load"};
    QTest::newRow("重置 after 切换模板: one leader in record and tree")
        << QStringLiteral("usmarc") << QStringList{"template ok", "reset ok"};
    QTest::newRow("a template's 450, then a 400 retagged 410: the file keeps the record's order")
        << QStringLiteral("usmarc") << QStringList{"template ok", "view", "node @15", "tag 410", "save"};
    QTest::newRow("a subfield row waiting in the picker, another cell clicked, Add field")
        << QStringLiteral("usmarc") << QStringList{"row 24", "cmd pop_addsubzd", "cell 3 3", "ctrl A"};
    QTest::newRow(
        "Add field from the context menu while a new row waits with typed indicators: no second row opens")
        << QStringLiteral("usmarc")
        << QStringList{"row 1",
                       "context grid 1 1",
                       "cell 25 3",
                       "celltype over '1 ' enter",
                       "context grid 25 1",
                       "celltype over '500' enter",
                       "save"};
    QTest::newRow("a field's content cleared in the box: the field goes from record, tree and grid")
        << QStringLiteral("usmarc") << QStringList{"view", "node @14", "enter ''", "save"};
    QTest::newRow("a field's content cleared in its cell: the field goes, the cell editor on the next field")
        << QStringLiteral("usmarc")
        << QStringList{"cell 10 5", "celltype over '' enter", "celltype end 'a' enter", "save"};
    QTest::newRow("the last field's content cleared: the record row is chosen")
        << QStringLiteral("cnmarc") << QStringList{"view", "node @18", "enter ''", "save"};
    QTest::newRow("a delimiter typed into a 400's subfield data starts a subfield, as the saved file reads it")
        << QStringLiteral("cnmarc") << QStringList{"view", "node @15", "enter 'x|f2000'", "save", "load"};
    QTest::newRow("a delimiter without a code typed into a 400's subfield data is refused, the data kept")
        << QStringLiteral("cnmarc") << QStringList{"view", "node @15", "enter 'x|'", "save", "load"};
    QTest::newRow(
        "a 1 typed where the leader row's indicator cell is: the leader holds no indicators, the save writes it as it was")
        << QStringLiteral("usmarc") << QStringList{"cell 2 3", "celltype over '1' enter", "save"};
    QTest::newRow("Add field waiting in the tag box, then 保存: the waiting field is given up")
        << QStringLiteral("usmarc") << QStringList{"view", "node @6", "cmd pop_addzd", "save"};
    QTest::newRow("a 150 added and left empty, saved: the window no longer shows what the file left out")
        << QStringLiteral("usmarc") << QStringList{"view", "node @6", "cmd pop_addzd", "tag 150", "save", "load"};
    QTest::newRow("the same in the grid-only view")
        << QStringLiteral("usmarc") << QStringList{"node @6", "ctrl A", "celltype over '150' enter", "save"};
    QTest::newRow("500 typed over the leader row's tag cell: the leader stays, saved as it was")
        << QStringLiteral("usmarc") << QStringList{"cell 2 2", "celltype over '500' enter", "save"};
    QTest::newRow(
        "a retag refused (no 200 in MARC 21), then the view with the tree: the row shows the field's own tag")
        << QStringLiteral("usmarc") << QStringList{"cell 6 2", "celltype over '200' enter", "view", "node @3"};
    QTest::newRow(
        "an empty indicator pair for a field the settings give no ranges is refused: the file keeps its indicators")
        << QStringLiteral("marc21-in-cnmarc") << QStringList{"view", "node @6", "ind ''", "save", "load"};
    QTest::newRow("the same in the indicator cell")
        << QStringLiteral("marc21-in-cnmarc") << QStringList{"cell 6 3", "celltype over '' enter", "save", "load"};
    QTest::newRow(
        "a long content, a retag, 切换模板 from the grid-only view: the tree is laid out again without reading freed nodes")
        << QStringLiteral("usmarc")
        << QStringList{"cell 4 2",
                       "cellkey Return",
                       "celltype over ''",
                       QStringLiteral("celltype end '|a") + QStringLiteral("中国人名大辞典 |b 甲乙 ").repeated(120)
                           + QStringLiteral("' enter"),
                       "cellkey Tab",
                       "cellkey Alt+Up",
                       "celltype over '410'",
                       "celltype end '500' enter",
                       "row 89",
                       "cmd mnufullscreen",
                       "template ok"};
    QTest::newRow("a field committed above a waiting new row: its new subfield rows stay, the waiting row goes")
        << QStringLiteral("cnmarc")
        << QStringList{"row 6",
                       "celltype end '|a' enter",
                       "cellkey Return",
                       "context grid 4 1",
                       "context grid 11 3",
                       "ctrl A",
                       "arrow Up",
                       "cellkey Tab",
                       "cellkey Alt+Right",
                       "celltype over '  |a 甲 |b乙  ' enter"};
}

void RandomEditsTest::stepListsThatOnceFailed()
{
    QFETCH(QString, format);
    QFETCH(QStringList, steps);
    // QUILLON_EDIT_WALK_REPLAY=FILE (a step a line) with QUILLON_EDIT_WALK_FORMAT replays those steps instead.
    const QString replayed = qEnvironmentVariable("QUILLON_EDIT_WALK_REPLAY");
    if (!replayed.isEmpty()) {
        QFile file(replayed);
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("no replay file");
        steps = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        format = qEnvironmentVariable("QUILLON_EDIT_WALK_FORMAT", QStringLiteral("usmarc"));
    }
    QString failedStep;
    const QString difference = replay(format, steps, &failedStep);
    QVERIFY2(difference.isEmpty(), qPrintable(failedStep + QStringLiteral(": ") + difference));
}

QTEST_MAIN(RandomEditsTest)
#include "random_edits_qtest.moc"
