// The grid's cell editor, ChunkedLineEdit, against QLineEdit: the same
// actions on both (typing at every place of a text long enough for many
// chunks, cursor keys, selections, undo and redo, the clipboard, an input
// method's text) leave the same text, cursor and selection, and both draw
// the same pixels, scrolled or not, selected or not, for Latin, Chinese,
// mixed and right-to-left text. A long text lies in many chunks; text that
// needs one layout (right to left) lies in one.

#include "platform/gui/ChunkedLineEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>

#include <functional>

namespace {

using platform::ChunkedLineEdit;

// The same arguments give the same text, so a test may call this again to work out what it
// expects, as longTextLiesInChunks() does. The result has exactly `length` characters; truncate()
// cuts where the length falls, so it may end inside a word.
QString words(int length, bool chinese)
{
    static const char* const latin[] = {"library", "of",      "the",     "catalogue", "record",
                                        "notes",   "Beijing", "edition", "volume",    "press"};
    static const char* const han[] = {"图书馆", "的", "编目", "记录", "附注", "北京", "版本", "卷", "出版社"};
    QString text;
    // With Chinese, i % 3 == 1 takes a Chinese word and an odd i adds no space, so the two scripts
    // also meet without one between them: i from 0 to 5 gives "library 的the catalogue附注 notes".
    for (int i = 0; text.size() < length; ++i) {
        text += chinese && i % 3 == 1 ? QString::fromUtf8(han[i % 9]) : QLatin1String(latin[i % 10]);
        if (!chinese || i % 2 == 0)
            text += QLatin1Char(' ');
    }
    text.truncate(length);
    return text;
}

// The two editors side by side, the same size and font; each check compares them.
struct Pair
{
    // The casts give the list one element type, since the two classes differ. Both widgets need
    // the same size, or the images could not be equal and the texts would scroll differently.
    Pair()
    {
        for (QWidget* w : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&chunked)}) {
            w->resize(360, 26);
            w->show();
        }
    }

    // The QLineEdit goes first, then the editor under test. The action is handed a plain QWidget,
    // which is enough for QTest's key functions; one that needs setText() has to cast.
    void both(const std::function<void(QWidget*)>& action)
    {
        action(&plain);
        action(&chunked);
    }

    // One key reaches both editors before the next is sent. A test that wants a check after each
    // key passes them one at a time.
    void keys(const QList<QKeySequence>& sequence)
    {
        for (const QKeySequence& key : sequence) {
            both([&](QWidget* w) { QTest::keySequence(w, key); });
        }
    }

    // Empty when the two agree, so a test compares it with QString() and a failure prints what
    // differs, the QLineEdit's value first: "cursor 12/13". The selection's start is compared
    // besides its text, because the words repeat and the same text can be selected at two places.
    QString differences() const
    {
        QStringList out;
        if (plain.text() != chunked.text())
            out << QStringLiteral("text");
        if (plain.cursorPosition() != chunked.cursorPosition())
            out << QStringLiteral("cursor %1/%2").arg(plain.cursorPosition()).arg(chunked.cursorPosition());
        // Both texts go into one arg() call, so a %2 inside the first is not taken for the
        // second's place.
        if (plain.selectedText() != chunked.selectedText())
            out << QStringLiteral("selection '%1'/'%2'").arg(plain.selectedText(), chunked.selectedText());
        if (plain.selectionStart() != chunked.selectionStart())
            out << QStringLiteral("selection start");
        return out.join(QLatin1String(", "));
    }

    // Both drawn, the blinking cursor left out (neither has the focus).
    bool sameImage() { return plain.grab().toImage() == chunked.grab().toImage(); }

    QLineEdit plain;
    ChunkedLineEdit chunked;
};

// QTest runs the private slots in the order declared here, and takes a slot whose name ends in
// _data as the source of rows for the slot named without that ending.
class ChunkedLineEditTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatQLineEditDraws_data();
    void drawsWhatQLineEditDraws();
    void typingAtEveryPlaceKeepsTheText();
    void cursorKeysAndSelections();
    void undoRedoAndClipboard();
    void inputMethodTextIsShownThenCommitted();
    void lengthLimitAndValidator();
    void longTextLiesInChunks();
};

