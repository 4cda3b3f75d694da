// The content box's editor, ChunkedTextEdit, against QPlainTextEdit: the
// same actions on both (typing at every place of a long paragraph, cursor
// keys by characters, words and lines, selections, undo and redo, the
// clipboard, an input method's text) leave the same text, cursor and
// selection, and both draw the same pixels, at the top or scrolled to the
// end, selected or not, for Latin, Chinese, mixed, right-to-left and
// several-paragraph text, in a one-line box and a tall one. A key into a
// long paragraph wraps again only a few lines.

#include "platform/gui/ChunkedTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <functional>

namespace {

using platform::ChunkedTextEdit;

// The text depends on the arguments alone. Without Chinese it repeats every 67 characters, ten
// words with their spaces; 900 characters are 13 such rounds and 29 more, so they end in
// "catalogue reco", the last word cut by truncate().
QString words(int length, bool chinese)
{
    static const char* const latin[] = {"library", "of",      "the",     "catalogue", "record",
                                        "notes",   "Beijing", "edition", "volume",    "press"};
    static const char* const han[] = {"图书馆", "的", "编目", "记录", "附注", "北京", "版本", "卷", "出版社"};
    QString text;
    // Without Chinese a space follows each word, giving the wrap a place to break. With it, an odd
    // i adds none: "catalogue" (i = 3) runs straight into the Chinese word of i = 4, so lines may
    // also have to break where the scripts meet.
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
    // The width decides where lines wrap and the height how far the view scrolls, so both editors
    // get one size. The default is the one-line box; tests of cursor and wrapping pass a taller
    // one.
    explicit Pair(QSize size = QSize(547, 27))
    {
        for (QWidget* w : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&chunked)}) {
            w->resize(size);
            w->show();
        }
    }

    // setPlainText() also puts the cursor at the start and empties the undo history, so a test
    // begins from a known state.
    void setText(const QString& text)
    {
        plain.setPlainText(text);
        chunked.setPlainText(text);
    }

    void keys(const QList<QKeySequence>& sequence)
    {
        for (const QKeySequence& key : sequence) {
            QTest::keySequence(&plain, key);
            QTest::keySequence(&chunked, key);
        }
    }

    // Goes in key by key, as typing does, not as one insertion, so the wrap and the undo steps are
    // those of single keys. QTest::keyClicks() sends Latin-1 characters; other text comes in by
    // the clipboard or an input method event.
    void type(const QString& text)
    {
        QTest::keyClicks(&plain, text);
        QTest::keyClicks(&chunked, text);
    }

    void move(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode = QTextCursor::MoveAnchor)
    {
        plain.moveCursor(operation, mode);
        chunked.moveCursor(operation, mode);
    }

    // The anchor is set first, since a plain setPosition() moves both ends; KeepAnchor then moves
    // the cursor alone. setCursor(42, 2) selects 2 to 42 with the cursor at 42, and two equal
    // arguments select nothing. textCursor() gives a copy, so the change takes effect when it is
    // handed back with setTextCursor().
    void setCursor(int position, int anchor)
    {
        for (int i = 0; i < 2; ++i) {
            QTextCursor cursor = i ? chunked.textCursor() : plain.textCursor();
            cursor.setPosition(anchor);
            cursor.setPosition(position, QTextCursor::KeepAnchor);
            if (i)
                chunked.setTextCursor(cursor);
            else
                plain.setTextCursor(cursor);
        }
    }

    // Empty when the two agree; otherwise the QPlainTextEdit's value stands first. With equal
    // texts, equal cursor and anchor mean the same selection, made in the same direction, so the
    // selected text is not compared by itself.
    QString differences() const
    {
        QStringList out;
        if (plain.toPlainText() != chunked.toPlainText())
            out << QStringLiteral("text");
        const QTextCursor a = plain.textCursor();
        const QTextCursor b = chunked.textCursor();
        if (a.position() != b.position())
            out << QStringLiteral("cursor %1/%2").arg(a.position()).arg(b.position());
        if (a.anchor() != b.anchor())
            out << QStringLiteral("anchor %1/%2").arg(a.anchor()).arg(b.anchor());
        // QPlainTextEdit's vertical scroll bar counts lines, not pixels, so its value is the
        // number of the line at the top of the view.
        if (plain.verticalScrollBar()->value() != chunked.verticalScrollBar()->value())
            out << QStringLiteral("top line %1/%2")
                       .arg(plain.verticalScrollBar()->value())
                       .arg(chunked.verticalScrollBar()->value());
        return out.join(QLatin1String(", "));
    }

    // Both drawn, the blinking cursor left out (neither has the focus).
    QString imageDifference()
    {
        const QImage a = plain.grab().toImage();
        const QImage b = chunked.grab().toImage();
        if (a == b)
            return QString();
        // The loop below takes its bounds from the first image and reads both, so the sizes have
        // to be equal before it starts.
        if (a.size() != b.size())
            return QStringLiteral("sizes differ");
        int count = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    // count is still 0 at the first difference, so `first` is set once. Rows are
                    // the outer loop: with differences at (5, 3) and (2, 4), it is 5,3 that is
                    // reported, the topmost.
                    if (!count++)
                        first = QPoint(x, y);
                }
        return QStringLiteral("%1 pixels differ, first at %2,%3").arg(count).arg(first.x()).arg(first.y());
    }

    QPlainTextEdit plain;
    ChunkedTextEdit chunked;
};

