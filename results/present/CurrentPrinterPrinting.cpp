#include "results/present/ProgramPrinting.h"

#include "results/present/BatchPrintJob.h"
#include "shell/RecordPrinter.h"

namespace results {

namespace {

class CurrentPrinterPrinting : public BatchPrinting
{
public:
    QPrinter& printer() override { return shell::currentPrinter(); }
    // A batch prints in the printer's font, "宋体" 11 points, as one record does.
    std::unique_ptr<RecordPrintJob> startJob(QPrinter& printer) override
    {
        shell::setDefaultFont();
        return std::make_unique<BatchPrintJob>(printer);
    }
};

} // namespace

BatchPrinting& programPrinting()
{
    static CurrentPrinterPrinting printing;
    return printing;
}

} // namespace results