void ChunkedLineEditTest::drawsWhatQLineEditDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("|a书名|b专著");
    QTest::newRow("empty") << QString();
    QTest::newRow("long Latin") << words(3000, false);
    QTest::newRow("long Chinese and Latin") << words(3000, true);
    // U+030C and U+0301 join onto the letter before them, so what is drawn as one letter is two
    // characters of the text.
    QTest::newRow("combining marks") << QStringLiteral("Dvora\u030Ck Antoni\u0301n ") + words(400, false);
    QTest::newRow("right to left") << QStringLiteral("مكتبة الكتب ") + words(300, false);
    // The literal is split because a hex escape takes in the hex digits after it: unsplit, the c
    // would join \x01 and make the one character 0x1c.
    QTest::newRow("tabs and controls") << QStringLiteral("a\tb\x01"
                                                         "c ")
                                              + words(300, false);
}

void ChunkedLineEditTest::drawsWhatQLineEditDraws()
{
    QFETCH(QString, text);
    Pair pair;
    // setText() is not a QWidget method, so the action finds the class first. Pair::both() passes
    // just these two widgets, which makes the static_cast right when qobject_cast gives null.
    pair.both([&](QWidget* w) {
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(text);
        else
            static_cast<ChunkedLineEdit*>(w)->setText(text);
    });
    QVERIFY(pair.sameImage()); // scrolled to the end
    // For 3000 characters these are 0, 1000 and 1500, so the view has to scroll back from the end;
    // for the empty text all three are 0.
    for (const int pos : {0, int(text.size()) / 3, int(text.size()) / 2}) {
        pair.plain.setCursorPosition(pos);
        pair.chunked.setCursorPosition(pos);
        QVERIFY2(pair.sameImage(), qPrintable(QStringLiteral("cursor at %1").arg(pos)));
    }
    // Start 2 lies outside an empty text, and QLineEdit refuses such a start. A length past the
    // end is cut: in the short text's 8 characters, 2 to 8 is selected.
    if (!text.isEmpty()) {
        pair.plain.setSelection(2, 40);
        pair.chunked.setSelection(2, 40);
        QVERIFY(pair.sameImage());
    }
    pair.plain.selectAll();
    pair.chunked.selectAll();
    QVERIFY(pair.sameImage());
}

void ChunkedLineEditTest::typingAtEveryPlaceKeepsTheText()
{
    Pair pair;
    const QString text = words(600, true);
    pair.plain.setText(text);
    pair.chunked.setText(text);
    // Without several chunks the places typed at below would cross no edges, and the test would
    // show nothing about them.
    QVERIFY(pair.chunked.chunkCount() > 4);
    // Typing and deleting at every seventh place crosses every chunk's edges.
    for (int pos = 0; pos <= pair.plain.text().size(); pos += 7) {
        pair.plain.setCursorPosition(pos);
        pair.chunked.setCursorPosition(pos);
        // A round leaves one character: "xy " loses its space, Left goes between x and y, and
        // Delete takes the y. The text so grows by 1 while pos grows by 7, from 600 to 700
        // characters when pos is 700, and the last round is at the very end. The typing after the
        // loop goes on from there.
        pair.both([](QWidget* w) {
            QTest::keyClicks(w, QStringLiteral("xy "));
            QTest::keyClick(w, Qt::Key_Backspace);
            QTest::keyClick(w, Qt::Key_Left);
            QTest::keyClick(w, Qt::Key_Delete);
        });
        QCOMPARE(pair.differences(), QString());
    }
    QVERIFY(pair.sameImage());
    // Typing on at the end, as a cataloguer does.
    pair.both([](QWidget* w) { QTest::keyClicks(w, QStringLiteral("and more words at the end")); });
    QCOMPARE(pair.differences(), QString());
    QVERIFY(pair.sameImage());
}

