// Opening a grid row and the grid's press, arrow and popup rules.

#include "platform/core/MessageSink.h"
#include "platform/gui/GridModel.h"
#include "results/actions/ActionTexts.h"
#include "results/actions/GridPointer.h"
#include "results/actions/RowOpening.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using results::GridPress;
using results::GridRow;
using results::OpenContext;
using results::OpenStep;
using Kind = results::OpenStep::Kind;

namespace {

// Row 3, position 12, connection 2 and slot 7 all differ, so a test notices when one cell is read
// in place of another. Passing 0 makes it the heading row.
GridRow remoteRow(int row = 3)
{
    GridRow r;
    r.row = row;
    r.position = QStringLiteral("12"); // position in the set
    r.connection = QStringLiteral("2");
    r.format = QStringLiteral("usmarc");
    r.database = QStringLiteral("books");
    r.slot = QStringLiteral("7"); // cache slot
    return r;
}

// A local row fills the same cells with other things: its cache slot is in position, where a
// remote row keeps it in slot, and slot holds the record id instead. The opening must therefore
// know the kind of view before it reads a cell.
GridRow localRow()
{
    GridRow r;
    r.row = 2;
    r.position = QStringLiteral("4");    // cache slot
    r.connection = QStringLiteral("17"); // editid
    r.format = QStringLiteral("cnmarc");
    r.slot = QStringLiteral("905"); // recordid
    return r;
}

// Has no position, which would stop an ordinary row from opening; a scan row opens by its term
// alone.
GridRow scanRow(const QString& term)
{
    GridRow r;
    r.row = 1;
    r.term = term;
    return r;
}

OpenContext scanContext(const QString& charset)
{
    OpenContext c;
    c.scanRequested = true;
    c.scanCharset = charset;
    c.scanNumstr = QStringLiteral("1016");
    c.scanPointstr = QStringLiteral("任意词");
    c.sessionReady = true;
    return c;
}

struct Opened
{
    OpenStep step;
    QStringList messages;
};

// Queues a single answer for the confirming question. When no question comes the answer is simply
// lost with the sink, which lives for this one call, so the texts are copied into the result.
Opened open(const GridRow& row, const OpenContext& context, platform::Answer answer = platform::Answer::Yes)
{
    platform::ScriptedMessageSink sink;
    sink.queueAnswer(answer);
    results::RowOpening opening(sink);
    Opened o;
    o.step = opening.openresultrecord(row, context);
    o.messages = sink.texts();
    return o;
}

} // namespace

TEST(RowOpening, RowsThatDoNotOpen)
{
    OpenContext busy;
    busy.searchEnabled = false;
    GridRow heading = remoteRow(0);
    GridRow noPosition = remoteRow();
    noPosition.position.clear();
    OpenContext local;
    local.isLocalView = true;
    struct Case
    {
        const char* name;
        GridRow row;
        OpenContext context;
        platform::Answer answer;
        // The number of messages expected. It separates rows turned away before any question (0)
        // from those the user declined (1), as both end in Kind::Nothing.
        int asked;
    };
    const Case cases[] = {
        {"heading row", heading, {}, platform::Answer::Yes, 0},
        {"no position cell", noPosition, {}, platform::Answer::Yes, 0},
        {"a request running", remoteRow(), busy, platform::Answer::Yes, 0},
        {"download answered No", remoteRow(), {}, platform::Answer::No, 1},
        {"edit answered No", localRow(), local, platform::Answer::No, 1},
    };
    for (const Case& c : cases) {
        const Opened o = open(c.row, c.context, c.answer);
        EXPECT_EQ(o.step.kind, Kind::Nothing) << c.name;
        EXPECT_EQ(o.messages.size(), c.asked) << c.name;
    }
}

TEST(RowOpening, LocalRowGoesToTheEditorWithItsOwnRecord)
{
    for (const bool editView : {true, false}) {
        OpenContext local;
        local.isLocalView = true;
        local.isEditView = editView;
        local.searchEnabled = false; // a local row opens even while a request runs
        const Opened o = open(localRow(), local);
        ASSERT_EQ(o.step.kind, Kind::EditLocal);
        EXPECT_EQ(o.messages, QStringList{results::actiontexts::editRecordQuestion()});
        // 4 comes from the position cell and the 905 below from slot. Swapping the two would load
        // one record from the cache and save it under the id of another.
        EXPECT_EQ(o.step.recordSlot, 4);
        const shell::CatalogHandover& h = o.step.catalog;
        EXPECT_TRUE(h.recordHandedOver);
        EXPECT_EQ(h.handoverFormat, QStringLiteral("cnmarc"));
        EXPECT_EQ(h.handoverRecordId, 905);
        EXPECT_EQ(h.handoverEditId, QStringLiteral("17"));
        EXPECT_FALSE(h.originalCataloguing);
        // The only field checked here that depends on the view: true from the edit view, false
        // from the other local view.
        EXPECT_EQ(h.handoverEditMode, editView);
        EXPECT_TRUE(h.handoverServer.isEmpty());
    }
}

