/*
 * Drives the editor window's logic from a script, one line at a time, and prints what happens to a
 * text stream. runHeadless hands each line from standard input to Sessions, which opens, numbers,
 * chooses and closes windows and queues message answers. Other lines go to the current Session,
 * which offers them first to its uploads, then to the rules commands, then to its own verbs. A
 * Session stands in for the grid control: it calls the cell cycle's event handlers itself, so the
 * order of those calls is what keeps editor, cell and record in step. The windows share the
 * settings, the answer queue, the clipboard and the submit script.
 */
#include "HeadlessSession.h"
#include "HeadlessUploads.h"
#include "RulesCommands.h"
#include "SubmitScript.h"

#include "WindowDriver.h"
#include "editor/ContextMenuStates.h"
#include "editor/EditEngine.h"
#include "editing/DocumentRules.h"
#include "editor/PasteCommand.h"
#include "editor/GridCellCycle.h"
#include "editor/GridKeys.h"
#include "editor/HeadlessGrid.h"
#include "editor/KeyTable.h"
#include "editor/RecordFiles.h"
#include "editor/RecordViews.h"
#include "editor/TreeNavigator.h"
#include "platform/core/MessageSink.h"
#include "platform/core/SettingsStore.h"
#include "platform/gui/GridModel.h"
#include "platform/gui/KeyedTreeModel.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/MarcLines.h"
#include "shell/ProgramServices.h"
#include "shell/ShellState.h"
#include "shell/WindowFactory.h"
#include "shell/WindowOpener.h"
#include "submit/forms/SubmitWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <memory>
#include <vector>

namespace bmedit {

namespace {

using namespace editor;

// Shows a message as one output line, with line breaks written as \n so that a reader can go line
// by line.
class PrintingMessages : public platform::MessageSink
{
public:
    explicit PrintingMessages(QTextStream& out) : m_out(out) {}
    QList<platform::Answer> answers;
    platform::Answer show(const QString& text, platform::Buttons buttons, platform::Icon, const QString&) override
    {
        m_out << "message: " << QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")) << Qt::endl;
        // Answers are used up in the order queued, one per message of whatever kind, so a plain
        // notice shown before a question takes the answer meant for the question. With none
        // queued, the message's first button is taken.
        return answers.isEmpty() ? platform::firstButton(buttons) : answers.takeFirst();
    }

private:
    QTextStream& m_out;
};

// One window's logic, numbered as the window's slot would be.
struct Session
{
    QTextStream& out;
    platform::SettingsStore& settings;
    PrintingMessages& messages;
    // Declaration order matters from here on: ctx keeps references to the state, grid and tree,
    // and the parts below it are built on ctx and on each other in this order.
    EditorState state;
    platform::GridModel grid;
    platform::KeyedTreeModel tree;
    EditorContext ctx;
    EditEngine engine{ctx};
    RecordViews views{ctx, engine};
    TreeNavigator nav{ctx};
    HeadlessGrid surface{ctx, engine};
    GridCellCycle cycle{ctx, engine, surface};
    GridKeys keys{ctx, engine, surface, cycle};
    RecordFiles files{ctx, QDir::currentPath() + QLatin1Char('/'), QDir::tempPath() + QLatin1Char('/')};
    HeadlessUploads uploads;
    // True from the opening of an editor until its first change: the next typed character then
    // replaces the whole text instead of being appended.
    bool selectAll = false;

    Session(QTextStream& stream, platform::SettingsStore& store, PrintingMessages& sink,
            const shell::EditorColours& colours, const QDate& today, const CataloguingServices& services,
            SubmitScript& script, const shell::ProgramServices& program)
        : out(stream),
          settings(store),
          messages(sink),
          ctx{state, grid, tree, store, messages, colours, [today] { return today; }, services},
          uploads(
              script, out, ctx, engine, views, [this] { return surface.row(); }, program)
    {
        RecordViews::prepareGrid(grid);
        // The grid's Ctrl+T and Ctrl+F are the workflow's, the others the engine's.
        surface.commands = [this](const QString& name) { return uploads.command(name) || command(name); };
    }

    // What the window does once its record is in: classified, shown, full-screen editing.
    void shown()
    {
        // The record must already be in state when this runs, from a file or a handover. The
        // cursor is placed last, on the first data row, since buildviews makes the rows; no editor
        // is opened yet.
        files.classify();
        views.buildviews(true);
        state.layout.fullscreen = true;
        surface.setCurrentCell(1, ColContent);
    }