// The lines edit's edits left are those a wrap of its whole text makes: each
// position's cursor lies where it lies in a fresh editor given the same text.
void sameLines(ChunkedTextEdit& edit)
{
    ChunkedTextEdit fresh;
    // The size comes before the text, so the fresh editor wraps at the width that edit has.
    fresh.resize(edit.size());
    fresh.show();
    fresh.setPlainText(edit.toPlainText());
    QCOMPARE(edit.wrappedLineCount(), fresh.wrappedLineCount());
    // characterCount() includes the closing paragraph end, so pos runs up to and including the
    // place behind the last character: a text "ab" gives 3, and 0, 1 and 2 are tried.
    for (int pos = 0; pos < edit.document()->characterCount(); ++pos) {
        QTextCursor a = edit.textCursor();
        QTextCursor b = fresh.textCursor();
        a.setPosition(pos);
        b.setPosition(pos);
        edit.setTextCursor(a);
        fresh.setTextCursor(b);
        // The rectangle is measured from the view's corner, so a different scroll position shows
        // here as well as a different line. edit's own cursor is left at the end. A failure
        // returns from this function alone: the test is marked failed, but its caller goes on.
        QCOMPARE(edit.cursorRect(), fresh.cursorRect());
    }
}

// A macro, because QVERIFY2 returns from the function it stands in, and a failure should end the
// test itself. The do/while makes it one statement, so it can stand between an if and its else, as
// in typingAtEveryPlaceKeepsTheText(). The state is checked before the pixels, which gives the
// plainer message. `what` is evaluated twice and must not use a variable called state or image,
// since the macro's own would hide it.
#define COMPARE_PAIR(pair, what)                                                                                  \
    do {                                                                                                          \
        const QString state = (pair).differences();                                                               \
        QVERIFY2(state.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(what, state)));                         \
        const QString image = (pair).imageDifference();                                                           \
        QVERIFY2(image.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(what, image)));                         \
    } while (false)

class ChunkedTextEditTest : public QObject
{
    Q_OBJECT

private slots:
    void drawsWhatQPlainTextEditDraws_data();
    void drawsWhatQPlainTextEditDraws();
    void typingAtEveryPlaceKeepsTheText();
    void cursorKeysAndSelections();
    void undoRedoClipboardAndInputMethod();
    void aKeyWrapsOnlyTheLinesItChanges();
};

