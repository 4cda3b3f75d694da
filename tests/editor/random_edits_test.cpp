// Seeded walks of edits over real records, a property test of the editor:
// every step keeps record, tree and grid in agreement, and nothing crashes.
//
// The engine walk drives the engine and the cell cycle without widgets: cells
// entered, typed into (digits, letters, delimiters, Chinese text, blanks),
// committed by Enter, Tab, Up, Down or by leaving, with copies and pastes.
// The window walk drives a real cataloguing window offscreen in both layouts
// with the shipped field definitions: cells clicked and typed into, keys,
// every edit command (add field, add subfield, delete, cut, copy, paste), tree
// clicks, layout switches and saves. After each step: every record field is one
// field row with its tag, indicators, content and subfield rows, row ids are
// unique, the tree matches, and what a save writes reads back as the record
// and as shown; after a save no row is still marked added; while an edit is
// pending every cell but the open row's still shows what the record holds.
//
// A fixed set of seeds runs with the suite. A longer soak runs the same binary
// with QUILLON_EDIT_WALKS=N (N walks per record); QUILLON_EDIT_WALK_SEED=S runs
// the walks of one seed only, to replay a failure; QUILLON_EDIT_WALK_SEED_OFFSET=N
// starts the window walks' seeds N further on (a soak of other walks; a replay of
// one of them names the same offset); QUILLON_EDIT_WALK_SOAK=1 makes the window
// walk go on past failures and print them by class at the end.
//
// The wide walk's second kind retags a field at about every fifth step, which its
// first kind reaches only by chance.

#include "FormbmGridSupport.h"
#include "GridTestSupport.h"
#include "RecordInvariant.h"
#include "support/FolderSnapshot.h"
#include "support/SettingsSnapshot.h"
#include "aids/CatalogAids.h"
#include "aids/PinyinEditor.h"
#include "editing/DocumentRules.h"
#include "editor/FileDialogs.h"
#include "editor/RecordEdits.h"
#include "editor/RecordFiles.h"
#include "editor/SubmitWorkflow.h"
#include "platform/gui/ChunkedTextEdit.h"
#include "platform/gui/KeyedTreeView.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/RecordCharset.h"
#include "record/TagRules.h"

#include <QApplication>
#include <QClipboard>
#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <array>
#include <optional>
#include <cstdio>
#include <random>

using namespace editor;

namespace {

// Real windows need the widget application object.
class WidgetApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "editor_random_edits_test";
        static char* argv[] = {name};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

const auto* const kGuiEnvironment = ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// Walks per record: the suite's fixed few, or QUILLON_EDIT_WALKS of them.
unsigned walksPerRecord(unsigned suite)
{
    bool ok = false;
    const unsigned soak = qEnvironmentVariable("QUILLON_EDIT_WALKS").toUInt(&ok);
    return ok && soak > 0 ? soak : suite;
}

// QUILLON_EDIT_WALK_SEED_OFFSET=N moves the window walks' seeds N further on: a soak
// of other walks (the replays keep their own seeds).
unsigned windowSeedOffset()
{
    return qEnvironmentVariable("QUILLON_EDIT_WALK_SEED_OFFSET").toUInt();
}

// Whether the walk of seed runs (all, or the one QUILLON_EDIT_WALK_SEED names).
bool seedRuns(unsigned seed)
{
    bool ok = false;
    const unsigned only = qEnvironmentVariable("QUILLON_EDIT_WALK_SEED").toUInt(&ok);
    return !ok || only == seed;
}

// QUILLON_EDIT_WALK_SOAK=1: the window walk goes on past failures and counts them by
// class (docs/editor.md gives the figures).
bool soakMode()
{
    return qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_SOAK");
}

// The real engine on a shown record, driven the way the grid drives it.
struct Walk : editortest::EditorWorld
{
    EditEngine engine{ctx};
    // Views shown through the engine: their rows carry its record document's ids.
    RecordViews views{ctx, engine};
    HeadlessGrid surface{ctx, engine};
    GridCellCycle cycle{ctx, engine, surface};
    GridKeys keys{ctx, engine, surface, cycle};

    Walk(const QString& format, ColfieldPtr record)
    {
        shownViews = &views;
        configure(gridtest::kGridConfig);
        show(format, std::move(record));
        state.layout.fullscreen = true;
        surface.setCurrentCell(1, ColContent);
    }
    void closeEditor()
    {
        if (!surface.editorOpen())
            return;
        if (surface.editorText() != grid.text(surface.row(), surface.col()))
            grid.setText(surface.row(), surface.col(), surface.editorText());
        surface.closeEditor();
        cycle.fg3_AfterEdit();
    }
    void enterCell(int row, int col)
    {
        closeEditor();
        if (cycle.fg3_BeforeRowColChange(surface.row(), surface.col(), row, col))
            return;
        cycle.commitgridcell();
        surface.setCurrentCell(row, col);
        cycle.fg3_EnterCell();
        cycle.fg3_Click();
        if (!cycle.fg3_BeforeEdit(row, col)) {
            surface.openEditor();
            cycle.fg3_StartEdit();
        }
    }
    void press(const KeyStroke& key)
    {
        if (!surface.editorOpen()) {
            keys.fg3_KeyDown(key);
            return;
        }
        const int row = surface.row();
        const int col = surface.col();
        if (keys.fg3_KeyDownEdit(key)) {
            if (row != surface.row() || col != surface.col()) {
                cycle.fg3_AfterEdit();
                cycle.commitgridcell(); // the grid leaves the old cell
                cycle.fg3_EnterCell();
            }
            return;
        }
        if (key.code == vk::Return) {
            closeEditor();
        } else if (key.typesText()) {
            surface.setEditorText(surface.editorText() + key.text);
            cycle.fg3_ChangeEdit();
        }
    }
};

QList<ColfieldPtr> recordsOf(Iso2709FileReader& reader, const QString& charset, const QString& format)
{
    QList<ColfieldPtr> records;
    QByteArray bytes;
    if (!reader.open())
        return records;
    while (reader.next(&bytes))
        if (ColfieldPtr r = readIso2709(charset, format, true, bytes); r && r->count() > 0)
            records << r;
    return records;
}

QList<ColfieldPtr> readAll(const QString& path, const QString& charset, const QString& format)
{
    Iso2709FileReader reader(path, charset);
    return recordsOf(reader, charset, format);
}

void walk(const QString& format, const ColfieldPtr& record, unsigned seed, const char* name)
{
    Walk w(format, record);
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    static const QStringList texts = {QStringLiteral("1"),  QStringLiteral("a"), QStringLiteral("|"),
                                      QStringLiteral("中"), QStringLiteral(" "), QStringLiteral("_"),
                                      QStringLiteral("|b"), QStringLiteral("0")};
    static const int moves[] = {vk::Return, vk::Tab, vk::Up, vk::Down, vk::Delete};
    for (int step = 0; step < 60; ++step) {
        const int rows = w.grid.rows();
        switch (pick(6)) {
        case 0:
        case 1:
            // Tag, indicator and content cells (the code cell's walk is a case of its own).
            w.enterCell(2 + pick(rows - 2), std::array{int(ColTag), int(ColIndicators), int(ColContent)}[pick(3)]);
            break;
        case 2: {
            const QString text = texts[pick(int(texts.size()))];
            const int code = text.at(0).unicode() >= 128 ? int(vk::ProcessKey)
                                                         : virtualKey(text.at(0).toUpper().unicode());
            w.press(KeyStroke{code, 0, text});
            break;
        }
        case 3: w.press(KeyStroke{moves[pick(5)], 0, {}}); break;
        case 4:
            w.closeEditor();
            w.surface.prepareEngine();
            pick(2) ? w.engine.copySelection() : w.engine.paste();
            break;
        default:
            w.closeEditor();
            w.surface.prepareEngine();
            w.engine.finishgridedit();
            break;
        }
        // Between edits: no editor open, nothing typed and uncommitted, no added row, and
        // not in a code cell (it shows the bare letter until it is left).
        const bool pending = w.surface.editorOpen() || w.state.pending.add.waits || w.state.pending.celldirty
                             || w.cycle.mark(w.state.selection.chosen.cursorrow,
                                             w.state.selection.chosen.cursorcol)
                                    == 1
                             || (w.state.pending.incell && w.state.selection.chosen.cursorcol == ColCode);
        if (!pending) {
            const QString difference = editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree);
            ASSERT_TRUE(difference.isEmpty())
                << name << " seed " << seed << " step " << step << ": " << difference.toStdString();
        }
    }
    w.closeEditor();
    w.surface.prepareEngine();
    w.engine.finishgridedit();
    w.cycle.commitgridcell();
    if (!w.state.pending.add.waits) {
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString())
            << name << " seed " << seed;
    }
}

TEST(RandomGridEdits, KeepRecordTreeAndGridInStep)
{
    const QList<ColfieldPtr> samples = readAll(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"),
                                               QStringLiteral("usmarc"));
    ASSERT_GE(samples.size(), 20);
    for (int i = 0; i < samples.size(); ++i)
        if (seedRuns(1000u + unsigned(i)))
            walk(QStringLiteral("usmarc"), samples[i], 1000u + unsigned(i), "sample");
    const ColfieldPtr cnmarc = editortest::makeRecord(QStringLiteral("cnmarc"),
                                                      {{"001", "", "012000001"},
                                                       {"005", "", "20260309101010.0"},
                                                       {"099", "  ", "|aCAL 012000001"},
                                                       {"200", "1 ", "|a中文书名|f张三著"},
                                                       {"300", "  ", "|a附注|b说明"},
                                                       {"701", " 0", "|3MRV  0001|a张三|4著"},
                                                       {"920", "  ", "|aCAL01|z1"}});
    for (unsigned seed = 1; seed <= walksPerRecord(20); ++seed)
        if (seedRuns(seed))
            walk(QStringLiteral("cnmarc"), cnmarc, seed, "cnmarc");
    // A soak's walk that once failed: typing left in a cell that a key moved away from.
    for (unsigned seed : {39u})
        if (seed > walksPerRecord(20) && seedRuns(seed))
            walk(QStringLiteral("cnmarc"), cnmarc, seed, "cnmarc");
}


// ---- Engine commands that once broke record or memory ---------------------------

struct EngineCase
{
    const char* name;
    std::function<QString(Walk&)> run; // the difference found, empty when none
};

bool inTree(const platform::KeyedTreeModel& tree, const platform::TreeNode* node)
{
    for (int i = 1; i <= tree.count(); ++i)
        if (tree.nodeAt(i) == node)
            return true;
    return false;
}

TEST(EngineCommands, KeepStoredDataAndForgetRemovedNodes)
{
    const std::vector<EngineCase> cases = {
        {"deleting a subfield keeps the other subfields' blanks",
         [](Walk& w) {
             w.state.layout.fullscreen = true;
             w.click(w.tree.find(w.nav.fieldnodekey(QStringLiteral("010"), 1))->child(1));
             w.engine.deleteSelection();
             const QString content = w.state.editrecord->Item(2)->content();
             return content == QStringLiteral("|a   85012345 ") ? QString()
                                                                : QStringLiteral("010 is '%1'").arg(content);
         }},
        {"a cut field's node is not remembered",
         [](Walk& w) {
             w.click(w.fieldNode(QStringLiteral("100")));
             w.engine.cutSelection();
             const platform::TreeNode* kept = w.state.selection.chosen.fieldnode;
             return !kept || inTree(w.tree, kept) ? QString() : QStringLiteral("fieldnode names a removed node");
         }},
        {"a deleted subfield's field node is not remembered once the field goes",
         [](Walk& w) {
             w.click(w.fieldNode(QStringLiteral("100"))->child(0));
             w.engine.deleteSelection();
             w.click(w.fieldNode(QStringLiteral("100")));
             w.engine.deleteSelection();
             const platform::TreeNode* kept = w.state.selection.chosen.fieldnode;
             return !kept || inTree(w.tree, kept) ? QString() : QStringLiteral("fieldnode names a removed node");
         }},
        {"a paste the record cannot take is refused with its message",
         [](Walk& w) {
             editing::FieldClip& clip = w.clipboard;
             clip.cliptag = QStringLiteral("x10");
             clip.clipcode.clear();
             clip.clipindicators = QStringLiteral("  ");
             clip.clipcontent = QStringLiteral("|ax");
             w.click(w.fieldNode(QStringLiteral("245")));
             const int fields = w.state.editrecord->count();
             w.engine.pasterows();
             w.engine.pasterows();
             return w.state.editrecord->count() == fields && !w.messages.shown.isEmpty()
                        ? QString()
                        : QStringLiteral("%1 fields, %2 messages")
                              .arg(w.state.editrecord->count())
                              .arg(w.messages.shown.size());
         }},
    };
    for (const EngineCase& c : cases) {
        Walk w(QStringLiteral("usmarc"),
               editortest::makeRecord(QStringLiteral("usmarc"), {{"000", "", "nam  8a"},
                                                                 {"010", "  ", "|a   85012345 |bxyz"},
                                                                 {"100", "1 ", "|aCollins, Jack|d1950-"},
                                                                 {"245", "10", "|aHow to program"}}));
        ASSERT_TRUE(
            w.configure(QStringLiteral("[QuillcatClient\\myapp\\configuration\\usmarc\\100]\nrepeat=NR\n"
                                       "[QuillcatClient\\myapp\\configuration\\usmarc\\x10]\nrepeat=R\n")));
        EXPECT_EQ(c.run(w), QString()) << c.name;
        EXPECT_EQ(editortest::recordInvariant(w.ctx.settings, w.state, w.grid, w.tree), QString()) << c.name;
    }
}

// ---- The window walk ----------------------------------------------------------