    // A record file, its kind from the name, as the window opens one.
    bool open(const QString& path)
    {
        if (!files.openrecordfile(path))
            return false;
        shown();
        return true;
    }

    // A record handed over in a format, as the search window hands one to a new window.
    bool handover(const QString& path, const QString& format)
    {
        ColfieldPtr record = firstRecord(path, format);
        // On false the caller drops the whole session, so a failed read leaves no half-filled
        // window behind.
        if (!record)
            return false;
        take(*record, format);
        return true;
    }

    // Shared by the handover command and by openCatalogWindow, so a record sent on by another
    // window goes through the same steps as a scripted one. The origin flag is set before the
    // record is taken and classified.
    void take(const colfield& record, const QString& format)
    {
        state.origin.handedover = true;
        files.takehandedover(record, format);
        shown();
    }

    bool command(const QString& name)
    {
        // Menu item names to engine operations. A new entry also needs its own branch below: the
        // final else runs fillfromisbn for whatever operation was not matched before it.
        static const QHash<QString, QString> operations = {
            {QStringLiteral("pop_addzd"), QStringLiteral("addField")},
            {QStringLiteral("pop_addsubzd"), QStringLiteral("addSubfield")},
            {QStringLiteral("pop_delete"), QStringLiteral("deleteSelection")},
            {QStringLiteral("pop_copy"), QStringLiteral("copySelection")},
            {QStringLiteral("pop_cut"), QStringLiteral("cutSelection")},
            {QStringLiteral("pop_paste"), QStringLiteral("paste")},
            {QStringLiteral("pop_edit"), QStringLiteral("editCoded")},
            {QStringLiteral("addgc"), QStringLiteral("addholdingsfield")},
            {QStringLiteral("createrelative"), QStringLiteral("fillfromisbn")},
        };
        const QString op = operations.value(name);
        // Paste is the window's command over the engine's pasterows, as in the window.
        const QString needed = op == QLatin1String("paste") ? QStringLiteral("pasterows") : op;
        // An unknown name gives an empty operation and is reported just like one the engine does
        // not allow at the moment.
        if (op.isEmpty() || !engine.available(needed)) {
            out << "not available " << name << Qt::endl;
            return false;
        }
        surface.prepareEngine();
        if (op == QLatin1String("addField"))
            engine.addField();
        else if (op == QLatin1String("addSubfield"))
            engine.addSubfield();
        else if (op == QLatin1String("deleteSelection"))
            engine.deleteSelection();
        else if (op == QLatin1String("copySelection"))
            engine.copySelection();
        else if (op == QLatin1String("cutSelection"))
            engine.cutSelection();
        else if (op == QLatin1String("paste"))
            paste();
        else if (op == QLatin1String("editCoded"))
            engine.editCoded();
        else if (op == QLatin1String("addholdingsfield"))
            engine.addholdingsfield();
        else
            engine.fillfromisbn(QStringLiteral("all"));
        // An added field or subfield may still wait for its tag or code. The cursor then goes to
        // the waiting row, to the tag column for a field and the code column for a subfield, and
        // an editor opens there, so the script's next keys fill it in.
        if (state.pending.add.waits && state.pending.add.row > 0) {
            surface.setCurrentCell(state.pending.add.row, state.pending.add.forfield ? int(ColTag) : int(ColCode));
            enter();
        }
        return true;
    }

    // The window's paste: its refusals (a linked heading kept whole), then the engine's rows.
    void paste()
    {
        PasteCommand command(ctx, engine);
        if (command.allowed())
            command.paste();
    }

    // The editor closes: its text goes into the cell (the grid's own close).
    void closeEditor(bool keep)
    {
        // Without an open editor nothing runs, not even fg3_AfterEdit, so callers may call this
        // freely.
        if (!surface.editorOpen())
            return;
        // The text goes into the cell before the editor closes and before fg3_AfterEdit, so that
        // handler finds the new cell text. With keep false the cell stays as it was, but the
        // handler still runs.
        if (keep && surface.editorText() != grid.text(surface.row(), surface.col()))
            grid.setText(surface.row(), surface.col(), surface.editorText());
        surface.closeEditor();
        cycle.fg3_AfterEdit();
    }

    // For a cell the cursor has already reached by a key or an added row: the same events as a
    // mouse click, then the editor.
    void enter()
    {
        cycle.fg3_EnterCell();
        cycle.fg3_Click();
        openEditor();
    }

