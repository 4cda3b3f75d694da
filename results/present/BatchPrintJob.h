#pragma once
// The print job of one batch: the records of a save-print batch laid out as
// printText lays out one record (header, a line per field, footer), one after
// the other on the pages they fill, sent to the printer as one document when
// the batch ends (the end of the document). Owns the document; does not own
// the printer.

#include "results/present/RecordPrintJob.h"

#include <QTextCursor>
#include <QTextDocument>

namespace results {

class BatchPrintJob : public RecordPrintJob
{
public:
    explicit BatchPrintJob(QPrinter& printer);

    bool add(const colfield& record, const QString& header, const QString& footer,
             platform::MessageSink& messages) override;
    int records() const { return m_records; }
    bool finish(platform::MessageSink& messages) override;

private:
    QPrinter& m_printer;
    QTextDocument m_document;
    QTextCursor m_cursor;
    int m_records = 0;
};

} // namespace results