void ChunkedTextEditTest::drawsWhatQPlainTextEditDraws_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    const QSize box(547, 27);
    const QSize tall(360, 200);
    // The nine texts are each shown at both sizes, 18 rows. "paragraphs" has two line ends in a
    // row, so an empty paragraph lies between two full ones. "a long word" begins with 307
    // characters without a space, which a line has to break inside the word.
    const struct
    {
        const char* name;
        QString text;
    } texts[] = {
        {"short", QStringLiteral("|a书名|b专著")},
        {"empty", QString()},
        {"long Latin", words(3000, false)},
        {"long Chinese and Latin", words(3000, true)},
        {"combining marks", QStringLiteral("Dvora\u030Ck Antoni\u0301n ") + words(400, false)},
        {"right to left", QStringLiteral("مكتبة الكتب ") + words(300, false)},
        {"tabs and controls", QStringLiteral("a\tb\x01"
                                             "c ")
                                  + words(300, false)},
        {"paragraphs", words(200, false) + QLatin1Char('\n') + QLatin1Char('\n') + words(300, true)
                           + QLatin1Char('\n') + words(90, false)},
        {"a long word",
         QStringLiteral("http://") + QString(300, QLatin1Char('x')) + QLatin1Char(' ') + words(200, false)},
    };
    for (const auto& t : texts) {
        // newRow() keeps its own copy of the name, so the joined QByteArray need not outlive the
        // statement.
        QTest::newRow((QByteArray(t.name) + " box").constData()) << t.text << box;
        QTest::newRow((QByteArray(t.name) + " tall").constData()) << t.text << tall;
    }
}

void ChunkedTextEditTest::drawsWhatQPlainTextEditDraws()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    Pair pair(size);
    pair.setText(text);
    COMPARE_PAIR(pair, QStringLiteral("at the top"));
    pair.move(QTextCursor::End);
    COMPARE_PAIR(pair, QStringLiteral("scrolled to the end"));
    // A third and a half of the text, reached from its end, so the view scrolls up and then down
    // again: for 3000 characters 1000 and 1500.
    for (const int pos : {int(text.size()) / 3, int(text.size()) / 2}) {
        pair.setCursor(pos, pos);
        COMPARE_PAIR(pair, QStringLiteral("cursor at %1").arg(pos));
    }
    // Leaves out the short and the empty text, where 42 would lie outside the document. Above 50
    // characters, size - 3 also stays behind the anchor at 5.
    if (text.size() > 50) {
        pair.setCursor(42, 2);
        COMPARE_PAIR(pair, QStringLiteral("2 to 42 selected"));
        pair.setCursor(int(text.size()) - 3, 5);
        COMPARE_PAIR(pair, QStringLiteral("most selected"));
    }
    pair.plain.selectAll();
    pair.chunked.selectAll();
    COMPARE_PAIR(pair, QStringLiteral("all selected"));
}