    bool openEditor()
    {
        // fg3_BeforeEdit returns true to forbid editing. False therefore means either that an
        // editor was already open or that the cell takes none.
        if (surface.editorOpen() || cycle.fg3_BeforeEdit(surface.row(), surface.col()))
            return false;
        surface.openEditor();
        cycle.fg3_StartEdit();
        selectAll = true;
        return true;
    }

    // Leaves the current cell as the grid would. A move to the same cell succeeds at once and
    // leaves an open editor alone.
    bool moveTo(int row, int col)
    {
        const int oldRow = surface.row();
        const int oldCol = surface.col();
        if (row == oldRow && col == oldCol)
            return true;
        // The editor closes before the move is put to the cell cycle, so even a refused move has
        // stored the typed text and ended the edit.
        closeEditor(true);
        if (cycle.fg3_BeforeRowColChange(oldRow, oldCol, row, col)) {
            out << "refused" << Qt::endl;
            return false;
        }
        // Must come before setCurrentCell: the cell being committed is the one the cursor is still
        // on.
        cycle.commitgridcell();
        surface.setCurrentCell(row, col);
        return true;
    }

    void cell(int row, int col)
    {
        // Row 0 and column 0 are outside the data: a grid with 5 rows accepts rows 1 to 4.
        if (row < 1 || row >= grid.rows() || col < 1 || col >= grid.cols()) {
            out << "error no cell " << row << ' ' << col << Qt::endl;
            return;
        }
        if (!moveTo(row, col))
            return;
        cycle.fg3_EnterCell();
        cycle.fg3_Click();
        if (!openEditor() && state.layout.fullscreen)
            out << "no editor" << Qt::endl;
    }

    // One key as the open editor or the grid takes it.
    void stroke(const KeyStroke& key)
    {
        // The key handlers may move the cursor themselves; comparing with this old position
        // afterwards is how a move is noticed.
        const int row = surface.row();
        const int col = surface.col();
        if (!surface.editorOpen()) {
            // True means the handler used the key up. Otherwise Return or F2 (F1 + 1) opens the
            // editor on the current cell.
            const bool discarded = keys.fg3_KeyDown(key);
            if (!discarded && (key.code == vk::Return || key.code == vk::F1 + 1))
                openEditor();
            if (row != surface.row() || col != surface.col())
                enter();
            return;
        }
        // True means the handler dealt with the key, so the plain text editing below is skipped.
        // If it moved the cursor or closed the editor, the cell is entered again and the editor
        // reopened; only a real move ends the edit and commits first.
        if (keys.fg3_KeyDownEdit(key)) {
            if (row != surface.row() || col != surface.col() || !surface.editorOpen()) {
                if (surface.row() != row || surface.col() != col) {
                    cycle.fg3_AfterEdit();
                    cycle.commitgridcell(); // the grid leaves the old cell
                }
                cycle.fg3_EnterCell();
                openEditor();
            }
            return;
        }
        // From here on the editor's own handling of a key is imitated. There is no caret: text is
        // added and removed at the end only.
        QString text = surface.editorText();
        if (key.code == vk::Return) {
            closeEditor(true);
            return;
        }
        if (key.code == vk::Escape) {
            closeEditor(false);
            return;
        }
        // Backspace and Delete act alike: "abc" becomes "ab", but straight after opening, with
        // everything selected, it becomes empty.
        if (key.code == vk::Back || key.code == vk::Delete)
            text = selectAll ? QString() : text.left(text.size() - 1);
        else if (key.typesText())
            text = selectAll ? key.text : text + key.text;
        else
            return;
        selectAll = false;
        surface.setEditorText(text);
        // Comes after the new text is set, because the handler reacts to what the editor now
        // holds; keys that change no text return before this.
        cycle.fg3_ChangeEdit();
    }

    void keyNamed(const QString& name)
    {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        if (!parseKey(name, key, modifiers)) {
            out << "error unknown key " << name << Qt::endl;
            return;
        }
        // Only an unmodified printable ASCII key carries text, in lower case: key 65 types "a".
        // With Ctrl, or for a key code of 128 or more, the text is empty and the stroke acts as a
        // command key.
        const bool plain = modifiers == Qt::NoModifier && key < 128 && QChar(key).isPrint();
        stroke(KeyStroke{virtualKey(key, modifiers), shiftMaskOf(modifiers),
                         plain ? QString(QChar(key).toLower()) : QString()});
    }

