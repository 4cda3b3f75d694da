/*
 * Turns the records of one answer into rows, walking the control's current record forward one at a
 * time. take() settles the number and position that current() leaves at zero, then puts the row
 * into the cache and onto the list, so both hold the same rows in the same order.
 */
#include "results/RecordIntake.h"

#include "record/RecordCharsetChoice.h"
#include "results/HostTree.h"
#include "results/ResultRows.h"
#include "results/ScanEntry.h"
#include "results/SearchConnections.h"
#include "z39_50_control/Tarnic.h"

namespace results {

using Connection = SearchConnections::Connection;

ResultRow RecordIntake::current(int i)
{
    const Connection& c = m_table.at(i);
    Tarnic& ctl = m_table.control(i);
    // UTF-8 records take precedence over the control's UCS-2 setting; an empty name means the
    // session is not Unicode.
    const QString session = c.utf8Records                               ? QStringLiteral("unicode(utf-8)")
                            : ctl.UsingUnicode() == Tarnic::CharsetUcs2 ? QStringLiteral("unicode(ucs-2)")
                                                                        : QString();
    // A host in a code page sends its records in it (the records of CNMARC hosts
    // carry no leader/09); only a Unicode host's unmarked records go by leader/09.
    const QString codePage = isUnicodeConnection(c.charset) ? QString()
                             : c.charset.compare(QStringLiteral("GBK"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("GBK")
                                 : QStringLiteral("default");
    ResultRow row;
    row.connection = i;
    row.record = ctl.RecordBytes();
    row.database = ctl.RecordDatabaseName();
    row.recordSyntax = ctl.RecordSyntax();
    row.recordClass = ctl.RecrodClass();
    // The record's own bytes are consulted when the session or the host is Unicode. Otherwise the
    // code page is final: GBK in any letter case, or "default" for other charsets.
    row.charset = !session.isEmpty() || codePage.isEmpty()
                      ? RecordCharsetChoice::choose(session, row.recordSyntax, codePage, row.record)
                      : codePage;
    return row;
}

void RecordIntake::take(int i, int count, std::optional<qint64> jump)
{
    ConnectionPages& pages = m_table.pages(i);
    Tarnic& ctl = m_table.control(i);
    const QString dbs = m_tree.getconnectiondbs(i);
    // Shared by the whole loop, so numbering carries on from record to record within this answer.
    QList<qint64> counters;
    for (int k = 0; k < count; ++k) {
        try {
            ResultRow row = current(i);
            // A database name that is not found falls to slot 1; a connection not paged by
            // database uses slot 0.
            const int j = pages.several() ? std::max(listitemindex(dbs, row.database), 1) : 0;
            const std::optional<qint64> number = pages.numberRecord(j, jump, counters);
            row.number = number.value_or(0);
            // The offset turns a number within a database into a place in the whole set: number 5
            // at offset 100 gives 105.
            row.position = row.number + (pages.several() ? pages.offset(j) : 0);
            m_rows.append(row);
            m_list.addRow(row);
        } catch (const TarnicError&) {
            break; // fewer records than announced: keep what came
        }
        if (!ctl.PrepareNextRecord())
            break;
    }
}

} // namespace results