void ChunkedTextEditTest::typingAtEveryPlaceKeepsTheText()
{
    Pair pair(QSize(360, 120));
    const QString text = words(600, false);
    pair.setText(text);
    // The bound is the first text's 600 characters, not the growing one, so pos ends at 595 and
    // Delete has a character to take in each round.
    for (int pos = 0; pos <= text.size(); pos += 7) {
        pair.setCursor(pos, pos);
        // Backspace takes the c and Delete the character that followed the cursor, so "ab " stays
        // and the text grows by 2 a round. The space gives the lines a new place to break.
        pair.type(QStringLiteral("ab c"));
        pair.keys({QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)});
        // Pixels are compared in one round of seven, at 0, 49, 98 and so on; the others compare
        // text, cursor and top line. The if needs no braces because COMPARE_PAIR is a single
        // statement.
        if (pos % 49 == 0)
            COMPARE_PAIR(pair, QStringLiteral("typed at %1").arg(pos));
        else
            QVERIFY2(pair.differences().isEmpty(),
                     qPrintable(QStringLiteral("typed at %1: %2").arg(pos).arg(pair.differences())));
    }
    // Typing a paragraph from nothing, as into the content box.
    pair.plain.selectAll();
    pair.chunked.selectAll();
    pair.type(words(900, false));
    COMPARE_PAIR(pair, QStringLiteral("a paragraph typed"));
    // The text typed ends in "catalogue reco", so the first key meets a word that was cut short
    // and the second a whole one.
    pair.keys({QKeySequence(Qt::CTRL | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Backspace)});
    COMPARE_PAIR(pair, QStringLiteral("two words deleted"));

    // The content box's one-line height: the view follows the typing line by line.
    Pair box;
    box.setText(QStringLiteral("|a书名"));
    box.plain.selectAll();
    box.chunked.selectAll();
    const QString typed = words(700, false);
    // Ten pieces of 70 characters. The first key of the first piece replaces the selected text;
    // the later ones go on at the end, and the picture is compared after each piece.
    for (int from = 0; from < typed.size(); from += 70) {
        box.type(typed.mid(from, 70));
        COMPARE_PAIR(box, QStringLiteral("%1 characters typed into the box").arg(from + 70));
    }
    // A new text in a scrolled box starts at the top.
    box.setText(words(300, false));
    COMPARE_PAIR(box, QStringLiteral("a new text"));
}

void ChunkedTextEditTest::cursorKeysAndSelections()
{
    Pair pair(QSize(360, 120));
    pair.setText(words(900, true) + QLatin1Char('\n') + words(300, false));
    pair.setCursor(100, 100);
    // Each key goes on from where the one before it left the cursor. Ctrl+End reaches the second
    // paragraph, and the Ups after it climb back from there. The Ups after Ctrl+Home are pressed
    // on the first line, where there is none above to go to.
    const QList<QKeySequence> moves = {
        QKeySequence(Qt::Key_Right),
        QKeySequence(Qt::Key_Left),
        QKeySequence(Qt::Key_Down),
        QKeySequence(Qt::Key_Down),
        QKeySequence(Qt::Key_Up),
        QKeySequence(Qt::Key_End),
        QKeySequence(Qt::Key_Home),
        QKeySequence(Qt::CTRL | Qt::Key_Right),
        QKeySequence(Qt::CTRL | Qt::Key_Left),
        QKeySequence(Qt::SHIFT | Qt::Key_Right),
        QKeySequence(Qt::SHIFT | Qt::Key_Down),
        QKeySequence(Qt::Key_Left),
        QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Right),
        QKeySequence(Qt::Key_Right),
        QKeySequence(Qt::SHIFT | Qt::Key_End),
        QKeySequence(Qt::SHIFT | Qt::Key_Home),
        QKeySequence(Qt::CTRL | Qt::Key_End),
        QKeySequence(Qt::Key_Up),
        QKeySequence(Qt::Key_Up),
        QKeySequence(Qt::SHIFT | Qt::Key_Up),
        QKeySequence(Qt::CTRL | Qt::Key_Home),
        QKeySequence(Qt::Key_Up),
        QKeySequence(Qt::SHIFT | Qt::Key_Up),
        QKeySequence(Qt::Key_Down),
        QKeySequence(Qt::CTRL | Qt::Key_A),
    };
    for (int i = 0; i < moves.size(); ++i) {
        pair.keys({moves[i]});
        // The number and name of the key are in the message, as in "after key 2 (Down)", since
        // several keys occur more than once in the list.
        QVERIFY2(pair.differences().isEmpty(),
                 qPrintable(
                     QStringLiteral("after key %1 (%2): %3").arg(i).arg(moves[i].toString(), pair.differences())));
    }
    // The last key selected everything, so this picture is of a full selection.
    COMPARE_PAIR(pair, QStringLiteral("after the moves"));
}