    // Sends the text as separate strokes, so each character passes through the key handlers. For
    // "aB" that is key A with the text "a", then key B with Shift and the text "B". Characters
    // from 128 up arrive as ProcessKey, the way an input method delivers them.
    void typed(const QString& text)
    {
        for (const QChar c : text) {
            if (c.unicode() >= 128)
                stroke(KeyStroke{vk::ProcessKey, 0, QString(c)});
            else
                stroke(KeyStroke{virtualKey(c.toUpper().unicode()), c.isUpper() ? int(shiftmask::Shift) : 0,
                                 QString(c)});
        }
    }

    void rclick()
    {
        const MenuRow row = menurowof(state, settings, surface.row(), QString());
        if (!popmodifyopens(true, surface.col(), state.layout.fullscreen)) {
            out << "no menu" << Qt::endl;
            return;
        }
        // Enabled and visible are optional: a word is printed only for a state that is set, so an
        // item with neither prints its name alone.
        for (const MenuItemState& item : popmodifystates(row))
            out << "item " << item.item << (item.enabled ? (*item.enabled ? " enabled" : " disabled") : "")
                << (item.visible ? (*item.visible ? " visible" : " hidden") : "") << Qt::endl;
    }

    void grid_() const
    {
        // Eight tab-separated values per data row: the row's number from its data, the text of
        // columns 1 to 6 and the row height. Row 0 is left out.
        for (int r = 1; r < grid.rows(); ++r) {
            QStringList cells{QString::number(grid.rowData(r).toInt())};
            for (int col = 1; col <= 6; ++col)
                cells << grid.text(r, col);
            cells << QString::number(grid.rowHeight(r));
            out << cells.join(QLatin1Char('\t')) << Qt::endl;
        }
    }

    void run(const QString& line)
    {
        // "type 4 abc def" splits into the verb "type", rest "4 abc def", first "4" and tail "abc
        // def", so text arguments keep their inner spaces.
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        const QString first = rest.section(QLatin1Char(' '), 0, 0);
        const QString tail = rest.section(QLatin1Char(' '), 1);
        // Comes first, so a verb the uploads accept never reaches the branches below, even if one
        // of them has the same name.
        if (uploads.run(verb, rest))
            return;
        static const QHash<QString, QString> menuNames = {
            {QStringLiteral("addfield"), QStringLiteral("pop_addzd")},
            {QStringLiteral("addsubfield"), QStringLiteral("pop_addsubzd")},
            {QStringLiteral("copy"), QStringLiteral("pop_copy")},
            {QStringLiteral("cut"), QStringLiteral("pop_cut")},
            {QStringLiteral("delete"), QStringLiteral("pop_delete")},
            {QStringLiteral("paste"), QStringLiteral("pop_paste")},
            {QStringLiteral("addgc"), QStringLiteral("addgc")},
            {QStringLiteral("fill"), QStringLiteral("createrelative")},
        };
        // Empty on purpose: a true result means the rules command has been carried out, and the
        // chain must end here.
        if (runRulesCommand(ctx, engine, verb, rest, out)) {
        } else if (verb == QLatin1String("grid"))
            grid_();
        else if (verb == QLatin1String("dump"))
            out << marcLines(writeIso2709(QStringLiteral("utf-8"), state.marcformat, *state.editrecord),
                             QStringLiteral("utf-8"), nullptr, state.marcformat);
        else if (verb == QLatin1String("fullscreen")) {
            // Leaving full-screen editing first finishes the cell edit, while the flag is still
            // set; entering it needs no such step.
            if (state.layout.fullscreen) {
                surface.prepareEngine();
                engine.finishgridedit();
            }
            state.layout.fullscreen = !state.layout.fullscreen;
        } else if (verb == QLatin1String("node")) {
            if (platform::TreeNode* node = tree.find(rest)) {
                // The click comes first, as the row the cursor is then set to is read from the
                // selection in state.
                nav.nodeClick(node);
                surface.boxes = nav.nodeBoxes(node, engine);
                surface.setCurrentCell(state.selection.chosen.currentrow, ColContent);
            } else {
                out << "error no node " << rest << Qt::endl;
            }
        } else if (verb == QLatin1String("select")) {
            // Like "cell", but keeps the column and opens no editor. The column is raised to 1 in
            // case the cursor stands on column 0.
            if (moveTo(rest.toInt(), std::max(surface.col(), 1))) {
                cycle.fg3_EnterCell();
                cycle.fg3_Click();
            }
        } else if (verb == QLatin1String("cell"))
            cell(first.toInt(), tail.toInt());
        else if (verb == QLatin1String("keys"))
            typed(rest);
        else if (verb == QLatin1String("ime"))
            stroke(KeyStroke{vk::ProcessKey, 0, rest});
        else if (verb == QLatin1String("key"))
            keyNamed(rest);
        else if (verb == QLatin1String("type")) {
            // In full-screen editing the column's cell on the current row is opened first;
            // otherwise an editor must already be open. "type 4 abc" opens column 4, replaces its
            // old text with "abc" and presses Enter.
            if (state.layout.fullscreen)
                cell(surface.row(), first.toInt());
            if (!surface.editorOpen()) {
                out << "not available type outside full-screen editing" << Qt::endl;
                return;
            }
            typed(tail);
            keyNamed(QStringLiteral("Enter"));
        } else if (verb == QLatin1String("rclick"))
            rclick();
        else if (verb == QLatin1String("controlnumber")) {
            if (!engine.writecontrolnumber(rest))
                out << "refused" << Qt::endl;
        } else if (menuNames.contains(verb))
            command(menuNames.value(verb));
        else
            out << "not available " << verb << Qt::endl;
    }
};

// The windows a script opened, by number (1 for the first), and the one its
// commands go to: the newest, or the one "window N" chose.
class Sessions : private shell::WindowOpener
{
public:
    Sessions(QTextStream& out, platform::SettingsStore& store, const shell::EditorColours& colours,
             const QDate& today)
        : m_out(out),
          m_store(store),
          m_colours(colours),
          m_today(today),
          m_messages(out),
          m_script(out, m_store, m_messages, nullptr)
    {
        m_cataloguing.clipboard = &m_clipboard;
        // The services are filled in here, before a window can be opened, because newSession
        // passes m_cataloguing to each one.
        m_cataloguing.aids = m_script.aids();
        // The program's services and submit pieces, with this tool's dialogs, windows and pages.
        m_script.dialogs().handTo(m_submitPieces);
        // Makes windows requested through the program's services arrive at the openers below.
        m_program.opener = this;
        m_pieces.handTo(m_submitPieces);
        // The services are put together anew on each call, and a result page is printed as its
        // caption and encoded address instead of being shown.
        m_script.setServices([this] {
            submit::SubmitServices services = submit::windowServices(m_program, m_submitPieces);
            services.showPage = [this](const results::PageRequest& page) {
                m_script.dialogs().printPage(page.caption, page.url.toString(QUrl::FullyEncoded));
            };
            return services;
        });
    }