void ChunkedLineEditTest::cursorKeysAndSelections()
{
    Pair pair;
    const QString text = words(500, true);
    pair.plain.setText(text);
    pair.chunked.setText(text);
    // Each key starts from what the ones before it left, so the order matters: Home and two Rights
    // put the cursor at 2, two Shift+Rights select 2 to 4, and the next Right leaves the cursor at
    // 4.
    const QList<QKeySequence> moves = {
        QKeySequence(Qt::Key_Home),
        QKeySequence(Qt::Key_Right),
        QKeySequence(Qt::Key_Right),
        QKeySequence(Qt::SHIFT | Qt::Key_Right),
        QKeySequence(Qt::SHIFT | Qt::Key_Right),
        QKeySequence(Qt::Key_Right), // a selection collapses to its end
        QKeySequence(Qt::CTRL | Qt::Key_Right),
        QKeySequence(Qt::CTRL | Qt::Key_Right),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right),
        QKeySequence(Qt::Key_Left),
        QKeySequence(Qt::SHIFT | Qt::Key_End),
        QKeySequence(Qt::SHIFT | Qt::Key_Left),
        QKeySequence(Qt::Key_Delete),
        QKeySequence(Qt::CTRL | Qt::Key_Left),
        QKeySequence(Qt::CTRL | Qt::Key_Left),
        QKeySequence(Qt::SHIFT | Qt::Key_Home),
        QKeySequence(Qt::Key_Backspace),
        QKeySequence(Qt::Key_End),
        QKeySequence(Qt::CTRL | Qt::Key_Backspace),
        QKeySequence(Qt::CTRL | Qt::Key_A),
    };
    for (const QKeySequence& key : moves) {
        pair.keys({key});
        QVERIFY2(pair.differences().isEmpty(),
                 qPrintable(key.toString() + QLatin1String(": ") + pair.differences()));
    }
    // Word moves across many chunks, there and back.
    pair.keys({QKeySequence(Qt::Key_Home)});
    // The keys above deleted text and ended with a select-all, so both get the text afresh.
    // setText() leaves the cursor at the end, hence Home again before the walk.
    pair.plain.setText(text);
    pair.chunked.setText(text);
    pair.keys({QKeySequence(Qt::Key_Home)});
    for (int i = 0; i < 120; ++i) {
        pair.keys({QKeySequence(Qt::CTRL | Qt::Key_Right)});
        QCOMPARE(pair.differences(), QString());
    }
    for (int i = 0; i < 120; ++i) {
        pair.keys({QKeySequence(Qt::CTRL | Qt::Key_Left)});
        QCOMPARE(pair.differences(), QString());
    }
}

void ChunkedLineEditTest::undoRedoAndClipboard()
{
    // No QLineEdit stands beside this one: the expected values are worked out from `before`, which
    // fixes the undo steps and the cursor's places.
    ChunkedLineEdit edit;
    edit.setText(words(300, false));
    const QString before = edit.text();
    edit.setCursorPosition(100);
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    edit.setCursorPosition(10);
    QTest::keyClick(&edit, Qt::Key_Delete);
    // The insert comes first and the removal lies before it, so both places are those used by the
    // keys: 300 characters, plus 5, less 1.
    QCOMPARE(edit.text(), QString(before).insert(100, QStringLiteral("typed")).remove(10, 1));
    QTest::keySequence(&edit, QKeySequence::Undo); // the delete
    QCOMPARE(edit.text(), QString(before).insert(100, QStringLiteral("typed")));
    QTest::keySequence(&edit, QKeySequence::Undo); // the word typed, at once
    QCOMPARE(edit.text(), before);
    QCOMPARE(edit.cursorPosition(), 100);
    // Setting the text is no undo step, so with the typing and the delete both undone nothing is
    // left.
    QVERIFY(!edit.isUndoAvailable());
    QTest::keySequence(&edit, QKeySequence::Redo);
    QCOMPARE(edit.text(), QString(before).insert(100, QStringLiteral("typed")));
    // The cursor lands behind the 5 characters put back. The delete is not redone yet, so the
    // character at 10 is still there.
    QCOMPARE(edit.cursorPosition(), 105);

    edit.setSelection(100, 5);
    QTest::keySequence(&edit, QKeySequence::Cut);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("typed"));
    QCOMPARE(edit.text(), before);
    edit.end(false);
    QTest::keySequence(&edit, QKeySequence::Paste);
    QCOMPARE(edit.text(), before + QStringLiteral("typed"));
    // "library" stays selected after the copy, so the Z typed below replaces it: 305 characters
    // become 299.
    edit.setSelection(0, 7);
    QTest::keySequence(&edit, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), before.left(7));
    // What textEdited gives is the whole text, each time.
    QString edited;
    connect(&edit, &ChunkedLineEdit::textEdited, this, [&](const QString& t) { edited = t; });
    QTest::keyClick(&edit, 'Z');
    QCOMPARE(edited, edit.text());
    QCOMPARE(edit.text(), QStringLiteral("Z") + before.mid(7) + QStringLiteral("typed"));
}