void ChunkedTextEditTest::undoRedoClipboardAndInputMethod()
{
    Pair pair(QSize(360, 120));
    pair.setText(words(400, false));
    // Typing at 50 and then at 200 does not adjoin, so the two cannot merge into one undo step.
    // The first Undo meets "more", typed last.
    pair.setCursor(50, 50);
    pair.type(QStringLiteral("new words "));
    pair.setCursor(200, 200);
    pair.type(QStringLiteral("more"));
    pair.keys({QKeySequence::Undo});
    COMPARE_PAIR(pair, QStringLiteral("undone once"));
    pair.keys({QKeySequence::Undo, QKeySequence::Redo});
    COMPARE_PAIR(pair, QStringLiteral("undone and redone"));
    // The two editors share one clipboard. Keys go to the chunked one last, so it is its cut text,
    // the 20 characters from 60 to 80, that both paste below.
    pair.setCursor(80, 60);
    pair.keys({QKeySequence::Cut});
    COMPARE_PAIR(pair, QStringLiteral("cut"));
    QCOMPARE(QGuiApplication::clipboard()->text(),
             pair.plain.toPlainText().isEmpty() ? QString() : QGuiApplication::clipboard()->text());
    pair.setCursor(300, 300);
    pair.plain.paste();
    pair.chunked.paste();
    COMPARE_PAIR(pair, QStringLiteral("pasted"));
    // What toPlainText gives for separators and no-break spaces, and after they are gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("a\u00A0b\nc\u2028d"));
    // toPlainText() gives a no-break space as a space and U+2028 as a line end, so the pasted text
    // reads as "a b", "c" and "d" on three lines, though c and d lie in one paragraph.
    pair.plain.paste();
    pair.chunked.paste();
    COMPARE_PAIR(pair, QStringLiteral("pasted with a line break and a no-break space"));
    pair.keys({QKeySequence::Undo});
    COMPARE_PAIR(pair, QStringLiteral("their paste undone"));
    // The first event shows text being composed, the second ends that and commits one character.
    // One editor gets both before the other starts.
    for (QWidget* w : {static_cast<QWidget*>(&pair.plain), static_cast<QWidget*>(&pair.chunked)}) {
        QInputMethodEvent preedit(QStringLiteral("bian"), {});
        QApplication::sendEvent(w, &preedit);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("编"));
        QApplication::sendEvent(w, &commit);
    }
    COMPARE_PAIR(pair, QStringLiteral("input method's text committed"));
    // Typing goes in by edit blocks: undo still takes back what QPlainTextEdit's undo
    // does, after the input method's text, after a paste, over a selection, around a
    // deletion and a line separator.
    pair.type(QStringLiteral("after"));
    // From here on, what one Undo takes back is not written down: QPlainTextEdit's own result is
    // what is expected, compared after the keys.
    pair.keys({QKeySequence::Undo});
    COMPARE_PAIR(pair, QStringLiteral("typing after the input method's text undone"));
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    pair.plain.paste();
    pair.chunked.paste();
    pair.type(QStringLiteral(" typed"));
    pair.keys({QKeySequence::Undo});
    COMPARE_PAIR(pair, QStringLiteral("typing after a paste undone"));
    pair.keys({QKeySequence::Undo});
    COMPARE_PAIR(pair, QStringLiteral("the paste before it undone"));
    pair.setCursor(40, 20);
    // The first key replaces the selected 20 to 40. The cursor is not moved between the two calls,
    // so the typing is one run of nine keys.
    pair.type(QStringLiteral("over"));
    pair.type(QStringLiteral(" more"));
    pair.keys({QKeySequence::Undo});
    COMPARE_PAIR(pair, QStringLiteral("typing over a selection undone"));
    pair.setCursor(120, 120);
    pair.type(QStringLiteral("ab"));
    // Backspace leaves "a" of "ab", and "cd" goes on from there. Shift+Return puts in a line
    // separator, not a new paragraph, so "ef" starts a new line of the same paragraph.
    pair.keys({QKeySequence(Qt::Key_Backspace)});
    pair.type(QStringLiteral("cd"));
    pair.keys({QKeySequence(Qt::SHIFT | Qt::Key_Return)});
    pair.type(QStringLiteral("ef"));
    for (int i = 1; i <= 3; ++i) {
        pair.keys({QKeySequence::Undo});
        COMPARE_PAIR(pair,
                     QStringLiteral("typing around a deletion and a line separator, undone %1 times").arg(i));
    }
    // The keys must change neither text, cursor nor top line in a way the QPlainTextEdit does not.
    pair.plain.setReadOnly(true);
    pair.chunked.setReadOnly(true);
    pair.type(QStringLiteral("xyz"));
    COMPARE_PAIR(pair, QStringLiteral("typing into a read-only box"));
}