    // The windows go first, while the script that made their workflows and the stream they print
    // to still exist.
    ~Sessions() override { m_windows.clear(); }

    void printStates() { m_script.printStates(); }

    void run(const QString& line)
    {
        const QString verb = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        // Blank lines and lines starting with # are skipped.
        if (verb.isEmpty() || verb.startsWith(QLatin1Char('#')))
            return;
        if (verb == QLatin1String("open") || verb == QLatin1String("handover")) {
            // The session joins the list only after a successful read, so a failure uses up no
            // number and leaves the current window as it was. "open" takes the whole rest as the
            // path; "handover" splits at the first space, so its path cannot contain one.
            auto session = newSession();
            const bool read = verb == QLatin1String("open")
                                  ? session->open(QFileInfo(rest).absoluteFilePath())
                                  : session->handover(
                                      QFileInfo(rest.section(QLatin1Char(' '), 0, 0)).absoluteFilePath(),
                                      rest.section(QLatin1Char(' '), 1));
            if (!read) {
                m_out << "error cannot read " << rest << Qt::endl;
                return;
            }
            m_windows.push_back(std::move(session));
            m_current = int(m_windows.size());
        } else if (verb == QLatin1String("answer")) {
            static const QHash<QString, platform::Answer> answers = {
                {QStringLiteral("OK"), platform::Answer::Ok},
                {QStringLiteral("Cancel"), platform::Answer::Cancel},
                {QStringLiteral("Yes"), platform::Answer::Yes},
                {QStringLiteral("No"), platform::Answer::No}};
            // Only queued, so answers must come before the command whose messages they are for. An
            // unknown word counts as OK.
            m_messages.answers << answers.value(rest, platform::Answer::Ok);
        } else if (verb == QLatin1String("window")) {
            const int n = rest.toInt();
            // Numbers start at 1, and a closed window's number is refused because its slot is
            // null.
            if (n < 1 || n > int(m_windows.size()) || !m_windows[size_t(n - 1)])
                m_out << "error no window " << rest << Qt::endl;
            else
                m_current = n;
        } else if (!active()) {
            m_out << "error no window" << Qt::endl;
        } else if (verb == QLatin1String("close")) {
            // The slot is emptied but not removed, so the other windows keep their numbers. The
            // highest one still open becomes current: with 1, 2 and 3 open, closing 2 makes 3
            // current, and closing 3 next makes 1 current.
            m_windows[size_t(m_current - 1)].reset();
            m_current = 0;
            for (int n = int(m_windows.size()); n >= 1 && m_current == 0; --n)
                if (m_windows[size_t(n - 1)])
                    m_current = n;
        } else {
            active()->run(line);
        }
    }

private:
    Session* active() const { return m_current > 0 ? m_windows[size_t(m_current - 1)].get() : nullptr; }

