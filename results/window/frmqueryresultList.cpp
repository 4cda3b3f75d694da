// The result list the session fills until the window's grid has its own
// listing: the grid keeps one row per cached record with its number, so that
// paging, counts and the first-row selection work; the record texts come
// with the listing.

#include "results/window/frmqueryresultParts.h"

#include "platform/gui/GridModel.h"
#include "results/ResultList.h"
#include "results/window/frmqueryresult.h"

namespace results {

namespace {

class NumberedRows : public ResultList
{
public:
    explicit NumberedRows(frmqueryresult& window) : m_window(window) {}

    void initResultGrid() override { reset(); }
    void initScanGrid() override { reset(); }
    void addRow(const ResultRow& row) override { append(QString::number(row.number)); }
    void addScanRow(const ScanRow& row) override { append(row.term); }
    void addLocalRow(const LocalKey& key) override { append(QString::number(key.recordid)); }
    int rowCount() const override { return m_rows; }
    void selectFirstRow() override {}

private:
    void reset()
    {
        platform::GridModel& g = m_window.grid();
        g.setFixedRows(0);
        g.setRows(0);
        g.setCols(1);
        m_rows = 0;
    }
    void append(const QString& text)
    {
        platform::GridModel& g = m_window.grid();
        g.setRows(++m_rows);
        g.setText(m_rows - 1, 0, text);
    }

    frmqueryresult& m_window;
    int m_rows = 0;
};

} // namespace

std::unique_ptr<ResultList> makeResultList(frmqueryresult& window)
{
    return std::make_unique<NumberedRows>(window);
}

} // namespace results