TEST(RowOpening, RemoteRowFetchesItsPositionOnItsConnection)
{
    const Opened o = open(remoteRow(), {});
    ASSERT_EQ(o.step.kind, Kind::FetchRemote);
    EXPECT_EQ(o.messages, QStringList{results::actiontexts::downloadRecordQuestion()});
    EXPECT_EQ(o.step.connection, 2);
    // The position in the result set, 12, and not the grid row, 3; the two differ as soon as a
    // later page is shown.
    EXPECT_EQ(o.step.position, 12);
    EXPECT_EQ(o.step.database, QStringLiteral("books"));
}

TEST(RowOpening, AuthorityRowHandsItsSyntaxAndItsOwnRecord)
{
    OpenContext authority;
    authority.authorityWindow = true;
    const Opened o = open(remoteRow(), authority);
    ASSERT_EQ(o.step.kind, Kind::OpenAuthority);
    EXPECT_EQ(o.step.authority.handoverFormat, QStringLiteral("usmarc"));
    EXPECT_FALSE(o.step.authority.authorityNewRecord);
    EXPECT_TRUE(o.step.authority.recordHandedOver);
    EXPECT_EQ(o.step.recordSlot, 7); // the row's cache slot, not its row number
}

TEST(RowOpening, ScanTermIsOneQuotedOperandOnEverySet)
{
    // The term contains blanks and the word "and", which unquoted could be read as an operator
    // between two operands.
    const QString term = QStringLiteral("中国 and 历史");
    const Opened gbk = open(scanRow(term), scanContext(QStringLiteral("gbk")));
    ASSERT_EQ(gbk.step.kind, Kind::SearchTerm);
    // The quoted term, then a slash, the context's 1016 and the fixed tail. The display text below
    // takes the term without quotes, after the name of the search point.
    EXPECT_EQ(gbk.step.query, QStringLiteral("\"中国 and 历史\"/1016////100/"));
    EXPECT_EQ(gbk.step.search.rpn, gbk.step.query);
    EXPECT_EQ(gbk.step.search.displayText, QStringLiteral("任意词=中国 and 历史"));
    EXPECT_EQ(gbk.step.caption, QStringLiteral("查找窗体： 任意词=中国 and 历史"));
    EXPECT_TRUE(gbk.step.runSearch);

    // Converted, the whole term (blanks and operator word included) is one hex operand.
    const QRegularExpression oneOperand(QStringLiteral("^[0-9A-Fa-f]+/1016////100/$"));
    // Only hex digits may stand before the first slash, so a quote, a blank or a bare "and" left
    // in the query fails the match. The form is checked, not the converted bytes.
    for (const char* charset : {"utf-8", "unicode", "ucs-2"}) {
        const Opened o = open(scanRow(term), scanContext(QString::fromLatin1(charset)));
        ASSERT_EQ(o.step.kind, Kind::SearchTerm) << charset;
        EXPECT_TRUE(oneOperand.match(o.step.query).hasMatch()) << charset << " " << o.step.query.toStdString();
        EXPECT_EQ(o.step.search.unicodeRpn, o.step.query) << charset;
    }
}

TEST(RowOpening, ScanTermWithAQuoteIsRefused)
{
    // Inside the quoted operand this quote would end it early and leave b outside, so the term is
    // refused and no search is built.
    const Opened o = open(scanRow(QStringLiteral("a\"b")), scanContext(QStringLiteral("GBK")));
    EXPECT_EQ(o.step.kind, Kind::Refused);
    EXPECT_EQ(o.messages.last(), results::actiontexts::termWithQuote());
}

TEST(RowOpening, ScanTermInAnAuthorityWindowKeepsTheCaptionAndWaitsForTheSession)
{
    OpenContext c = scanContext(QStringLiteral("GBK"));
    c.authorityWindow = true;
    // The step is still a complete SearchTerm; runSearch alone tells the caller not to start it
    // yet. With a ready session, as in the test of the quoted term, it is true.
    c.sessionReady = false;
    const Opened o = open(scanRow(QStringLiteral("tolkien")), c);
    ASSERT_EQ(o.step.kind, Kind::SearchTerm);
    EXPECT_TRUE(o.step.caption.isEmpty());
    EXPECT_FALSE(o.step.runSearch);
}

TEST(RowOpening, NewRecordMenusUseTheDefaultTemplate)
{
    for (const bool original : {true, false}) {
        const shell::CatalogHandover h = results::RowOpening::newRecordHandover(original);
        EXPECT_FALSE(h.recordHandedOver);
        EXPECT_EQ(h.editorOpenMode, 0);
        EXPECT_EQ(h.originalCataloguing, original);
    }
}