    // Sessions live on the heap because their parts and callbacks point into them; they must not
    // move when m_windows grows, which can happen while one of them is running a command.
    std::unique_ptr<Session> newSession()
    {
        return std::make_unique<Session>(m_out, m_store, m_messages, m_colours, m_today, m_cataloguing, m_script,
                                         m_program);
    }

    // A session's server record for maintenance opens as the next window.
    void openCatalogWindow(const shell::CatalogHandover& handover) override
    {
        // Both the flag and the record are needed; a request lacking either is reported and opens
        // nothing.
        if (!handover.recordHandedOver || !handover.handoverRecord) {
            m_out << "not available window without a record" << Qt::endl;
            return;
        }
        auto session = newSession();
        session->take(*handover.handoverRecord, handover.handoverFormat);
        m_windows.push_back(std::move(session));
        // The new window is current from the next script line on; the session that asked for it
        // still finishes its own command.
        m_current = int(m_windows.size());
    }
    void openResultWindow(const shell::ResultWindowRequest&) override
    {
        m_out << "not available result window" << Qt::endl;
    }
    void openAuthorityWindow(const shell::AuthorityHandover&) override
    {
        m_out << "not available authority window" << Qt::endl;
    }

    QTextStream& m_out;
    platform::SettingsStore& m_store;
    shell::EditorColours m_colours;
    QDate m_today;
    PrintingMessages m_messages;
    SubmitScript m_script; // before the windows, whose workflows it made
    shell::WindowFactory m_noWindows;
    shell::ProgramServices m_program{
        m_store,    m_messages, shell::shellState().login, shell::programLocalStore(), shell::shellState().notices,
        m_noWindows};
    submit::ProgramSubmitPieces m_pieces{m_program}; // signs in and asks on m_program
    submit::SharedSubmitServices m_submitPieces;     // m_pieces with this tool's dialogs
    editing::FieldClip m_clipboard;                  // shared by the windows, as in the program
    CataloguingServices m_cataloguing;
    std::vector<std::unique_ptr<Session>> m_windows; // closed ones stay as null
    // Counts from 1, so the index is one less; 0 means that no window is open.
    int m_current = 0;
};

} // namespace

ColfieldPtr firstRecord(const QString& path, const QString& format)
{
    // Only the last letter of the path counts, in either case: "a.isu" is read as UCS-2, "a.utf"
    // as UTF-8 and "a.iso" as GBK.
    const QString charset = path.endsWith(QLatin1Char('u'), Qt::CaseInsensitive)   ? QStringLiteral("ucs-2")
                            : path.endsWith(QLatin1Char('f'), Qt::CaseInsensitive) ? QStringLiteral("utf-8")
                                                                                   : QStringLiteral("GBK");
    Iso2709FileReader reader(path, charset);
    QByteArray bytes;
    if (!reader.open() || !reader.next(&bytes))
        return nullptr;
    return readIso2709(charset, format, true, bytes);
}

int runHeadless(platform::SettingsStore& store, const shell::EditorColours& colours, const QDate& today,
                QTextStream& out)
{
    Sessions sessions(out, store, colours, today);
    QTextStream in(stdin);
    QString line;
    // Lines are trimmed, so typed text cannot end in a space. The flush after each line lets a
    // program at the other end of a pipe read the results before sending the next command.
    while (in.readLineInto(&line)) {
        sessions.run(line.trimmed());
        sessions.printStates();
        out.flush();
    }
    // Failed commands do not change the result; they show only in the output.
    return 0;
}

} // namespace bmedit
