/*
 * Gives batches the program's shared printer, and sets the default font first because
 * BatchPrintJob reads the font in its constructor.
 */
#include "results/present/CurrentPrinterPrinting.h"

#include "results/present/BatchPrintJob.h"
#include "shell/RecordPrinter.h"

namespace results {

QPrinter& CurrentPrinterPrinting::printer()
{
    return shell::currentPrinter();
}

std::unique_ptr<RecordPrintJob> CurrentPrinterPrinting::startJob(QPrinter& printer)
{
    shell::setDefaultFont();
    return std::make_unique<BatchPrintJob>(printer);
}

} // namespace results