// A shell world with the editor's windows and the shipped field definitions.
// The editing dialogs answered by the script: the coded-field and leader editors
// give their answer (Cancel by default); the pinyin of a field is the answer put
// into its 200 $A, as the pinyin dialog's choice goes in. The wide walk sets a kind
// of answer instead ("valid", "invalid", "cjk", "bar", "long", "cancel"), which
// every dialog gives in its own form: the text it was opened on kept or changed,
// text of another length, CJK text, text holding "|", or Cancel.
class ScriptedAids : public aids::CatalogAids
{
public:
    QString answer = aids::kDialogCancelled;
    QString kind;
    aids::TemplateChoice chooseTemplate(QWidget* parent, const QString&, const aids::TemplateChoice&) override
    {
        // A template of the window's own format, one the program does not ship, one
        // whose character-set letter is CJK or "|", the chooser's "other file", Cancel.
        auto* window = qobject_cast<Formbm*>(parent);
        const int language = window && window->state().marcformat == QLatin1String("cnmarc") ? 0 : 1;
        aids::TemplateChoice choice;
        if (kind == QLatin1String("valid"))
            choice = {language, 0, 0, QStringLiteral("u")};
        else if (kind == QLatin1String("invalid"))
            choice = {1, 3, 7, QStringLiteral("u")};
        else if (kind == QLatin1String("cjk"))
            choice = {language, 0, 0, QStringLiteral("中")};
        else if (kind == QLatin1String("bar"))
            choice = {1 - language, 1, 1, QStringLiteral("|")};
        else if (kind == QLatin1String("long"))
            choice = {language, 6, 0, QStringLiteral("u")};
        return choice;
    }
    aids::SpecialCharResult pickSpecialChar(QWidget*, const QString&, const QString& text, int caret) override
    {
        static const QHash<QString, QString> picked = {{QStringLiteral("valid"), QStringLiteral("©")},
                                                       {QStringLiteral("cjk"), QStringLiteral("〇")},
                                                       {QStringLiteral("bar"), QStringLiteral("|")},
                                                       {QStringLiteral("long"),
                                                        QStringLiteral("ǂ").repeated(2000)}};
        if (kind == QLatin1String("invalid"))
            return {true, QString(), 0};
        if (!picked.contains(kind))
            return {};
        const QString put = picked.value(kind);
        return {true, text.left(caret) + put + text.mid(caret), caret + int(put.size())};
    }
    QString editCodedField(QWidget*, const aids::CodedFieldRequest& request) override
    {
        return kind.isEmpty() ? answer : codedAnswer(request.text, 15);
    }
    QString editLeader(QWidget*, const QString& text, const QString&) override
    {
        return kind.isEmpty() ? answer : codedAnswer(text, 5);
    }
    QString lookupisbnpublisher(QWidget*, const QString&) override
    {
        static const QHash<QString, QString> found = {
            {QStringLiteral("valid"), QStringLiteral("北京||中华书局||110000")},
            {QStringLiteral("invalid"), QStringLiteral("x")},
            {QStringLiteral("cjk"), QStringLiteral("北京||中华书局||中国")},
            {QStringLiteral("bar"), QStringLiteral("北|京||中华|书局||11|0000")},
            {QStringLiteral("long"), QStringLiteral("北京").repeated(2000) + QStringLiteral("||书局||110000")}};
        return found.value(kind);
    }
    void showIsbnTable(QWidget*) override {}
    bool createpyfield(aids::PinyinEditor& editor, const QString& tag, const QString& code, int) override
    {
        const QString reading = pinyinAnswer();
        if (kind.isEmpty() || reading == aids::kDialogCancelled)
            return false;
        const QString companion = QLatin1Char('|') + code.mid(1, 1).toUpper();
        return editor.insertfield(tag, companion, reading, QStringLiteral("py"), 1);
    }
    bool fieldpinyin(aids::PinyinEditor& editor, const QString&) override
    {
        const QString reading = pinyinAnswer();
        return reading != aids::kDialogCancelled
               && editor.insertfield(QStringLiteral("200"), QStringLiteral("|A"), reading, QStringLiteral("py"),
                                     1);
    }
    bool generatepinyinall(aids::PinyinEditor& editor) override
    {
        return !kind.isEmpty() && fieldpinyin(editor, QString());
    }

private:
    // The coded-field and leader editors' answer: the text they were opened on with
    // a position changed, another length, CJK text, positions filled with "|", a
    // text forty times as long, Cancel.
    QString codedAnswer(const QString& text, int position) const
    {
        QString changed = text;
        if (kind == QLatin1String("valid")) {
            if (changed.size() > position)
                changed[position] = QLatin1Char('c');
            return changed;
        }
        if (kind == QLatin1String("bar")) {
            for (int i = position; i < changed.size(); i += 3)
                changed[i] = QLatin1Char('|');
            return changed.isEmpty() ? QStringLiteral("790315n| acannaabn |a aaa") : changed;
        }
        static const QHash<QString, QString> others = {{QStringLiteral("invalid"), QStringLiteral("12")},
                                                       {QStringLiteral("cjk"), QStringLiteral("中文中文")}};
        if (kind == QLatin1String("long"))
            return text.repeated(40);
        return others.value(kind, aids::kDialogCancelled);
    }
    QString pinyinAnswer() const
    {
        if (kind.isEmpty())
            return answer;
        static const QHash<QString, QString> readings = {{QStringLiteral("valid"), QStringLiteral("zhong wen")},
                                                         {QStringLiteral("invalid"), QString()},
                                                         {QStringLiteral("cjk"), QStringLiteral("中文")},
                                                         {QStringLiteral("bar"), QStringLiteral("zhong|wen")},
                                                         {QStringLiteral("long"),
                                                          QStringLiteral("zhong wen ").repeated(500)}};
        return readings.value(kind, aids::kDialogCancelled);
    }
};

class WindowWorld
{
public:
    WindowWorld()
    {
        services.cataloguing.fileDialogs = &files;
        services.cataloguing.aids = &aids;
        services.dateRecordsOn(QDate(2026, 3, 9));
        editor::registerWindows(env.windows(), services);
        shell::ProgramFolders& folders = shell::shellState().folders;
        folders.programFolder = env.programFolder();
        folders.userDataFolder = env.userDataFolder();
        for (const char* seed : {"fields-usmarc.reg", "fields-cnmarc.reg", "myapp.reg"}) {
            QString error;
            imported = env.settings().importRegFile(
                           QStringLiteral(QUILLON_SETTINGS_SEED "/") + QLatin1String(seed), &error)
                       && imported;
        }
        // The shipped templates, which the template commands read from the program folder.
        const QDir shipped(QStringLiteral(QUILLON_SETTINGS_SEED "/../module"));
        QDir().mkpath(env.programFolder() + QStringLiteral("module"));
        for (const QString& name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), env.programFolder() + QStringLiteral("module/") + name);
        settingsAsImported.emplace(env.settings(), env.root() + QStringLiteral("imported.reg"));
        imported = imported && settingsAsImported->kept();
        programFiles.emplace(env.programFolder());
        userFiles.emplace(env.userDataFolder());
    }
    ~WindowWorld() { editortest::closeAllFormbmWindows(); }

    // Puts back what a walk before left for the next to read, so that a walk fails
    // alone as it failed among others: the settings it wrote (a window's size, column
    // widths, the last file, the template chosen), the files it wrote (a template
    // saved into the user's module folder, which the template commands read before
    // the shipped one, the records it saved or exported), the field clipboard and the
    // text clipboard its cell editors copied to, and the windows' leave to close
    // unasked. What could not be put back, empty when all was.
    QString startWalk()
    {
        services.fields = editing::FieldClip();
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
        shell::shellState().closeWithoutPrompt = false;
        QStringList unset = programFiles->putBack() + userFiles->putBack();
        if (!unset.isEmpty())
            return QStringLiteral("files not put back: ") + unset.join(QStringLiteral(", "));
        QString error;
        return settingsAsImported->putBack(&error) ? QString() : QStringLiteral("settings not put back: ") + error;
    }

    Formbm* open(const QString& format, ColfieldPtr record)
    {
        return gridqtest::openHandedOverFullScreen(env.opener(), format, std::move(record));
    }

    editor::ScriptedFileDialogs files;
    ScriptedAids aids;
    shell::testing::ShellTestEnvironment env;
    // The windows' services over the world, with a clipboard of their own.
    editortest::WindowServices services{env};
    bool imported = true;
    std::optional<shell::testing::SettingsSnapshot> settingsAsImported;
    // The program folder with the shipped templates, the user data folder empty.
    std::optional<shell::testing::FolderSnapshot> programFiles;
    std::optional<shell::testing::FolderSnapshot> userFiles;
};

WindowWorld& windowWorld()
{
    static WindowWorld* world = new WindowWorld; // lives as long as the test program
    return *world;
}

// Whether the window holds an edit that is not in the record yet: an open cell
// editor, an added row, a changed cell, a box whose text the row does not show.
bool editPending(Formbm& w)
{
    const EditorState& s = w.state();
    if (w.gridEditing().editor() || s.pending.add.waits || s.pending.celldirty != 0)
        return true;
    // A code cell shows the bare letter until it is left.
    if (s.layout.fullscreen && s.pending.incell && s.selection.chosen.cursorcol == ColCode)
        return true;
    const platform::GridModel& grid = w.grid();
    if (s.selection.chosen.cursorrow >= 2 && s.selection.chosen.cursorrow < grid.rows()
        && grid.cellData(s.selection.chosen.cursorrow, s.selection.chosen.cursorcol).toInt() == 1)
        return true;
    if (s.layout.fullscreen || s.selection.chosen.currentrow < 2 || s.selection.chosen.currentrow >= grid.rows())
        return false;
    auto* content = w.findChild<platform::ChunkedTextEdit*>(QStringLiteral("rtx1"));
    return content && content->toPlainText() != grid.text(s.selection.chosen.currentrow, ColContent);
}

// A field as the file holds it: tag, indicators and data with its delimiters.
QString fieldText(const FieldPtr& f)
{
    return f->id() + QLatin1Char('/') + f->indicator() + QLatin1Char('/') + f->content();
}

// The fields a file holds against the record's, as a save writes them: the leader
// is the writer's, other libraries' 920 go. The first difference, empty when none.
// waiting: fields of the record a file leaves out as the window shows them.
QString fieldsDiffer(const colfield& record, const colfield& file, const QSet<const field*>& waiting = {})
{
    QStringList held;
    QStringList saved;
    // A template lays out a 001 and 005 without data, which the window shows and a
    // file leaves out (editing/WrittenRecord.h): a zero-length control field is no field.
    for (const FieldPtr& f : record.fields())
        if (!(f->indicator().isEmpty() && f->content().isEmpty() && f->id() != QLatin1String("000"))
            && !waiting.contains(f.get()))
            held << fieldText(f);
    for (const FieldPtr& f : file.fields())
        saved << fieldText(f);
    for (QStringList* list : {&held, &saved}) {
        if (!list->isEmpty() && list->first().startsWith(QLatin1String("000/")))
            list->removeFirst();
    }
    if (!saved.join(QLatin1Char('\n')).contains(QLatin1String("920/")))
        held.removeIf([](const QString& text) { return text.startsWith(QLatin1String("920/")); });
    for (int i = 0; i < std::max(held.size(), saved.size()); ++i) {
        if (held.value(i) == saved.value(i))
            continue;
        // A data field whose subfields were all removed has nothing a file can hold.
        const bool empty = held.value(i).endsWith(QLatin1Char('/'));
        return QStringLiteral("field %1%4: record '%2', file '%3'")
            .arg(i + 1)
            .arg(held.value(i), saved.value(i), empty ? QStringLiteral(" without data") : QString());
    }
    return QString();
}

// A new field given its tag alone (add field, a tag typed) waits, its row marked
// added, for Add subfield to give it its first subfield: the record holds it as the
// tag's commit made it, and a file leaves it out (editing/WrittenRecord.h). A save
// takes it out of the window as well, which the save's own checks hold it to (the
// file is the record, no row is still marked added).
QSet<const field*> waitingWithoutData(Formbm& w)
{
    QSet<const field*> waiting;
    QHash<QString, int> seen;
    for (const FieldPtr& f : w.state().editrecord->fields()) {
        int occurrence = seen[f->id()]++;
        if (f->id() == QLatin1String("000") || !f->content().isEmpty())
            continue;
        for (int row = 2; row < w.grid().rows(); ++row) {
            if (w.grid().text(row, ColTag) != f->id() || !w.grid().text(row, ColCode).isEmpty()
                || occurrence-- > 0)
                continue;
            if (w.grid().text(row, ColStatus) == QLatin1String("add"))
                waiting.insert(f.get());
            break;
        }
    }
    return waiting;
}

// What a save of the window writes, read back with the record reader, against
// the record and against what the window shows.
QString savedDiffers(Formbm& w)
{
    WindowWorld& world = windowWorld();
    RecordFiles files(w.context(), world.env.programFolder(), world.env.userDataFolder());
    Iso2709WriteStatus status;
    const QByteArray bytes = files.recordBytes(QStringLiteral("utf-8"), false, status);
    // Long texts typed again and again make a field or record longer than a file can
    // hold, and deleting every field leaves the leader alone, which is no record: a
    // save refuses either and says why (WideWalk::save holds the window to it).
    using Cause = Iso2709WriteStatus::Cause;
    if (status.cause == Cause::FieldTooLong || status.cause == Cause::RecordTooLong
        || status.cause == Cause::NoFields)
        return QString();
    if (status.errorNumber != 0)
        return QStringLiteral("the record cannot be written (error %1: %2)")
            .arg(status.errorNumber)
            .arg(recordWriteCause(status));
    const QString format = w.state().marcformat;
    const ColfieldPtr back = readIso2709(format == QLatin1String("usmarc") ? QStringLiteral("unicode(utf-8)")
                                                                           : QStringLiteral("utf-8"),
                                         format, true, bytes);
    if (!back)
        return QStringLiteral("the written record does not read back");
    const QSet<const field*> waiting = waitingWithoutData(w);
    if (const QString differs = fieldsDiffer(*w.state().editrecord, *back, waiting); !differs.isEmpty())
        return QStringLiteral("saved: ") + differs;
    // The rows of a template's empty control fields, and of fields waiting for their
    // first subfield, stand for no field of the file.
    if (!waiting.isEmpty())
        return QString();
    for (const FieldPtr& f : w.state().editrecord->fields())
        if (f->indicator().isEmpty() && f->content().isEmpty() && f->id() != QLatin1String("000"))
            return QString();
    EditorState copy;
    copy.marcformat = format;
    copy.editrecord = back;
    QString differs = editortest::recordInvariant(w.context().settings, copy, w.grid(), w.treeModel());
    if (!differs.isEmpty() && differs.contains(QLatin1String("000")))
        differs.clear();
    return differs.isEmpty() ? QString() : QStringLiteral("saved: ") + differs;
}

// Why the writer refuses the record a save to path writes (in the text form if
// simpletext), as the refusal names it; empty when it writes, or refuses for a
// reason the cataloguer cannot mend.
QString refusedCause(Formbm& w, const QString& path, bool simpletext)
{
    WindowWorld& world = windowWorld();
    RecordFiles files(w.context(), world.env.programFolder(), world.env.userDataFolder());
    const QString charset = writeCharsetForPath(path);
    Iso2709WriteStatus status;
    files.recordBytes(simpletext && charset.isEmpty() ? QStringLiteral("GBK") : charset, simpletext, status);
    return status.errorNumber == 0 ? QString() : recordWriteCause(status);
}

// No row still marked added once the record is saved.
QString addedAfterSave(Formbm& w)
{
    for (int row = 2; row < w.grid().rows(); ++row) {
        if (w.grid().text(row, ColStatus) == QLatin1String("add"))
            return QStringLiteral("row %1 still marked added after the save").arg(row);
    }
    return QString();
}

// With an edit pending, the cells the user has left: all but the open row's
// show what the record holds. An added row, or a tag being typed, has no
// field of the record to show yet.
QString closedCellsDiffer(Formbm& w)
{
    const EditorState& s = w.state();
    if (s.pending.add.waits || s.selection.chosen.cursorcol == ColTag)
        return QString();
    const int open = w.gridEditing().editor() ? w.gridView().row() : s.selection.chosen.cursorrow;
    const QString differs = editortest::recordInvariant(w.context().settings, s, w.grid(), w.treeModel(), open);
    return differs.isEmpty() ? QString() : QStringLiteral("closed cell: ") + differs;
}

// Where typed keys go: the widget with the focus in full-screen editing. The
// boxes of the normal layout have their own tests; the walk gives their keys
// to the grid.
QWidget* focusTarget(Formbm& w)
{
    QWidget* focus = QApplication::focusWidget();
    if (!w.state().layout.fullscreen || !focus || !w.isAncestorOf(focus))
        return &w.gridView();
    return focus;
}

void typeInto(QWidget* target, const QString& text)
{
    if (text.at(0).unicode() < 128) {
        QTest::keyClicks(target, text);
        return;
    }
    QInputMethodEvent ime;
    ime.setCommitString(text);
    QApplication::sendEvent(target, &ime);
}