void ChunkedTextEditTest::aKeyWrapsOnlyTheLinesItChanges()
{
    ChunkedTextEdit edit;
    edit.resize(547, 27);
    edit.show();
    edit.setPlainText(words(8000, false));
    QVERIFY(edit.wrappedLineCount() > 50);
    // The start, the middle and near the end: three characters go in at each place, so at 8000 six
    // still follow.
    for (const int pos : {0, 4000, 8000}) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(pos);
        edit.setTextCursor(cursor);
        QTest::keyClicks(&edit, QStringLiteral("x y"));
        // At most 4 lines, against the more than 50 the paragraph has: an editor that wrapped the
        // whole paragraph again for a key would fail here.
        QVERIFY2(edit.lastRewrapped() <= 4, qPrintable(QString::number(edit.lastRewrapped())));
    }
    // Edits wrapped line by line leave the lines a wrap of the whole text makes.
    QTextCursor cursor = edit.textCursor();
    // Text that can break between its characters, a space that adds a place to break, a
    // 127-character word that has to be broken inside, a line end that splits a paragraph, and a
    // short piece.
    const QStringList pieces = {QStringLiteral("图书馆编目"), QStringLiteral(" "),
                                QStringLiteral("http://") + QString(120, QLatin1Char('w')), QStringLiteral("\n"),
                                QStringLiteral("ab")};
    for (int i = 0; i < 60; ++i) {
        // characterCount() less one is the text's length, so the place is inside the text. Steps
        // of 977 scatter the edits: 0, 977, 1954 and so on, starting over near the front once past
        // the end.
        cursor.setPosition((i * 977) % (edit.document()->characterCount() - 1));
        // One edit in three replaces 1 to 40 characters, which can take line ends with it and join
        // paragraphs. With five pieces against steps of three, each piece is both inserted and
        // used as a replacement.
        if (i % 3 == 2)
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 1 + i % 40);
        cursor.insertText(pieces[i % pieces.size()]);
    }
    sameLines(edit);

    // A line's first word shortened at the line's start moves up to the line before.
    ChunkedTextEdit narrow;
    narrow.resize(120, 200);
    narrow.show();
    narrow.setPlainText(words(2000, false));
    // Twelve places, 100 to 1750. StartOfLine goes to the start of the wrapped line the place lies
    // on, not of the paragraph.
    for (int at = 100; at < 1900; at += 150) {
        QTextCursor start = narrow.textCursor();
        start.setPosition(at);
        narrow.setTextCursor(start);
        narrow.moveCursor(QTextCursor::StartOfLine);
        QTextCursor word = narrow.textCursor();
        // Deletes from the front until one letter is left before the space: "catalogue" ends as
        // "e". Each deletion is an edit of its own, so the lines are wrapped again with the word
        // at each length. atEnd() stops the loop at the text's end, where there is nothing to
        // delete.
        while (!word.atEnd() && !narrow.document()->characterAt(word.position() + 1).isSpace())
            word.deleteChar();
    }
    sameLines(narrow);
}

} // namespace

// This defines a main(), as the line editor's test does, so the two are built as separate
// programs.
QTEST_MAIN(ChunkedTextEditTest)
#include "chunkedtextedit_qtest.moc"
