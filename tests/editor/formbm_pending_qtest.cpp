// What the cataloguing window shows is what a save writes: a command run while
// a cell editor or the content box holds typed text reads that text (save,
// export, copy, a layout switch); a "|" typed into a subfield's data splits it
// in the window as in the file; a leader takes no character a file cannot
// hold. Each case saves to a file and reads it back.

#include "FormbmGridSupport.h"

#include "RecordInvariant.h"
#include "editing/DocumentRules.h"
#include "editor/FileDialogs.h"
#include "record/Iso2709FileReader.h"
#include "record/Iso2709Reader.h"
#include "platform/gui/ChunkedLineEdit.h"
#include "platform/gui/ChunkedTextEdit.h"

#include <QClipboard>
#include <QDir>

using namespace editor;
using namespace gridqtest;

namespace {

// The fields of the first record of an ISO 2709 file as "tag indicators+content"
// lines, leader aside (the writer makes one when the record has none).
QStringList fieldsInFile(const QString& path, const QString& charset)
{
    // Problems are reported as a line of text instead of an empty list, so a comparison with the
    // expected fields fails and prints the path.
    Iso2709FileReader reader(path, charset);
    QByteArray bytes;
    if (!reader.open() || !reader.next(&bytes))
        return {QStringLiteral("no record in ") + path};
    const ColfieldPtr record = readIso2709(charset, QStringLiteral("cnmarc"), true, bytes);
    // A line is the tag, a space, then indicators and content run together: tag 200 with
    // indicators "1 " gives "200 1 |aNew title|f张三著".
    QStringList lines;
    for (const FieldPtr& f : record->fields())
        if (f->id() != QLatin1String("000"))
            lines << f->id() + QLatin1Char(' ') + f->indicator() + f->content();
    return lines;
}

QStringList fieldsOf(const Formbm& w, bool withLeader = false)
{
    // Builds the lines exactly as fieldsInFile does and in record order, so the two lists can be
    // compared directly. The const_cast is there to call state(), and nothing is changed through
    // it.
    QStringList lines;
    for (const FieldPtr& f : const_cast<Formbm&>(w).state().editrecord->fields())
        if (withLeader || f->id() != QLatin1String("000"))
            lines << f->id() + QLatin1Char(' ') + f->indicator() + f->content();
    return lines;
}

QString leaderInFile(const QString& path)
{
    Iso2709FileReader reader(path, QStringLiteral("utf-8"));
    QByteArray bytes;
    // The two fallback texts tell a file without a readable record from a record without a leader;
    // neither can equal the leader the test expects.
    if (!reader.open() || !reader.next(&bytes))
        return QStringLiteral("no record");
    const ColfieldPtr record = readIso2709(QStringLiteral("utf-8"), QStringLiteral("cnmarc"), true, bytes);
    // Item counts from 1, and the count is tested first so that an empty record is never asked for
    // its first field.
    return record->count() > 0 && record->Item(1)->id() == QLatin1String("000") ? record->Item(1)->content()
                                                                                : QStringLiteral("no leader");
}

ColfieldPtr recordWithLeader()
{
    return editortest::makeRecord(QStringLiteral("cnmarc"), {{"000", "", "nam0  0"},
                                                             {"001", "", "012000001"},
                                                             {"200", "1 ", "|a中文书名|f张三著"},
                                                             {"701", " 0", "|a张三|4著"}});
}

// Shows the window in the normal layout with the content box on the row.
platform::ChunkedTextEdit* contentBoxOn(Formbm& w, int row)
{
    // The switch is a toggle, so it is made only when the window is full-screen; otherwise it
    // would leave the normal layout.
    if (w.state().layout.fullscreen)
        w.switchFullScreen();
    if (!place(w, row, ColContent))
        return nullptr;
    auto* box = w.findChild<platform::ChunkedTextEdit*>(QStringLiteral("rtx1"));
    // Waits until the box shows the text of the chosen row. Typing earlier could go into the text
    // of the row shown before.
    if (!box || !QTest::qWaitFor([&] { return box->toPlainText() == w.grid().text(row, ColContent); }, 30000))
        return nullptr;
    box->setFocus();
    // Focus may arrive only after events have been processed, so it is awaited before the box is
    // handed to the caller. A null result means that one of the steps failed.
    if (!QTest::qWaitFor([&] { return box->hasFocus(); }, 30000))
        return nullptr;
    return box;
}

} // namespace

