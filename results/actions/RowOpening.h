#pragma once
// What opening a result grid row (double click or Enter) means, as an answer
// the window acts on: a local store row goes to a new cataloguing window, a
// scan term becomes the search for that term, a remote record is fetched in
// full (or its connection reconnected first) for a new cataloguing window, and
// an authority find window's record goes to the authority editor. Both ways
// of opening take the row's own record. The question of each kind is asked
// here; No ends it with nothing changed. Also the two menu items that start a
// new record from the default template. Owns nothing; trusts no cell.

#include "results/SessionView.h"
#include "results/actions/GridRow.h"
#include "shell/ShellState.h"

#include <QString>

namespace platform {
class MessageSink;
} // namespace platform

namespace results {

// The window's state an opening depends on.
struct OpenContext
{
    bool isLocalView = false;
    bool isEditView = false;
    bool searchEnabled = true; // mnuSearch: false while a request runs
    bool scanRequested = false;
    bool scanTermChosen = false;
    bool authorityWindow = false; // winstate gf_default1 or gf_default2
    bool sessionReady = false;
    QString scanCharset;  // connCharset(0)
    QString scanNumstr;   // the use attribute the scan ran on
    QString scanPointstr; // its access point's name
};

struct OpenStep
{
    enum class Kind {
        Nothing,       // not opened (heading row, no position, a request running, No)
        EditLocal,     // catalog hand-over with the record of recordSlot
        SearchTerm,    // search: the term's query; caption; search when runSearch
        FetchRemote,   // full fetch of position on connection
        OpenAuthority, // authority hand-over with the record of recordSlot
        Refused,       // a message was shown
    };
    Kind kind = Kind::Nothing;
    int recordSlot = 0;                 // 1-based slot of rowRecords
    shell::CatalogHandover catalog;     // EditLocal (record filled by the window)
    shell::AuthorityHandover authority; // OpenAuthority (record filled by the window)
    // SearchTerm: the quoted operand as rpn, its hexadecimal form for Unicode
    // targets as unicodeRpn, and the display text.
    QueryRequest search;
    QString query;   // SearchTerm: str_RPN_Query on connection 0
    QString caption; // SearchTerm: empty keeps the caption
    bool runSearch = false;
    int connection = 0; // FetchRemote
    qint64 position = 0;
    QString format;   // FetchRemote: the row's record syntax
    QString database; // FetchRemote: the row's own database
};

class RowOpening
{
public:
    explicit RowOpening(platform::MessageSink& messages) : m_messages(messages) {}

    OpenStep openresultrecord(const GridRow& row, const OpenContext& context);

    // The query a picked scan term searches on a connection in charset: one
    // operand, quoted before any conversion, so that a term with blanks or
    // operator words stays whole on every character set. Null (after the
    // message) for a term holding a quote.
    QString scanTermQuery(const QString& term, const QString& charset, const QString& useAttribute);

    // mnuEditOrigin (original cataloguing) and mnuFileLoad: the default template.
    static shell::CatalogHandover newRecordHandover(bool original);

private:
    bool ask(const QString& question);
    OpenStep openLocal(const GridRow& row, const OpenContext& context);
    OpenStep openScanTerm(const GridRow& row, const OpenContext& context);
    OpenStep openRemote(const GridRow& row, const OpenContext& context);

    platform::MessageSink& m_messages;
};

} // namespace results
