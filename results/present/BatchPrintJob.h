#pragma once
// The print job of one batch: the records of a save-print batch laid out as
// printText lays out one record (header, a line per field, footer), each on a
// page of its own, sent to the printer as one document when the batch ends
// (the end of the document). Owns the document; does not own the printer.

#include <QTextCursor>
#include <QTextDocument>

class QPrinter;
class colfield;

namespace platform {
class MessageSink;
}

namespace results {

class BatchPrintJob
{
public:
    explicit BatchPrintJob(QPrinter& printer);

    // Adds one record; false (with a message) when it cannot be laid out.
    bool add(const colfield& record, const QString& header, const QString& footer,
             platform::MessageSink& messages);
    int records() const { return m_records; }
    // Prints what was added; false (with a message) when no printer takes it:
    // then nothing was printed.
    bool finish(platform::MessageSink& messages);

private:
    QPrinter& m_printer;
    QTextDocument m_document;
    QTextCursor m_cursor;
    int m_records = 0;
};

} // namespace results