// The tests share one pattern: open a window, type into a cell editor or the content box, run a
// command while the text may still be uncommitted, then compare record, grid and saved file.
class FormbmPendingTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // A new world and empty dialog scripts for each data row, so no queued file name or
        // message is carried over to the next.
        m_world = std::make_unique<World>();
        m_files = ScriptedFileDialogs();
        m_world->services.cataloguing.fileDialogs = &m_files;
        // The tests save into this folder, so it has to exist before any command writes there.
        QDir().mkpath(m_world->env.userDataFolder());
    }
    void cleanup() { m_world.reset(); }
    void commandsReadTheOpenEditor_data();
    void commandsReadTheOpenEditor();
    void contentBoxIsCommittedBeforeASave_data();
    void contentBoxIsCommittedBeforeASave();
    void delimiterTypedIntoDataSplitsTheSubfield_data();
    void delimiterTypedIntoDataSplitsTheSubfield();
    void leaderTakesAsciiOnly_data();
    void leaderTakesAsciiOnly();

private:
    // The name is appended as it stands; no separator is put in between.
    QString file(const QString& name) const { return m_world->env.userDataFolder() + name; }
    // Runs a command by its item name, as a key chord ("key:Ctrl+S") typed into widget,
    // or "layout": the switch to the other layout (its menu item is hidden).
    void run(Formbm& w, const QString& command, QWidget* widget)
    {
        // A command that matches neither special form is taken as an item name. The widget matters
        // only for key chords.
        if (command == QLatin1String("layout")) {
            w.switchFullScreen();
        } else if (command.startsWith(QLatin1String("key:"))) {
            // mid(4) drops "key:", so "key:Ctrl+S" leaves "Ctrl+S". Only the first chord of the
            // sequence is sent, as its key and its modifiers.
            const QKeySequence chord(command.mid(4));
            QTest::keyClick(widget, chord[0].key(), chord[0].keyboardModifiers());
        } else {
            QVERIFY(w.runCommand(command));
        }
    }

    // Reset in cleanup, before m_files goes away, because the world's services point to m_files.
    std::unique_ptr<World> m_world;
    ScriptedFileDialogs m_files;
};

void FormbmPendingTest::commandsReadTheOpenEditor_data()
{
    QTest::addColumn<QString>("command");
    // An empty code selects the row of field 200 itself, where the typed text replaces all its
    // subfields at once.
    QTest::addColumn<QString>("code"); // the row typed into: a subfield, or the field row
    QTest::addColumn<QString>("typed");
    // Also decides whether a file name is queued: the copy and layout rows leave it empty because
    // they ask for no file.
    QTest::addColumn<QString>("saved"); // the file the command writes; empty: none
    QTest::addColumn<QString>("field"); // 200 afterwards, in the record and the file

    QTest::newRow("save as from the menu") << "mnusaveas1"
                                           << "|a"
                                           << "New title"
                                           << "a.csf"
                                           << "200 1 |aNew title|f张三著";
    QTest::newRow("save as by Ctrl+S in the editor") << "key:Ctrl+S"
                                                     << "|a"
                                                     << "New title"
                                                     << "b.csf"
                                                     << "200 1 |aNew title|f张三著";
    // What is typed covers the content alone, so the indicators "1 " must still stand before it in
    // the expected field.
    QTest::newRow("save as, a field row") << "mnusaveas1"
                                          << ""
                                          << "|aWhole|fX"
                                          << "c.csf"
                                          << "200 1 |aWhole|fX";
    QTest::newRow("export") << "mnuexport"
                            << "|a"
                            << "New title"
                            << "d.cof"
                            << "200 1 |aNew title|f张三著";
    QTest::newRow("copy") << "pop_copy"
                          << "|a"
                          << "New title"
                          << ""
                          << "200 1 |aNew title|f张三著";
    QTest::newRow("copy, a field row") << "pop_copy"
                                       << ""
                                       << "|aWhole|fX"
                                       << ""
                                       << "200 1 |aWhole|fX";
    QTest::newRow("the normal layout") << "layout"
                                       << "|a"
                                       << "New title"
                                       << ""
                                       << "200 1 |aNew title|f张三著";
}

void FormbmPendingTest::commandsReadTheOpenEditor()
{
    QFETCH(QString, command);
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(QString, field);
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int row = rowOf(*w, QStringLiteral("200"), code);
    auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, row, ColContent));
    QVERIFY(editor);
    // With everything selected, the first key replaces the old content. No Enter follows, so the
    // new text exists only in the open editor when the command starts.
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    if (!saved.isEmpty())
        m_files.queue(file(saved));
    run(*w, command, editor);
    // The record may take the text a little after the command returns, so the field is waited for
    // before anything else is compared.
    QTRY_VERIFY_WITH_TIMEOUT(fieldsOf(*w).contains(field), 30000);
    // The check returns a description of what disagrees between state, grid and tree; an empty
    // text means that they match.
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
    QCOMPARE(w->grid().text(row, ColContent), typed);
    // The whole field list is compared, so a save that got 200 right but lost or reordered another
    // field fails as well.
    if (!saved.isEmpty())
        QCOMPARE(fieldsInFile(file(saved), QStringLiteral("utf-8")), fieldsOf(*w));
    // Looks into the copied rows only for the field row, whose content is exactly the typed text.
    // The list is checked for being empty before first() is called.
    if (command == QLatin1String("pop_copy") && code.isEmpty()) {
        QVERIFY(!m_world->services.fields.cliprows.isEmpty());
        QCOMPARE(m_world->services.fields.cliprows.first().value(4), typed);
    }
}

