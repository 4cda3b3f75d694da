#pragma once
// Printing of the search window's batches on the program's current printer
// (shell/RecordPrinter.h), each batch a BatchPrintJob. It keeps nothing of its
// own: the printer is the program's. Each search window makes one for its
// batches; a test makes its own.

#include "results/present/RecordPrintJob.h"

namespace results {

class CurrentPrinterPrinting : public BatchPrinting
{
public:
    QPrinter& printer() override;
    // A batch prints in the printer's font, "宋体" 11 points, as one record does.
    std::unique_ptr<RecordPrintJob> startJob(QPrinter& printer) override;
};

} // namespace results