// Saving, copying and switching the layout with a cell editor open take the
// editor's text through the window's own path; the walk commits it first so
// that what it checks is the command itself.
bool commitOpenEditor(Formbm& w)
{
    if (w.gridEditing().editor() && w.gridView().row() >= 2)
        gridqtest::enter(w, w.gridView().row(), ColCaption); // the cell is left
    QApplication::processEvents();
    return !w.gridEditing().editor(); // a refused commit keeps it open
}

// One step of the window walk; its name for the report.
QString windowStep(Formbm& w, std::mt19937& random, const QString& savePath)
{
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    static const QStringList texts = {QStringLiteral("1"),  QStringLiteral("a"), QStringLiteral("|"),
                                      QStringLiteral("中"), QStringLiteral(" "), QStringLiteral("_"),
                                      QStringLiteral("b"),  QStringLiteral("0")};
    static const QList<QPair<Qt::Key, const char*>> keys = {{Qt::Key_Return, "Enter"},  {Qt::Key_Tab, "Tab"},
                                                            {Qt::Key_Up, "Up"},         {Qt::Key_Down, "Down"},
                                                            {Qt::Key_Delete, "Delete"}, {Qt::Key_F2, "F2"}};
    static const QStringList commands = {QStringLiteral("pop_addzd"),  QStringLiteral("pop_addsubzd"),
                                         QStringLiteral("pop_delete"), QStringLiteral("pop_cut"),
                                         QStringLiteral("pop_copy"),   QStringLiteral("pop_paste"),
                                         QStringLiteral("mnurestore")};
    const int rows = w.grid().rows();
    switch (pick(12)) {
    case 0:
    case 1:
    case 2: {
        const int row = 2 + pick(rows - 2);
        const int col = 1 + pick(5);
        gridqtest::enter(w, row, col);
        return QStringLiteral("cell %1 %2").arg(row).arg(col);
    }
    case 3:
    case 4: {
        const QString text = texts[pick(int(texts.size()))];
        typeInto(focusTarget(w), text);
        return QStringLiteral("type '%1'").arg(text);
    }
    case 5: {
        const auto& key = keys[pick(int(keys.size()))];
        QTest::keyClick(focusTarget(w), key.first);
        return QStringLiteral("key %1").arg(QLatin1String(key.second));
    }
    case 6:
    case 7: {
        const QString command = commands[pick(int(commands.size()))];
        if (command == QLatin1String("pop_copy") && !commitOpenEditor(w))
            return QStringLiteral("pop_copy (editor kept)");
        w.runCommand(command);
        return command;
    }
    case 8: {
        // A click on a node the tree shows (full-screen editing covers the tree).
        const int nodes = w.treeModel().count();
        platform::TreeNode* node = w.treeModel().nodeAt(1 + pick(nodes));
        platform::KeyedTreeView& tree = w.treeView();
        const QModelIndex index = node ? w.treeModel().modelIndex(node) : QModelIndex();
        if (!index.isValid())
            return QStringLiteral("tree click (none)");
        tree.scrollTo(index);
        const QPoint at = tree.visualRect(index).center();
        QWidget* hit = QApplication::widgetAt(tree.viewport()->mapToGlobal(at));
        if (!tree.isVisible() || hit != tree.viewport())
            return QStringLiteral("tree click (covered)");
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return QStringLiteral("tree click %1").arg(node->key());
    }
    case 9:
        if (!commitOpenEditor(w))
            return QStringLiteral("layout (editor kept)");
        w.switchFullScreen();
        return QStringLiteral("layout");
    case 10:
        if (!commitOpenEditor(w))
            return QStringLiteral("save (editor kept)");
        QFile::remove(savePath);
        windowWorld().files.queue(savePath);
        w.runCommand(QStringLiteral("mnusaveas1"));
        return QFile::exists(savePath) ? QStringLiteral("save") : QStringLiteral("save (not written)");
    default: {
        // The window's own shortcuts for the same commands.
        static const Qt::Key shortcuts[] = {Qt::Key_A, Qt::Key_Z, Qt::Key_D};
        const Qt::Key key = shortcuts[pick(3)];
        QTest::keyClick(focusTarget(w), key, Qt::ControlModifier);
        return QStringLiteral("Ctrl+%1").arg(QChar(key));
    }
    }
}

// The first difference after the steps done so far, empty when none.
QString stepDiffers(Formbm& w, const QString& step)
{
    if (editPending(w))
        return closedCellsDiffer(w);
    QString difference = editortest::recordInvariant(w.context().settings, w.state(), w.grid(), w.treeModel());
    if (difference.isEmpty())
        difference = savedDiffers(w);
    if (difference.isEmpty() && step == QLatin1String("save"))
        difference = addedAfterSave(w);
    return difference;
}

void traceStep(Formbm* w, int step, const QString& done)
{
    const EditorState& s = w->state();
    std::fprintf(stderr,
                 "%d %s: view %d,%d full %d kind %d adding %d dirty %d cursor %d,%d current %d editor %d | %s\n",
                 step, qPrintable(done), w->gridView().row(), w->gridView().col(), s.layout.fullscreen,
                 int(s.selection.chosen.rowkind), s.pending.add.waits, s.pending.celldirty,
                 s.selection.chosen.cursorrow, s.selection.chosen.cursorcol, s.selection.chosen.currentrow,
                 w->gridEditing().editor() != nullptr,
                 qPrintable(editortest::recordInvariant(w->context().settings, s, w->grid(), w->treeModel())));
    if (qEnvironmentVariable("QUILLON_EDIT_WALK_TRACE") == QLatin1String("2")) {
        for (int r = 2; r < w->grid().rows() && r < 12; ++r)
            std::fprintf(stderr, "   %d %s\n", r,
                         qPrintable(w->grid().rowTexts(r).mid(2, 4).join(QLatin1Char('\t'))));
        for (const FieldPtr& f : s.editrecord->fields())
            std::fprintf(stderr, "   = %s %s\n", qPrintable(f->id()), qPrintable(f->content()));
    }
}

// One walk; its failure ("step N: difference" and the steps done), empty when none.
QString windowWalk(const QString& format, const ColfieldPtr& record, unsigned seed, int steps,
                   QString* difference = nullptr)
{
    WindowWorld& world = windowWorld();
    if (const QString unset = world.startWalk(); !unset.isEmpty())
        return unset;
    Formbm* w = world.open(format, copyRecord(*record, format));
    if (!w)
        return QStringLiteral("no window");
    std::mt19937 random(seed);
    const QString savePath = world.env.userDataFolder()
                             + (format == QLatin1String("usmarc") ? QStringLiteral("walk.usf")
                                                                  : QStringLiteral("walk.csf"));
    QStringList done;
    QString failure;
    for (int step = 0; step < steps && failure.isEmpty(); ++step) {
        world.env.messages().shown.clear();
        done << windowStep(*w, random, savePath);
        QApplication::processEvents();
        if (qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_TRACE"))
            traceStep(w, step, done.back());
        const QString differs = stepDiffers(*w, done.back());
        if (differs.isEmpty())
            continue;
        if (difference)
            *difference = differs;
        failure =
            QStringLiteral("step %1: %2\n  after: %3").arg(step).arg(differs, done.join(QStringLiteral(", ")));
    }
    editortest::closeAllFormbmWindows();
    return failure;
}

// A failure's class: its text without the numbers and quoted texts that differ from walk to walk.
QString faultClass(const QString& difference)
{
    QString text = difference;
    text.replace(QRegularExpression(QStringLiteral("'[^']*'")), QStringLiteral("'…'"));
    text.replace(QRegularExpression(QStringLiteral("u?[0-9]+")), QStringLiteral("N"));
    return text;
}

QList<QPair<QString, ColfieldPtr>> walkRecords()
{
    QList<QPair<QString, ColfieldPtr>> records;
    const QList<ColfieldPtr> samples = readAll(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"),
                                               QStringLiteral("usmarc"));
    for (int i = 0; i < samples.size() && i < 3; ++i)
        records << qMakePair(QStringLiteral("usmarc"), samples[i]);
    records << qMakePair(QStringLiteral("cnmarc"),
                         editortest::makeRecord(QStringLiteral("cnmarc"),
                                                {{"001", "", "012000001"},
                                                 {"005", "", "20260309101010.0"},
                                                 {"010", "  ", "|a978-7-01-000000-1|dCNY20.00"},
                                                 {"099", "  ", "|aCAL 012000001"},
                                                 {"100", "  ", "|a20260309d2026    em y0chiy50      ea"},
                                                 {"200", "1 ", "|a中文书名|f张三著"},
                                                 {"300", "  ", "|a附注"},
                                                 {"701", " 0", "|a张三|4著"},
                                                 {"920", "  ", "|aCAL01|z1"}}));
    return records;
}

TEST(RandomWindowEdits, EveryCommandInBothLayoutsKeepsRecordTreeGridAndFileInStep)
{
    ASSERT_TRUE(windowWorld().imported);
    const QList<QPair<QString, ColfieldPtr>> records = walkRecords();
    ASSERT_GE(records.size(), 2);
    const unsigned walks = walksPerRecord(2);
    const bool soak = soakMode();
    QMap<QString, QStringList> classes;
    int walked = 0;
    int failed = 0;
    auto run = [&](int i, unsigned k, unsigned offset) {
        const unsigned seed = 5000u + offset + unsigned(i) * 1000u + k;
        if (!seedRuns(seed))
            return;
        ++walked;
        QString difference;
        const QString failure = windowWalk(records[i].first, records[i].second, seed, 60, &difference);
        if (failure.isEmpty())
            return;
        ++failed;
        if (!soak)
            ADD_FAILURE() << qPrintable(records[i].first) << " seed " << seed << " " << failure.toStdString();
        classes[faultClass(difference)] << QStringLiteral("%1").arg(seed);
        std::fprintf(stderr, "fault seed %u: %s\n", seed, qPrintable(difference));
    };
    // Soak walks that once failed (record index, walk): a tag cell edited again
    // after its commit was refused; a refused new subfield code that gave its row up;
    // typing after a cut or delete, whose removal had shifted the grid cursor off the
    // selection; a tree click while a code was typed in a cell. Then: a cut last
    // subfield, a row still added after a save, a "|" ending typed data, a lone "|" in a
    // field row, one character typed into 001, a changed code's leading blanks, a closed
    // code cell showing its bare letter, "|" in an open code cell before Ctrl+D. Then,
    // from a soak further on: a second add after a new subfield given up by its code, a
    // code cleared in its editor and kept by Tab; a new field committed with its tag alone;
    // blanks alone typed over a CNMARC 100; a click on the row moved up where a given-up
    // new subfield's neighbour had been, into its content and into its code.
    const QList<QPair<int, unsigned>> replays = {{0, 101},    {0, 138},    {2, 8},      {2, 111},    {3, 17},
                                                 {0, 0},      {0, 10},     {0, 24},     {0, 13},     {0, 38},
                                                 {1, 175},    {2, 198},    {0, 228},    {0, 271},    {0, 400093},
                                                 {3, 400090}, {1, 500023}, {3, 700225}, {0, 700025}, {2, 700038}};
    for (const auto& [i, k] : replays) {
        if (i < records.size() && k >= walks)
            run(i, k, 0);
    }
    const unsigned offset = windowSeedOffset();
    for (int i = 0; i < records.size() && (soak || failed == 0); ++i) {
        for (unsigned k = 0; k < walks && (soak || failed == 0); ++k)
            run(i, k, offset);
    }
    if (!soak)
        return;
    std::fprintf(stderr, "soak: %d walks, %d failed\n", walked, failed);
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        std::fprintf(stderr, "  %lld × %s (first: seed %s)\n", qlonglong(it.value().size()), qPrintable(it.key()),
                     qPrintable(it.value().first()));
    EXPECT_EQ(failed, 0) << failed << " of " << walked << " walks failed";
}


// ---- Command sequences that broke the window once ------------------------------

// Clicks the tree node of tag's first field as the user does (the normal layout shows the tree).
void clickNode(Formbm& w, const QString& tag)
{
    for (int i = 1; i <= w.treeModel().count(); ++i) {
        platform::TreeNode* node = w.treeModel().nodeAt(i);
        if (TreeNavigator::nodeKind(node) != RowKind::Field || TreeNavigator::nodeTag(node) != tag)
            continue;
        platform::KeyedTreeView& tree = w.treeView();
        const QModelIndex index = w.treeModel().modelIndex(node);
        tree.scrollTo(index);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualRect(index).center());
        return;
    }
}

// Runs one script step on the window: "row TAG" clicks the caption cell of the
// first field row of TAG ("row record" the record row), "cell TAG CODE COL"
// enters a subfield's cell (CODE "-": the field row's), "at ROW COL" a cell by its place, "node TAG" clicks
// the tree node of TAG's first field, "answer TEXT" is what the editing dialogs answer next, "reply Cancel" answers the next question so, "heading TEXT" the authority find window's answer for the selected field, "cmd NAME" runs a command, "key NAME" presses Enter,
// F2, Tab, Delete, Backspace or Ctrl+A/Z/D on the widget with the focus, "type TEXT" types,
// "layout" switches the layout and "save" saves to the world's file.
void scriptStep(Formbm& w, const QString& step, const QString& savePath)
{
    const QStringList words = step.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("row")) {
        const int row = words.value(1) == QLatin1String("record") ? 1 : gridqtest::rowOf(w, words.value(1));
        gridqtest::enter(w, row, ColCaption);
    } else if (verb == QLatin1String("cell")) {
        const QString code = words.value(2) == QLatin1String("-") ? QString() : words.value(2);
        gridqtest::enter(w, gridqtest::rowOf(w, words.value(1), code), words.value(3).toInt());
    } else if (verb == QLatin1String("at")) {
        gridqtest::enter(w, words.value(1).toInt(), words.value(2).toInt());
    } else if (verb == QLatin1String("reply")) {
        windowWorld().env.messages().queueAnswer(platform::Answer::Cancel);
    } else if (verb == QLatin1String("heading")) {
        // As the authority find window answers a lookup of the selected field: the
        // heading is written into the picked field, which the window then applies.
        EditorState& s = w.state();
        s.authority.authoritynode = s.selection.chosen.currentnode;
        auto picked = std::make_shared<colfield>();
        picked->marctype = s.marcformat;
        picked->append(TreeNavigator::nodeTag(s.selection.chosen.currentnode), QStringLiteral("  "), step.mid(8),
                       s.marcformat, QStringLiteral("nothing"));
        s.authority.pickedfield = picked;
        w.headingReceiver()->applyPickedField();
    } else if (verb == QLatin1String("answer")) {
        windowWorld().aids.answer = step.mid(7);
    } else if (verb == QLatin1String("node")) {
        clickNode(w, words.value(1));
    } else if (verb == QLatin1String("cmd")) {
        w.runCommand(words.value(1));
    } else if (verb == QLatin1String("key")) {
        static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("F2"), {Qt::Key_F2, Qt::NoModifier}},
            {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
            {QStringLiteral("Delete"), {Qt::Key_Delete, Qt::NoModifier}},
            {QStringLiteral("Ctrl+A"), {Qt::Key_A, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+Z"), {Qt::Key_Z, Qt::ControlModifier}},
            {QStringLiteral("Ctrl+D"), {Qt::Key_D, Qt::ControlModifier}},
            {QStringLiteral("Backspace"), {Qt::Key_Backspace, Qt::NoModifier}}};
        const auto key = keys.value(words.value(1));
        QTest::keyClick(focusTarget(w), key.first, key.second);
    } else if (verb == QLatin1String("type")) {
        typeInto(focusTarget(w), step.mid(5));
    } else if (verb == QLatin1String("layout")) {
        w.switchFullScreen();
    } else if (verb == QLatin1String("save")) {
        windowWorld().files.queue(savePath);
        w.runCommand(QStringLiteral("mnusaveas1"));
    }
    QApplication::processEvents();
}