void FormbmPendingTest::contentBoxIsCommittedBeforeASave_data()
{
    QTest::addColumn<QString>("command");
    // Besides the dialog's answer this is the file read back. The export uses .cof where the save
    // commands use .csf, and both are read as UTF-8.
    QTest::addColumn<QString>("saved");

    QTest::newRow("save as from the menu") << "mnusaveas1"
                                           << "a.csf";
    QTest::newRow("save as by Ctrl+S in the box") << "key:Ctrl+S"
                                                  << "b.csf";
    QTest::newRow("export") << "mnuexport"
                            << "c.cof";
}

void FormbmPendingTest::contentBoxIsCommittedBeforeASave()
{
    QFETCH(QString, command);
    QFETCH(QString, saved);
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int row = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    platform::ChunkedTextEdit* box = contentBoxOn(*w, row);
    QVERIFY(box);
    // Moves the caret behind the text so that the typing appends: "中文书名" becomes "中文书名 vol 2".
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral(" vol 2"));
    m_files.queue(file(saved));
    // The box is passed so that Ctrl+S is pressed inside it, where the uncommitted text is.
    run(*w, command, box);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(saved)), 30000);
    QVERIFY(fieldsOf(*w).contains(QStringLiteral("200 1 |a中文书名 vol 2|f张三著")));
    QCOMPARE(fieldsInFile(file(saved), QStringLiteral("utf-8")), fieldsOf(*w));
    // The commit must not put the old text back into the box or empty it.
    QCOMPARE(box->toPlainText(), QStringLiteral("中文书名 vol 2"));
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
}

void FormbmPendingTest::delimiterTypedIntoDataSplitsTheSubfield_data()
{
    QTest::addColumn<bool>("fullscreen");
    // With Enter the split happens before the save. Without it the save itself has to commit the
    // text and split it, and both ways must end with the same rows.
    QTest::addColumn<bool>("byEnter"); // false: saved with the edit still open

    QTest::newRow("grid, Enter") << true << true;
    QTest::newRow("grid, saved open") << true << false;
    QTest::newRow("content box, Enter") << false << true;
    QTest::newRow("content box, saved open") << false << false;
}

void FormbmPendingTest::delimiterTypedIntoDataSplitsTheSubfield()
{
    QFETCH(bool, fullscreen);
    QFETCH(bool, byEnter);
    Formbm* w = m_world->open();
    QVERIFY(w);
    const int row = rowOf(*w, QStringLiteral("200"), QStringLiteral("|a"));
    QWidget* typedInto = nullptr;
    // The grid case uses the layout the window opens in; contentBoxOn switches to the normal one.
    // Either way the old data is selected, so the typing replaces it.
    if (fullscreen) {
        auto* editor = qobject_cast<platform::ChunkedLineEdit*>(enter(*w, row, ColContent));
        QVERIFY(editor);
        editor->selectAll();
        typedInto = editor;
    } else {
        platform::ChunkedTextEdit* box = contentBoxOn(*w, row);
        QVERIFY(box);
        box->selectAll();
        typedInto = box;
    }
    // Typed into the data of |a this makes "|ax|by|f张三著": |a keeps "x", and a new |b with "y"
    // stands before |f.
    QTest::keyClicks(typedInto, QStringLiteral("x|by"));
    if (byEnter)
        QTest::keyClick(typedInto, Qt::Key_Return);
    m_files.queue(file(QStringLiteral("split.csf")));
    QVERIFY(w->runCommand(QStringLiteral("mnusaveas1")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(QStringLiteral("split.csf"))), 30000);
    QVERIFY(fieldsOf(*w).contains(QStringLiteral("200 1 |ax|by|f张三著")));
    QCOMPARE(fieldsInFile(file(QStringLiteral("split.csf")), QStringLiteral("utf-8")), fieldsOf(*w));
    // The window shows the subfields the file holds.
    QCOMPARE(editortest::recordInvariant(w->context().settings, w->state(), w->grid(), w->treeModel()), QString());
    QCOMPARE(w->grid().text(row, ColContent), QStringLiteral("x"));
    // The new subfield must have a row of its own directly below |a, not remain as text within
    // that row.
    QCOMPARE(w->grid().text(row + 1, ColCode), QStringLiteral("|b"));
    QCOMPARE(w->grid().text(row + 1, ColContent), QStringLiteral("y"));
}