TEST(GridRowCells, ReadFromTheHiddenColumnsAndTheMark)
{
    // With c = 2 the hidden cells are columns 3 to 8, so column 3 gives position "5", column 7
    // slot "8" and column 8 extra "x". The texts below are listed in column order.
    platform::GridModel grid(3, 10); // two display columns, hidden c+1..c+6, mark 9
    const QStringList texts = {QStringLiteral(""),   QStringLiteral("title"), QStringLiteral("author"),
                               QStringLiteral("5"),  QStringLiteral("1"),     QStringLiteral("cnmarc"),
                               QStringLiteral("db"), QStringLiteral("8"),     QStringLiteral("x"),
                               QStringLiteral("*")};
    for (int col = 0; col < texts.size(); ++col)
        grid.setText(1, col, texts[col]);
    const GridRow row = results::readGridRow(grid, 1, 2);
    EXPECT_EQ(row.position, QStringLiteral("5"));
    EXPECT_EQ(row.connectionNumber(), 1);
    EXPECT_EQ(row.format, QStringLiteral("cnmarc"));
    EXPECT_EQ(row.database, QStringLiteral("db"));
    // The argument says whether the row is local: false reads the slot cell, 8, and true the
    // position cell, 5.
    EXPECT_EQ(row.recordSlot(false), 8);
    EXPECT_EQ(row.recordSlot(true), 5);
    EXPECT_EQ(row.extra, QStringLiteral("x"));
    EXPECT_TRUE(row.marked);
    EXPECT_FALSE(results::readGridRow(grid, 2, 2).marked);
    EXPECT_EQ(results::readGridRow(grid, 7, 2).row, 7); // past the end: empty cells
}

TEST(GridPointer, Presses)
{
    // Three display columns give 1 to 3 for display, 4 to 9 hidden and 10 for the mark, which
    // makes 11 with column 0. The other states are copies that change one flag, so a different
    // result comes from that flag.
    results::GridState remote;
    remote.listSetUp = true;
    remote.displayFieldCount = 3;
    remote.cols = 11;
    results::GridState busy = remote;
    busy.searchEnabled = false;
    results::GridState scanList = remote;
    scanList.scanListShown = true;
    results::GridState localBusy = busy;
    localBusy.isLocalView = true;
    results::GridState empty = remote;
    empty.listSetUp = false;
    struct Case
    {
        const char* name;
        results::GridState state;
        bool heading;
        int col;
        bool position;
        GridPress press;
    };
    // Toggling a mark needs no position, unlike showing a row. A running request blocks the remote
    // list but not the local view.
    const Case cases[] = {
        {"heading sorts", remote, true, 2, true, GridPress::SortByColumn},
        {"hidden heading does not", remote, true, 5, true, GridPress::Nothing},
        {"mark column toggles", remote, false, 10, false, GridPress::ToggleMark},
        {"display cell shows", remote, false, 1, true, GridPress::ShowRow},
        {"row without position", remote, false, 1, false, GridPress::Nothing},
        {"request running", busy, false, 1, true, GridPress::Nothing},
        {"scan list", scanList, true, 1, true, GridPress::Nothing},
        {"local view while busy", localBusy, false, 10, true, GridPress::ToggleMark},
        {"no list set up", empty, false, 1, true, GridPress::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(results::gridPress(c.state, c.heading, c.col, c.position), c.press) << c.name;

    EXPECT_TRUE(results::arrowShowsRow(remote, 1, true));
    // Row 0 is the heading, so an arrow key that reaches it shows nothing.
    EXPECT_FALSE(results::arrowShowsRow(remote, 0, true));
    EXPECT_FALSE(results::arrowShowsRow(busy, 2, true));
    EXPECT_EQ(results::toggledMark(QString()), QStringLiteral("*"));
    // Any text counts as a mark and is cleared, not just the asterisk.
    EXPECT_EQ(results::toggledMark(QStringLiteral("x")), QString());
}

TEST(GridPointer, PopupOnlyInALocalStoreWindow)
{
    results::GridState local;
    local.isLocalView = true;
    local.isEditView = false;
    results::GridState search;
    EXPECT_TRUE(results::showsPopup(local, true));
    EXPECT_FALSE(results::showsPopup(local, false));
    EXPECT_FALSE(results::showsPopup(search, true));
    // Row 2 lies below the bound of 5, so deleting is offered; download follows the last argument.
    const results::PopupStates proofreading = results::popupStates(local, 2, 5, false);
    EXPECT_TRUE(proofreading.deleteRow);
    EXPECT_FALSE(proofreading.compare); // compare belongs to the edit view
    EXPECT_FALSE(proofreading.download);
    local.isEditView = true;
    // Row 5 is no longer below 5, so delete and compare are both off even in the edit view, while
    // download does not depend on the row.
    const results::PopupStates outside = results::popupStates(local, 5, 5, true);
    EXPECT_FALSE(outside.deleteRow);
    EXPECT_FALSE(outside.compare);
    EXPECT_TRUE(outside.download);
}