struct SequenceCase
{
    const char* name;
    QStringList steps;
    // Checks after the last step besides the agreement of record, views and file.
    std::function<QString(Formbm&, const ColfieldPtr& saved)> check;
    // The record the steps start from: the first MARC 21 sample, or the walks' CNMARC record.
    const char* format = "usmarc";
    // Which MARC 21 sample the steps start from.
    int sample = 0;
    // Changes the record before the window opens it (as a file holding it would give it).
    std::function<void(const ColfieldPtr&)> prepare = {};
};

// The record as a file holding tag's first subfield with data would give it: the
// data may hold a "|", which the text form cannot tell from a delimiter.
std::function<void(const ColfieldPtr&)> firstSubfieldHolds(const char* tag, const char* data)
{
    return [tag, data](const ColfieldPtr& record) {
        for (const FieldPtr& f : record->fields())
            if (f->id() == QLatin1String(tag)) {
                f->subfields()->Item(1)->subcontent = QString::fromUtf8(data);
                break;
            }
        const QByteArray bytes = writeIso2709(QStringLiteral("utf-8"), record->marctype, *record);
        const ColfieldPtr back = readIso2709(QStringLiteral("utf-8"), record->marctype, true, bytes);
        ASSERT_TRUE(back);
        *record = *back;
    };
}

// The record as a file without tag would give it.
std::function<void(const ColfieldPtr&)> withoutField(const char* tag)
{
    return [tag](const ColfieldPtr& record) {
        for (int i = record->count(); i >= 1; --i)
            if (record->Item(i)->id() == QLatin1String(tag))
                record->remove(i);
    };
}

ColfieldPtr readSaved(const QString& path, const QString& format)
{
    const QList<ColfieldPtr> records = readAll(path, QStringLiteral("utf-8"), format);
    return records.isEmpty() ? nullptr : records.first();
}

QString leaderOf(const ColfieldPtr& record)
{
    return record && record->count() > 0 && record->Item(1)->id() == QLatin1String("000")
               ? record->Item(1)->content()
               : QString();
}

// No field tag in the record, the grid or the saved file.
QString noField(Formbm& w, const ColfieldPtr& saved, const QString& tag)
{
    if (!gridqtest::fieldText(w, tag).isEmpty() || gridqtest::rowOf(w, tag) > 0)
        return QStringLiteral("%1 stays in the window").arg(tag);
    for (const FieldPtr& f : saved ? saved->fields() : QList<FieldPtr>())
        if (f->id() == tag)
            return QStringLiteral("%1 saved").arg(tag);
    return saved ? QString() : QStringLiteral("nothing saved");
}

// Tag's subfield code holds data as one subfield in the record, the grid, the saved
// file and a window opened on that file.
QString heldAlone(Formbm& w, const ColfieldPtr& saved, const QString& tag, const QString& code,
                  const QString& data)
{
    auto holds = [&](const colfield& record) {
        for (const FieldPtr& f : record.fields()) {
            if (f->id() != tag || !f->subfields())
                continue;
            for (const SubfieldPtr& sub : f->subfields()->items())
                if (sub->subid == code)
                    return sub->subcontent == data;
        }
        return false;
    };
    auto shows = [&](Formbm& window) {
        const int row = gridqtest::rowOf(window, tag, code);
        return row > 0 && window.grid().text(row, ColContent) == data;
    };
    if (!holds(*w.state().editrecord) || !shows(w))
        return QStringLiteral("the window splits %1 %2").arg(tag, code);
    if (!saved || !holds(*saved))
        return QStringLiteral("the file splits %1 %2").arg(tag, code);
    Formbm* reopened = windowWorld().open(w.state().marcformat, saved);
    if (!reopened || !holds(*reopened->state().editrecord) || !shows(*reopened))
        return QStringLiteral("the window opened on the file splits %1 %2").arg(tag, code);
    const QString differs = editortest::recordInvariant(reopened->context().settings, reopened->state(),
                                                        reopened->grid(), reopened->treeModel());
    return differs.isEmpty() ? QString() : QStringLiteral("reopened: ") + differs;
}

// Tag is held as expected (indicators and content) by the window, the saved file and a
// window opened on that file, after the question about its date of entry.
QString datedAlike(Formbm& w, const ColfieldPtr& saved, const QString& tag, const QString& expected)
{
    const QString question = tag + QStringLiteral("的定长数据没有录入日期,将填入当天日期,是否继续?");
    if (!windowWorld().env.messages().texts().contains(question))
        return QStringLiteral("%1: not asked").arg(tag);
    auto held = [&tag](const colfield& record) {
        for (const FieldPtr& f : record.fields())
            if (f->id() == tag)
                return f->indicator() + QLatin1Char('/') + f->content();
        return QString();
    };
    const QString shown = held(*w.state().editrecord);
    const QString filed = saved ? held(*saved) : QString();
    Formbm* reopened = windowWorld().open(w.state().marcformat, saved);
    const QString again = reopened ? held(*reopened->state().editrecord) : QString();
    if (shown == expected && filed == expected && again == expected)
        return QString();
    return QStringLiteral("%1: window '%2', file '%3', reopened '%4'").arg(tag, shown, filed, again);
}