void FormbmPendingTest::leaderTakesAsciiOnly_data()
{
    QTest::addColumn<bool>("fullscreen");
    // The three ways reach the widget differently: a key event carrying text, an input method
    // event without a key, and a paste from the clipboard.
    QTest::addColumn<QString>("how"); // key, ime or paste

    QTest::newRow("grid, a key") << true << "key";
    QTest::newRow("grid, the input method") << true << "ime";
    QTest::newRow("grid, a paste") << true << "paste";
    QTest::newRow("content box, a key") << false << "key";
    QTest::newRow("content box, the input method") << false << "ime";
    QTest::newRow("content box, a paste") << false << "paste";
}

void FormbmPendingTest::leaderTakesAsciiOnly()
{
    QFETCH(bool, fullscreen);
    QFETCH(QString, how);
    QTemporaryDir dir;
    // The description of field 000 is imported before the window is opened, so it is in the
    // settings when the record is shown.
    QVERIFY(editortest::importSettings(
        m_world->env.settings(), dir.path(),
        QStringLiteral("[QuillcatClient\\myapp\\configuration\\cnmarc\\000]\nnosubfieldflag=True\ncaption=头标区\n"
                       "repeat=NR\nspecialflag=T\n")));
    // The record brings its own leader, "nam0  0", so the tests can tell whether exactly this text
    // survives.
    Formbm* w = m_world->open(recordWithLeader());
    QVERIFY(w);
    const int row = rowOf(*w, QStringLiteral("000"));
    QVERIFY(row > 1);
    QWidget* typedInto = nullptr;
    if (fullscreen) {
        typedInto = enter(*w, row, ColContent);
        QVERIFY(qobject_cast<platform::ChunkedLineEdit*>(typedInto));
        // Goes to the end without selecting, so an accepted character would be appended, giving
        // "nam0  0é", and not replace the leader.
        qobject_cast<platform::ChunkedLineEdit*>(typedInto)->end(false);
    } else {
        platform::ChunkedTextEdit* box = contentBoxOn(*w, row);
        QVERIFY(box);
        box->moveCursor(QTextCursor::End);
        typedInto = box;
    }
    if (how == QLatin1String("key")) {
        // sendKeyEvent takes the text along with the key; keyClick with a key code has no
        // parameter for it, and "é" is the point of this case.
        QTest::sendKeyEvent(QTest::Click, typedInto, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
    } else if (how == QLatin1String("ime")) {
        QInputMethodEvent ime;
        // A commit string is finished input, delivered without a key press, so a filter on key
        // events alone would miss it.
        ime.setCommitString(QStringLiteral("中"));
        QApplication::sendEvent(typedInto, &ime);
    } else {
        QApplication::clipboard()->setText(QStringLiteral("中"));
        QTest::keyClick(typedInto, Qt::Key_V, Qt::ControlModifier);
    }
    // A typed character is refused at once (a paste at the latest when it is committed).
    if (how != QLatin1String("paste")) {
        // A null box means that the text was typed into the grid's line editor, so the text is
        // read from there.
        auto* box = qobject_cast<platform::ChunkedTextEdit*>(typedInto);
        QCOMPARE(box ? box->toPlainText() : qobject_cast<platform::ChunkedLineEdit*>(typedInto)->text(),
                 QStringLiteral("nam0  0"));
        QVERIFY(m_world->env.messages().texts().contains(QStringLiteral("头标只能输入ASCII字符")));
    }
    // Commits what is left in the widget. For a paste this is the last moment at which the
    // character can be refused before the save.
    QTest::keyClick(typedInto, Qt::Key_Return);
    const QString path = file(QStringLiteral("leader.csf"));
    m_files.queue(path);
    QVERIFY(w->runCommand(QStringLiteral("mnusaveas1")));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 30000);
    // The messages are joined so that contains looks for a part of the text. On the list itself,
    // as in the check above, it would match only a complete message.
    QVERIFY(!m_world->env.messages().texts().join(QLatin1Char('\n')).contains(QStringLiteral("记录无法保存")));
    QCOMPARE(leaderInFile(path), QStringLiteral("nam0  0"));
    // The leader is asked for here and must be the first field. It has no indicators, so its line
    // is just the tag, a space and the content.
    QCOMPARE(fieldsOf(*w, true).first(), QStringLiteral("000 nam0  0"));
    QCOMPARE(w->grid().text(row, ColContent), QStringLiteral("nam0  0"));
    // The box shows its row as the record has it.
    if (auto* box = qobject_cast<platform::ChunkedTextEdit*>(typedInto))
        QCOMPARE(box->toPlainText(), w->grid().text(w->state().selection.chosen.currentrow, ColContent));
}

QTEST_MAIN(FormbmPendingTest)
#include "formbm_pending_qtest.moc"
