/*
 * Decides from one grid row and the window's state which single step follows, and fills an
 * OpenStep with what that step needs. Control enters at openresultrecord, whose guards choose the
 * local, scan-term or remote branch. Each branch asks its question before it builds anything, so
 * an early return is a default step of kind Nothing. The message sink is the one thing shared
 * between the methods; carrying out the step is left to the caller.
 */
#include "results/actions/RowOpening.h"

#include "platform/core/MessageSink.h"
#include "query/QueryEncoding.h"
#include "results/actions/ActionTexts.h"
#include "shell/SinkMessages.h"

namespace results {

namespace {

// Lower-casing first lets "UTF-8" match; the three spellings all end in the same "ucs-2"
// conversion in scanTermQuery.
bool isUnicodeSet(const QString& charset)
{
    const QString lower = charset.toLower();
    return lower == QLatin1String("utf-8") || lower == QLatin1String("unicode") || lower == QLatin1String("ucs-2");
}

} // namespace

bool RowOpening::ask(const QString& question)
{
    return shell::tell(m_messages, question, platform::Buttons::YesNo, platform::Icon::Question)
           == platform::Answer::Yes;
}

OpenStep RowOpening::openresultrecord(const GridRow& row, const OpenContext& context)
{
    if (row.row < 1)
        return {};
    // A scan row may come without a position, because its term is searched instead of a record
    // being fetched.
    if (!row.hasPosition() && !context.scanRequested)
        return {};
    // Tested before searchEnabled, so a local row can be opened even while that flag is false.
    if (context.isLocalView)
        return openLocal(row, context);
    if (!context.searchEnabled)
        return {};
    if (context.scanRequested && !context.scanTermChosen)
        return openScanTerm(row, context);
    return openRemote(row, context);
}

OpenStep RowOpening::openLocal(const GridRow& row, const OpenContext& context)
{
    // The position is checked again here since a requested scan lets a row without one past the
    // caller's guard.
    if (!row.hasPosition() || !ask(actiontexts::editRecordQuestion()))
        return {};
    OpenStep step;
    step.kind = OpenStep::Kind::EditLocal;
    step.recordSlot = row.recordSlot(true);
    shell::CatalogHandover& h = step.catalog;
    h.recordHandedOver = true;
    h.handoverFormat = row.format;
    h.handoverRecordId = row.slot.toInt();
    h.handoverEditId = row.connection;
    h.originalCataloguing = false;
    h.handoverEditMode = context.isEditView;
    h.handoverServer.clear();
    return step;
}

QString RowOpening::scanTermQuery(const QString& term, const QString& charset, const QString& useAttribute)
{
    if (term.contains(QLatin1Char('"'))) {
        shell::tell(m_messages, actiontexts::termWithQuote(), platform::Buttons::Ok, platform::Icon::Warning);
        return {};
    }
    // Term history with use attribute 4 becomes "history"/4////100/. GBK returns this text as it
    // stands, other character sets go through the conversion.
    const QString quoted = QLatin1Char('"') + term + QLatin1Char('"') + QLatin1Char('/') + useAttribute
                           + QStringLiteral("////100/");
    if (charset.toUpper() == QLatin1String("GBK"))
        return quoted;
    return query::convertQueryCharset(quoted, isUnicodeSet(charset) ? QStringLiteral("ucs-2") : charset,
                                      m_messages);
}

OpenStep RowOpening::openScanTerm(const GridRow& row, const OpenContext& context)
{
    if (row.term.isEmpty() || !ask(actiontexts::viewRecordQuestion()))
        return {};
    OpenStep step;
    step.query = scanTermQuery(row.term, context.scanCharset, context.scanNumstr);
    // Null, unlike empty, means refusal. Leaving here also keeps the two calls below from
    // repeating the message about a quote in the term.
    if (step.query.isNull()) {
        step.kind = OpenStep::Kind::Refused;
        return step;
    }
    step.kind = OpenStep::Kind::SearchTerm;
    step.search.search = true;
    step.search.rpn = scanTermQuery(row.term, QStringLiteral("GBK"), context.scanNumstr);
    step.search.unicodeRpn = scanTermQuery(row.term, QStringLiteral("ucs-2"), context.scanNumstr);
    step.search.displayText = context.scanPointstr + QLatin1Char('=') + row.term;
    if (!context.authorityWindow)
        step.caption = actiontexts::searchCaption(step.search.displayText);
    // An empty but non-null query still yields a SearchTerm step, only without starting the
    // search.
    step.runSearch = !step.query.isEmpty() && context.sessionReady;
    return step;
}

OpenStep RowOpening::openRemote(const GridRow& row, const OpenContext& context)
{
    if (!ask(actiontexts::downloadRecordQuestion()))
        return {};
    OpenStep step;
    step.recordSlot = row.recordSlot(false);
    if (context.authorityWindow) {
        // The authority editor chooses its layout by the record syntax, which
        // the row keeps in its format cell (the connection cell holds a number).
        step.kind = OpenStep::Kind::OpenAuthority;
        step.authority.recordHandedOver = true;
        step.authority.handoverFormat = row.format;
        step.authority.authorityNewRecord = false;
        // Returns before the fetch fields are set: an authority step carries the slot and the
        // hand-over, while connection and position keep their defaults.
        return step;
    }
    step.kind = OpenStep::Kind::FetchRemote;
    step.connection = row.connectionNumber();
    step.position = row.positionNumber();
    step.format = row.format;
    step.database = row.database;
    return step;
}

shell::CatalogHandover RowOpening::newRecordHandover(bool original)
{
    shell::CatalogHandover h;
    h.recordHandedOver = false;
    h.editorOpenMode = 0;
    h.originalCataloguing = original;
    return h;
}

} // namespace results