TEST(WindowCommandSequences, KeepRecordAndViewsWholeAndNeverCrash)
{
    const QList<ColfieldPtr> samples = readAll(QStringLiteral(QUILLON_SAMPLE_RECORDS), QStringLiteral("utf-8"),
                                               QStringLiteral("usmarc"));
    ASSERT_FALSE(samples.isEmpty());
    const ColfieldPtr sample = samples.first();
    const int fields = sample->count();
    auto fieldsKept = [fields](Formbm& w, const ColfieldPtr&) {
        return w.state().editrecord->count() == fields
                   ? QString()
                   : QStringLiteral("%1 fields, %2 before").arg(w.state().editrecord->count()).arg(fields);
    };
    // The subfield row a second add opened stands behind 040's last subfield, and the
    // field row's code cell stays empty.
    auto addedBehind040 = [](Formbm& w, const ColfieldPtr&) {
        const int field = gridqtest::rowOf(w, QStringLiteral("040"));
        const int added = w.state().pending.add.waits ? w.state().pending.add.row : -1;
        const int behind = gridqtest::rowOf(w, QStringLiteral("040"), QStringLiteral("|c")) + 1;
        const QString code = w.grid().text(field, ColCode);
        return added == behind && behind > field + 1 && code.isEmpty()
                   ? QString()
                   : QStringLiteral("added row %1, behind 040 is %2, 040's code cell '%3'")
                         .arg(added)
                         .arg(behind)
                         .arg(code);
    };
    auto noWaitingRow = [](Formbm& w, const ColfieldPtr& saved) {
        if (w.state().pending.add.waits || w.state().pending.add.forfield)
            return QStringLiteral("a row still waits to be added");
        for (int row = 2; row < w.grid().rows(); ++row)
            if (w.grid().rowData(row).toInt() == 0)
                return QStringLiteral("row %1 has no node").arg(row);
        const QString added = addedAfterSave(w);
        return added.isEmpty() && saved ? QString() : added + QStringLiteral(" saved %1").arg(bool(saved));
    };
    // The 500 retagged 650 holds the note it held (and a subfield pasted into it), in the
    // window and the file, and no 500 is left.
    auto retaggedAs = [](const char* note) {
        return [expected = QString::fromUtf8(note)](Formbm& w, const ColfieldPtr& saved) {
            auto held = [](const colfield* record) {
                QStringList texts;
                for (const FieldPtr& f : record ? record->fields() : QList<FieldPtr>())
                    if (f->id() == QLatin1String("650") || f->id() == QLatin1String("500"))
                        texts << f->id() + QLatin1Char(' ') + f->content();
                return texts;
            };
            // In either order: where the retagged field goes is not what is checked.
            QStringList shown = held(w.state().editrecord.get());
            QStringList filed = held(saved.get());
            shown.sort();
            filed.sort();
            QStringList want = {QStringLiteral("650 |aCartography|xData processing."),
                                QStringLiteral("650 ") + expected};
            want.sort();
            return shown == want && filed == want
                       ? QString()
                       : QStringLiteral("window '%1', file '%2'")
                             .arg(shown.join(QLatin1Char(';')), filed.join(QLatin1Char(';')));
        };
    };
    const auto retaggedScale = retaggedAs("|aScale of maps ca. 1:1,000,000.");
    const std::vector<SequenceCase> cases = {
        // A blank added row cancelled by a command whose row removal moves the cell cursor.
        {"add field on the record row, delete", {"row record", "cmd pop_addzd", "cmd pop_delete"}, fieldsKept},
        {"add field on 245, Ctrl+A then Ctrl+D",
         {"row 245", "key Ctrl+A", "key Ctrl+D"},
         [fields](Formbm& w, const ColfieldPtr&) {
             return gridqtest::rowOf(w, QStringLiteral("245")) > 0 && w.state().editrecord->count() == fields
                        ? QString()
                        : QStringLiteral("245 left the grid");
         }},
        {"add field on the leader, cut, delete, save",
         {"row 000", "cmd pop_addzd", "cmd pop_cut", "cmd pop_delete", "save"},
         [sample](Formbm&, const ColfieldPtr& saved) {
             // A MARC 21 file in UTF-8 says so at leader/09 (the fifth of the seven).
             QString expected = leaderOf(sample);
             expected[4] = QLatin1Char('a');
             return leaderOf(saved) == expected ? QString()
                                                : QStringLiteral("leader saved as '%1'").arg(leaderOf(saved));
         }},
        // 恢复原记录 after a subfield row went rebuilds the tree the view shows.
        {"delete 850 $a, restore the record",
         {"cell 850 |a 4", "key Ctrl+D", "cmd mnurestore", "row 245"},
         {},
         "usmarc",
         13},
        {"delete 850 $a in the normal layout, restore",
         {"layout", "cell 850 |a 4", "cmd pop_delete", "cmd mnurestore", "row 245"},
         {},
         "usmarc",
         13},
        // Data that ends in "|" read from a file: the grid split the field's text form and
        // showed a field tagged by the data's last character.
        {"263 $a holding 650|, its rows in both layouts, save",
         {"row 263", "cell 263 |a 5", "key Enter", "layout", "row 263", "row 245", "layout", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             for (int row = 2; row < w.grid().rows(); ++row)
                 if (w.grid().text(row, ColTag) == QLatin1String("1"))
                     return QStringLiteral("row %1 is tagged 1").arg(row);
             QString stored;
             for (const FieldPtr& f : saved ? saved->fields() : QList<FieldPtr>())
                 if (f->id() == QLatin1String("263"))
                     stored = f->subfields()->Item(1)->subcontent;
             return stored == QStringLiteral("650|") ? QString()
                                                     : QStringLiteral("263 $a saved as '%1'").arg(stored);
         },
         "usmarc",
         0,
         firstSubfieldHolds("263", "650|")},
        // The removed field's node is not used again after a layout switch.
        {"cut a field, switch layouts, add subfield",
         {"row 245", "cmd pop_cut", "layout", "layout", "row 260", "cmd pop_addsubzd"},
         {}},
        {"delete a field, switch layouts, delete",
         {"row 245", "cmd pop_delete", "layout", "layout", "cmd pop_delete"},
         {}},
        {"cut a field, switch layouts, paste",
         {"row 245", "cmd pop_cut", "layout", "layout", "row 260", "cmd pop_paste"},
         {}},
        // Add subfield across rows, and typed into the code cell.
        {"add subfield three times across rows",
         {"row 245", "cmd pop_addsubzd", "row 260", "cmd pop_addsubzd", "row 300", "cmd pop_addsubzd"},
         fieldsKept},
        {"add subfield, then |, F2, Enter", {"row 245", "cmd pop_addsubzd", "type |", "key F2", "key Enter"}, {}},
        {"copy, paste twice", {"row 260", "cmd pop_copy", "cmd pop_paste", "cmd pop_paste"}, {}},
        // A subfield code the field may hold once, which it has: refused, and not in the record.
        {"add subfield a second $a to 245",
         {"row 245", "cmd pop_addsubzd", "key Enter", "row 260", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             const QString shown = gridqtest::fieldText(w, QStringLiteral("245"));
             QString stored;
             for (const FieldPtr& f : saved ? saved->fields() : QList<FieldPtr>())
                 if (f->id() == QLatin1String("245"))
                     stored = f->content();
             return shown == QStringLiteral("10|aHow to program a computer")
                            && stored == QStringLiteral("|aHow to program a computer")
                        ? QString()
                        : QStringLiteral("245 is '%1', saved '%2'").arg(shown, stored);
         }},
        // A "|" typed over the code of an added subfield leaves it without a code: the
        // row goes when its cell is left, and no later commit keeps it in the grid alone.
        {"add subfield, | over its code, leave, Tab",
         {"cell 040 |a 1", "key Ctrl+Z", "type |", "cell 260 |a 5", "cell 050 |a 2", "key Tab"},
         [fields](Formbm& w, const ColfieldPtr&) {
             if (w.state().pending.add.waits || w.gridEditing().editor())
                 return QStringLiteral("the added row is still being added");
             return gridqtest::fieldText(w, QStringLiteral("040")) == QStringLiteral("  |aDLC|cDLC")
                            && w.state().editrecord->count() == fields
                        ? QString()
                        : QStringLiteral("040 is '%1'").arg(gridqtest::fieldText(w, QStringLiteral("040")));
         }},
        // Indicators the commit refuses, then a command that adds nothing: the refused text
        // is given up with its editor, not written into the cell by the next move.
        {"refused indicators, add subfield, layout",
         {"cell 100 - 3", "type _", "cmd pop_addsubzd", "layout"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString shown = w.grid().text(gridqtest::rowOf(w, QStringLiteral("100")), ColIndicators);
             return gridqtest::fieldText(w, QStringLiteral("100")).startsWith(QStringLiteral("10|"))
                            && shown == QStringLiteral("10")
                        ? QString()
                        : QStringLiteral("100 is '%1', shown '%2'")
                              .arg(gridqtest::fieldText(w, QStringLiteral("100")), shown);
         }},
        // A copy settles the pending edit and leaves the cell: a code typed there then is still
        // the subfield's code.
        {"delete a subfield, copy, type a code, leave",
         {"cell 040 |a 4", "key Ctrl+D", "cmd pop_copy", "type b", "cell 050 - 2"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("040"));
             return stored == QStringLiteral("  |bDLC") ? QString() : QStringLiteral("040 is '%1'").arg(stored);
         }},
        // The click that removes an untouched added row lands on the row moved up under it.
        {"add field, click below, type, add subfield",
         {"at 3 4", "key Ctrl+A", "at 10 5", "type 1b", "cmd pop_addsubzd"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString shown = w.grid().text(gridqtest::rowOf(w, QStringLiteral("003")), ColContent);
             return shown == QStringLiteral("DLC") ? QString() : QStringLiteral("003 shows '%1'").arg(shown);
         }},
        // A retag the definitions refuse (找不到该字段设置) puts the old tag back in the cell.
        {"retag 245 to a tag without settings, leave",
         {"cell 245 - 2", "type 249", "key Enter", "row 260"},
         [](Formbm& w, const ColfieldPtr&) {
             return gridqtest::rowOf(w, QStringLiteral("249")) <= 0
                            && gridqtest::rowOf(w, QStringLiteral("245")) > 0
                        ? QString()
                        : QStringLiteral("the grid shows 249, the record 245");
         }},
        // A tag typed over the leader's: the leader is no field to retag. It blanked the
        // leader's coded positions and added the field with the leader's text.
        {"type 500 over the leader's tag, leave, save",
         {"cell 000 - 2", "type 500", "key Enter", "row 245", "save"},
         [sample, fields](Formbm& w, const ColfieldPtr& saved) {
             QString expected = leaderOf(sample);
             expected[4] = QLatin1Char('a');
             if (leaderOf(saved) != expected || gridqtest::rowOf(w, QStringLiteral("500")) > 0
                 || w.state().editrecord->count() != fields || w.grid().text(2, ColTag) != QLatin1String("000"))
                 return QStringLiteral("leader saved as '%1', %2 fields, row 2 tagged '%3'")
                     .arg(leaderOf(saved))
                     .arg(w.state().editrecord->count())
                     .arg(w.grid().text(2, ColTag));
             return windowWorld().env.messages().texts().contains(QStringLiteral("头标的字段号不能修改"))
                        ? QString()
                        : QStringLiteral("no refusal shown");
         }},
        // A retag refused for want of settings, left by a click on the tree.
        {"retag 050 to 200 in the normal layout, click the tree",
         {"layout", "cell 050 - 2", "type 200", "node 245"},
         [](Formbm& w, const ColfieldPtr&) {
             return gridqtest::rowOf(w, QStringLiteral("200")) <= 0
                            && gridqtest::rowOf(w, QStringLiteral("050")) > 0
                        ? QString()
                        : QStringLiteral("the grid shows 200, the record 050");
         }},
        // A cut, a paste, a layout switch and a retag: the retag took the field's text from
        // the grid row, which the paste had left showing another field's subfield.
        {"cut 700, paste at 500, full screen, retag 500, save",
         {"layout", "row 700", "cmd pop_cut", "row 500", "cmd pop_paste", "layout", "cell 500 - 2", "type 650",
          "key Enter", "row 245", "save"},
         retaggedScale,
         "usmarc",
         4},
        {"cut 700, paste at 500, both layouts, retag 500, save",
         {"row 700", "cmd pop_cut", "row 500", "cmd pop_paste", "layout", "layout", "cell 500 - 2", "type 650",
          "key Enter", "row 245", "save"},
         retaggedScale,
         "usmarc",
         4},
        {"cut 500, paste at 245, full screen, retag 500, save",
         {"layout", "row 500", "cmd pop_cut", "row 245", "cmd pop_paste", "layout", "cell 500 - 2", "type 650",
          "key Enter", "row 245", "save"},
         retaggedScale,
         "usmarc",
         4},
        {"cut 700 $e, paste at 500, full screen, retag 500, save",
         {"layout", "cell 700 |e 5", "cmd pop_cut", "row 500", "cmd pop_paste", "layout", "cell 500 - 2",
          "type 650", "key Enter", "row 245", "save"},
         retaggedAs("|aScale of maps ca. 1:1,000,000.|ejoint author."),
         "usmarc",
         4},
        // A "|" in a dialog's answer is data: the fill character of coded data, or a
        // pinyin reading's. The field row, the file and a window opened on it split it.
        {"the coded-field editor answers 100 $a with fill characters, save",
         {"row 100", "answer 790315n| acannaabn |a aaa", "cmd pop_edit", "row 200", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return heldAlone(w, saved, QStringLiteral("100"), QStringLiteral("|a"),
                              QStringLiteral("790315n| acannaabn |a aaa"));
         },
         "cnmarc"},
        {"the pinyin dialog answers with a |, save",
         {"row 200", "answer zhong|wen", "cmd createpyzd", "row 701", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return heldAlone(w, saved, QStringLiteral("200"), QStringLiteral("|A"), QStringLiteral("zhong|wen"));
         },
         "cnmarc"},
        // Free text typed into the coded data that dates a record: every later build of
        // the views (a window opened on the saved file) gave it today's date and defaults.
        // It is asked first, then taken as those views show it, or given up.
        {"type abc over 008, leave, save",
         {"cell 008 - 5", "key Ctrl+A", "type abc", "row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return datedAlike(w, saved, QStringLiteral("008"),
                               QStringLiteral("/260309") + QString(34, QLatin1Char(' ')));
         }},
        {"type abc over 008, Cancel the question, leave",
         {"cell 008 - 5", "key Ctrl+A", "reply Cancel", "type abc", "row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return datedAlike(w, saved, QStringLiteral("008"),
                               QStringLiteral("/910710c19910701nju           00010 eng  "));
         }},
        // A file written elsewhere whose 008 is too short to hold a date: the window
        // opened on it gives it today's date, as every view of it does, and says so.
        {"open a record whose 008 is free text, save",
         {"row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             const QString told = QStringLiteral("008的定长数据“abc”不完整,已改为当天日期");
             if (!windowWorld().env.messages().texts().contains(told))
                 return QStringLiteral("not told: ") + windowWorld().env.messages().texts().join(QLatin1Char(';'));
             const QString want = QStringLiteral("260309") + QString(34, QLatin1Char(' '));
             for (const colfield* record : {w.state().editrecord.get(), saved.get()})
                 for (const FieldPtr& f : record ? record->fields() : QList<FieldPtr>())
                     if (f->id() == QLatin1String("008") && f->content() != want)
                         return QStringLiteral("008 '%1'").arg(f->content());
             return QString();
         },
         "usmarc",
         0,
         [](const ColfieldPtr& record) {
             for (const FieldPtr& f : record->fields())
                 if (f->id() == QLatin1String("008"))
                     f->setContent(QStringLiteral("abc"));
         }},
        // The date of entry the window fills into a 100 $a keeps its fill characters as data.
        {"open a CNMARC record whose 100 $a holds no date and a |, save",
         {"row 200", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return heldAlone(w, saved, QStringLiteral("100"), QStringLiteral("|a"),
                              QStringLiteral("20260309d2026 |  em y0chiy50      ea"));
         },
         "cnmarc",
         0,
         firstSubfieldHolds("100", "        d2026 |  em y0chiy50      ea")},
        // The heading an authority lookup picks replaces the field's text at its place.
        {"an authority pick for 245, save",
         {"row 245", "heading |aA picked heading /|cby someone.", "row 100", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             auto held = [](const colfield* record) {
                 for (const FieldPtr& f : record ? record->fields() : QList<FieldPtr>())
                     if (f->id() == QLatin1String("245"))
                         return f->indicator() + QLatin1Char('/') + f->content();
                 return QString();
             };
             const QString want = QStringLiteral("10/|aA picked heading /|cby someone.");
             const QString shown = held(w.state().editrecord.get());
             const QString filed = held(saved.get());
             return shown == want && filed == want ? QString()
                                                   : QStringLiteral("window '%1', file '%2'").arg(shown, filed);
         }},
        // A field retagged to the tag that dates the record brings its data as free text,
        // which every later build of the views (a window opened on the file) gave today's date.
        {"retag 500 to 008 in a record without one, save",
         {"cell 500 - 2", "type 008", "key Enter", "row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return datedAlike(w, saved, QStringLiteral("008"),
                               QStringLiteral("/260309") + QString(34, QLatin1Char(' ')));
         },
         "usmarc",
         4,
         [](const ColfieldPtr& record) {
             withoutField("008")(record);
             firstSubfieldHolds("500", "张三")(record);
         }},
        {"retag 300 to 100 in a CNMARC record without one, save",
         {"cell 300 - 2", "type 100", "key Enter", "row 200", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return datedAlike(w, saved, QStringLiteral("100"),
                               QStringLiteral("  /|a20260309") + QString(28, QLatin1Char(' ')));
         },
         "cnmarc",
         0,
         withoutField("100")},
        // Declined, the tag typed waits as a refused one does: leaving the row asks again.
        {"retag 500 to 008 in a record without one, Cancel the questions, save",
         {"cell 500 - 2", "reply Cancel", "reply Cancel", "type 008", "key Enter", "row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             auto tags = [](const colfield* record) {
                 QStringList held;
                 for (const FieldPtr& f : record ? record->fields() : QList<FieldPtr>())
                     if (f->id() == QLatin1String("008") || f->id() == QLatin1String("500"))
                         held << f->id();
                 return held.join(QLatin1Char(','));
             };
             const QString shown = tags(w.state().editrecord.get());
             const QString filed = tags(saved.get());
             return shown == QLatin1String("500") && filed == shown
                        ? QString()
                        : QStringLiteral("window '%1', file '%2'").arg(shown, filed);
         },
         "usmarc",
         4,
         [](const ColfieldPtr& record) {
             withoutField("008")(record);
             firstSubfieldHolds("500", "张三")(record);
         }},
        {"the coded-field editor answers CNMARC 100 $a with abc, save",
         {"row 100", "answer abc", "cmd pop_edit", "row 200", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             return datedAlike(w, saved, QStringLiteral("100"),
                               QStringLiteral("  /|a20260309") + QString(28, QLatin1Char(' ')));
         },
         "cnmarc"},
        // A field or subfield the boxes were opened for, nothing typed, then saved: it
        // waited on after the saves.
        {"add field in the normal layout, save twice",
         {"layout", "row 245", "cmd pop_addzd", "save", "save"},
         noWaitingRow},
        {"add subfield in the normal layout, save twice",
         {"layout", "row 245", "cmd pop_addsubzd", "save", "save"},
         noWaitingRow},
        // An added subfield nothing was typed into is no subfield of the record or the file.
        {"add subfield, save",
         {"row 245", "cmd pop_addsubzd", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             for (const FieldPtr& f : saved ? saved->fields() : QList<FieldPtr>())
                 if (f->id() == QLatin1String("245")
                     && f->content() != QLatin1String("|aHow to program a computer"))
                     return QStringLiteral("245 saved as '%1'").arg(f->content());
             return w.state().pending.add.waits ? QStringLiteral("the added row stays") : QString();
         }},
        // The last subfield of a data field went, the field stayed as tag and indicators,
        // shown but left out of the file: the field goes with it, record first.
        {"cut the only subfield of 300, save",
         {"cell 300 |a 5", "cmd pop_cut", "save"},
         [](Formbm& w, const ColfieldPtr& saved) { return noField(w, saved, QStringLiteral("300")); }},
        {"empty the content of 300's field row, save",
         {"cell 300 - 5", "key Ctrl+A", "key Backspace", "row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) { return noField(w, saved, QStringLiteral("300")); }},
        // A save made every row "unmodify" but the added one.
        {"add subfield $c to 245, save",
         {"row 245", "cmd pop_addsubzd", "type c", "key Enter", "save"},
         [](Formbm& w, const ColfieldPtr&) {
             if (gridqtest::rowOf(w, QStringLiteral("245"), QStringLiteral("|c")) < 0)
                 return QStringLiteral("245 has no $c row");
             for (int row = 2; row < w.grid().rows(); ++row)
                 if (w.grid().text(row, ColStatus) != QLatin1String("unmodify")
                     && w.grid().text(row, ColStatus) != QLatin1String("zd")
                     && !w.grid().text(row, ColTag).isEmpty())
                     return QStringLiteral("row %1 is '%2' after the save")
                         .arg(row)
                         .arg(w.grid().text(row, ColStatus));
             return addedAfterSave(w);
         }},
        // A "|" that ends typed data is a delimiter without a code: refused as in a field
        // row, the cell gets its text back (the record kept "|b|", the file "|b").
        {"type Jack|b| into 100 $a, leave",
         {"cell 100 |a 5", "key Ctrl+A", "type Jack|b|", "row 245"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString shown = w.grid().text(gridqtest::rowOf(w, QStringLiteral("100"), QStringLiteral("|a")),
                                                 ColContent);
             return gridqtest::fieldText(w, QStringLiteral("100")) == QStringLiteral("10|aJack Collins")
                            && shown == QStringLiteral("Jack Collins")
                        ? QString()
                        : QStringLiteral("100 is '%1', $a shows '%2'")
                              .arg(gridqtest::fieldText(w, QStringLiteral("100")), shown);
         }},
        {"a lone | typed into 263's field row, save",
         {"cell 263 - 5", "key Ctrl+A", "type |", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             const QString kept = gridqtest::fieldText(w, QStringLiteral("263"));
             return kept == QStringLiteral("  |a8710") && saved ? QString()
                                                                : QStringLiteral("263 is '%1'").arg(kept);
         }},
        // A field text typed into a subfield's cell: its subfields take the edited one's place.
        {"type |aNew title|bsub into 245 $a, leave",
         {"cell 245 |a 5", "key Ctrl+A", "type |aNew title|bsub", "row 260"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("245"));
             return stored == QStringLiteral("10|aNew title|bsub") ? QString()
                                                                   : QStringLiteral("245 is '%1'").arg(stored);
         }},
        // One character typed into a control field was taken for no text at all.
        {"type 5 into 001, leave",
         {"cell 001 - 5", "key Ctrl+A", "type 5", "row 245"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("001"));
             return stored == QStringLiteral("5") ? QString() : QStringLiteral("001 is '%1'").arg(stored);
         }},
        // Text a commit refused stayed in its cell after the editor closed; the next command
        // wrote the closed editor's empty text over it and committed that, emptying 300.
        {"refused text in 300, its editor closed, add field",
         {"cell 300 - 5", "key Ctrl+A", "type b", "cell 245 - 2", "cmd pop_addzd"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("300"));
             return stored == QStringLiteral("  |ap. cm.") ? QString() : QStringLiteral("300 is '%1'").arg(stored);
         }},
        // A field row's text lost the trailing blank of its last subfield's data in the grid
        // (an LCCN's fixed form "sn 92004430 "), not in the content box.
        {"retype 010's field row with a trailing blank, leave",
         {"cell 010 - 5", "key Ctrl+A", "type |a85012345 ", "row 245"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("010"));
             return stored == QStringLiteral("  |a85012345 ") ? QString()
                                                              : QStringLiteral("010 is '%1'").arg(stored);
         }},
        // A changed code trimmed the data by the new code's flag in the record only.
        {"change the code of 010 $a to b, leave",
         {"cell 010 |a 4", "type b", "row 245"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("010"));
             return stored == QStringLiteral("  |b   11224466 ") ? QString()
                                                                 : QStringLiteral("010 is '%1'").arg(stored);
         }},
        // A command closing an open code editor left the cell showing the bare letter.
        {"add subfield at 040 $a, delete it, Enter, add field",
         {"cell 040 |a 1", "key Ctrl+Z", "key Ctrl+D", "key Enter", "cmd pop_addzd"},
         [](Formbm& w, const ColfieldPtr&) {
             const QString shown = w.grid().text(gridqtest::rowOf(w, QStringLiteral("040")) + 1, ColCode);
             return shown == QStringLiteral("|a") ? QString()
                                                  : QStringLiteral("040 $a's code shows '%1'").arg(shown);
         }},
        // A new subfield given up by its code (one the field has no settings for, or none
        // at all) left the selection taken for a subfield while its field was selected:
        // the next add put its row in front of the field row and a "|" in its code cell.
        {"add subfield to 040, a code with a delimiter in it, add subfield",
         {"cell 040 - 4", "cmd pop_addsubzd", "type b", "key Ctrl+Z", "type |a", "cmd pop_addsubzd"},
         addedBehind040},
        {"refused text in 040's field row, add subfield, clear its code, add subfield",
         {"cell 040 - 5", "type 0", "cmd pop_addsubzd", "key Delete", "cmd pop_addsubzd"},
         addedBehind040},
        // A code cleared in its editor and kept by Tab: the cell showed the stored code
        // again, the editor still nothing, which leaving the cell then wrote over it.
        {"clear the code of 040 $a, Tab, leave",
         {"cell 040 |a 4", "key Delete", "key Tab", "row 245"},
         [](Formbm& w, const ColfieldPtr&) {
             const int field = gridqtest::rowOf(w, QStringLiteral("040"));
             const QString shown = w.grid().text(field + 1, ColCode);
             return shown == QStringLiteral("|a")
                            && gridqtest::fieldText(w, QStringLiteral("040")) == QStringLiteral("  |aDLC|cDLC")
                        ? QString()
                        : QStringLiteral("040 is '%1', $a's code shows '%2'")
                              .arg(gridqtest::fieldText(w, QStringLiteral("040")), shown);
         }},
        // A new field given its tag alone holds no subfield: the grid showed it and the record
        // kept it, the save left it out. A command that reads the record takes it away, and
        // Add subfield still gives such a field its first subfield.
        {"add field 111 on the record row, its tag alone, Enter, save",
         {"row record", "cmd pop_addzd", "type 111", "key Enter", "save"},
         [](Formbm& w, const ColfieldPtr& saved) { return noField(w, saved, QStringLiteral("111")); }},
        {"add field 500, its tag alone, leave, add subfield $a, save",
         {"row record", "cmd pop_addzd", "type 500", "row 245", "row 500", "cmd pop_addsubzd", "type a",
          "key Enter", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             QString stored;
             for (const FieldPtr& f : saved ? saved->fields() : QList<FieldPtr>())
                 if (f->id() == QLatin1String("500"))
                     stored = f->content();
             const QString shown = gridqtest::fieldText(w, QStringLiteral("500"));
             return shown == QStringLiteral("  |a") && stored == QStringLiteral("|a")
                        ? QString()
                        : QStringLiteral("500 is '%1', saved '%2'").arg(shown, stored);
         }},
        // Blanks alone typed over a CNMARC 100, whose data keeps typed blanks as positions:
        // the record held them, the file read its first blank back as a delimiter. They hold
        // no subfield, so the field is committed empty and goes.
        {"type two blanks over CNMARC 100's field row, leave, save",
         {"cell 100 - 5", "key Ctrl+A", "type   ", "row 200", "save"},
         [](Formbm& w, const ColfieldPtr& saved) { return noField(w, saved, QStringLiteral("100")); },
         "cnmarc"},
        // The views rebuilt after a delete: the tree's images changed while the tree view laid
        // its items out again, through items naming the nodes the rebuild had freed.
        {"delete 850 $a, 恢复原记录 answered OK",
         {"cell 850 |a 5", "cmd pop_delete", "cmd mnurestore", "row 245"},
         [](Formbm& w, const ColfieldPtr&) {
             return gridqtest::rowOf(w, QStringLiteral("850"), QStringLiteral("|a")) > 0
                        ? QString()
                        : QStringLiteral("850 $a not restored");
         },
         "usmarc",
         13},
        // An indicator cell emptied left the data field without indicators, which no file holds.
        {"empty 049's indicators, leave, save",
         {"cell 049 - 3", "key Ctrl+A", "key Delete", "row 245", "save"},
         [](Formbm& w, const ColfieldPtr& saved) {
             const QString stored = gridqtest::fieldText(w, QStringLiteral("049"));
             return stored == QStringLiteral("  |aDRUG") && saved ? QString()
                                                                  : QStringLiteral("049 is '%1'").arg(stored);
         },
         "usmarc",
         22},
        // A new subfield of 040 given up by the click that left it: the rows below moved up
        // and 050's field row came to stand where the current node's row had been, so the
        // edit typed there was taken for that node's (050 emptied kept in the record).
        {"add subfield at 040 $c, click 050's row below it, blanks over its text, save",
         {"cell 040 |c 1", "key Ctrl+Z", "at 13 5", "type  ", "save"},
         [](Formbm& w, const ColfieldPtr& saved) { return noField(w, saved, QStringLiteral("050")); }},
    };
    WindowWorld& world = windowWorld();
    ASSERT_TRUE(world.imported);
    for (const SequenceCase& c : cases) {
        world.services.fields = editing::FieldClip();
        world.aids.answer = aids::kDialogCancelled;
        world.aids.kind.clear();
        world.env.messages().shown.clear();
        const QString format = QString::fromLatin1(c.format);
        const QString savePath = world.env.userDataFolder()
                                 + (format == QLatin1String("usmarc") ? QStringLiteral("sequence.usf")
                                                                      : QStringLiteral("sequence.csf"));
        QFile::remove(savePath);
        const ColfieldPtr start = format == QLatin1String("usmarc") ? samples.value(c.sample)
                                                                    : walkRecords().back().second;
        ASSERT_TRUE(start) << c.name;
        const ColfieldPtr opened = copyRecord(*start, format);
        if (c.prepare)
            c.prepare(opened);
        Formbm* w = world.open(format, opened);
        ASSERT_TRUE(w) << c.name;
        for (const QString& step : c.steps)
            scriptStep(*w, step, savePath);
        if (!editPending(*w)) {
            EXPECT_EQ(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()),
                      QString())
                << c.name;
            EXPECT_EQ(savedDiffers(*w), QString()) << c.name;
        }
        if (c.check) {
            EXPECT_EQ(c.check(*w, readSaved(savePath, format)), QString()) << c.name;
        }
        editortest::closeAllFormbmWindows();
    }
}


