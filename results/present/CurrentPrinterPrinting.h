#pragma once
// Printing of the search window's batches on the program's current printer
// (shell/RecordPrinter.h), each batch a BatchPrintJob. One object for the run;
// the window hands it to its PresentBatch.

#include "results/present/RecordPrintJob.h"

namespace results {

BatchPrinting& programPrinting();

} // namespace results
