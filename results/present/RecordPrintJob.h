#pragma once
// How a batch prints, as the batch sees it, so that the batch logic needs no
// printer library: a job takes the records one by one and prints them as one
// document at its end; BatchPrinting gives the printer a print dialog sets up
// and starts a job on it. The printing library (results_print) implements
// both for the program's current printer.

#include <QString>

#include <memory>

class QPrinter;
class colfield;

namespace platform {
class MessageSink;
}

namespace results {

class RecordPrintJob
{
public:
    virtual ~RecordPrintJob() = default;
    // Adds one record; false (with a message) when it cannot be laid out.
    virtual bool add(const colfield& record, const QString& header, const QString& footer,
                     platform::MessageSink& messages) = 0;
    // Prints what was added; false (with a message) when no printer takes it:
    // then nothing was printed.
    virtual bool finish(platform::MessageSink& messages) = 0;
};

class BatchPrinting
{
public:
    virtual ~BatchPrinting() = default;
    // The printer a batch prints on unless it was given one.
    virtual QPrinter& printer() = 0;
    virtual std::unique_ptr<RecordPrintJob> startJob(QPrinter& printer) = 0;
};

} // namespace results