// ---- The wide walk: a cataloguer's hands ----------------------------------------
//
// Every command of the window's registry but those that leave the program, wait for
// a person in a dialog of Qt's own, open a browser or reach a server; the keys;
// whole tags, long and CJK texts with "|" and blanks anywhere; the editing dialogs
// answered with valid, invalid, CJK, "|"-holding and long text or cancelled; a
// second window of the other format whose copied row the first pastes; the control
// number written back as a server returns it; saves in every form and character
// set the window offers (2709 in GBK, UCS-2 and UTF-8, the text form, export), each
// file read back by the record reader and by yaz-marcdump (when installed) and
// opened in a window of its own; every sample record of the fixtures. Steps are
// named, so a failure lists the steps that replay it (WideWalkReplays).

// The fixtures' sample records: the MARC 21 samples and Chinese records, the CNMARC books.
QList<QPair<QString, ColfieldPtr>> wideWalkRecords()
{
    static const QList<QPair<QString, ColfieldPtr>> records = [] {
        QList<QPair<QString, ColfieldPtr>> all;
        for (const char* path :
             {"record/data/sample-utf8.mrc", "record/data/chinese-utf8.mrc", "query/cjk_records.mrc"}) {
            for (const ColfieldPtr& r : readAll(QStringLiteral(QUILLON_TEST_FIXTURES "/") + QLatin1String(path),
                                                QStringLiteral("utf-8"), QStringLiteral("usmarc")))
                all << qMakePair(QStringLiteral("usmarc"), r);
        }
        for (const ColfieldPtr& r :
             readAll(QStringLiteral(QUILLON_TEST_FIXTURES "/validation/data/cnmarc-books-gbk.mrc"),
                     QStringLiteral("GBK"), QStringLiteral("cnmarc")))
            all << qMakePair(QStringLiteral("cnmarc"), r);
        all << walkRecords().back();
        return all;
    }();
    return records;
}

// The texts typed: short ones by themselves, long ones by a name in brackets.
const QList<QPair<QString, QString>>& wideTexts()
{
    static const QList<QPair<QString, QString>> texts = [] {
        QList<QPair<QString, QString>> all;
        for (const char* text : {"245",
                                 "500",
                                 "008",
                                 "000",
                                 "100",
                                 "200",
                                 "9",
                                 "1",
                                 "10",
                                 "a",
                                 "|",
                                 "||a",
                                 " ",
                                 "   ",
                                 "中文",
                                 "|a中文书名|f张三著",
                                 "|aNew title|bsub",
                                 "x | y",
                                 "|a |b",
                                 " |a 甲 |b乙  ",
                                 "|a",
                                 "|aA|bB|",
                                 "790315n| acannaabn |a aaa",
                                 "Jack|b|",
                                 "|9 x"})
            all << qMakePair(QString::fromUtf8(text), QString::fromUtf8(text));
        all << qMakePair(QStringLiteral("[cjk-long]"), QStringLiteral("中国人名大辞典 甲乙 ").repeated(300))
            << qMakePair(QStringLiteral("[bars-long]"), QStringLiteral("|a长 | x ").repeated(400))
            << qMakePair(QStringLiteral("[latin-long]"),
                         QStringLiteral("How to program a computer, ").repeated(200));
        return all;
    }();
    return texts;
}

QString wideText(const QString& name)
{
    for (const auto& [named, text] : wideTexts())
        if (named == name)
            return text;
    return name;
}

// Commands the walk leaves out: they leave the program or close the window, wait
// for a person in a dialog of Qt's own (about, print, login, the settings and
// vocabulary dialogs), open a browser, or reach a server (the submit workflow's).
bool leftOutOfWalk(const QString& name)
{
    static const QSet<QString> out = {
        QStringLiteral("mnuExit"),       QStringLiteral("mnuClose"),          QStringLiteral("mnuabout"),
        QStringLiteral("mnuPrint"),      QStringLiteral("mnuloglocale"),      QStringLiteral("mnuOptionSetting"),
        QStringLiteral("mnudbset"),      QStringLiteral("mnusetlibcode"),     QStringLiteral("mnucolor"),
        QStringLiteral("mnuusermanage"), QStringLiteral("pop_HelpMarc"),      QStringLiteral("pop_RDAtoolkit"),
        QStringLiteral("mnuhelptopic"),  QStringLiteral("pop_controlledvol"), QStringLiteral("mnunewquery"),
        QStringLiteral("mnucheckmarc"),  QStringLiteral("mnuCheckData"),      QStringLiteral("tool:checkdata")};
    return out.contains(name) || editor::workflowCommands().contains(name);
}

const QStringList& wideKeys()
{
    static const QStringList keys = {"Escape",    "Backspace", "Delete",   "Home",     "End",       "Tab",
                                     "Shift+Tab", "Left",      "Right",    "Up",       "Down",      "Enter",
                                     "F2",        "Alt+Up",    "Alt+Down", "Alt+Left", "Alt+Right", "Ctrl+A",
                                     "Ctrl+Z",    "Ctrl+D",    "Ctrl+S",   "Ctrl+C",   "Ctrl+V",    "Ctrl+X",
                                     "Ctrl+T",    "Ctrl+Home", "Ctrl+End"};
    return keys;
}

void pressNamedKey(QWidget* target, const QString& name)
{
    static const QHash<QString, Qt::Key> keys = {{"Escape", Qt::Key_Escape}, {"Backspace", Qt::Key_Backspace},
                                                 {"Delete", Qt::Key_Delete}, {"Home", Qt::Key_Home},
                                                 {"End", Qt::Key_End},       {"Tab", Qt::Key_Tab},
                                                 {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
                                                 {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
                                                 {"Enter", Qt::Key_Return},  {"F2", Qt::Key_F2},
                                                 {"A", Qt::Key_A},           {"Z", Qt::Key_Z},
                                                 {"D", Qt::Key_D},           {"S", Qt::Key_S},
                                                 {"C", Qt::Key_C},           {"V", Qt::Key_V},
                                                 {"X", Qt::Key_X},           {"T", Qt::Key_T}};
    Qt::KeyboardModifiers modifiers;
    QString key = name;
    for (const auto& [prefix, modifier] : {qMakePair(QStringLiteral("Ctrl+"), Qt::ControlModifier),
                                           qMakePair(QStringLiteral("Alt+"), Qt::AltModifier),
                                           qMakePair(QStringLiteral("Shift+"), Qt::ShiftModifier)}) {
        if (key.startsWith(prefix)) {
            modifiers |= modifier;
            key = key.mid(prefix.size());
        }
    }
    QTest::keyClick(target, keys.value(key, Qt::Key_Escape), modifiers);
}

// A file read as the window reads it: the record's character set from the name's
// last letter (a text form's before ".txt"), a UCS-2 file's byte-order mark dropped.
QString charsetOfFile(const QString& path)
{
    const QChar letter = (path.endsWith(QLatin1String(".txt")) ? path.chopped(4) : path).back();
    return letter == QLatin1Char('u')   ? QStringLiteral("ucs-2")
           : letter == QLatin1Char('f') ? QStringLiteral("utf-8")
                                        : QStringLiteral("GBK");
}

QList<ColfieldPtr> readRecordFile(const QString& path, const QString& format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const QString charset = charsetOfFile(path);
    if (charset == QLatin1String("ucs-2") && bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    const QString reading = format == QLatin1String("usmarc") && charset == QLatin1String("utf-8")
                                ? QStringLiteral("unicode(utf-8)")
                                : charset;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Iso2709FileReader reader(buffer, reading);
    return recordsOf(reader, reading, format);
}

// A UCS-2 record as UTF-8 for the dump tool, which reads no UCS-2: the fields cut
// by the directory (two bytes a character), the directory counted again in UTF-8's.
// None when a field or record grows past what ISO 2709 holds in UTF-8 (a CJK
// character takes three bytes there, two in UCS-2): no copy can hold it for the tool.
std::optional<QByteArray> ucs2AsUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()),
                                            bytes.size() / 2);
    QByteArray converted;
    for (int record = 0; record + 24 <= text.size();) {
        const int length = text.mid(record, 5).toInt() / 2;
        const int base = record + text.mid(record + 12, 5).toInt() / 2;
        if (length < 25 || base >= text.size())
            break;
        QByteArray directory;
        QByteArray data;
        for (int at = record + 24; at + 12 < base && text.at(at) != QChar(0x1e); at += 12) {
            const QByteArray field =
                text.mid(base + text.mid(at + 7, 5).toInt() / 2, text.mid(at + 3, 4).toInt() / 2).toUtf8();
            if (field.size() > 9999)
                return std::nullopt;
            directory += text.mid(at, 3).toLatin1() + QByteArray::number(field.size()).rightJustified(4, '0')
                         + QByteArray::number(data.size()).rightJustified(5, '0');
            data += field;
        }
        directory += '\x1e';
        const int start = 24 + int(directory.size());
        if (start + data.size() + 1 > 99999)
            return std::nullopt;
        QByteArray leader = text.mid(record, 24).toLatin1();
        leader.replace(0, 5, QByteArray::number(start + int(data.size()) + 1).rightJustified(5, '0'));
        leader.replace(12, 5, QByteArray::number(start).rightJustified(5, '0'));
        converted += leader + directory + data + '\x1d';
        record += length;
    }
    return converted;
}