void ChunkedLineEditTest::inputMethodTextIsShownThenCommitted()
{
    ChunkedLineEdit edit;
    edit.resize(360, 26);
    edit.show();
    edit.setText(words(400, true));
    edit.setCursorPosition(200);
    const QString before = edit.text();
    QInputMethodEvent composing(QStringLiteral("tushu"), {});
    QApplication::sendEvent(&edit, &composing);
    QCOMPARE(edit.text(), before); // what is being composed is not text yet
    QCOMPARE(edit.inputMethodQuery(Qt::ImSurroundingText).toString(), before);
    // An event with a commit string and no composing text ends the composing: "tushu" goes and the
    // two characters committed stand at 200, with the cursor behind them at 202.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("图书"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.text(), QString(before).insert(200, QStringLiteral("图书")));
    QCOMPARE(edit.cursorPosition(), 202);
    QVERIFY(edit.chunkCount() > 1); // chunked again once composing ended
}

void ChunkedLineEditTest::lengthLimitAndValidator()
{
    ChunkedLineEdit tag;
    tag.setMaxLength(3);
    QTest::keyClicks(&tag, QStringLiteral("2005"));
    QCOMPARE(tag.text(), QStringLiteral("200"));

    ChunkedLineEdit leader;
    QRegularExpressionValidator ascii(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")));
    leader.setValidator(&ascii);
    leader.setText(QStringLiteral("00000nam"));
    // QTest::keyClicks() sends Latin-1 characters, so the Chinese one goes in as a key event made
    // by hand, with its text and no key code. The validator must refuse it, and the " 2" typed
    // next shows that text and cursor were left as they were.
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("书"));
    QApplication::sendEvent(&leader, &chinese);
    QTest::keyClicks(&leader, QStringLiteral(" 2"));
    QCOMPARE(leader.text(), QStringLiteral("00000nam 2"));
}

void ChunkedLineEditTest::longTextLiesInChunks()
{
    ChunkedLineEdit edit;
    edit.setText(words(8000, false));
    // More than 80 chunks for 8000 characters means fewer than 100 characters to a chunk on
    // average.
    QVERIFY(edit.chunkCount() > 80);
    QTest::keyClicks(&edit, QStringLiteral("more"));
    QCOMPARE(edit.text(), words(8000, false) + QStringLiteral("more"));
    // The same editor goes from many chunks to one and back, so nothing of the earlier text's
    // division may stay behind.
    edit.setText(QStringLiteral("مكتبة ") + words(2000, false));
    QCOMPARE(edit.chunkCount(), 1); // right to left: one layout of the whole line
    edit.setText(words(2000, false));
    QVERIFY(edit.chunkCount() > 10);
}

} // namespace

// Makes the QApplication that widgets need and runs the slots. The .moc file is included after it
// because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(ChunkedLineEditTest)
#include "chunkedlineedit_qtest.moc"