// The record's fields as the dump tool prints them: a control field's data, or the
// indicators and "$code data" per subfield.
QStringList dumpLines(const colfield& record)
{
    QStringList lines;
    for (const FieldPtr& f : record.fields()) {
        if (f->id() == QLatin1String("000"))
            continue;
        QString line = f->id() + QLatin1Char(' ');
        const ColsubfieldPtr subs = f->indicator().isEmpty() ? nullptr : f->subfields();
        if (!subs) {
            // A control field holding delimiters (as some national formats' 001 to 008 do)
            // is read by the tool as indicators and subfields.
            QString data = f->content();
            if (data.size() > 2 && data.at(2) == QChar(0x1f))
                data = data.left(2)
                       + data.mid(2).replace(QRegularExpression(QStringLiteral("\\x{1f}(.)")),
                                             QStringLiteral(" $\\1 "));
            if (data.isEmpty())
                continue; // left out of the file, as fieldsDiffer says
            line += data;
        } else {
            line += f->indicator();
            // A CNMARC linking field's $1 embeds a field, whose subfields the tool lists as
            // its own; the writer writes a "|" in the data of any of the field's subfields
            // (only "|1" separates them) as a delimiter, which the tool lists so as well.
            // Another field's data keeps its "|" as data, a $1 of it too (a linking field
            // retagged as another keeps its embedded text in its $1).
            const bool embedding = isEmbeddingTag(f->id(), record.marctype);
            for (const SubfieldPtr& sub : subs->items()) {
                QString data = sub->subcontent;
                if (embedding)
                    data.replace(QRegularExpression(QStringLiteral("\\|(.)")), QStringLiteral(" $\\1 "));
                if (!sub->subid.isEmpty())
                    line += QStringLiteral(" $") + sub->subid.mid(1) + QLatin1Char(' ') + data;
            }
        }
        lines << line.simplified();
    }
    return lines;
}

// The second reader: the dump tool's lines of the file's last record against the
// record's; empty when they agree or the tool is not installed.
QString dumpDiffers(const colfield& record, const QString& path)
{
    static const QString tool = QStandardPaths::findExecutable(QStringLiteral("yaz-marcdump"));
    if (tool.isEmpty())
        return QString();
    const QString charset = charsetOfFile(path);
    QString input = path;
    if (charset == QLatin1String("ucs-2")) {
        input = path + QStringLiteral(".utf8");
        // A record the UTF-8 copy cannot hold is read by the record reader alone.
        const std::optional<QByteArray> bytes = ucs2AsUtf8(path);
        if (!bytes)
            return QString();
        QFile converted(input);
        if (!converted.open(QIODevice::WriteOnly) || converted.write(*bytes) < 0)
            return QStringLiteral("the UCS-2 file cannot be converted for the dump tool");
    }
    QProcess dump;
    QStringList arguments;
    if (charset == QLatin1String("GBK"))
        arguments << QStringLiteral("-f") << QStringLiteral("GBK") << QStringLiteral("-t")
                  << QStringLiteral("UTF-8");
    dump.start(tool, arguments << input);
    if (!dump.waitForFinished(60000))
        return QStringLiteral("the dump tool did not finish");
    // Records are blank-line apart; the last is the one the save wrote (an export appends).
    const QStringList records =
        QString::fromUtf8(dump.readAllStandardOutput()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    QStringList dumped = records.isEmpty() ? QStringList()
                                           : records.last().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!dumped.isEmpty())
        dumped.removeFirst(); // the leader, the writer's
    for (QString& line : dumped)
        line = line.simplified();
    QStringList held = dumpLines(record);
    if (!dumped.join(QLatin1Char('\n')).contains(QLatin1String("\n920 "))
        && !dumped.value(0).startsWith(QLatin1String("920 ")))
        held.removeIf([](const QString& line) { return line.startsWith(QLatin1String("920 ")); });
    for (int i = 0; i < std::max(held.size(), dumped.size()); ++i) {
        if (held.value(i) != dumped.value(i))
            return QStringLiteral("yaz-marcdump: line %1: record '%2', file '%3'")
                .arg(i + 1)
                .arg(held.value(i), dumped.value(i));
    }
    return QString();
}

// The text form: a line per field, caption, tag, indicators and data between tabs.
QString textFormDiffers(const colfield& record, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the text form cannot be read");
    const QByteArray bytes = file.readAll();
    const QString charset = charsetOfFile(path);
    const QString text =
        charset == QLatin1String("ucs-2")
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2)
        : charset == QLatin1String("utf-8")
            ? QString::fromUtf8(bytes)
            : RecordCharset::forReading(QStringLiteral("GBK")).decode(bytes.constData(), bytes.size());
    QStringList saved;
    for (const QString& line : text.split(QStringLiteral("\n\r"), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        saved << parts.mid(std::max(0, int(parts.size()) - 3)).join(QLatin1Char('/'));
    }
    QStringList held;
    for (const FieldPtr& f : record.fields())
        if (!(f->indicator().isEmpty() && f->content().isEmpty() && f->id() != QLatin1String("000")))
            held << fieldText(f); // a template's empty control field is left out, as in 2709
    if (!saved.join(QLatin1Char('\n')).contains(QLatin1String("920/")))
        held.removeIf([](const QString& line) { return line.startsWith(QLatin1String("920/")); });
    if (!held.isEmpty() && held.first().startsWith(QLatin1String("000/")))
        held.removeFirst();
    if (!saved.isEmpty() && saved.first().startsWith(QLatin1String("000/")))
        saved.removeFirst();
    for (int i = 0; i < std::max(held.size(), saved.size()); ++i) {
        if (held.value(i) != saved.value(i))
            return QStringLiteral("text form: line %1: record '%2', file '%3'")
                .arg(i + 1)
                .arg(held.value(i), saved.value(i));
    }
    return QString();
}

QList<Formbm*> openFormbmWindows()
{
    QList<Formbm*> windows;
    const auto& table = shell::shellState().windows.catalogWindows;
    for (int slot = 1; slot < int(table.windows.size()); ++slot)
        if (auto* w = qobject_cast<Formbm*>(table.windows[slot].data()); w && !table.free[slot])
            windows << w;
    return windows;
}

void closeWithoutQuestion(Formbm* window)
{
    shell::shellState().closeWithoutPrompt = true;
    window->close();
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class WideWalk
{
public:
    // retags: a fifth of the steps retag a field (a defined tag of another block, of the
    // same block, an undefined one, a control field's), which the other steps reach
    // only rarely by a whole tag typed into a tag cell and committed.
    WideWalk(const QString& format, const ColfieldPtr& record, bool retags = false)
        : m_world(windowWorld()), m_retags(retags)
    {
        m_world.aids.kind = QStringLiteral("cancel");
        m_world.env.messages().shown.clear();
        m_unset = m_world.startWalk();
        m_window = m_world.open(format, copyRecord(*record, format));
        if (m_window)
            m_opened = openedDiffers(*m_window, *record);
    }
    ~WideWalk()
    {
        m_world.aids.kind.clear();
        dropAnswers();
        editortest::closeAllFormbmWindows();
    }
    Formbm* window() const { return m_window; }
    // What the window changed of the record it was handed, where it should change nothing.
    QString opened() const { return m_opened; }
    // The settings the walk could not start from, empty when it starts from the imported ones.
    QString unset() const { return m_unset; }

    QString next(std::mt19937& random);
    // A retag of a field row: "retag ROW TAG".
    QString nextRetag(std::mt19937& random);
    // Runs the step; the first difference it leaves, empty when none.
    QString run(const QString& step);

private:
    QString runStep(const QString& step);
    QString save(const QString& form);
    QString reopen();
    QString copyInOtherWindow(int row);
    QString newWindows(const QList<Formbm*>& before);
    void dropAnswers();
    static QString openedDiffers(Formbm& w, const colfield& handed);

    WindowWorld& m_world;
    Formbm* m_window = nullptr;
    QString m_opened;
    QString m_unset;
    QString m_lastFile; // the last 2709 file saved, for a reopen
    bool m_retags = false;
};

QString WideWalk::next(std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    // Only a retag walk draws for it, so the other walks' seeds walk as they always did.
    if (m_retags && pick(5) == 0)
        return nextRetag(random);
    Formbm& w = *m_window;
    static const QStringList answers = {"valid", "invalid", "cjk", "bar", "long", "cancel"};
    static const QStringList saves = {"save l",     "save u",   "save f",   "save l.txt", "save u.txt",
                                      "save f.txt", "export l", "export u", "export f"};
    const int rows = w.grid().rows();
    switch (pick(20)) {
    case 0:
    case 1:
    case 2: return QStringLiteral("cell %1 %2").arg(2 + pick(rows - 2)).arg(1 + pick(5));
    case 3:
    case 4:
    case 5: return QStringLiteral("type ") + wideTexts().at(pick(int(wideTexts().size()))).first;
    case 6:
    case 7: return QStringLiteral("key ") + wideKeys().at(pick(int(wideKeys().size())));
    case 8:
    case 9:
    case 10: {
        QStringList names;
        for (const QString& name : w.commands().names())
            if (!leftOutOfWalk(name))
                names << name;
        names.sort();
        return QStringLiteral("cmd %1 %2")
            .arg(names.at(pick(int(names.size()))), pick(3) ? QStringLiteral("ok") : QStringLiteral("cancel"));
    }
    case 11:
    case 12: return QStringLiteral("answer ") + answers.at(pick(int(answers.size())));
    case 13: return QStringLiteral("tree %1").arg(1 + pick(w.treeModel().count()));
    case 14: return QStringLiteral("layout");
    case 15:
    case 16: return saves.at(pick(int(saves.size())));
    case 17: return QStringLiteral("reopen");
    case 18: return QStringLiteral("other %1").arg(2 + pick(12));
    default:
        return pick(2) ? QStringLiteral("number MRV %1").arg(1000000 + pick(9000000))
                       : QStringLiteral("number MRV|9");
    }
}

QString WideWalk::nextRetag(std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(std::max(1, n))); };
    const platform::GridModel& grid = m_window->grid();
    QList<int> fieldRows;
    for (int row = 2; row < grid.rows(); ++row)
        if (!grid.text(row, ColTag).isEmpty())
            fieldRows << row;
    static const QStringList marc21 = {"245", "250", "260", "300", "500", "505", "650", "700",
                                       "710", "856", "020", "100", "249", "005", "008"};
    static const QStringList cnmarc = {"200", "205", "210", "215", "300", "330", "606", "701",
                                       "702", "711", "010", "690", "209", "005", "100"};
    const QStringList& tags = m_window->state().marcformat == QLatin1String("usmarc") ? marc21 : cnmarc;
    const int row = fieldRows.isEmpty() ? 2 : fieldRows.at(pick(int(fieldRows.size())));
    return QStringLiteral("retag %1 %2").arg(row).arg(tags.at(pick(int(tags.size()))));
}

void WideWalk::dropAnswers()
{
    // A queued answer is never Yes, the empty queue's; a file name no dialog took goes.
    platform::ScriptedMessageSink& messages = m_world.env.messages();
    while (messages.show(QString(), platform::Buttons::YesNo, platform::Icon::None, QString())
           != platform::Answer::Yes) {}
    messages.shown.clear();
    m_world.files = editor::ScriptedFileDialogs();
}

QString WideWalk::run(const QString& step)
{
    m_world.env.messages().shown.clear();
    QString found;
    try {
        found = runStep(step);
    } catch (const std::exception& error) {
        found = QStringLiteral("escaped: ") + QString::fromUtf8(error.what());
    }
    QApplication::processEvents();
    dropAnswers();
    if (!found.isEmpty())
        return found;
    Formbm& w = *m_window;
    if (editPending(w))
        return closedCellsDiffer(w);
    QString difference = editortest::recordInvariant(w.context().settings, w.state(), w.grid(), w.treeModel());
    if (difference.isEmpty())
        difference = savedDiffers(w);
    return difference;
}

QString WideWalk::runStep(const QString& step)
{
    Formbm& w = *m_window;
    const QString verb = step.section(QLatin1Char(' '), 0, 0);
    const QString rest = step.section(QLatin1Char(' '), 1);
    if (verb == QLatin1String("cell")) {
        const int row = rest.section(QLatin1Char(' '), 0, 0).toInt();
        if (row < w.grid().rows())
            gridqtest::enter(w, row, rest.section(QLatin1Char(' '), 1, 1).toInt());
    } else if (verb == QLatin1String("retag")) {
        // The tag cell entered as the user does, the tag typed over it and committed.
        const int row = rest.section(QLatin1Char(' '), 0, 0).toInt();
        if (row < w.grid().rows())
            gridqtest::enter(w, row, ColTag);
        QTest::keyClicks(focusTarget(w), rest.section(QLatin1Char(' '), 1, 1));
        pressNamedKey(focusTarget(w), QStringLiteral("Enter"));
    } else if (verb == QLatin1String("type")) {
        // Keys for ASCII, an input method's commit for other text and for a long text.
        const QString text = wideText(rest);
        static const QRegularExpression runs(QStringLiteral("[\\x{20}-\\x{7e}]+|[^\\x{20}-\\x{7e}]+"));
        for (const QRegularExpressionMatch& run : runs.globalMatch(text)) {
            const QString part = run.captured();
            if (text.size() > 40 || part.at(0).unicode() >= 128) {
                QInputMethodEvent ime;
                ime.setCommitString(part);
                QApplication::sendEvent(focusTarget(w), &ime);
            } else {
                QTest::keyClicks(focusTarget(w), part);
            }
        }
    } else if (verb == QLatin1String("key")) {
        pressNamedKey(focusTarget(w), rest);
    } else if (verb == QLatin1String("cmd")) {
        const QString name = rest.section(QLatin1Char(' '), 0, 0);
        m_world.env.messages().queueAnswer(rest.endsWith(QLatin1String(" ok")) ? platform::Answer::Ok
                                                                               : platform::Answer::Cancel);
        // The template saves write into the user's module folder.
        m_world.files.queue(m_world.env.userDataFolder()
                            + (w.state().marcformat == QLatin1String("cnmarc") ? QStringLiteral("wide.cmu")
                                                                               : QStringLiteral("wide.umu")));
        const QList<Formbm*> before = openFormbmWindows();
        w.runCommand(name);
        QApplication::processEvents();
        return newWindows(before);
    } else if (verb == QLatin1String("answer")) {
        m_world.aids.kind = rest;
    } else if (verb == QLatin1String("tree")) {
        platform::TreeNode* node = w.treeModel().nodeAt(rest.toInt());
        platform::KeyedTreeView& tree = w.treeView();
        const QModelIndex index = node ? w.treeModel().modelIndex(node) : QModelIndex();
        if (index.isValid() && tree.isVisible()) {
            tree.scrollTo(index);
            const QPoint at = tree.visualRect(index).center();
            if (QApplication::widgetAt(tree.viewport()->mapToGlobal(at)) == tree.viewport())
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
    } else if (verb == QLatin1String("layout")) {
        if (commitOpenEditor(w))
            w.switchFullScreen();
    } else if (verb == QLatin1String("save") || verb == QLatin1String("export")) {
        return save(step);
    } else if (verb == QLatin1String("reopen")) {
        return reopen();
    } else if (verb == QLatin1String("other")) {
        return copyInOtherWindow(rest.toInt());
    } else if (verb == QLatin1String("number")) {
        // As the submit session writes back the number the server returned.
        if (commitOpenEditor(w))
            w.actions().writecontrolnumber(rest);
    }
    return QString();
}

QString WideWalk::save(const QString& step)
{
    Formbm& w = *m_window;
    if (!commitOpenEditor(w))
        return QString();
    const bool exported = step.startsWith(QLatin1String("export"));
    const QString form = step.section(QLatin1Char(' '), 1);
    const bool cnmarc = w.state().marcformat == QLatin1String("cnmarc");
    const QString stem = exported ? (cnmarc ? QStringLiteral("co") : QStringLiteral("uo"))
                                  : (cnmarc ? QStringLiteral("cs") : QStringLiteral("us"));
    QString path = m_world.env.userDataFolder() + QStringLiteral("wide.") + stem + form;
    if (exported && !w.state().origin.exportfile.isEmpty())
        path = w.state().origin.exportfile; // an export appends to the file it chose first
    const QDateTime before = QFileInfo(path).lastModified();
    const qint64 size = QFileInfo(path).size();
    if (!exported)
        QFile::remove(path);
    m_world.files.queue(path);
    w.runCommand(exported                               ? QStringLiteral("mnuexport")
                 : form.endsWith(QLatin1String(".txt")) ? QStringLiteral("mnusaveas2")
                                                        : QStringLiteral("mnusaveas1"));
    QApplication::processEvents();
    const bool written = QFile::exists(path)
                         && (!exported || QFileInfo(path).size() != size
                             || QFileInfo(path).lastModified() != before);
    // What the writer refuses in this form and set (a character the set lacks, a
    // field too long, the leader alone) no save writes, and the refusal names it.
    const QString refused = refusedCause(w, path, form.endsWith(QLatin1String(".txt")));
    if (written && !refused.isEmpty())
        return QStringLiteral("%1 wrote a record the writer refuses (%2)").arg(step, refused);
    if (!written) {
        const QString said = m_world.env.messages().texts().join(QLatin1Char('\n'));
        if (!refused.isEmpty() && !said.contains(refused))
            return QStringLiteral("%1 wrote no file and did not say '%2'").arg(step, refused);
        return said.isEmpty() && !w.gridEditing().editor()
                   ? QStringLiteral("%1 wrote no file and said nothing").arg(step)
                   : QString();
    }
    // An export writes a copy: the window's rows keep their marks until the record is saved.
    if (const QString added = exported ? QString() : addedAfterSave(w); !added.isEmpty())
        return added;
    const colfield& record = *w.state().editrecord;
    if (form.endsWith(QLatin1String(".txt")))
        return textFormDiffers(record, path);
    const QList<ColfieldPtr> back = readRecordFile(path, w.state().marcformat);
    if (back.isEmpty())
        return QStringLiteral("%1: the file reads back no record").arg(step);
    if (const QString differs = fieldsDiffer(record, *back.last()); !differs.isEmpty())
        return QStringLiteral("%1: ").arg(step) + differs;
    if (const QString differs = dumpDiffers(record, path); !differs.isEmpty())
        return QStringLiteral("%1: ").arg(step) + differs;
    if (!exported)
        m_lastFile = path;
    return QString();
}

QString WideWalk::reopen()
{
    // 打开记录 of the last file saved: a window of its own holds the file's record and shows it.
    if (m_lastFile.isEmpty() || !QFile::exists(m_lastFile))
        return QString();
    if (!commitOpenEditor(*m_window))
        return QString();
    const QList<Formbm*> before = openFormbmWindows();
    m_world.files.queue(m_lastFile);
    m_window->runCommand(QStringLiteral("mnuFileLoad"));
    QApplication::processEvents();
    Formbm* loaded = nullptr;
    for (Formbm* window : openFormbmWindows())
        if (!before.contains(window))
            loaded = window;
    if (!loaded)
        return QStringLiteral("reopen: no window opened on %1").arg(QFileInfo(m_lastFile).fileName());
    const QString format = charsetOfFile(m_lastFile).isEmpty() ? QString() : loaded->state().marcformat;
    const QList<ColfieldPtr> file = readRecordFile(m_lastFile, format);
    QString difference = file.isEmpty() ? QStringLiteral("the file reads back no record")
                                        : fieldsDiffer(*file.first(), *loaded->state().editrecord);
    if (difference.isEmpty())
        difference = editortest::recordInvariant(loaded->context().settings, loaded->state(), loaded->grid(),
                                                 loaded->treeModel());
    closeWithoutQuestion(loaded);
    m_window->activateWindow();
    return difference.isEmpty() ? QString() : QStringLiteral("reopened: ") + difference;
}

QString WideWalk::copyInOtherWindow(int row)
{
    // A window of the other format copies a row; the walk's window pastes it later
    // (the field clipboard is the program's).
    if (!commitOpenEditor(*m_window))
        return QString();
    const bool cnmarc = m_window->state().marcformat == QLatin1String("cnmarc");
    const QList<QPair<QString, ColfieldPtr>>& records = wideWalkRecords();
    const auto& source = cnmarc ? records.first() : records.back();
    Formbm* other = m_world.open(source.first, copyRecord(*source.second, source.first));
    if (!other)
        return QStringLiteral("other: no second window");
    if (row < other->grid().rows())
        gridqtest::enter(*other, row, ColCaption);
    other->runCommand(QStringLiteral("pop_copy"));
    QApplication::processEvents();
    QString difference = editortest::recordInvariant(other->context().settings, other->state(), other->grid(),
                                                     other->treeModel());
    closeWithoutQuestion(other);
    m_window->activateWindow();
    // Offscreen a window may never report itself active; the walk goes on either way.
    (void)QTest::qWaitForWindowActive(m_window, 5000);
    return difference.isEmpty() ? QString() : QStringLiteral("second window: ") + difference;
}

QString WideWalk::newWindows(const QList<Formbm*>& before)
{
    // 原编 and 选择模板 open a window of their own: it shows the record it holds.
    QString difference;
    for (Formbm* window : openFormbmWindows()) {
        if (before.contains(window))
            continue;
        if (difference.isEmpty()) {
            difference = editortest::recordInvariant(window->context().settings, window->state(), window->grid(),
                                                     window->treeModel());
            if (!difference.isEmpty())
                difference = QStringLiteral("new window: ") + difference;
        }
        closeWithoutQuestion(window);
    }
    if (!openFormbmWindows().contains(m_window))
        return QStringLiteral("the walk's window closed");
    m_window->activateWindow();
    return difference;
}

QString WideWalk::openedDiffers(Formbm& w, const colfield& handed)
{
    return fieldsDiffer(handed, *w.state().editrecord);
}

// The walks to run: QUILLON_EDIT_WALKS=N per record (a soak), else a few.
unsigned wideWalkCount(int records)
{
    bool ok = false;
    const unsigned soak = qEnvironmentVariable("QUILLON_EDIT_WALKS").toUInt(&ok);
    if (ok && soak > 0)
        return soak * unsigned(records);
    const unsigned few = qEnvironmentVariable("QUILLON_WIDE_WALKS").toUInt(&ok);
    return ok && few > 0 ? few : 4;
}

int wideWalkSteps()
{
    bool ok = false;
    const int steps = qEnvironmentVariable("QUILLON_EDIT_WALK_STEPS").toInt(&ok);
    return ok && steps > 0 ? steps : 60;
}

// One wide walk; its failure (the step, the difference and the steps done), empty when none.
QString wideWalk(unsigned seed, unsigned k, QString* difference, bool retags)
{
    const QList<QPair<QString, ColfieldPtr>>& records = wideWalkRecords();
    const auto& [format, record] = records.at(int((k * 10u) % unsigned(records.size())));
    WideWalk walk(format, record, retags);
    if (!walk.unset().isEmpty())
        return walk.unset();
    if (!walk.window())
        return QStringLiteral("no window");
    std::mt19937 random(seed);
    QStringList done;
    QString differs = walk.opened().isEmpty() ? QString() : QStringLiteral("opened: ") + walk.opened();
    const bool trace = qEnvironmentVariableIsSet("QUILLON_EDIT_WALK_TRACE");
    for (int step = 0; step < wideWalkSteps() && differs.isEmpty(); ++step) {
        done << walk.next(random);
        if (trace)
            std::fprintf(stderr, "%u %d %s\n", seed, step, qPrintable(done.back()));
        differs = walk.run(done.back());
        if (trace && qEnvironmentVariable("QUILLON_EDIT_WALK_TRACE") == QLatin1String("2"))
            traceStep(walk.window(), step, done.back());
    }
    if (differs.isEmpty())
        return QString();
    *difference = differs;
    return QStringLiteral("%1 record %2 seed %3 step %4: %5\n  steps: \"%6\"")
        .arg(format)
        .arg((k * 10u) % unsigned(records.size()))
        .arg(seed)
        .arg(done.size() - 1)
        .arg(differs, done.join(QStringLiteral("\", \"")));
}

// The wide walks of one kind: the walks that once failed (once, by their place from
// the first seed) replayed first, then the run's own.
void runWideWalks(bool retags, const QList<unsigned>& once)
{
    ASSERT_TRUE(windowWorld().imported);
    const QList<QPair<QString, ColfieldPtr>>& records = wideWalkRecords();
    ASSERT_GE(records.size(), 30);
    const bool soak = soakMode();
    const unsigned walks = wideWalkCount(int(records.size()));
    const unsigned offset = windowSeedOffset();
    QMap<QString, QStringList> classes;
    int walked = 0;
    int failed = 0;
    QList<unsigned> replays;
    for (unsigned k : once)
        if ((k >= walks || offset != 0) && !qEnvironmentVariableIsSet("QUILLON_WIDE_WALKS"))
            replays << k;
    const auto seedOf = [&](unsigned k, bool replay) { return 20000u + (replay ? 0u : offset) + k; };
    for (unsigned i = 0; i < unsigned(replays.size()) + walks && (soak || failed == 0); ++i) {
        const bool replay = i < unsigned(replays.size());
        const unsigned k = replay ? replays.at(int(i)) : i - unsigned(replays.size());
        const unsigned seed = seedOf(k, replay);
        if (!seedRuns(seed))
            continue;
        ++walked;
        if (soak)
            std::fprintf(stderr, "walk seed %u\n", seed);
        QString difference;
        const QString failure = wideWalk(seed, seed - 20000u, &difference, retags);
        if (failure.isEmpty())
            continue;
        ++failed;
        std::fprintf(stderr, "fault seed %u: %s\n", seed, qPrintable(failure));
        if (!soak)
            ADD_FAILURE() << failure.toStdString();
        classes[faultClass(difference)] << QString::number(seed);
    }
    if (!soak)
        return;
    std::fprintf(stderr, "soak: %d walks, %d failed\n", walked, failed);
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        std::fprintf(stderr, "  %lld × %s (first: seed %s)\n", qlonglong(it.value().size()), qPrintable(it.key()),
                     qPrintable(it.value().first()));
    EXPECT_EQ(failed, 0) << failed << " of " << walked << " walks failed";
}

TEST(RandomWideWindowEdits, ACataloguersHandsKeepRecordViewsAndFilesInStep)
{
    // Walks that once failed, by their place from the first seed: a GBK text form that
    // wrote "?" for characters the set lacks (14); a control number written back while
    // a refused typed cell waited, its text left on the row the rebuild moved (143); the
    // write-back leaving the grid's cursor on the cataloguer's row and selecting 099, so
    // that the next typed text went to the one and was committed for the other (48, 2007);
    // an indicator cell emptied, a data field without indicators (1024); 打开最近文件
    // rebuilding the views while the tree's images changed in the tree view's layout, a
    // use after free that crashed (1062, 5363); a control field retagged to a data field's
    // tag, its data without a subfield code, whose first character the file took for one (30142);
    // a new field given its tag alone and left by Alt+Up, waiting for its first subfield,
    // taken by the check for a field the file lost (40549).
    // A closed row or node showing text typed into it while the record held another: a
    // refused commit on leaving the cell, its text kept with no editor open (5216, 30264);
    // a cell given up to an entry text that was itself refused text (60265, 60294, 60671,
    // 100207, 100280, 100329, 120319, 200179); a write-back that shifted the grid's cursor
    // off the engine's, the text typed next taken for the row it had left (40039, 120609,
    // 120886, 120938); a code cell left for a click on the tree, which moved the engine's
    // cursor before the grid left the cell, its editor's bare letter left on the row (530646).
    // An add still pending when 恢复原记录 rebuilt the views, the next click taking the
    // field row now standing where its waiting row had been for that row (530724).
    // A control number written back while a tag typed over the leader waited in its closed
    // cell: the write-back's commit, handed no typed text, found nothing to change and left
    // the cell as typed (1001103). A control number written back while 插入子字段's blank
    // row waited: the rows made above it moved it off the place the add was remembered by,
    // and the next layout switch took the add away and left the row (1000702). A field
    // pasted above the waiting row of 字段 (add field) with a tag typed in it: the click
    // that gave the add up took the subfield row standing where the add had been
    // remembered (903418). A code cell opened on a blank code ("| ") behind a controlled
    // field's "|7", which has no row: the check took the open row for the "|7" (1503757).
    // Backspace in a code editor that Tab had committed in place, the cell left for the
    // layout switch: the editor's text reached the cell with no commit to judge it (1510264).
    // A field retagged 008 holding free text, which a window opened on the saved file
    // dated silently (5291). Every field deleted but the leader, a record no save
    // writes, taken by the check for a fault of the writer (802459); "|aA|bB|" typed as
    // a linking field's embedded field, whose last "|" the file held with no code after
    // it, a delimiter the dump tool drops (803957); a "|" in a linking field's subfield
    // other than $1, written as a delimiter, which the tool lists as one (901215); a CJK
    // field under 9,999 bytes in UCS-2 and over it in the dump tool's UTF-8 copy (905240);
    // a subfield pasted behind a linking field's $1, held as its own while the file read
    // it back inside that embedded field (903524).
    // A subfield's code changed after 切换模板 and a layout switch: the field shown again
    // from the record made its nodes anew, and the commit marked the node it held before,
    // freed by then (3000103, a crash).
    // Enter committing a blank typed into a trimmed subfield on the grid's last row: the
    // editor stayed open on the blank, and leaving it wrote the blank into the cell with
    // no commit to judge it (3204515). A refused text a cell kept for the editor reopened
    // on it, left there once the typing in that editor came back to the record's own text
    // (indicators, a leader's tag: 3505718, 3506538, 3507725); a code cell showing "|a"
    // where its node held "|z" after a move with Alt+Left, Delete and Up (3507812).
    // "||a" typed as a linking field's embedded field: a delimiter for a code, which
    // the file holds as a delimiter without one, and the dump tool drops (3503381).
    // A run of a given few walks (QUILLON_WIDE_WALKS, the valgrind share) walks those alone.
    runWideWalks(false, {14u,      48u,      143u,     1024u,    1062u,    2007u,    5363u,   30142u,   5216u,
                         30264u,   60265u,   60294u,   60671u,   100207u,  100280u,  100329u, 120319u,  200179u,
                         40039u,   120609u,  120886u,  120938u,  5291u,    40549u,   530646u, 530724u,  802459u,
                         803957u,  901215u,  905240u,  1001103u, 1000702u, 903524u,  903418u, 1503757u, 3000103u,
                         1510264u, 3204515u, 3505718u, 3506538u, 3507725u, 3507812u, 3503381u});
}

// The same walks with a field retagged at every fifth step or so, each to a tag of
// another block, of its own block, one without settings or a control field's: the
// field's node and rows move with it to where the record holds it.
TEST(RandomWideWindowEdits, RetagsAmongTheEditsKeepRecordViewsAndFilesInStep)
{
    // Walks that once failed: a template's empty 005 retagged as a data field, which no
    // file holds without a subfield (7000514, 7000517); a linking field retagged as a
    // field of another block, whose $1 keeps its embedded text as data, taken by the
    // check for an embedded field (7000784); a tag typed into a field row of a window
    // reopened on its saved file, whose views chose no node, taken for an add without a
    // place and left in the cell (9400250).
    runWideWalks(true, {7000514u, 7000517u, 7000784u, 9400250u});
}

} // namespace
